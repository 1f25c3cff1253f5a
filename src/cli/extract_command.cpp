// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/extract_command.h"

#include <QFile>
#include <cmath>
#include <vector>

#include "cli/cli_error.h"
#include "cli/command_files.h"
#include "cli/command_options.h"
#include "cli/exit_status.h"
#include "pdf/pdf_features.h"
#include "picture/file_io.h"
#include "picture/seal_picture_files.h"
#include "scan/scan_error.h"
#include "scan/scan_reading.h"
#include "scan/seal_extractor.h"
#include "text/excerpt.h"

namespace sealmaker::cli {
namespace {

// Turns a scan or one PDF page into transparent PNG files, one per seal found. ExtractSeals
// declares and parses the options, ParseRequest checks them into an ExtractRequest, and SealFiles
// reads the input, runs the extractor and encodes the pictures in memory before the first file is
// written. The resolution comes from --dpi or from what ReadInput returns and goes to the
// extractor; --diameter-mm instead sets the one stated in each seal's PNG. Bad options, an unknown
// resolution and a scan without seals leave by exception, not by a returned status.
constexpr double kMmPerInch = 25.4;
// A PDF page is drawn at a scanner's usual resolution: a seal's strokes, a fraction of a
// millimetre, take several pixels.
constexpr double kPdfPageDpi = 300;
// Where a PDF's header may lie: readers take it within the first kilobyte.
constexpr qint64 kPdfHeaderReach = 1024;
const QString kNumberField = QStringLiteral("{n}");

// What the command was given.
struct ExtractRequest {
  QString scan;
  QString output;  // with {n}, or one name for a single seal
  scan::ExtractionOptions options;
  double dpi = 0.0;       // --dpi: 0 for none
  double diameterMm = 0;  // --diameter-mm: 0 for none
  int page = 0;           // --page: 0 for none
};

// A number above 0 as --dpi, --diameter-mm and --threshold take it.
double PositiveNumber(const QString& option, const QString& value) {
  bool ok = false;
  const double number = value.toDouble(&ok);
  if (!ok || !std::isfinite(number) || number <= 0) {
    throw UsageError(CliErrorCode::kPositiveNumberTaken, {option, text::Excerpt(value)});
  }
  return number;
}

// The resolution a seal's picture states: from the seal's own width when its diameter is
// given, else the one given or the scan's.
double SealDpi(const ExtractRequest& request, const scan::ExtractedSeal& seal, double scanDpi) {
  // The longer side of the ink's box stands for the given diameter, so each seal gets its own
  // resolution. A box of 600 by 580 pixels and 42 mm give 600 * 25.4 / 42 = 362.9 dpi.
  if (request.diameterMm > 0) {
    const int side = std::max(seal.inkBox.width(), seal.inkBox.height());
    return side * kMmPerInch / request.diameterMm;
  }
  return request.dpi > 0 ? request.dpi : scanDpi;
}

// True when the file at `path` is a PDF document by its header.
bool IsPdf(const QString& path) {
  QFile file(path);
  // The header is searched for anywhere in the bytes read, not just at the start. A file that
  // can't be opened counts as no PDF, so ReadInput hands it to ReadScan.
  return file.open(QIODevice::ReadOnly) && file.read(kPdfHeaderReach).contains("%PDF-");
}

// The scan, or the PDF document's page (the first unless --page says) drawn as one.
scan::Scan ReadInput(const ExtractRequest& request) {
  if (!IsPdf(request.scan)) {
    // A page number means nothing for a picture, so it is refused rather than silently ignored.
    if (request.page > 0) throw UsageError(CliErrorCode::kExtractPageOfPdf, {request.scan});
    return scan::ReadScan(request.scan);
  }
  // A request without --page holds 0, which max() turns into page 1. The resolution returned is
  // the one the page was drawn at.
  return {pdf::Pdf().pagePicture(request.scan, std::max(request.page, 1), kPdfPageDpi),
          kPdfPageDpi};
}

// Works on a copy, since replace() changes the string in place. Each {n} is filled in:
// "{n}/seal-{n}.png" with 3 gives "3/seal-3.png". A name without the field comes back unchanged,
// which SealFiles allows for a single seal.
QString OutputName(const QString& pattern, std::size_t number) {
  QString name = pattern;
  return name.replace(kNumberField, QString::number(number));
}

// Expects the options that ExtractSeals added and Parse has read. The first problem found throws,
// so a returned request has passed each check below, while 0 still marks a number that was not
// given.
ExtractRequest ParseRequest(const CommandOptions& options, const QCommandLineOption& outputOption,
                            const QCommandLineOption& colorOption,
                            const QCommandLineOption& dpiOption,
                            const QCommandLineOption& diameterOption,
                            const QCommandLineOption& thresholdOption,
                            const QCommandLineOption& pageOption) {
  const QCommandLineParser& parser = options.Parser();
  if (parser.positionalArguments().size() != 1 || !parser.isSet(outputOption)) {
    throw UsageError(CliErrorCode::kExtractTakes);
  }
  ExtractRequest request;
  request.scan = parser.positionalArguments()[0];
  request.output = parser.value(outputOption);
  if (!request.output.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
    throw UsageError(CliErrorCode::kExtractWritesPng, {text::Excerpt(request.output)});
  }
  // When --color is not given, value() returns the option's default, "auto", so that case takes
  // the same path as a typed colour.
  const std::optional<scan::InkColor> color = scan::InkColorNamed(parser.value(colorOption));
  if (!color) {
    throw UsageError(CliErrorCode::kInkColorTakes, {text::Excerpt(parser.value(colorOption))});
  }
  request.options.color = *color;
  // Both settle the size on paper. SealDpi would let the diameter win, so giving both is refused
  // instead of dropping one from the stated size.
  if (parser.isSet(dpiOption) && parser.isSet(diameterOption)) {
    throw UsageError(CliErrorCode::kDpiOrDiameter);
  }
  if (parser.isSet(dpiOption)) {
    request.dpi = PositiveNumber(QStringLiteral("--dpi"), parser.value(dpiOption));
  }
  if (parser.isSet(diameterOption)) {
    request.diameterMm =
        PositiveNumber(QStringLiteral("--diameter-mm"), parser.value(diameterOption));
  }
  if (parser.isSet(thresholdOption)) {
    const double threshold =
        PositiveNumber(QStringLiteral("--threshold"), parser.value(thresholdOption));
    // Both limits are themselves accepted. Text that is no number, and values of 0 or less, have
    // already been refused as usage errors by PositiveNumber; only a positive number outside the
    // range gets here.
    if (threshold < scan::kLeastThreshold || threshold > scan::kMostThreshold) {
      throw scan::ScanError(scan::ScanErrorCode::kBadThreshold, {parser.value(thresholdOption)});
    }
    request.options.threshold = threshold;
  }
  if (parser.isSet(pageOption)) {
    bool ok = false;
    request.page = parser.value(pageOption).toInt(&ok);
    // 0 has to be refused here, because in the request it means that no page was given and would
    // be read as page 1.
    if (!ok || request.page < 1) {
      throw UsageError(CliErrorCode::kPageNumbersTaken,
                       {QStringLiteral("--page"), text::Excerpt(parser.value(pageOption))});
    }
  }
  return request;
}

// Every seal's file, encoded before any is written, so that a failure leaves none.
std::vector<std::pair<QString, picture::Bytes>> SealFiles(const ExtractRequest& request) {
  const scan::Scan scan = ReadInput(request);
  const double dpi = request.dpi > 0 ? request.dpi : scan.dpi;
  // A diameter is enough by itself: dpi may then stay 0 on its way to the extractor, and SealDpi
  // never falls back on it, as it takes the diameter's branch for each seal.
  if (dpi <= 0 && request.diameterMm <= 0) {
    // 0.0254 m is one inch, so this turns the image's dots per metre into dpi for the message:
    // 2835 becomes 72.
    throw scan::ScanError(scan::ScanErrorCode::kNoResolution,
                          {QString::number(std::lround(scan.image.dotsPerMeterX() * 0.0254))});
  }
  const std::vector<scan::ExtractedSeal> seals =
      scan::SealExtractor(scan.image, dpi).Seals(request.options);
  if (seals.empty()) throw scan::ScanError(scan::ScanErrorCode::kNoSealFound);
  // Without {n}, several seals would all be written to one name, each replacing the one before.
  // This can be checked only now, when the number of seals is known.
  if (seals.size() > 1 && !request.output.contains(kNumberField)) {
    throw CliError(CliErrorCode::kSealsNeedNumber, {QString::number(seals.size())});
  }
  std::vector<std::pair<QString, picture::Bytes>> files;
  for (std::size_t i = 0; i < seals.size(); ++i) {
    // The PNG is given a whole number of dots per inch, so 362.9 becomes 363.
    const int sealDpi = int(std::lround(SealDpi(request, seals[i], dpi)));
    // Seals are numbered from 1 in the order the extractor returns them, so the first one fills
    // {n} with 1.
    files.emplace_back(OutputName(request.output, i + 1),
                       picture::EncodePng(seals[i].picture, sealDpi));
  }
  return files;
}

}  // namespace

QString ExtractUsage() {
  return QStringLiteral(
      "sealmaker extract SCAN -o 'OUT/{n}.png' [--color red|blue|auto]\n"
      "  [--dpi N | --diameter-mm D] [--threshold T] [--page N]");
}

// `out` receives only the help; the names of the written files go to `err`. Exceptions from
// parsing, reading and writing pass through to the caller.
int ExtractSeals(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  CommandOptions options(
      ExtractUsage(),
      QStringLiteral(
          "Lifts each seal impression from a scan or photo (JPEG, PNG, BMP or TIFF), or a PDF "
          "document's page drawn at 300 dpi, and writes "
          "it as a transparent PNG: the ink in one pure seal colour, its alpha from the ink's "
          "density, black print under it taken out, the paper clear. {n} in the output name is "
          "the seal's number, in reading order. Each picture states its size on paper: from the "
          "scan's resolution, --dpi, or --diameter-mm (the seal's width). No seal found: exit "
          "status 1, nothing written."));
  const QCommandLineOption outputOption({"o", "output"}, "the pictures to write, with {n}",
                                        "PATTERN");
  const QCommandLineOption colorOption("color", "the seals' ink (default: auto)", "COLOR",
                                       QStringLiteral("auto"));
  const QCommandLineOption dpiOption("dpi", "the scan's resolution, if its file states none", "N");
  const QCommandLineOption diameterOption("diameter-mm", "the seal's width on paper", "D");
  const QCommandLineOption thresholdOption(
      "threshold",
      QStringLiteral("the ink density below which is paper, %1..%2 (default %3)")
          .arg(scan::kLeastThreshold)
          .arg(scan::kMostThreshold)
          .arg(scan::kDefaultThreshold),
      "T");
  const QCommandLineOption pageOption("page", "the PDF document's page, from 1 (default 1)", "N");
  options.Add({outputOption, colorOption, dpiOption, diameterOption, thresholdOption, pageOption});
  options.AddPositional(QStringLiteral("SCAN"), QStringLiteral("the scan, photo or PDF document"));
  // All six options are listed as single, so repeating one throws. False means the help was
  // printed, which counts as success.
  if (!options.Parse(
          arguments,
          {outputOption, colorOption, dpiOption, diameterOption, thresholdOption, pageOption},
          out)) {
    return kExitDone;
  }
  const ExtractRequest request = ParseRequest(options, outputOption, colorOption, dpiOption,
                                              diameterOption, thresholdOption, pageOption);
  // Must finish before the loop below: reading, extraction or encoding that throws here does so
  // before any file is touched.
  const std::vector<std::pair<QString, picture::Bytes>> files = SealFiles(request);
  for (const auto& [name, bytes] : files) {
    picture::WriteFileAtomically(name, bytes);
    // Follows the write, so a name is listed only once its file is there.
    err << name << '\n';
  }
  err.flush();
  return kExitDone;
}

}  // namespace sealmaker::cli
