// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

#include "text/coded_error.h"

class QImage;
class QWidget;

namespace sealmaker::seal {
struct RoundSealSettings;
class SquareSealComposer;
}  // namespace sealmaker::seal

namespace sealmaker::app {
class DocumentTab;
class WindowDialogs;
}  // namespace sealmaker::app

namespace sealmaker::pdf {

using CommandFunction = int (*)(const QStringList& arguments, QTextStream& out, QTextStream& err);

// What needs the PDF libraries (qpdf, Poppler, OpenSSL and Qt's network for time stamps): the
// document tab, its page previews, and the commands stamp, verify and extend. The program loads
// them with these libraries as a module on first use, so that the other commands start without
// them.
struct PdfFeatures {
  CommandFunction stamp;
  CommandFunction verify;
  CommandFunction extend;
  // The child that draws a page for the document tab: the program's exit status when argv asks
  // for it, else nothing.
  std::optional<int> (*pagePreview)(int argc, char** argv);
  // The document tab, taking the seal as the round and square tabs show it at that moment.
  app::DocumentTab* (*makeDocumentTab)(
      app::WindowDialogs& dialogs, const std::function<seal::RoundSealSettings()>& roundSeal,
      const std::function<const seal::SquareSealComposer&()>& squareSeal, QWidget* parent);
  // Page `number` (from 1) of a PDF document drawn at `dpi` as a scan: extract --page
  // (pdf_page_picture.h).
  QImage (*pagePicture)(const QString& path, int number, double dpi);
};

// The usage of the command stamp: a seal, a place for it (a page, a text of the page, the
// cross-page seal, or one of them with the cross-page seal) and the output are required.
inline constexpr char kStampUsage[] =
    "sealmaker stamp IN.pdf|- (-t SEAL | --shape round|square) -o OUT.pdf|-\n"
    "  --page PAGES --at X,Y | --at-text TEXT [--page PAGES] [--match WHICH]\n"
    "  [--offset DX,DY] | --cross-page [--pages A-B] [--cross-edge EDGE]\n"
    "  [--cross-y Y | --cross-x X] [--cross-max N] [--cross-required]\n"
    "  [--set NAME=VALUE]... [--allow-unsigning] [--password-file FILE]\n"
    "  [--seal-picture SEAL.png (in place of -t, --shape) [--size-mm W[xH]]]\n"
    "  [--ink multiply|normal] [--opacity PERCENT]\n"
    "  [--sign ID.p12|pkcs11:URI [--pkcs11-module PATH] [--chain FILE]\n"
    "   [--sign-password-file FILE] [--reason TEXT]\n"
    "   [--location TEXT] [--contact TEXT] [--tsa URL]\n"
    "   [--level B-B|B-T|B-LT|B-LTA] [--ocsp-response FILE]...\n"
    "   [--crl FILE]...]\n"
    "sealmaker stamp IN.pdf IN.pdf... | --jobs JOBS.csv (as above)\n"
    "  -o 'DIR/{name}-盖章.pdf' [--quiet]";

// The usage of the command verify.
inline constexpr char kVerifyUsage[] = "sealmaker verify IN.pdf [--trust CA.pem]... [--json]";

// The usage of the command extend.
inline constexpr char kExtendUsage[] =
    "sealmaker extend IN.pdf|- --level B-LT|B-LTA [--tsa URL]\n"
    "  [--chain CA.pem]... [--ocsp-response FILE]... [--crl FILE]...\n"
    "  -o OUT.pdf|-";

// Why the PDF part cannot be loaded (a broken installation). %1 is the module's file name, %2
// the program's folder it is looked for beside, %3 what went wrong with each file found there, as
// the dynamic loader says it, joined by "; ". Both say "missing or broken": the remedy is the same.
#define SEALMAKER_PDF_UNAVAILABLE_ERRORS(X)                                          \
  X(kModuleMissing,                                                                  \
    "the program's PDF part %1 is missing or broken beside %2; reinstall sealmaker") \
  X(kModuleBroken,                                                                   \
    "the program's PDF part %1 is missing or broken beside %2; %3; reinstall sealmaker")
SEALMAKER_ERROR_CODES(PdfUnavailableCode, SEALMAKER_PDF_UNAVAILABLE_ERRORS)

// The PDF part cannot be loaded: the window says so in Chinese by the code, the command line in
// English.
using PdfUnavailable = CodedErrorOf<PdfUnavailableCode>;

// The PDF features, loaded on the first call; throws PdfUnavailable. The program finds them in
// its module (pdf_loader.cpp); tests and benchmarks have them built in (pdf_builtin.cpp).
const PdfFeatures& Pdf();

// The commands verify and extend alone: they read and append revisions with qpdf and check
// signatures with OpenSSL, and draw nothing. The program loads them from a module of their own,
// without Poppler, so that checking a signature starts as fast as a reader's own checker.
struct VerifyFeatures {
  CommandFunction verify;
  CommandFunction extend;
};

// The verify and extend commands, loaded on the first call; throws PdfUnavailable naming their
// module. Where the PDF features are built in (tests, benchmarks), so are these.
const VerifyFeatures& Verification();

// The argument that asks the program for a page preview (pdf/page_preview.h).
inline constexpr char kPagePreviewSwitch[] = "--page-preview";

}  // namespace sealmaker::pdf
