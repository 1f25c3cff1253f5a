// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/pdf_stamper.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/FileInputSource.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document_file.h"
#include "document/incremental_update.h"
#include "document/pdf_checks.h"
#include "gfx/pdf_operators.h"
#include "picture/file_io.h"
#include "picture/picture_error.h"

namespace sealmaker::document {
namespace {

std::string Text(const QString& text) {
  return text.toStdString();
}

QString Mm(double value) {
  return QString::number(value, 'f', 1);
}

QString PageNumber(int index) {
  return QString::number(index + 1);
}

// Composed as a QByteArray: GCC 12 warns falsely (-Wrestrict, its bug 105651) on a string literal
// added to a std::string temporary, which stops Release builds whose warnings are errors.
std::string BoxArray(const QRectF& box) {
  const QByteArray array = '[' + gfx::pdf::Number(box.left()) + ' ' + gfx::pdf::Number(box.top()) +
                           ' ' + gfx::pdf::Number(box.right()) + ' ' +
                           gfx::pdf::Number(box.bottom()) + ']';
  return array.toStdString();
}

// A stream of `data` compressed with Flate, so that the document's own streams can be written
// exactly as they were while the new ones stay small.
QPDFObjectHandle NewStream(QPDF& pdf, const QByteArray& data) {
  // qCompress puts the length in 4 bytes before the zlib stream that FlateDecode reads.
  const QByteArray zlib = qCompress(data).mid(4);
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, zlib.toStdString());
  stream.replaceDict(QPDFObjectHandle::parse("<< /Filter /FlateDecode >>"));
  stream.getDict().replaceKey("/Length", QPDFObjectHandle::newInteger(zlib.size()));
  return stream;
}

QRectF RectangleOf(QPDFObjectHandle array) {
  if (!array.isRectangle()) return {};
  const QPDFObjectHandle::Rectangle r = array.getArrayAsRectangle();
  return QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)).normalized();
}

// A form XObject of `content` (working pixels) over `box`, with `dictionary` entries added.
QPDFObjectHandle NewForm(QPDF& pdf, const QByteArray& content, const QRectF& box,
                         const std::string& entries) {
  QPDFObjectHandle form = NewStream(pdf, content);
  QPDFObjectHandle dictionary = form.getDict();
  QPDFObjectHandle extra = QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox " +
                                                   BoxArray(box) + " " + entries + " >>");
  for (const std::string& key : extra.getKeys())
    dictionary.replaceKey(key, extra.getKey(key));
  return form;
}

// Passes bytes on but not the end: qpdf ends each stream it decodes into a pipeline, and the
// joined content goes on after it.
class Unfinished : public Pipeline {
 public:
  explicit Unfinished(Pipeline* onward) : Pipeline("unfinished", onward) {}
  void write(unsigned char const* data, size_t length) override { getNext()->write(data, length); }
  void finish() override {}
};

// Counts bytes, refusing more than a limit.
class Counter : public Pipeline {
 public:
  explicit Counter(std::size_t maxBytes) : Pipeline("counter", nullptr), maxBytes_(maxBytes) {}
  void write(unsigned char const*, size_t length) override {
    count_ += length;
    if (count_ > maxBytes_) {
      exceeded_ = true;
      throw std::length_error("decoded data beyond its limit");
    }
  }
  void finish() override {}
  bool Exceeded() const { return exceeded_; }

 private:
  std::size_t maxBytes_;
  std::size_t count_ = 0;
  bool exceeded_ = false;
};

// A page's content streams decoded and joined into one, compressed again: a form XObject has
// one stream, and the boundaries between a page's streams may fall anywhere between tokens.
class JoinedContent : public QPDFObjectHandle::StreamDataProvider {
 public:
  explicit JoinedContent(std::vector<QPDFObjectHandle> streams) : streams_(std::move(streams)) {}
  void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override {
    Pl_Flate deflate("joined page content", pipeline, Pl_Flate::a_deflate);
    Unfinished joined(&deflate);
    for (QPDFObjectHandle& stream : streams_) {
      stream.pipeStreamData(&joined, 0, qpdf_dl_generalized);
      joined.write(reinterpret_cast<const unsigned char*>("\n"), 1);
    }
    deflate.finish();
  }

 private:
  std::vector<QPDFObjectHandle> streams_;
};

// Sends what qpdf writes to a file sink in pieces large enough to be written at once.
class SinkPipeline : public Pipeline {
 public:
  explicit SinkPipeline(const picture::ByteSink& sink) : Pipeline("file", nullptr), sink_(sink) {}
  void write(unsigned char const* data, size_t length) override {
    if (buffer_.size() + length > kPiece) Flush();
    if (length >= kPiece) {
      sink_(picture::ByteView(data, length));
      return;
    }
    buffer_.insert(buffer_.end(), data, data + length);
  }
  void finish() override { Flush(); }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 16;
  void Flush() {
    if (!buffer_.empty()) sink_(picture::ByteView(buffer_.data(), buffer_.size()));
    buffer_.clear();
  }
  const picture::ByteSink& sink_;
  std::vector<std::uint8_t> buffer_;
};

// The largest coordinate of a page, in user-space units, that stamping works with: far beyond
// any paper (PDF's own recommended limit is 14,400), small enough that every number written
// stays a plain real that readers and checkers take.
constexpr double kLargestCoordinate = 1e6;
// The smallest scale from the seal's working pixels to a page's units: a page measured in units
// of 75,000 points (the largest /UserUnit readers take) scales by some 3 millionths.
constexpr double kSmallestScale = 1e-7;

// A `cm` operator for `matrix` whose components keep nine significant digits, written as plain
// reals (PDF has no exponents): a page with a large /UserUnit scales the seal by factors of a
// few millionths.
QByteArray PlacementOperator(const QTransform& matrix) {
  QByteArray ops;
  for (const double value :
       {matrix.m11(), matrix.m12(), matrix.m21(), matrix.m22(), matrix.dx(), matrix.dy()}) {
    const int wholeDigits =
        value == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::abs(value)))) + 1;
    QByteArray text = QByteArray::number(value, 'f', std::clamp(9 - wholeDigits, 0, 15));
    if (text.contains('.')) {
      while (text.endsWith('0'))
        text.chop(1);
      if (text.endsWith('.')) text.chop(1);
    }
    if (text == "-0") text = "0";
    ops += text + ' ';
  }
  return ops + "cm\n";
}

bool HasPdfHeader(InputSource& input) {
  char head[1024];
  input.seek(0, SEEK_SET);
  const std::size_t got = input.read(head, sizeof head);
  input.seek(0, SEEK_SET);
  return std::string_view(head, got).find("%PDF-") != std::string_view::npos;
}

}  // namespace

// What a page draws once it takes a seal: its own resources and content stream.
struct PageDrawing {
  QPDFObjectHandle resources;
  QPDFObjectHandle xObjects;  // the /XObject dictionary of `resources`
  QPDFObjectHandle contents;  // the stream that draws the page's content and its seals
  QByteArray operators;       // what `contents` holds
};

struct PdfStamper::Document {
  QByteArray bytes;  // qpdf reads from it for as long as the document lives, when not from a file
  std::shared_ptr<Buffer> buffer;  // qpdf's view of `bytes`
  std::string name;
  std::unique_ptr<QPDF> owner = std::make_unique<QPDF>();
  QPDF& pdf() { return *owner; }
  std::vector<QPDFPageObjectHelper> pages;
  std::map<int, PageDrawing> drawings;
  // A page's single content stream as a form, for each stream, resources and box it was made
  // for: pages that share their content share its form.
  std::map<std::string, QPDFObjectHandle> contentForms;
  QByteArray sealContent;  // the drawing of `sealForm`
  QPDFObjectHandle sealForm;
  bool softMasks = false;
  bool pdfA1 = false;
  // The document as it was read, unmended, and where its last cross-reference section starts:
  // an update is appended to it.
  std::shared_ptr<InputSource> original;
  qpdf_offset_t lastSection = -1;
  bool lastSectionIsTable = false;
  int originalObjects = 0;
  // The document's certification: 0 none, else its DocMDP level (1 no change, 2 form filling
  // and signing, 3 those and annotations).
  int certification = 0;
  // Signing: the request, the one field whose widgets carry the seal, its value's object (written
  // as text with room for the signature) and the objects of the document it changes.
  std::optional<SignatureRequest> signing;
  QPDFObjectHandle signatureField;
  QPDFObjectHandle signatureValue;
  std::vector<QPDFObjectHandle> signingChanges;
  // A signed document is stamped by an update appended to it, which leaves the signed bytes as
  // they were: a validator then reports the change after the signature, not a broken one.
  bool signedDocument = false;
  std::vector<QPDFExc> warnings;  // taken from qpdf, not yet turned into flaws
  QStringList flaws;

  void Read(const std::shared_ptr<InputSource>& input, bool allowUnsigning,
            const QByteArray& password) {
    try {
      if (!HasPdfHeader(*input)) throw DocumentError(DocumentErrorCode::kNoPdfHeader, {Name()});
      const CrossReferences sections = CheckCrossReferences(input, name, kDocumentLimits);
      const std::shared_ptr<InputSource>& mended = sections.input;
      original = input;
      lastSection = sections.lastSection;
      lastSectionIsTable = sections.lastIsTable;
      if (mended != input) {
        flaws << QStringLiteral(
            "the cross-reference table starts after whitespace where the file "
            "says it starts");
      }
      Process(mended, password);
      for (const QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf()).getAllPages()) {
        pages.push_back(page);
      }
      if (pages.empty()) throw DocumentError(DocumentErrorCode::kNoPages, {Name()});
      signedDocument = document::CarriesSignature(pdf(), pages);
      originalObjects = static_cast<int>(pdf().getObjectCount());
      if (!allowUnsigning && signedDocument) {
        throw SignedDocumentError(Name());
      }
      // A signed document is stamped by an update appended as plain objects; in an encrypted
      // one, readers would take them for encrypted ones.
      if (signedDocument && pdf().isEncrypted()) {
        throw DocumentError(DocumentErrorCode::kEncryptedAndSigned, {Name()});
      }
      pdfA1 = DeclaresPdfA1(pdf());
      certification = CertificationLevel();
      CheckTrailerId();
    } catch (const DocumentError&) {
      throw;
    } catch (const QPDFExc& e) {
      if (e.getErrorCode() == qpdf_e_password) {
        throw PasswordError(password.isEmpty() ? DocumentErrorCode::kPasswordNeeded
                                               : DocumentErrorCode::kWrongPassword,
                            Name());
      }
      throw Damaged(e);
    } catch (const std::exception& e) {
      throw DocumentError(DocumentErrorCode::kUnreadable, {Name(), QString::fromUtf8(e.what())});
    }
    TakeWarnings();
  }

  // qpdf reads the document first without repairing anything. Some flaws that every reader
  // takes (whitespace before the cross-reference table) count as damage then: the document is
  // read again as qpdf repairs, and taken when nothing had to be rebuilt.
  void Process(const std::shared_ptr<InputSource>& input, const QByteArray& password) {
    try {
      Open(input, false, password);
      // Objects read from now on may be streams whose /Length is missing or wrong, which
      // readers take: qpdf finds their end when it may recover. A rebuilt cross-reference table
      // still shows in its warnings, which are damage.
      pdf().setAttemptRecovery(true);
    } catch (const QPDFExc& e) {
      if (e.getErrorCode() == qpdf_e_password) throw;
      owner = std::make_unique<QPDF>();
      Open(input, true, password);
      for (const QPDFExc& warning : pdf().getWarnings()) {
        if (IsRepair(warning)) throw Damaged(e);
        warnings.push_back(warning);
      }
    }
    CheckObjectStreams(pdf(), name, kDocumentLimits);
    CheckPageCount(pdf(), name, kDocumentLimits);
  }

  // `password` opens an encrypted document; qpdf tries it as the user's and as the owner's. An
  // empty one opens a document encrypted with an owner password only, as viewers open it.
  void Open(const std::shared_ptr<InputSource>& input, bool repair, const QByteArray& password) {
    input->seek(0, SEEK_SET);
    pdf().setSuppressWarnings(true);
    pdf().setAttemptRecovery(repair);
    pdf().processInputSource(input, password.constData());
  }

  QString Name() const { return QString::fromStdString(name); }

  DocumentError Damaged(const QPDFExc& e) const {
    const QString detail = QString::fromStdString(e.getMessageDetail());
    if (e.getObject().empty()) return DocumentError(DocumentErrorCode::kDamaged, {Name(), detail});
    return DocumentError(DocumentErrorCode::kDamagedObject,
                         {Name(), detail, QString::fromStdString(e.getObject())});
  }

  // The DocMDP level of a certifying signature: /Perms /DocMDP's reference to the DocMDP
  // transform, whose /P is 2 when not given.
  int CertificationLevel() {
    // Each step looked at before the next: qpdf warns on a key asked of what is no dictionary.
    QPDFObjectHandle permissions = pdf().getRoot().getKey("/Perms");
    if (!permissions.isDictionary()) return 0;
    QPDFObjectHandle value = permissions.getKey("/DocMDP");
    if (!value.isDictionary()) return 0;
    QPDFObjectHandle references = value.getKey("/Reference");
    for (int i = 0; references.isArray() && i < references.getArrayNItems(); ++i) {
      QPDFObjectHandle reference = references.getArrayItem(i);
      if (!reference.isDictionary() ||
          !reference.getKey("/TransformMethod").isNameAndEquals("/DocMDP")) {
        continue;
      }
      QPDFObjectHandle parameters = reference.getKey("/TransformParams");
      if (!parameters.isDictionary()) return 2;
      QPDFObjectHandle level = parameters.getKey("/P");
      return level.isInteger() ? std::clamp(level.getIntValueAsInt(), 1, 3) : 2;
    }
    return 2;
  }

  // Readers take a document whose /ID is wrong; qpdf would warn on writing and make a new one.
  void CheckTrailerId() {
    QPDFObjectHandle trailer = pdf().getTrailer();
    if (!trailer.hasKey("/ID")) return;
    QPDFObjectHandle id = trailer.getKey("/ID");
    if (id.isArray() && id.getArrayNItems() == 2 && id.getArrayItem(0).isString() &&
        id.getArrayItem(1).isString()) {
      return;
    }
    flaws << QStringLiteral(
        "the trailer's /ID is not an array of two strings; the stamped "
        "document gets a new one");
    trailer.removeKey("/ID");
  }

  // qpdf's warnings so far, as flaws; a repair that qpdf made (when it was allowed to) is damage.
  void TakeWarnings() {
    for (const QPDFExc& warning : pdf().getWarnings())
      warnings.push_back(warning);
    for (const QPDFExc& warning : warnings) {
      if (IsRepair(warning)) throw Damaged(warning);
    }
    for (const QPDFExc& warning : std::exchange(warnings, {})) {
      const QString flaw = QString::fromStdString(FlawText(warning));
      if (!flaws.contains(flaw)) flaws << flaw;
    }
  }

  void CheckPage(int index) const {
    if (index < 0 || index >= static_cast<int>(pages.size())) {
      if (pages.size() == 1) {
        throw DocumentError(DocumentErrorCode::kPageOutOfRangeOfOne, {Name(), PageNumber(index)});
      }
      throw DocumentError(DocumentErrorCode::kPageOutOfRange,
                          {Name(), PageNumber(index), QString::number(pages.size())});
    }
  }

  QRectF MediaBox(int index) {
    const QRectF media = RectangleOf(pages[static_cast<std::size_t>(index)].getMediaBox());
    if (media.isEmpty()) {
      throw DocumentError(DocumentErrorCode::kPageWithoutSize, {Name(), PageNumber(index)});
    }
    const double largest = std::max({std::abs(media.left()), std::abs(media.right()),
                                     std::abs(media.top()), std::abs(media.bottom())});
    if (!(largest <= kLargestCoordinate)) {
      throw DocumentError(DocumentErrorCode::kPageTooLarge,
                          {Name(), PageNumber(index), QString::number(int(kLargestCoordinate))});
    }
    return media;
  }

  PageFrame Frame(int index) {
    CheckPage(index);
    QPDFPageObjectHelper& page = pages[static_cast<std::size_t>(index)];
    const QRectF media = MediaBox(index);
    const QRectF crop = RectangleOf(page.getCropBox());
    // Readers show the crop box as far as it lies within the media box.
    const QRectF shown = crop.isEmpty() ? media : crop.intersected(media);
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    QPDFObjectHandle userUnit = page.getAttribute("/UserUnit", false);
    const double unit = userUnit.isNumber() ? userUnit.getNumericValue() : 1.0;
    return PageFrame(shown.isEmpty() ? media : shown,
                     rotate.isInteger() ? rotate.getIntValueAsInt() : 0,
                     std::isfinite(unit) && unit > 0 ? unit : 1.0);
  }

  QPDFObjectHandle SealForm(const SealPdf& seal) {
    if (sealForm.isInitialized() && seal.content == sealContent) return sealForm;
    if (pdfA1 && !seal.softMasks.empty()) {
      throw DocumentError(DocumentErrorCode::kPdfA1Transparency, {Name()});
    }
    QPDFObjectHandle extGStates = QPDFObjectHandle::newDictionary();
    for (const gfx::PdfSoftMask& mask : seal.softMasks) {
      QPDFObjectHandle softMask = QPDFObjectHandle::parse("<< /Type /Mask /S /Luminosity >>");
      softMask.replaceKey(
          "/G", pdf().makeIndirectObject(NewForm(pdf(), mask.content, mask.box,
                                                 "/Group << /S /Transparency /CS /DeviceGray >>")));
      QPDFObjectHandle state = QPDFObjectHandle::parse("<< /Type /ExtGState >>");
      state.replaceKey("/SMask", softMask);
      extGStates.replaceKey(('/' + mask.name).toStdString(), state);  // see BoxArray
      softMasks = true;
    }
    QPDFObjectHandle form = NewForm(pdf(), seal.content, seal.view, "");
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    if (!seal.softMasks.empty()) resources.replaceKey("/ExtGState", extGStates);
    form.getDict().replaceKey("/Resources", resources);
    sealContent = seal.content;
    sealForm = pdf().makeIndirectObject(form);
    return sealForm;
  }

  // The page's former content as a form XObject over its media box with its resources; null for
  // a page without content.
  QPDFObjectHandle ContentForm(int index, QPDFObjectHandle resources) {
    QPDFObjectHandle contents =
        pages[static_cast<std::size_t>(index)].getObjectHandle().getKey("/Contents");
    std::vector<QPDFObjectHandle> streams;
    if (contents.isStream()) streams.push_back(contents);
    for (int i = 0; contents.isArray() && i < contents.getArrayNItems(); ++i) {
      if (contents.getArrayItem(i).isStream()) streams.push_back(contents.getArrayItem(i));
    }
    if (streams.empty()) return {};
    const QRectF box = MediaBox(index);
    std::string key;
    if (streams.size() == 1) {
      // Resources written out in the page itself are the same when their text is.
      key = streams[0].getObjGen().unparse(' ') + '/' +
            (resources.isIndirect() ? resources.getObjGen().unparse(' ') : resources.unparse()) +
            '/' + BoxArray(box);
      if (const auto found = contentForms.find(key); found != contentForms.end()) {
        return found->second;
      }
    }
    QPDFObjectHandle form =
        streams.size() == 1 ? streams[0].copyStream() : JoinedStreams(index, streams);
    QPDFObjectHandle dictionary = form.getDict();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dictionary.replaceKey("/BBox", QPDFObjectHandle::parse(BoxArray(box)));
    dictionary.replaceKey("/Resources",
                          resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary());
    if (!key.empty()) contentForms[key] = form;
    return form;
  }

  QPDFObjectHandle JoinedStreams(int index, const std::vector<QPDFObjectHandle>& streams) {
    // Decoded once here, within the limit, so that writing cannot meet a surprise.
    Counter counter(kDocumentLimits.pageContentBytes);
    Unfinished counted(&counter);
    for (const QPDFObjectHandle& stream : streams) {
      bool filtered = false;
      bool decoded = false;
      try {
        decoded = QPDFObjectHandle(stream).pipeStreamData(&counted, &filtered, 0,
                                                          qpdf_dl_generalized, true);
      } catch (const std::length_error&) {
      }
      if (counter.Exceeded()) {
        throw DocumentError(
            DocumentErrorCode::kPageContentTooLarge,
            {Name(), PageNumber(index), QString::number(kDocumentLimits.pageContentBytes >> 20)});
      }
      if (!decoded || !filtered) {
        throw DocumentError(DocumentErrorCode::kPageContentUndecodable,
                            {Name(), PageNumber(index)});
      }
    }
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf());
    form.replaceStreamData(std::make_shared<JoinedContent>(streams),
                           QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    return form;
  }

  // The page's own resources and content, made the first time the page takes a seal.
  PageDrawing& DrawingOf(int index) {
    if (const auto found = drawings.find(index); found != drawings.end()) return found->second;
    QPDFPageObjectHelper& page = pages[static_cast<std::size_t>(index)];
    QPDFObjectHandle object = page.getObjectHandle();
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    PageDrawing drawing;
    drawing.contents = NewStream(pdf(), "");
    if (object.getKey("/StructParents").isInteger()) {
      // The structure tree points into the page's own content stream: it stays there, wrapped
      // in q/Q, and the seals follow it.
      drawing.resources =
          resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
      QPDFObjectHandle xObjects = drawing.resources.getKey("/XObject");
      drawing.xObjects =
          xObjects.isDictionary() ? xObjects.shallowCopy() : QPDFObjectHandle::newDictionary();
      if (object.getKey("/Contents").isNull()) {
        object.replaceKey("/Contents", drawing.contents);
      } else {
        page.addPageContents(NewStream(pdf(), "q\n"), true);
        page.addPageContents(drawing.contents, false);
        drawing.operators = "Q\n";
      }
    } else {
      // The page's own resources stay beside the forms, in a copy: readers that draw an
      // annotation without resources of its own take the page's.
      drawing.resources =
          resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
      QPDFObjectHandle xObjects = drawing.resources.getKey("/XObject");
      drawing.xObjects =
          xObjects.isDictionary() ? xObjects.shallowCopy() : QPDFObjectHandle::newDictionary();
      drawing.resources.replaceKey("/XObject", drawing.xObjects);
      if (QPDFObjectHandle content = ContentForm(index, resources); content.isInitialized()) {
        int suffix = 1;
        const std::string pageForm = drawing.xObjects.hasKey("/Page")
                                         ? drawing.resources.getUniqueResourceName("/Page", suffix)
                                         : "/Page";
        drawing.xObjects.replaceKey(pageForm, content);
        drawing.operators = "q " + QByteArray::fromStdString(pageForm) + " Do Q\n";
      }
      object.replaceKey("/Contents", drawing.contents);
    }
    drawing.resources.replaceKey("/XObject", drawing.xObjects);
    object.replaceKey("/Resources", drawing.resources);
    return drawings.emplace(index, drawing).first->second;
  }

  // Draws `form` on page `index` through `matrix`, clipped to `clip` (form coordinates) when it
  // is not empty.
  void DrawOnPage(int index, QPDFObjectHandle form, const QTransform& matrix, const QRectF& clip) {
    CheckPlacement(index, matrix);
    if (signing) {
      AddWidget(index, form, matrix, clip);
      return;
    }
    if (certification != 0) {
      throw DocumentError(certification == 1 ? DocumentErrorCode::kCertifiedNoChange
                                             : DocumentErrorCode::kCertifiedNoPageChange,
                          {Name()});
    }
    PageDrawing& drawing = DrawingOf(index);
    int suffix = 1;
    const std::string formName = drawing.resources.getUniqueResourceName("/Seal", suffix);
    drawing.xObjects.replaceKey(formName, form);
    drawing.operators += "q\n" + PlacementOperator(matrix);
    if (!clip.isEmpty()) {
      drawing.operators +=
          gfx::pdf::Rectangle(clip.x(), clip.y(), clip.width(), clip.height()) + "W n\n";
    }
    drawing.operators += QByteArray::fromStdString(formName) + " Do\nQ\n";
    const QByteArray zlib = qCompress(drawing.operators).mid(4);  // see NewStream
    drawing.contents.replaceStreamData(
        zlib.toStdString(), QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
  }

  // A placement whose numbers a PDF cannot hold, or that would shrink the seal to nothing.
  void CheckPlacement(int index, const QTransform& matrix) const {
    const double scale = std::max({std::abs(matrix.m11()), std::abs(matrix.m12()),
                                   std::abs(matrix.m21()), std::abs(matrix.m22())});
    const double shift = std::max(std::abs(matrix.dx()), std::abs(matrix.dy()));
    if (!(scale >= kSmallestScale && scale <= kLargestCoordinate && shift <= kLargestCoordinate)) {
      throw DocumentError(DocumentErrorCode::kUnplaceableUnits, {Name(), PageNumber(index)});
    }
  }

  // The signature field, made with the first widget: listed in the form's /Fields, its value the
  // signature dictionary written later.
  QPDFObjectHandle SignatureField() {
    if (signatureField.isInitialized()) return signatureField;
    QPDFObjectHandle root = pdf().getRoot();
    QPDFObjectHandle form = root.getKey("/AcroForm");
    if (!form.isDictionary()) {
      form = QPDFObjectHandle::newDictionary();
      root.replaceKey("/AcroForm", form);
    }
    // The object that holds the form changes with it.
    signingChanges.push_back(form.isIndirect() ? form : root);
    QPDFObjectHandle fields = form.getKey("/Fields");
    if (!fields.isArray()) {
      fields = QPDFObjectHandle::newArray();
      form.replaceKey("/Fields", fields);
    }
    if (fields.isIndirect()) signingChanges.push_back(fields);
    form.replaceKey("/SigFlags", QPDFObjectHandle::newInteger(3));
    // A stand-in until the update is written: a null would drop the key that refers to it.
    signatureValue = pdf().makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Sig >>"));
    signatureField = pdf().makeIndirectObject(QPDFObjectHandle::parse(
        "<< /FT /Sig /T " + QPDFObjectHandle::newUnicodeString(FreeFieldName(fields)).unparse() +
        " /Kids [] >>"));
    signatureField.replaceKey("/V", signatureValue);
    fields.appendItem(signatureField);
    return signatureField;
  }

  // "Seal1", or the first of "Seal2", "Seal3", ... that no field of the form is called yet.
  static std::string FreeFieldName(QPDFObjectHandle fields) {
    std::set<std::string> taken;
    for (int i = 0; i < fields.getArrayNItems(); ++i) {
      QPDFObjectHandle title = fields.getArrayItem(i).getKey("/T");
      if (title.isString()) taken.insert(title.getUTF8Value());
    }
    for (int n = 1;; ++n) {
      const std::string candidate = "Seal" + std::to_string(n);
      if (taken.count(candidate) == 0) return candidate;
    }
  }

  // The seal as a widget of the signature field on page `index`: its appearance draws `form`
  // (clipped to `clip` when not empty) through `matrix`, over the rectangle it covers.
  void AddWidget(int index, QPDFObjectHandle form, const QTransform& matrix, const QRectF& clip) {
    if (certification == 1) {
      throw DocumentError(DocumentErrorCode::kCertifiedNoWidget, {Name()});
    }
    QPDFObjectHandle field = SignatureField();
    const QRectF drawn = clip.isEmpty() ? BoxOf(form) : clip;
    QByteArray operators = "q\n";
    if (!clip.isEmpty()) {
      operators += gfx::pdf::Rectangle(clip.x(), clip.y(), clip.width(), clip.height()) + "W n\n";
    }
    operators += "/Seal Do\nQ\n";
    QPDFObjectHandle appearance = NewForm(pdf(), operators, drawn, "");
    appearance.getDict().replaceKey("/Matrix", QPDFObjectHandle::parse(MatrixArray(matrix)));
    QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
    resources.getKey("/XObject").replaceKey("/Seal", form);
    appearance.getDict().replaceKey("/Resources", resources);
    const QRectF onPage = matrix.mapRect(drawn);
    QPDFObjectHandle page = pages[static_cast<std::size_t>(index)].getObjectHandle();
    QPDFObjectHandle widget = pdf().makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /F 4 /Rect " + BoxArray(onPage) + " >>"));
    widget.replaceKey("/P", page);
    widget.replaceKey("/Parent", field);
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    states.replaceKey("/N", appearance);
    widget.replaceKey("/AP", states);
    field.getKey("/Kids").appendItem(widget);
    QPDFObjectHandle annotations = page.getKey("/Annots");
    if (!annotations.isArray()) {
      annotations = QPDFObjectHandle::newArray();
      page.replaceKey("/Annots", annotations);
    }
    annotations.appendItem(widget);
    signingChanges.push_back(page);
    if (annotations.isIndirect()) signingChanges.push_back(annotations);
  }

  // A field of one widget is merged with it, as signers write it and as Poppler, which takes a
  // widget that names its parent for a field of its own, finds its value. With more widgets
  // (the cross-page seal's strips) each widget also names the value, which it would inherit.
  void ShapeSignatureField() {
    QPDFObjectHandle kids = signatureField.getKey("/Kids");
    if (kids.getArrayNItems() != 1) {
      for (QPDFObjectHandle& widget : kids.getArrayAsVector()) {
        widget.replaceKey("/V", signatureValue);
      }
      return;
    }
    QPDFObjectHandle widget = kids.getArrayItem(0);
    for (const std::string& key : widget.getKeys()) {
      if (key != "/Parent") signatureField.replaceKey(key, widget.getKey(key));
    }
    signatureField.removeKey("/Kids");
    QPDFObjectHandle annotations = widget.getKey("/P").getKey("/Annots");
    for (int i = 0; i < annotations.getArrayNItems(); ++i) {
      if (annotations.getArrayItem(i).getObjGen() == widget.getObjGen()) {
        annotations.setArrayItem(i, signatureField);
      }
    }
  }

  static QRectF BoxOf(QPDFObjectHandle form) { return RectangleOf(form.getDict().getKey("/BBox")); }

  static std::string MatrixArray(const QTransform& matrix) {
    QByteArray operators = PlacementOperator(matrix);  // "a b c d e f cm\n"
    operators.chop(4);
    return ('[' + operators + ']').toStdString();
  }

  // The signature dictionary as written, with room for the byte ranges and the signature.
  std::string SignatureText() const {
    const SignatureRequest& request = *signing;
    const auto text = [](const QString& value) {
      return QPDFObjectHandle::newUnicodeString(value.toStdString()).unparse();
    };
    const QDateTime time = request.time.toUTC();
    std::string dictionary =
        "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /ETSI.CAdES.detached "
        "/ByteRange " +
        std::string(kByteRangePlaceholder) + " /Contents <" +
        std::string(static_cast<std::size_t>(request.reserveBytes) * 2, '0') + "> /M " +
        text(time.toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'")));
    if (!request.reason.isEmpty()) dictionary += " /Reason " + text(request.reason);
    if (!request.location.isEmpty()) dictionary += " /Location " + text(request.location);
    if (!request.contact.isEmpty()) dictionary += " /ContactInfo " + text(request.contact);
    return dictionary + " >>";
  }
  static constexpr char kByteRangePlaceholder[] = "[0 0000000000 0000000000 0000000000]";

  // Fills in the signature of `update`, whose signature dictionary starts at `at`: the byte
  // ranges around its /Contents, their digest over the document's bytes and the update's, and
  // the signature made of it.
  void FillSignature(std::string& update, std::size_t at, qpdf_offset_t originalLength) {
    const std::size_t contents = update.find("/Contents <", at) + 10;
    const std::size_t contentsEnd = update.find('>', contents) + 1;
    const std::size_t ranges = update.find(kByteRangePlaceholder, at);
    const qpdf_offset_t total = originalLength + static_cast<qpdf_offset_t>(update.size());
    const qpdf_offset_t gap = originalLength + static_cast<qpdf_offset_t>(contents);
    const qpdf_offset_t after = originalLength + static_cast<qpdf_offset_t>(contentsEnd);
    const std::string filled =
        "[0 " + TenDigits(gap) + ' ' + TenDigits(after) + ' ' + TenDigits(total - after) + ']';
    if (filled.size() != std::strlen(kByteRangePlaceholder)) {
      throw DocumentError(DocumentErrorCode::kTooLargeToSign, {Name()});
    }
    update.replace(ranges, filled.size(), filled);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    CopyOriginal([&hash](const char* data, std::size_t size) {
      hash.addData(QByteArrayView(data, static_cast<qsizetype>(size)));
    });
    hash.addData(QByteArrayView(update.data(), static_cast<qsizetype>(contents)));
    hash.addData(QByteArrayView(update.data() + contentsEnd,
                                static_cast<qsizetype>(update.size() - contentsEnd)));
    const QByteArray value = signing->sign(hash.result());
    const QByteArray hex = value.toHex().toUpper();
    if (hex.size() > static_cast<qsizetype>(contentsEnd - contents - 2)) {
      throw DocumentError(DocumentErrorCode::kSignatureBeyondRoom);
    }
    update.replace(contents + 1, static_cast<std::size_t>(hex.size()), hex.toStdString());
  }

  // Where an update goes: after the document's own bytes, read back from where they came from.
  UpdateBase Base() {
    UpdateBase base;
    original->seek(0, SEEK_END);
    base.originalLength = original->tell();
    if (base.originalLength > 0) {
      char last = 0;
      original->seek(base.originalLength - 1, SEEK_SET);
      original->read(&last, 1);
      base.endsWithLineEnd = last == '\n' || last == '\r';
    }
    base.lastSection = lastSection;
    base.lastIsTable = lastSectionIsTable;
    base.originalObjects = originalObjects;
    return base;
  }

  // The update that stamps the pages: each page that took a seal, with its new objects.
  std::string Update() {
    if (lastSection < 0) {
      throw DocumentError(DocumentErrorCode::kNoLastSection, {Name()});
    }
    const UpdateBase base = Base();
    if (signatureField.isInitialized()) ShapeSignatureField();
    IncrementalUpdate update(pdf(), base);
    for (auto& [index, drawing] : drawings) {
      update.Changed(pages[static_cast<std::size_t>(index)].getObjectHandle());
    }
    for (QPDFObjectHandle& changed : signingChanges)
      update.Changed(changed);
    if (signatureValue.isInitialized()) update.Verbatim(signatureValue, SignatureText());
    std::string written = update.Write();
    if (signatureValue.isInitialized()) {
      FillSignature(written, update.Offset(signatureValue), base.originalLength);
    }
    return written;
  }

  // The document's own bytes, in pieces, to `sink`.
  void CopyOriginal(const std::function<void(const char*, std::size_t)>& sink) {
    std::vector<char> piece(std::size_t{1} << 16);
    original->seek(0, SEEK_SET);
    for (;;) {
      const std::size_t got = original->read(piece.data(), piece.size());
      if (got == 0) break;
      sink(piece.data(), got);
    }
  }

  void WriteTo(QPDFWriter& writer) {
    try {
      // The document's streams are copied as they are: not decoded, not compressed.
      writer.setDecodeLevel(qpdf_dl_none);
      writer.setCompressStreams(false);
      // An encrypted document stays encrypted as it was, with its passwords and permissions:
      // stamping must not hand out a copy without the protection its author chose.
      writer.setPreserveEncryption(true);
      // Soft masks are PDF 1.4.
      if (softMasks) writer.setMinimumPDFVersion("1.4");
      writer.write();
    } catch (const DocumentError&) {
      throw;
    } catch (const QPDFExc& e) {
      throw Damaged(e);
    } catch (const picture::PictureError&) {
      throw;
    } catch (const std::exception& e) {
      throw DocumentError(DocumentErrorCode::kCannotWrite, {Name(), QString::fromUtf8(e.what())});
    }
    TakeWarnings();
  }
};

PdfStamper::PdfStamper(const QByteArray& pdf, const QString& name, bool allowUnsigning,
                       const QByteArray& password)
    : document_(std::make_unique<Document>()) {
  Document& d = *document_;
  d.bytes = pdf;
  d.name = Text(name);
  // qpdf reads the bytes in place: the buffer is not its own.
  auto buffer = std::make_shared<Buffer>(
      reinterpret_cast<unsigned char*>(const_cast<char*>(d.bytes.constData())),
      static_cast<std::size_t>(d.bytes.size()));
  d.buffer = buffer;
  d.Read(std::make_shared<BufferInputSource>(d.name, buffer.get()), allowUnsigning, password);
}

PdfStamper::PdfStamper(const DocumentFile& file, const QString& name, bool allowUnsigning,
                       const QByteArray& password)
    : document_(std::make_unique<Document>()) {
  Document& d = *document_;
  d.name = Text(name);
  const QByteArray native = picture::NativeFileName(file.path);
  FILE* stream = std::fopen(native.constData(), "rbe");
  struct stat state {};
  if (stream == nullptr || ::fstat(::fileno(stream), &state) != 0 || !S_ISREG(state.st_mode)) {
    // Not a regular file (a pipe, standard input): read whole, within the limit, since qpdf
    // reads back and forth.
    if (stream != nullptr) std::fclose(stream);
    const picture::Bytes bytes = picture::ReadWholeFile(file.path, kDocumentFileLimit);
    d.bytes = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    auto buffer = std::make_shared<Buffer>(reinterpret_cast<unsigned char*>(d.bytes.data()),
                                           static_cast<std::size_t>(d.bytes.size()));
    d.buffer = buffer;
    d.Read(std::make_shared<BufferInputSource>(d.name, buffer.get()), allowUnsigning, password);
    return;
  }
  d.Read(std::make_shared<FileInputSource>(d.name.c_str(), stream, true), allowUnsigning, password);
}

PdfStamper::~PdfStamper() = default;

int PdfStamper::PageCount() const {
  return static_cast<int>(document_->pages.size());
}

PageFrame PdfStamper::Frame(int index) const {
  return document_->Frame(index);
}

QStringList PdfStamper::Flaws() const {
  return document_->flaws;
}

bool PdfStamper::CarriesSignature() const {
  return document_->signedDocument;
}

std::vector<PdfSignature> PdfStamper::Signatures(std::int64_t size) const {
  return CollectSignatures(document_->pdf(), document_->pages, size);
}

void PdfStamper::PlaceSeal(const SealPdf& seal, int index, const QPointF& centreMm) {
  const PageFrame frame = Frame(index);
  if (!frame.Contains(centreMm)) {
    const QSizeF size = frame.SizeMm();
    throw DocumentError(DocumentErrorCode::kPositionOffPage,
                        {Mm(centreMm.x()), Mm(centreMm.y()), PageNumber(index), Mm(size.width()),
                         Mm(size.height())});
  }
  QPDFObjectHandle form = document_->SealForm(seal);
  document_->DrawOnPage(index, form, SealPlacement(frame, seal.view, seal.sizeMm, centreMm),
                        QRectF());
}

void PdfStamper::PlaceCrossPageSeal(const SealPdf& seal, int first, int last, double centreYMm) {
  document_->CheckPage(first);
  document_->CheckPage(last);
  if (last < first) {
    throw DocumentError(DocumentErrorCode::kRangeBackwards, {PageNumber(first), PageNumber(last)});
  }
  const int strips = last - first + 1;
  std::vector<PageFrame> frames;
  for (int index = first; index <= last; ++index) {
    const PageFrame frame = Frame(index);
    if (!frame.Contains(QPointF(0, centreYMm))) {
      throw DocumentError(DocumentErrorCode::kHeightOffPage,
                          {Mm(centreYMm), PageNumber(index), Mm(frame.SizeMm().height())});
    }
    frames.push_back(frame);
  }
  QPDFObjectHandle form = document_->SealForm(seal);
  const double stripMm = seal.sizeMm.width() / strips;
  const double stripPixels = seal.view.width() / strips;
  for (int i = 0; i < strips; ++i) {
    const PageFrame& frame = frames[static_cast<std::size_t>(i)];
    // Strip i's right edge on the page's right edge: the seal's left edge lies i + 1 strips
    // left of it.
    const double centreX = frame.SizeMm().width() - (i + 1) * stripMm + seal.sizeMm.width() / 2;
    const QRectF strip(seal.view.left() + i * stripPixels, seal.view.top(), stripPixels,
                       seal.view.height());
    document_->DrawOnPage(
        first + i, form, SealPlacement(frame, seal.view, seal.sizeMm, {centreX, centreYMm}), strip);
  }
}

void PdfStamper::Sign(SignatureRequest request) {
  // The update that signs is written as it stands: it would have to be encrypted like the rest.
  if (document_->pdf().isEncrypted()) {
    throw DocumentError(DocumentErrorCode::kEncryptedCannotSign, {document_->Name()});
  }
  if (document_->certification == 1) {
    throw DocumentError(DocumentErrorCode::kCertifiedNoSignature, {document_->Name()});
  }
  document_->signing = std::move(request);
}

QByteArray PdfStamper::Write() {
  if (document_->signedDocument || document_->signing) {
    const std::string update = document_->Update();
    QByteArray whole;
    document_->CopyOriginal([&whole](const char* data, std::size_t size) {
      whole.append(data, static_cast<qsizetype>(size));
    });
    return whole + QByteArray::fromStdString(update);
  }
  QPDFWriter writer(document_->pdf());
  writer.setOutputMemory();
  document_->WriteTo(writer);
  std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                    static_cast<qsizetype>(buffer->getSize()));
}

void PdfStamper::Write(const QString& output) {
  if (document_->signedDocument || document_->signing) {
    const std::string update = document_->Update();
    picture::WriteFileAtomically(output, [this, &update](const picture::ByteSink& sink) {
      document_->CopyOriginal([&sink](const char* data, std::size_t size) {
        sink(picture::ByteView(reinterpret_cast<const std::uint8_t*>(data), size));
      });
      sink(picture::ByteView(reinterpret_cast<const std::uint8_t*>(update.data()), update.size()));
    });
    return;
  }
  picture::WriteFileAtomically(output, [this](const picture::ByteSink& sink) {
    SinkPipeline pipeline(sink);
    QPDFWriter writer(document_->pdf());
    writer.setOutputPipeline(&pipeline);
    document_->WriteTo(writer);
  });
}

}  // namespace sealmaker::document
