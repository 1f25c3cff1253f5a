// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/stamp_command.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "cli/cli_error.h"
#include "cli/command_files.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/seal_file.h"
#include "document/document_file.h"
#include "document/pdf_signatures.h"
#include "document/pdf_stamper.h"
#include "document/seal_pdf.h"
#include "gfx/font_faces.h"
#include "pdf/document_verdict.h"
#include "pdf/extend_command.h"
#include "pdf/pdf_features.h"
#include "pdf/picture_seal_option.h"
#include "pdf/sign_options.h"
#include "picture/file_io.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"
#include "seal/square/square_seal_settings.h"
#include "sign/password_source.h"
#include "sign/secret_text.h"
#include "template/round_template.h"
#include "template/square_template.h"
#include "text/excerpt.h"

namespace sealmaker::cli {
namespace {

// Which pages the seal goes on: one page (from 0), the last one, or all.
struct PageChoice {
  enum class Kind { kOne, kLast, kAll } kind = Kind::kOne;
  int index = 0;
};

struct StampOptions {
  QString input;
  QString output;
  QString templateFile;
  QString shape;  // "round", "square", or empty: from the template
  QStringList assignments;
  std::optional<PageChoice> page;  // none: no seal on a page of its own
  QPointF atMm;
  bool crossPage = false;
  QString crossPages;            // "A-B", empty: all pages
  std::optional<double> crossY;  // none: half the first page's height
  bool allowUnsigning = false;
  std::optional<SigningOptions> signing;  // --sign: a signature whose appearance is the seal
  QString passwordFile;                   // --password-file: empty: none
  document::SealInk ink;                  // --ink and --opacity
  QString sealPicture;                    // --seal-picture: empty: none
  std::optional<QSizeF> pictureSizeMm;    // --size-mm
};

// --ink and --opacity: multiplied at full strength unless they say otherwise.
document::SealInk ParseInk(const QString& mode, const QString& opacity) {
  document::SealInk ink;
  if (!mode.isEmpty()) {
    if (mode != u"multiply" && mode != u"normal") {
      throw UsageError(CliErrorCode::kInkTakes, {text::Excerpt(mode)});
    }
    ink.multiply = mode == u"multiply";
  }
  if (!opacity.isEmpty()) {
    bool ok = false;
    const int percent = QString(opacity).remove(u'%').trimmed().toInt(&ok);
    if (!ok || percent < 1 || percent > 100) {
      throw UsageError(CliErrorCode::kOpacityTakes, {text::Excerpt(opacity)});
    }
    ink.opacityPercent = percent;
  }
  return ink;
}

// The password that opens an encrypted document: the first line of `path`, read as every
// password file is, by the reader that wipes what it held. An empty path gives none, which opens a
// document encrypted with an owner password only.
sign::SecretText DocumentPassword(const QString& path) {
  if (path.isEmpty()) return {};
  return sign::ReadPassword(sign::PasswordFile{path});
}

double ParseNumber(const QString& text, const char* option) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) {
    throw UsageError(CliErrorCode::kMillimetresTaken,
                     {QString::fromLatin1(option), text::Excerpt(text)});
  }
  return value;
}

int ParsePageNumber(const QString& text, const char* option) {
  bool ok = false;
  const int number = text.trimmed().toInt(&ok);
  if (!ok) {
    throw UsageError(CliErrorCode::kPageNumbersTaken,
                     {QString::fromLatin1(option), text::Excerpt(text)});
  }
  return number;
}

PageChoice ParsePage(const QString& text) {
  if (text == u"last") return {PageChoice::Kind::kLast, 0};
  if (text == u"all") return {PageChoice::Kind::kAll, 0};
  return {PageChoice::Kind::kOne, ParsePageNumber(text, "--page") - 1};
}

QPointF ParsePosition(const QString& text) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 2) {
    throw UsageError(CliErrorCode::kAtTakes, {text::Excerpt(text)});
  }
  return {ParseNumber(parts[0], "--at"), ParseNumber(parts[1], "--at")};
}

// The range "A-B" as page indexes from 0; "last" may stand for either number.
std::pair<int, int> ParseRange(const QString& text, int pageCount) {
  if (text.isEmpty()) return {0, pageCount - 1};
  const QStringList parts = text.split(u'-');
  if (parts.size() != 2) {
    throw UsageError(CliErrorCode::kPagesTakes, {text::Excerpt(text)});
  }
  const auto index = [pageCount](const QString& part) {
    return part.trimmed() == u"last" ? pageCount - 1 : ParsePageNumber(part, "--pages") - 1;
  };
  return {index(parts[0]), index(parts[1])};
}

// The tab --shape names; none without --shape.
std::optional<templates::SealTab> ShapeOption(const StampOptions& options) {
  if (options.shape.isEmpty()) return std::nullopt;
  if (options.shape == u"round") return templates::SealTab::kRound;
  if (options.shape == u"square") return templates::SealTab::kSquare;
  throw UsageError(CliErrorCode::kShapeTakes, {text::Excerpt(options.shape)});
}

// The tab the seal file is for, when the command does not name one.
templates::SealTab SealFileTabOf(const StampOptions& options, const SealFileBytes& sealFile) {
  if (const std::optional<templates::SealTab> tab = SealFileTab(sealFile)) return *tab;
  throw CliError(CliErrorCode::kNotASealFile, {text::Excerpt(options.templateFile)});
}

// The seal as the tab draws it from its defaults, the seal file and each --set in order. The
// seal file is read once, for its shape and its settings both: a pipe cannot be read again.
document::SealPdf MakeSeal(const StampOptions& options) {
  const std::optional<templates::SealTab> shape = ShapeOption(options);
  if (!shape && options.templateFile.isEmpty() && options.sealPicture.isEmpty())
    throw UsageError(CliErrorCode::kStampNeedsSeal);
  const SealFileBytes sealFile = ReadSealFile(options.templateFile);
  if (std::optional<document::SealPdf> picture =
          PictureSealOf(options.sealPicture, options.shape, sealFile, options.pictureSizeMm)) {
    return *std::move(picture);
  }
  const templates::SealTab tab = shape ? *shape : SealFileTabOf(options, sealFile);
  if (tab == templates::SealTab::kRound) {
    return document::RoundSealPdf(RoundSealFromArguments(sealFile, options.assignments),
                                  seal::PatternLibrary::Shared());
  }
  seal::SquareSealComposer composer(gfx::DefaultSealFace());
  StartSquareSealWith(composer, sealFile, options.assignments);
  return document::SquareSealPdf(composer);
}

void PlaceSeals(document::PdfStamper& stamper, const document::SealPdf& seal,
                const StampOptions& options) {
  if (options.page) {
    const int count = stamper.PageCount();
    switch (options.page->kind) {
      case PageChoice::Kind::kOne:
        stamper.PlaceSeal(seal, options.page->index, options.atMm);
        break;
      case PageChoice::Kind::kLast:
        stamper.PlaceSeal(seal, count - 1, options.atMm);
        break;
      case PageChoice::Kind::kAll:
        for (int index = 0; index < count; ++index)
          stamper.PlaceSeal(seal, index, options.atMm);
        break;
    }
  }
  if (options.crossPage) {
    const auto [first, last] = ParseRange(options.crossPages, stamper.PageCount());
    const double y = options.crossY ? *options.crossY : stamper.Frame(first).SizeMm().height() / 2;
    stamper.PlaceCrossPageSeal(seal, first, last, y);
  }
}

// The input is only ever read: an output that is the same file (by another path, a link, a bind
// mount) would replace it.
void CheckOutputIsNotInput(const StampOptions& options) {
  if (IsStandardStream(options.input) || IsStandardStream(options.output)) return;
  if (picture::SameFile(options.input, options.output)) {
    throw CliError(CliErrorCode::kOutputIsInput, {options.output});
  }
}

// The document as the stamper reads it. Standard input is read whole first, within the limit of
// a document, since qpdf reads back and forth.
// A signature added after others keeps them: it is an update, as a second signer's is.
bool AllowsUnsigning(const StampOptions& options) {
  return options.allowUnsigning || options.signing.has_value();
}

// The bytes of a document read from standard input, read once: the check of its signatures and
// the stamper see the same bytes. Nothing for a document read from a file.
std::optional<QByteArray> StandardInputDocument(const StampOptions& options) {
  if (!IsStandardStream(options.input)) return std::nullopt;
  const picture::Bytes bytes = ReadInput(options.input, document::kDocumentFileLimit);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// A view of the password's bytes, no copy: they stay where they are wiped, and end in the zero
// byte qpdf reads up to.
QByteArray BytesOf(const sign::SecretText& password) {
  return QByteArray::fromRawData(password.CString(), static_cast<qsizetype>(password.Size()));
}

std::unique_ptr<document::PdfStamper> OpenDocument(const StampOptions& options, const QString& name,
                                                   const std::optional<QByteArray>& inputBytes,
                                                   const QByteArray& passwordBytes) {
  if (inputBytes) {
    return std::make_unique<document::PdfStamper>(*inputBytes, name, AllowsUnsigning(options),
                                                  passwordBytes);
  }
  return std::make_unique<document::PdfStamper>(document::DocumentFile{options.input}, name,
                                                AllowsUnsigning(options), passwordBytes);
}

// The stamped document to its output: standard output gets it whole once it is made, a file is
// written as it is made and takes its place only when complete.
void WriteDocument(document::PdfStamper& stamper, const QString& output) {
  if (IsStandardStream(output)) {
    WriteOutput(output, stamper.Write());
  } else {
    stamper.Write(output);
  }
}

// The document's refusal, `error`, with how the command can go on (`code`): its message stays
// as it is, the error itself kept as the cause.
template <typename Refusal>
CliError WithAdvice(CliErrorCode code, const Refusal& error) {
  return CliError(code, {QString::fromUtf8(error.what())}, std::make_shared<Refusal>(error));
}

// The lines saying which signatures of the document at `path`, opened by `stamper`, no longer
// hold and why. Its signatures are those the stamper read (with the document's password, when it
// has one); its revisions are read again from the file with the same password.
QStringList SignaturesBrokenIn(const document::PdfStamper& stamper, const QString& path,
                               const QByteArray& password) {
  return pdf::SignaturesNoLongerHolding(
      pdf::CheckDocument(path, document::SignaturesOf(stamper, path), {}, false, password));
}

// Signing a document whose signatures no longer hold adds a signature over what they do not
// vouch for: said before the new one is added, and signed all the same, as the user asked. The
// revisions are compared from a file, so a document read from standard input is checked from a
// private temporary copy of its bytes.
void WarnOfBrokenSignatures(const StampOptions& options, const document::PdfStamper& stamper,
                            const QString& name, const std::optional<QByteArray>& inputBytes,
                            const QByteArray& passwordBytes, QTextStream& err) {
  if (!options.signing) return;
  QStringList lines;
  if (inputBytes) {
    QTemporaryFile copy;
    if (!copy.open() || copy.write(*inputBytes) != inputBytes->size() || !copy.flush()) {
      err << "sealmaker: warning: " << name
          << ": its signatures could not be checked (no room for a temporary copy)" << Qt::endl;
      return;
    }
    lines = SignaturesBrokenIn(stamper, copy.fileName(), passwordBytes);
  } else {
    lines = SignaturesBrokenIn(stamper, options.input, passwordBytes);
  }
  for (const QString& line : lines) {
    err << "sealmaker: warning: " << name << ": " << line << "; signing it all the same"
        << Qt::endl;
  }
}

LongTermRequest LongTermOf(const SigningOptions& signing) {
  return {signing.level, signing.timestampServer, signing.ocspResponseFiles, signing.crlFiles, {}};
}

int Stamp(const StampOptions& options, QTextStream& err) {
  CheckOutputIsNotInput(options);
  const document::SealPdf seal = MakeSeal(options);
  try {
    const QString name = IsStandardStream(options.input) ? QStringLiteral("standard input")
                                                         : QFileInfo(options.input).fileName();
    const std::optional<QByteArray> inputBytes = StandardInputDocument(options);
    const sign::SecretText password = DocumentPassword(options.passwordFile);
    const std::unique_ptr<document::PdfStamper> stamper =
        OpenDocument(options, name, inputBytes, BytesOf(password));
    if (options.signing) {
      PrepareSigning(*stamper, *options.signing);
      // Once the document is known to be signable: before anything is written.
      WarnOfBrokenSignatures(options, *stamper, name, inputBytes, BytesOf(password), err);
    }
    stamper->SetInk(options.ink);
    PlaceSeals(*stamper, seal, options);
    if (options.signing && options.signing->level >= SignatureLevel::kLt) {
      // The validation data follows the signature as updates of their own: the document is
      // made whole in memory first, and written only once all of it is there.
      WriteOutput(options.output,
                  AddLongTermData(stamper->Write(), name, LongTermOf(*options.signing)));
    } else {
      WriteDocument(*stamper, options.output);
    }
    for (const QString& note : stamper->Notes())
      err << "sealmaker: note: " << note << Qt::endl;
    for (const QString& flaw : stamper->Flaws()) {
      err << "sealmaker: " << name
          << " has a flaw that readers overlook, stamped all the same: " << flaw << Qt::endl;
    }
  } catch (const document::SignedDocumentError& e) {
    throw WithAdvice(CliErrorCode::kSignedDocument, e);
  } catch (const document::PasswordError& e) {
    if (!options.passwordFile.isEmpty()) throw;
    throw WithAdvice(CliErrorCode::kPasswordNotGiven, e);
  }
  return kExitDone;
}

}  // namespace

int RunStamp(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  CommandOptions command(
      QString::fromUtf8(pdf::kStampUsage),
      QStringLiteral("Stamps a seal on the pages of a PDF document as vector drawing, at its size "
                     "in millimetres; positions are millimetres from the page's top-left corner "
                     "as shown to the seal's centre. \"-\" reads the document from standard "
                     "input, and -o - writes the stamped one to standard output."));
  const QCommandLineOption outputOption({"o", "output"},
                                        "the stamped document; - for standard output", "OUT.pdf");
  const QCommandLineOption templateOption(
      {"t", "template"}, "the seal: a template (.tpl) or a JSON seal file (.json)", "SEAL");
  const QCommandLineOption shapeOption("shape", "the seal's tab: round or square", "SHAPE");
  const QCommandLineOption setOption(
      "set", "a setting's value, by its readable name or its control's name", "NAME=VALUE");
  const QCommandLineOption pageOption("page", "the page: N (from 1), last or all", "PAGE");
  const QCommandLineOption atOption("at", "the seal's centre on the page", "X,Y");
  const QCommandLineOption crossOption("cross-page", "the cross-page seal on the right edges");
  const QCommandLineOption pagesOption("pages", "the cross-page seal's pages (default: all)",
                                       "A-B");
  const QCommandLineOption crossYOption(
      "cross-y", "the cross-page seal's centre below the top (default: half the page)", "Y");
  const QCommandLineOption unsignOption("allow-unsigning",
                                        "stamp a signed document: an update after its signatures, "
                                        "which then no longer cover all of it");
  const QCommandLineOption formatOption("format", "the output's format: pdf, the only one",
                                        "FORMAT");
  const QCommandLineOption passwordOption(
      "password-file", "the password that opens an encrypted document: the file's first line",
      "FILE");
  const QCommandLineOption inkOption(
      "ink",
      "how the seal lies on the page: multiply (the default: the print under it stays as dark "
      "as it was, as under real ink) or normal (painted over it)",
      "MODE");
  const QCommandLineOption opacityOption(
      "opacity", "the seal's opacity in percent, 1 to 100 (default 100)", "PERCENT");
  command.Add({outputOption, templateOption, shapeOption, setOption, pageOption, atOption,
               crossOption, pagesOption, crossYOption, unsignOption, formatOption, passwordOption,
               inkOption, opacityOption});
  const QCommandLineOption pictureOption(
      "seal-picture", "the seal: a transparent PNG, as extract writes it", "SEAL.png");
  const QCommandLineOption sizeOption(
      "size-mm", "the picture seal's size (default: as its PNG states)", "W[xH]");
  command.Add({pictureOption, sizeOption});
  const SigningOptionSet signing;
  for (const QCommandLineOption& option : signing.Options())
    command.Add({option});
  command.AddPositional(QStringLiteral("IN.pdf"),
                        QStringLiteral("the document to stamp; - for standard input"));
  const QCommandLineParser& parser = command.Parser();
  if (!command.Parse(arguments,
                     {outputOption, templateOption, shapeOption, pageOption, atOption, pagesOption,
                      crossYOption, formatOption, passwordOption, pictureOption, sizeOption},
                     out)) {
    return kExitDone;
  }
  StampOptions options;
  options.signing = signing.Read(parser);
  const QStringList positional = parser.positionalArguments();
  if (positional.size() != 1) {
    throw UsageError(CliErrorCode::kTakesOneDocument, {QStringLiteral("stamp")});
  }
  if (!parser.isSet(outputOption)) throw UsageError(CliErrorCode::kStampNeedsOutput);
  options.input = positional[0];
  options.output = parser.value(outputOption);
  if (const QString format = OutputFormat(options.output, parser.value(formatOption));
      parser.isSet(formatOption) && format != u"pdf") {
    throw UsageError(CliErrorCode::kStampWritesPdf, {format});
  }
  options.templateFile = parser.value(templateOption);
  options.shape = parser.value(shapeOption);
  options.assignments = parser.values(setOption);
  options.crossPage = parser.isSet(crossOption);
  if (parser.isSet(pageOption) != parser.isSet(atOption)) {
    throw UsageError(CliErrorCode::kPageAndAtTogether);
  }
  if (!parser.isSet(pageOption) && !options.crossPage) {
    throw UsageError(CliErrorCode::kStampNeedsPlace);
  }
  if (parser.isSet(pageOption)) {
    options.page = ParsePage(parser.value(pageOption));
    options.atMm = ParsePosition(parser.value(atOption));
  }
  if ((parser.isSet(pagesOption) || parser.isSet(crossYOption)) && !options.crossPage) {
    throw UsageError(CliErrorCode::kCrossPageOptionsAlone);
  }
  options.crossPages = parser.value(pagesOption);
  if (parser.isSet(crossYOption))
    options.crossY = ParseNumber(parser.value(crossYOption), "--cross-y");
  options.allowUnsigning = parser.isSet(unsignOption);
  options.passwordFile = parser.value(passwordOption);
  options.ink = ParseInk(parser.value(inkOption), parser.value(opacityOption));
  options.sealPicture = parser.value(pictureOption);
  if (parser.isSet(sizeOption)) options.pictureSizeMm = ParseSizeMm(parser.value(sizeOption));
  return Stamp(options, err);
}

}  // namespace sealmaker::cli
