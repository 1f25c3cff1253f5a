// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/stamp_command.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "cli/cli_error.h"
#include "cli/command_files.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/page_list.h"
#include "cli/seal_file.h"
#include "document/document_file.h"
#include "document/pdf_signatures.h"
#include "document/pdf_stamper.h"
#include "document/seal_pdf.h"
#include "gfx/font_faces.h"
#include "pdf/document_verdict.h"
#include "pdf/extend_command.h"
#include "pdf/keyword_finder.h"
#include "pdf/pdf_features.h"
#include "pdf/picture_seal_option.h"
#include "pdf/sign_options.h"
#include "pdf/stamp_jobs.h"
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

struct StampOptions {
  QString input;
  QString output;
  QString templateFile;
  QString shape;  // "round", "square", or empty: from the template
  QStringList assignments;
  std::optional<PageList> page;  // none: no seal on a page of its own
  QPointF atMm;
  QString atText;    // --at-text: the seal goes where this text stands; empty: at --at
  QString match;     // --match: first, last, all or N (from 1)
  QPointF offsetMm;  // --offset: from the centre of the text's box
  bool crossPage = false;
  QString crossPages;            // "A-B", empty: all pages
  std::optional<double> crossY;  // none: half the first page's height
  std::optional<double> crossX;  // along the top or bottom edge; none: half the page's width
  document::CrossPageEdge crossEdge = document::CrossPageEdge::kRight;
  int crossMax = 0;            // --cross-max: the most pages one cross-page seal spans; 0: all
  bool crossRequired = false;  // --cross-required: a one-page document is refused, not skipped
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

// "X,Y" in millimetres, given to `option`.
QPointF ParsePosition(const QString& text, const char* option) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 2) {
    throw UsageError(CliErrorCode::kPositionTakes,
                     {QString::fromLatin1(option), text::Excerpt(text)});
  }
  return {ParseNumber(parts[0], option), ParseNumber(parts[1], option)};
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

// The pages first to last (indexes from 0) in groups of at most `maxPages` (0: one group), each
// taking a cross-page seal of its own. A last group much thinner than the others would get strips
// far wider than theirs: one of fewer than half `maxPages` pages shares the pages of the group
// before it evenly with it instead.
std::vector<std::pair<int, int>> CrossPageGroups(int first, int last, int maxPages) {
  const int count = last - first + 1;
  if (maxPages <= 0 || count <= maxPages) return {{first, last}};
  std::vector<int> sizes(static_cast<std::size_t>(count / maxPages), maxPages);
  if (const int rest = count % maxPages; rest > 0) {
    if (2 * rest >= maxPages) {
      sizes.push_back(rest);
    } else {
      const int shared = maxPages + rest;
      sizes.back() = shared - shared / 2;
      sizes.push_back(shared / 2);
    }
  }
  std::vector<std::pair<int, int>> groups;
  for (const int size : sizes) {
    groups.push_back({first, first + size - 1});
    first += size;
  }
  return groups;
}

// Strips narrower than this cannot be told apart on paper, nor matched again when the pages are
// fanned out to check them.
constexpr double kNarrowestStripMm = 2;

// The cross-page seal over the pages --pages names (all without it), in groups of --cross-max
// pages, along --cross-edge. A document of one page has nothing to seal across: without --pages
// it is skipped with a note, as a batch of contracts mixes one-page letters in, or refused with
// --cross-required; its place is checked all the same, so that a mistake in it shows on the
// first document.
void PlaceCrossPage(document::PdfStamper& stamper, const document::SealPdf& seal,
                    const StampOptions& options, const QString& name, QTextStream& err) {
  const auto [first, last] = ParseRange(options.crossPages, stamper.PageCount());
  const bool vertical = options.crossEdge == document::CrossPageEdge::kRight ||
                        options.crossEdge == document::CrossPageEdge::kLeft;
  const QSizeF firstPage = stamper.Frame(first).SizeMm();
  const double along = vertical ? options.crossY.value_or(firstPage.height() / 2)
                                : options.crossX.value_or(firstPage.width() / 2);
  const bool onePage = stamper.PageCount() == 1 && options.crossPages.isEmpty();
  if (onePage) {
    const QPointF onEdge = vertical ? QPointF(0, along) : QPointF(along, 0);
    if (!stamper.Frame(0).Contains(onEdge)) {
      // The stamper says what is wrong with the place, in its words.
      stamper.PlaceCrossPageSealAlong(seal, 0, 0, options.crossEdge, along);
    }
    if (options.crossRequired) throw CliError(CliErrorCode::kCrossPageOnOnePage, {name});
    // A signature needs a seal for its appearance: without one the document would be written
    // unsigned, as if it had been signed.
    if (options.signing && !options.page && options.atText.isEmpty()) {
      throw CliError(CliErrorCode::kNoSealToSign, {name});
    }
    err << "sealmaker: note: " << name << " has one page, so it gets no cross-page seal"
        << Qt::endl;
    return;
  }
  static_cast<void>(stamper.Frame(last));  // a page out of range is refused by its number first
  const std::vector<std::pair<int, int>> groups = CrossPageGroups(first, last, options.crossMax);
  const double sealMm = vertical ? seal.sizeMm.width() : seal.sizeMm.height();
  for (const auto& [from, to] : groups) {
    const int pages = to - from + 1;
    if (pages > 0 && sealMm / pages < kNarrowestStripMm) {
      throw CliError(CliErrorCode::kStripTooNarrow,
                     {QString::number(pages), QString::number(sealMm / pages, 'f', 1),
                      QString::number(kNarrowestStripMm, 'f', 0),
                      QString::number(static_cast<int>(sealMm / kNarrowestStripMm))});
    }
  }
  for (const auto& [from, to] : groups)
    stamper.PlaceCrossPageSealAlong(seal, from, to, options.crossEdge, along);
}

// A seal's place: its page (from 0) and its centre on the page as shown.
struct SealPlace {
  int pageIndex = 0;
  QPointF centreMm;
};

// The pages "1–3, 5, 7–9" name, from their indexes in order.
QString PageNumbers(const std::vector<int>& indexes) {
  QStringList runs;
  for (std::size_t i = 0; i < indexes.size();) {
    std::size_t end = i;
    while (end + 1 < indexes.size() && indexes[end + 1] == indexes[end] + 1)
      ++end;
    runs << (end == i ? QString::number(indexes[i] + 1)
                      : QStringLiteral("%1–%2").arg(indexes[i] + 1).arg(indexes[end] + 1));
    i = end + 1;
  }
  return (indexes.size() == 1 ? QStringLiteral("page ") : QStringLiteral("pages ")) +
         runs.join(QStringLiteral(", "));
}

// Why the text was not found, when some of the pages searched have no text to search: said of
// them, as they are most likely scans.
QString PagesWithoutText(const pdf::KeywordFinder& finder, const std::vector<int>& searched) {
  std::vector<int> blank;
  for (const int index : searched) {
    if (!finder.HasText(index)) blank.push_back(index);
  }
  if (blank.empty()) return {};
  return blank.size() == 1
             ? QStringLiteral(" (%1 has no text layer: a scan?)").arg(PageNumbers(blank))
             : QStringLiteral(" (%1 have no text layer: scans?)").arg(PageNumbers(blank));
}

// Which of the occurrences --match picks: the first, the last, all, or the N-th (from 1).
std::vector<pdf::KeywordOccurrence> Matched(const std::vector<pdf::KeywordOccurrence>& found,
                                            const QString& match) {
  if (found.empty() || match == u"all") return found;
  if (match.isEmpty() || match == u"first") return {found.front()};
  if (match == u"last") return {found.back()};
  const std::size_t nth = static_cast<std::size_t>(match.toInt());
  if (nth > found.size()) return {};
  return {found[nth - 1]};
}

// The places of the seals --at-text asks for: each occurrence --match picks on the pages --page
// names (all without it), the seal's centre on the centre of the text's box moved by --offset.
// Throws CliError, naming the text and the pages searched, when it picks none.
std::vector<SealPlace> KeywordPlaces(const document::PdfStamper& stamper,
                                     const pdf::KeywordFinder& finder, const StampOptions& options,
                                     const QString& name) {
  const int count = std::min(stamper.PageCount(), finder.PageCount());
  std::vector<int> searched;
  if (options.page) {
    searched = options.page->Resolve(count, name);
    for (const int index : searched)
      static_cast<void>(stamper.Frame(index));  // refuses a page out of range by its number
  } else {
    for (int index = 0; index < count; ++index)
      searched.push_back(index);
  }
  std::vector<pdf::KeywordOccurrence> found;
  for (const int index : searched) {
    const std::vector<pdf::KeywordOccurrence> onPage = finder.Find(options.atText, index);
    found.insert(found.end(), onPage.begin(), onPage.end());
  }
  const std::size_t total = found.size();
  const std::vector<pdf::KeywordOccurrence> picked = Matched(found, options.match);
  if (picked.empty() && total > 0) {
    throw CliError(CliErrorCode::kTextFoundFewer,
                   {text::Excerpt(options.atText), QString::number(total), PageNumbers(searched),
                    name, options.match});
  }
  if (picked.empty()) {
    throw CliError(CliErrorCode::kTextNotFound,
                   {text::Excerpt(options.atText), PageNumbers(searched), name,
                    PagesWithoutText(finder, searched)});
  }
  std::vector<SealPlace> places;
  for (const pdf::KeywordOccurrence& occurrence : picked) {
    // The reader measures the page without its /UserUnit; the stamper with it.
    const QSizeF page = stamper.Frame(occurrence.pageIndex).SizeMm();
    const QPointF centre = occurrence.boxMm.center();
    places.push_back({occurrence.pageIndex,
                      QPointF(centre.x() * page.width() / occurrence.pageSizeMm.width(),
                              centre.y() * page.height() / occurrence.pageSizeMm.height()) +
                          options.offsetMm});
  }
  return places;
}

void PlaceSeals(document::PdfStamper& stamper, const document::SealPdf& seal,
                const StampOptions& options, const QString& name,
                const std::optional<pdf::KeywordFinder>& finder, QTextStream& err) {
  if (finder) {
    for (const SealPlace& place : KeywordPlaces(stamper, *finder, options, name))
      stamper.PlaceSeal(seal, place.pageIndex, place.centreMm);
  } else if (options.page) {
    for (const int index : options.page->Resolve(stamper.PageCount(), name))
      stamper.PlaceSeal(seal, index, options.atMm);
  }
  if (options.crossPage) PlaceCrossPage(stamper, seal, options, name, err);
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
QByteArray PasswordBytes(const sign::SecretText& password) {
  return QByteArray::fromRawData(password.CString(), static_cast<qsizetype>(password.Size()));
}

std::unique_ptr<document::PdfStamper> OpenDocument(const StampOptions& options, const QString& name,
                                                   const std::optional<QByteArray>& inputBytes,
                                                   const sign::SecretText& password) {
  const QByteArray passwordBytes = PasswordBytes(password);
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

// Stamps the document of `options` with `seal`, opening it with `password`.
void StampDocument(const StampOptions& options, const document::SealPdf& seal,
                   const sign::SecretText& password, QTextStream& err) {
  CheckOutputIsNotInput(options);
  try {
    const QString name = IsStandardStream(options.input) ? QStringLiteral("standard input")
                                                         : QFileInfo(options.input).fileName();
    const std::optional<QByteArray> inputBytes = StandardInputDocument(options);
    const std::unique_ptr<document::PdfStamper> stamper =
        OpenDocument(options, name, inputBytes, password);
    // The text is found by the reader the user sees the document in, once the stamper has taken
    // the document: what it refuses is refused in its words.
    std::optional<pdf::KeywordFinder> finder;
    if (!options.atText.isEmpty()) {
      finder = inputBytes
                   ? pdf::KeywordFinder::FromBytes(*inputBytes, PasswordBytes(password), name)
                   : pdf::KeywordFinder::FromFile(options.input, PasswordBytes(password), name);
    }
    if (options.signing) {
      PrepareSigning(*stamper, *options.signing);
      // Once the document is known to be signable: before anything is written.
      WarnOfBrokenSignatures(options, *stamper, name, inputBytes, PasswordBytes(password), err);
    }
    stamper->SetInk(options.ink);
    PlaceSeals(*stamper, seal, options, name, finder, err);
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
}

int Stamp(const StampOptions& options, QTextStream& err) {
  CheckOutputIsNotInput(options);
  const document::SealPdf seal = MakeSeal(options);
  StampDocument(options, seal, DocumentPassword(options.passwordFile), err);
  return kExitDone;
}

// Stamps each of `inputs` to its output by the pattern of -o, all with one seal, the password
// that opens them read once. Exit status 1 when any of them failed.
int StampMany(const StampOptions& options, const QStringList& inputs, bool quiet,
              QTextStream& err) {
  if (!options.output.contains(QStringLiteral("{name}"))) {
    throw UsageError(CliErrorCode::kManyDocumentsNeedName);
  }
  // A prompt for the signer's password would ask once a document, from several at once.
  if (options.signing && options.signing->passwordFile.isEmpty() &&
      !qEnvironmentVariableIsSet("SEALMAKER_P12_PASSWORD")) {
    throw UsageError(CliErrorCode::kManySignNeedsPassword);
  }
  std::vector<StampJob> jobs;
  for (const QString& input : inputs)
    jobs.push_back({input, StampJobs::OutputFor(options.output, input)});
  StampJobs::Check(jobs);
  const document::SealPdf seal = MakeSeal(options);
  const sign::SecretText password = DocumentPassword(options.passwordFile);
  const int failed = StampJobs::Run(
      jobs,
      [&](std::size_t index, QTextStream& notes) {
        StampOptions one = options;
        one.input = jobs[index].input;
        one.output = jobs[index].output;
        StampDocument(one, seal, password, notes);
      },
      quiet, err);
  return failed > 0 ? kExitError : kExitDone;
}

// The options that place the seal on pages of its own, as given: none for one not given.
struct PlacementText {
  std::optional<QString> page;
  std::optional<QString> at;
  std::optional<QString> atText;
  std::optional<QString> match;
  std::optional<QString> offset;
};

// The options of `placement` read into `options`, which knows whether the cross-page seal is
// asked for. Throws UsageError for options that do not go together or values they do not take.
void ReadPlacement(const PlacementText& placement, StampOptions& options) {
  if (placement.at && placement.atText) throw UsageError(CliErrorCode::kAtOrAtText);
  if ((placement.match || placement.offset) && !placement.atText) {
    throw UsageError(CliErrorCode::kKeywordOptionsAlone);
  }
  if (!placement.atText && placement.page.has_value() != placement.at.has_value()) {
    throw UsageError(CliErrorCode::kPageAndAtTogether);
  }
  if (!placement.page && !placement.atText && !options.crossPage) {
    throw UsageError(CliErrorCode::kStampNeedsPlace);
  }
  options.page.reset();
  if (placement.page) options.page.emplace(*placement.page);
  if (placement.at) options.atMm = ParsePosition(*placement.at, "--at");
  options.atText = placement.atText.value_or(QString());
  if (placement.atText && pdf::NormalisedForMatching(options.atText).isEmpty()) {
    throw UsageError(CliErrorCode::kAtTextEmpty);
  }
  options.match = placement.match.value_or(QString());
  if (!options.match.isEmpty() && options.match != u"first" && options.match != u"last" &&
      options.match != u"all" && options.match.toInt() < 1) {
    throw UsageError(CliErrorCode::kMatchTakes, {text::Excerpt(options.match)});
  }
  options.offsetMm = placement.offset ? ParsePosition(*placement.offset, "--offset") : QPointF();
}

// The placement options of the command line, in the order --page, --at, --at-text, --match,
// --offset.
PlacementText PlacementOf(const QCommandLineParser& parser,
                          const QList<QCommandLineOption>& placement) {
  const auto value = [&parser](const QCommandLineOption& option) -> std::optional<QString> {
    if (!parser.isSet(option)) return std::nullopt;
    return parser.value(option);
  };
  return {value(placement[0]), value(placement[1]), value(placement[2]), value(placement[3]),
          value(placement[4])};
}

// The command's placement with a jobs file's row over it: a row that gives a page, a position or
// a text places its seal by what it gives alone; its match and offset replace the command's.
PlacementText WithRow(PlacementText placement, const StampJobRow& row) {
  const auto field = [](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return std::nullopt;
    return text;
  };
  if (!row.page.isEmpty() || !row.at.isEmpty() || !row.atText.isEmpty()) {
    placement.page = field(row.page);
    placement.at = field(row.at);
    placement.atText = field(row.atText);
  }
  if (!row.match.isEmpty()) placement.match = row.match;
  if (!row.offset.isEmpty()) placement.offset = row.offset;
  return placement;
}

// Stamps the documents of the jobs file at `path`, each row read over the command's options,
// every row checked, and each seal file drawn once, before any document is stamped.
int StampJobFile(const StampOptions& options, const PlacementText& placement, const QString& path,
                 bool quiet, QTextStream& err) {
  std::vector<StampJob> jobs;
  std::vector<StampOptions> perJob;
  for (const StampJobRow& row : StampJobs::ReadJobFile(path)) {
    StampOptions one = options;
    try {
      one.input = row.input;
      if (!row.output.isEmpty()) {
        one.output = row.output;
      } else if (options.output.contains(QStringLiteral("{name}"))) {
        one.output = StampJobs::OutputFor(options.output, row.input);
      } else {
        throw UsageError(CliErrorCode::kManyDocumentsNeedName);
      }
      if (!row.seal.isEmpty()) one.templateFile = row.seal;
      ReadPlacement(WithRow(placement, row), one);
    } catch (const UsageError& e) {
      throw UsageError(CliErrorCode::kJobRow,
                       {QString::number(row.row), QString::fromUtf8(e.what())});
    }
    jobs.push_back({one.input, one.output, row.row});
    perJob.push_back(one);
  }
  StampJobs::Check(jobs);
  if (options.signing && options.signing->passwordFile.isEmpty() &&
      !qEnvironmentVariableIsSet("SEALMAKER_P12_PASSWORD")) {
    throw UsageError(CliErrorCode::kManySignNeedsPassword);
  }
  std::map<QString, document::SealPdf> seals;
  for (const StampOptions& one : perJob) {
    if (!seals.count(one.templateFile)) seals.emplace(one.templateFile, MakeSeal(one));
  }
  const sign::SecretText password = DocumentPassword(options.passwordFile);
  const int failed = StampJobs::Run(
      jobs,
      [&](std::size_t index, QTextStream& notes) {
        StampDocument(perJob[index], seals.at(perJob[index].templateFile), password, notes);
      },
      quiet, err);
  return failed > 0 ? kExitError : kExitDone;
}

// The options that shape the cross-page seal, in the order --cross-edge, --cross-y, --cross-x,
// --cross-max, --cross-required.
void ReadCrossPageOptions(const QCommandLineParser& parser,
                          const QList<QCommandLineOption>& crossOptions, StampOptions& options) {
  const QCommandLineOption& edge = crossOptions[0];
  const QCommandLineOption& crossY = crossOptions[1];
  const QCommandLineOption& crossX = crossOptions[2];
  const QCommandLineOption& crossMax = crossOptions[3];
  const QCommandLineOption& required = crossOptions[4];
  for (const QCommandLineOption& option : {edge, crossX, crossMax, required}) {
    if (parser.isSet(option) && !options.crossPage) {
      throw UsageError(CliErrorCode::kCrossOptionAlone, {"--" + option.names().first()});
    }
  }
  const QString edgeName = parser.isSet(edge) ? parser.value(edge) : QStringLiteral("right");
  if (edgeName == u"right") {
    options.crossEdge = document::CrossPageEdge::kRight;
  } else if (edgeName == u"left") {
    options.crossEdge = document::CrossPageEdge::kLeft;
  } else if (edgeName == u"top") {
    options.crossEdge = document::CrossPageEdge::kTop;
  } else if (edgeName == u"bottom") {
    options.crossEdge = document::CrossPageEdge::kBottom;
  } else {
    throw UsageError(CliErrorCode::kCrossEdgeTakes, {text::Excerpt(edgeName)});
  }
  const bool vertical = options.crossEdge == document::CrossPageEdge::kRight ||
                        options.crossEdge == document::CrossPageEdge::kLeft;
  // A centre across the edge has no meaning: the edge itself sets it.
  if (parser.isSet(vertical ? crossX : crossY)) {
    throw UsageError(
        CliErrorCode::kCrossPlaceAcrossEdge,
        {vertical ? QStringLiteral("--cross-x") : QStringLiteral("--cross-y"), edgeName,
         vertical ? QStringLiteral("--cross-y") : QStringLiteral("--cross-x")});
  }
  if (parser.isSet(crossX)) options.crossX = ParseNumber(parser.value(crossX), "--cross-x");
  if (parser.isSet(crossMax)) {
    bool ok = false;
    options.crossMax = parser.value(crossMax).trimmed().toInt(&ok);
    if (!ok || options.crossMax < 2) {
      throw UsageError(CliErrorCode::kCrossMaxTakes, {text::Excerpt(parser.value(crossMax))});
    }
  }
  options.crossRequired = parser.isSet(required);
}

}  // namespace

int RunStamp(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  CommandOptions command(
      QString::fromUtf8(pdf::kStampUsage),
      QStringLiteral("Stamps a seal on the pages of a PDF document as vector drawing, at its size "
                     "in millimetres; positions are millimetres from the page's top-left corner "
                     "as shown to the seal's centre. \"-\" reads the document from standard "
                     "input, and -o - writes the stamped one to standard output. --at-text "
                     "places the seal where a text stands, as \"甲方（盖章）：\", found in the "
                     "page's text as a reader extracts it. Several documents, or the rows of a "
                     "jobs file, are stamped at once, one on each core; one that fails is named "
                     "and the others are done, and the exit status is 1."));
  const QCommandLineOption outputOption({"o", "output"},
                                        "the stamped document; - for standard output", "OUT.pdf");
  const QCommandLineOption templateOption(
      {"t", "template"}, "the seal: a template (.tpl) or a JSON seal file (.json)", "SEAL");
  const QCommandLineOption shapeOption("shape", "the seal's tab: round or square", "SHAPE");
  const QCommandLineOption setOption(
      "set", "a setting's value, by its readable name or its control's name", "NAME=VALUE");
  const QCommandLineOption pageOption(
      "page",
      "the pages: N (from 1), -N (from the end), last, all, odd, even, or a list of them "
      "and of ranges A-B, as 1,3,5-7,last",
      "PAGES");
  const QCommandLineOption atOption("at", "the seal's centre on the page", "X,Y");
  const QCommandLineOption atTextOption(
      "at-text",
      "the seal's centre on this text where it stands in the page's text (on the pages --page "
      "names, all without it); full- and half-width brackets and colons match, spaces and line "
      "breaks count for nothing",
      "TEXT");
  const QCommandLineOption matchOption(
      "match", "which occurrences of --at-text: first (the default), last, all or N (from 1)",
      "WHICH");
  const QCommandLineOption offsetOption(
      "offset", "the seal's centre from the centre of the text: +X right, +Y down (default: 0,0)",
      "DX,DY");
  const QCommandLineOption crossOption("cross-page",
                                       "the cross-page seal on the pages' edges (--cross-edge)");
  const QCommandLineOption pagesOption("pages", "the cross-page seal's pages (default: all)",
                                       "A-B");
  const QCommandLineOption crossYOption(
      "cross-y", "the cross-page seal's centre below the top (default: half the page)", "Y");
  const QCommandLineOption crossXOption(
      "cross-x",
      "along the top or bottom edge: the seal's centre from the left (default: half the page)",
      "X");
  const QCommandLineOption crossEdgeOption(
      "cross-edge",
      "the edge the cross-page seal is cut along: right (the default), left, top or "
      "bottom",
      "EDGE");
  const QCommandLineOption crossMaxOption(
      "cross-max", "at most N pages under one cross-page seal: a longer document gets several",
      "N");
  const QCommandLineOption crossRequiredOption(
      "cross-required",
      "refuse a document of one page, which is otherwise stamped without its cross-page seal");
  const QCommandLineOption jobsOption(
      "jobs",
      "the documents to stamp, a row each of a CSV file with the columns input, output, seal, "
      "page, at, at-text, match and offset (input alone is needed; an empty field takes the "
      "command's option)",
      "JOBS.csv");
  const QCommandLineOption quietOption(
      "quiet", "no line on standard error for each document of many that is done");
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
  command.Add({outputOption,   templateOption,  shapeOption,    setOption,
               pageOption,     atOption,        atTextOption,   matchOption,
               offsetOption,   crossOption,     pagesOption,    crossYOption,
               crossXOption,   crossEdgeOption, crossMaxOption, crossRequiredOption,
               jobsOption,     quietOption,     unsignOption,   formatOption,
               passwordOption, inkOption,       opacityOption});
  const QCommandLineOption pictureOption(
      "seal-picture", "the seal: a transparent PNG, as extract writes it", "SEAL.png");
  const QCommandLineOption sizeOption(
      "size-mm", "the picture seal's size (default: as its PNG states)", "W[xH]");
  command.Add({pictureOption, sizeOption});
  const SigningOptionSet signing;
  for (const QCommandLineOption& option : signing.Options())
    command.Add({option});
  command.AddPositional(
      QStringLiteral("IN.pdf"),
      QStringLiteral("the document to stamp; - for standard input. Several are stamped at once, "
                     "each to -o with {name} for its file name without .pdf"));
  const QCommandLineParser& parser = command.Parser();
  if (!command.Parse(
          arguments,
          {outputOption, templateOption, shapeOption, pageOption, atOption, atTextOption,
           matchOption, offsetOption, pagesOption, crossYOption, crossXOption, crossEdgeOption,
           crossMaxOption, jobsOption, formatOption, passwordOption, pictureOption, sizeOption},
          out)) {
    return kExitDone;
  }
  StampOptions options;
  options.signing = signing.Read(parser);
  const QStringList positional = parser.positionalArguments();
  const bool jobFile = parser.isSet(jobsOption);
  if (jobFile && !positional.isEmpty()) throw UsageError(CliErrorCode::kJobsAndDocuments);
  if (!jobFile && positional.isEmpty()) {
    throw UsageError(CliErrorCode::kTakesOneDocument, {QStringLiteral("stamp")});
  }
  // A jobs file may name each document's output itself.
  if (!jobFile && !parser.isSet(outputOption)) throw UsageError(CliErrorCode::kStampNeedsOutput);
  if (!jobFile) options.input = positional[0];
  options.output = parser.value(outputOption);
  if (const QString format = OutputFormat(options.output, parser.value(formatOption));
      parser.isSet(formatOption) && format != u"pdf") {
    throw UsageError(CliErrorCode::kStampWritesPdf, {format});
  }
  options.templateFile = parser.value(templateOption);
  options.shape = parser.value(shapeOption);
  options.assignments = parser.values(setOption);
  options.crossPage = parser.isSet(crossOption);
  const PlacementText placement =
      PlacementOf(parser, {pageOption, atOption, atTextOption, matchOption, offsetOption});
  // A jobs file's rows may place their seals themselves: each row is read over these.
  if (!jobFile) ReadPlacement(placement, options);
  ReadCrossPageOptions(
      parser, {crossEdgeOption, crossYOption, crossXOption, crossMaxOption, crossRequiredOption},
      options);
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
  if (jobFile) {
    return StampJobFile(options, placement, parser.value(jobsOption), parser.isSet(quietOption),
                        err);
  }
  if (positional.size() > 1) return StampMany(options, positional, parser.isSet(quietOption), err);
  // A pattern meant for many documents names the one a glob found as it would name each of many.
  if (!IsStandardStream(options.input)) {
    options.output = StampJobs::OutputFor(options.output, options.input);
  }
  return Stamp(options, err);
}

}  // namespace sealmaker::cli
