#include "document/pdf_stamper.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QTransform>
#include <set>
#include <string>
#include <vector>

#include "gfx/pdf_operators.h"

namespace sealmaker::document {
namespace {

std::string Text(const QString& text) {
  return text.toStdString();
}

std::string Mm(double value) {
  return QString::number(value, 'f', 1).toStdString();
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

// Whether the form field `field` or one below it is a signature field that holds a signature.
// The type is inherited down the tree; the depth bounds a tree that loops back on itself.
bool HoldsSignature(QPDFObjectHandle field, std::string type, int depth) {
  constexpr int kDeepestField = 32;
  if (depth > kDeepestField || !field.isDictionary()) return false;
  QPDFObjectHandle ownType = field.getKey("/FT");
  if (ownType.isName()) type = ownType.getName();
  if (type == "/Sig" && field.getKey("/V").isDictionary()) return true;
  QPDFObjectHandle kids = field.getKey("/Kids");
  if (!kids.isArray()) return false;
  for (QPDFObjectHandle& kid : kids.getArrayAsVector()) {
    if (HoldsSignature(kid, type, depth + 1)) return true;
  }
  return false;
}

// A document is signed when a signature field holds a signature, or when its catalog carries
// the permissions of a certifying or usage-rights signature.
bool IsSigned(QPDF& pdf) {
  QPDFObjectHandle root = pdf.getRoot();
  if (root.getKey("/Perms").isDictionary()) return true;
  // Asking a non-dictionary for a key would count as a warning about the document.
  QPDFObjectHandle form = root.getKey("/AcroForm");
  if (!form.isDictionary()) return false;
  QPDFObjectHandle fields = form.getKey("/Fields");
  if (!fields.isArray()) return false;
  for (QPDFObjectHandle& field : fields.getArrayAsVector()) {
    if (HoldsSignature(field, "", 0)) return true;
  }
  return false;
}

}  // namespace

struct PdfStamper::Document {
  QByteArray bytes;  // qpdf reads from it for as long as the document lives
  std::string name;
  QPDF pdf;
  std::vector<QPDFPageObjectHelper> pages;
  std::set<int> wrappedPages;
  bool softMasks = false;

  void CheckIntact(const char* when) {
    if (!pdf.anyWarnings()) return;
    const std::vector<QPDFExc> warnings = pdf.getWarnings();
    throw DocumentError(name + " is damaged (" + when + "): " +
                        (warnings.empty() ? std::string("repaired on reading")
                                          : warnings.front().getMessageDetail()));
  }

  void CheckPage(int index) const {
    if (index < 0 || index >= static_cast<int>(pages.size())) {
      throw DocumentError("page " + std::to_string(index + 1) + " is out of range: " + name +
                          " has " + std::to_string(pages.size()) + " page" +
                          (pages.size() == 1 ? "" : "s"));
    }
  }

  PageFrame Frame(int index) {
    CheckPage(index);
    QPDFPageObjectHelper& page = pages[static_cast<std::size_t>(index)];
    const QRectF media = RectangleOf(page.getMediaBox());
    if (media.isEmpty()) {
      throw DocumentError(name + " is damaged: page " + std::to_string(index + 1) + " has no size");
    }
    const QRectF crop = RectangleOf(page.getCropBox());
    // Readers show the crop box as far as it lies within the media box.
    const QRectF shown = crop.isEmpty() ? media : crop.intersected(media);
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    QPDFObjectHandle userUnit = page.getAttribute("/UserUnit", false);
    return PageFrame(shown.isEmpty() ? media : shown,
                     rotate.isInteger() ? rotate.getIntValueAsInt() : 0,
                     userUnit.isNumber() ? userUnit.getNumericValue() : 1.0);
  }

  QPDFObjectHandle SealForm(const SealPdf& seal) {
    QPDFObjectHandle extGStates = QPDFObjectHandle::newDictionary();
    for (const gfx::PdfSoftMask& mask : seal.softMasks) {
      QPDFObjectHandle softMask = QPDFObjectHandle::parse("<< /Type /Mask /S /Luminosity >>");
      softMask.replaceKey(
          "/G", pdf.makeIndirectObject(NewForm(pdf, mask.content, mask.box,
                                               "/Group << /S /Transparency /CS /DeviceGray >>")));
      QPDFObjectHandle state = QPDFObjectHandle::parse("<< /Type /ExtGState >>");
      state.replaceKey("/SMask", softMask);
      extGStates.replaceKey(('/' + mask.name).toStdString(), state);  // see BoxArray
      softMasks = true;
    }
    QPDFObjectHandle form = NewForm(pdf, seal.content, seal.view, "");
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    if (!seal.softMasks.empty()) resources.replaceKey("/ExtGState", extGStates);
    form.getDict().replaceKey("/Resources", resources);
    return pdf.makeIndirectObject(form);
  }

  // Draws `form` on page `index` through `matrix`, clipped to `clip` (form coordinates) when it
  // is not empty.
  void DrawOnPage(int index, QPDFObjectHandle form, const QTransform& matrix, const QRectF& clip) {
    QPDFPageObjectHelper& page = pages[static_cast<std::size_t>(index)];
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
      resources = QPDFObjectHandle::newDictionary();
      page.getObjectHandle().replaceKey("/Resources", resources);
    }
    QPDFObjectHandle xObjects = resources.getKey("/XObject");
    if (!xObjects.isDictionary()) {
      xObjects = QPDFObjectHandle::newDictionary();
      resources.replaceKey("/XObject", xObjects);
    }
    int suffix = 1;
    const std::string formName = resources.getUniqueResourceName("/Seal", suffix);
    xObjects.replaceKey(formName, form);

    QByteArray operators = "q\n" + gfx::pdf::ConcatMatrix(matrix);
    if (!clip.isEmpty()) {
      operators += gfx::pdf::Rectangle(clip.x(), clip.y(), clip.width(), clip.height()) + "W n\n";
    }
    operators += QByteArray::fromStdString(formName) + " Do\nQ\n";
    AppendContent(index, operators);
  }

  void AppendContent(int index, const QByteArray& operators) {
    QPDFPageObjectHelper& page = pages[static_cast<std::size_t>(index)];
    QPDFObjectHandle object = page.getObjectHandle();
    const bool firstOnPage = wrappedPages.insert(index).second;
    const QByteArray tail = firstOnPage ? "Q\n" + operators : operators;
    if (!object.hasKey("/Contents") || object.getKey("/Contents").isNull()) {
      object.replaceKey("/Contents", NewStream(pdf, operators));
      return;
    }
    if (firstOnPage) page.addPageContents(NewStream(pdf, "q\n"), true);
    page.addPageContents(NewStream(pdf, tail), false);
  }
};

PdfStamper::PdfStamper(const QByteArray& pdf, const QString& name, bool allowUnsigning)
    : document_(std::make_unique<Document>()) {
  Document& d = *document_;
  d.bytes = pdf;
  d.name = Text(name);
  d.pdf.setSuppressWarnings(true);
  try {
    d.pdf.processMemoryFile(d.name.c_str(), d.bytes.constData(),
                            static_cast<std::size_t>(d.bytes.size()));
    for (const QPDFPageObjectHelper& page : QPDFPageDocumentHelper(d.pdf).getAllPages()) {
      d.pages.push_back(page);
    }
  } catch (const QPDFExc& e) {
    if (e.getErrorCode() == qpdf_e_password) {
      throw DocumentError(d.name +
                          " is encrypted with a password; stamping needs the document "
                          "without encryption");
    }
    throw DocumentError(d.name + " is not a readable PDF: " + e.getMessageDetail());
  } catch (const std::exception& e) {
    throw DocumentError(d.name + " is not a readable PDF: " + e.what());
  }
  d.CheckIntact("on reading");
  if (d.pdf.isEncrypted()) {
    throw DocumentError(d.name + " is encrypted; stamping needs the document without encryption");
  }
  if (d.pages.empty()) throw DocumentError(d.name + " has no pages");
  if (!allowUnsigning && IsSigned(d.pdf)) {
    throw SignedDocumentError(d.name +
                              " carries a digital signature; stamping would invalidate it");
  }
}

PdfStamper::~PdfStamper() = default;

int PdfStamper::PageCount() const {
  return static_cast<int>(document_->pages.size());
}

PageFrame PdfStamper::Frame(int index) const {
  return document_->Frame(index);
}

void PdfStamper::PlaceSeal(const SealPdf& seal, int index, const QPointF& centreMm) {
  const PageFrame frame = Frame(index);
  if (!frame.Contains(centreMm)) {
    const QSizeF size = frame.SizeMm();
    throw DocumentError("the position " + Mm(centreMm.x()) + "," + Mm(centreMm.y()) +
                        " mm is off page " + std::to_string(index + 1) + ", which measures " +
                        Mm(size.width()) + " x " + Mm(size.height()) + " mm");
  }
  QPDFObjectHandle form = document_->SealForm(seal);
  document_->DrawOnPage(index, form, SealPlacement(frame, seal.view, seal.sizeMm, centreMm),
                        QRectF());
}

void PdfStamper::PlaceCrossPageSeal(const SealPdf& seal, int first, int last, double centreYMm) {
  document_->CheckPage(first);
  document_->CheckPage(last);
  if (last < first) {
    throw DocumentError("the page range " + std::to_string(first + 1) + "-" +
                        std::to_string(last + 1) + " runs backwards");
  }
  const int strips = last - first + 1;
  std::vector<PageFrame> frames;
  for (int index = first; index <= last; ++index) {
    const PageFrame frame = Frame(index);
    if (!frame.Contains(QPointF(0, centreYMm))) {
      throw DocumentError("the height " + Mm(centreYMm) + " mm is off page " +
                          std::to_string(index + 1) + ", which is " + Mm(frame.SizeMm().height()) +
                          " mm high");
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

QByteArray PdfStamper::Write() {
  Document& d = *document_;
  std::shared_ptr<Buffer> buffer;
  try {
    QPDFWriter writer(d.pdf);
    writer.setOutputMemory();
    // The document's streams are copied as they are: not decoded, not compressed.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    // Soft masks are PDF 1.4.
    if (d.softMasks) writer.setMinimumPDFVersion("1.4");
    writer.write();
    buffer = writer.getBufferSharedPointer();
  } catch (const std::exception& e) {
    throw DocumentError(d.name + " cannot be written: " + e.what());
  }
  d.CheckIntact("on writing");
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                    static_cast<qsizetype>(buffer->getSize()));
}

}  // namespace sealmaker::document
