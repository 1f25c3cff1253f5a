// SPDX-License-Identifier: GPL-3.0-or-later
// The seals over the pages: the seal's form XObject, each page's own content and resources, and
// the placements drawn into them.
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "document/document_limits.h"
#include "document/qpdf_objects.h"
#include "document/stamping_document.h"
#include "gfx/pdf_operators.h"

namespace sealmaker::document {
namespace {

// The smallest scale from the seal's working pixels to a page's units: a page measured in units
// of 75,000 points (the largest /UserUnit readers take) scales by some 3 millionths.
constexpr double kSmallestScale = 1e-7;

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
  std::size_t Count() const { return count_; }

 private:
  std::size_t maxBytes_;
  std::size_t count_ = 0;
  bool exceeded_ = false;
};

}  // namespace

// A page's content streams decoded and joined into one, compressed again: a form XObject has
// one stream, and the boundaries between a page's streams may fall anywhere between tokens.
// Pages that share their content streams share one: it is decoded and compressed for the first
// of their forms written and kept for the others, since a few KB of content may decode to
// hundreds of megabytes.
class JoinedContent : public QPDFObjectHandle::StreamDataProvider {
 public:
  explicit JoinedContent(std::vector<QPDFObjectHandle> streams) : streams_(std::move(streams)) {}
  void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override {
    if (!shared_) {
      Join(pipeline);
      return;
    }
    if (!compressed_) {
      Pl_String kept("kept joined page content", nullptr, compressed_.emplace());
      Join(&kept);
    }
    pipeline->write(reinterpret_cast<const unsigned char*>(compressed_->data()),
                    compressed_->size());
    pipeline->finish();
  }
  void Share() { shared_ = true; }

 private:
  void Join(Pipeline* pipeline) {
    Pl_Flate deflate("joined page content", pipeline, Pl_Flate::a_deflate);
    Unfinished joined(&deflate);
    for (QPDFObjectHandle& stream : streams_) {
      stream.pipeStreamData(&joined, 0, qpdf_dl_generalized);
      joined.write(reinterpret_cast<const unsigned char*>("\n"), 1);
    }
    deflate.finish();
  }

  std::vector<QPDFObjectHandle> streams_;
  bool shared_ = false;
  std::optional<std::string> compressed_;
};

namespace {

// An 8-bit image XObject of `samples`, compressed.
QPDFObjectHandle NewImage(QPDF& pdf, const QByteArray& samples, QSize size,
                          const char* colourSpace) {
  QPDFObjectHandle image = NewStream(pdf, samples);
  QPDFObjectHandle dictionary = image.getDict();
  dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(size.width()));
  dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(size.height()));
  dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colourSpace));
  dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
  return image;
}

bool HasAlpha(const std::vector<SealImage>& images) {
  return std::ranges::any_of(images, [](const SealImage& image) { return !image.alpha.isEmpty(); });
}

}  // namespace

QPDFObjectHandle StampingDocument::SealForm(const SealPdf& seal) {
  if (sealForm.isInitialized() && seal.content == sealContent && seal.images == sealImages &&
      ink == sealFormInk) {
    return sealForm;
  }
  if (pdfA1 && !seal.softMasks.empty()) {
    throw DocumentError(DocumentErrorCode::kPdfA1Transparency, {Name()});
  }
  if (pdfA1 && HasAlpha(seal.images)) {
    throw DocumentError(DocumentErrorCode::kPdfA1PictureSeal, {Name()});
  }
  QPDFObjectHandle xObjects = QPDFObjectHandle::newDictionary();
  for (const SealImage& picture : seal.images) {
    QPDFObjectHandle image = NewImage(pdf(), picture.rgb, picture.size, "/DeviceRGB");
    if (!picture.alpha.isEmpty()) {
      // The ink's density as its coverage: the paper between the strokes stays the page's.
      image.getDict().replaceKey("/SMask", pdf().makeIndirectObject(NewImage(
                                               pdf(), picture.alpha, picture.size, "/DeviceGray")));
      softMasks = true;  // transparency: PDF 1.4
    }
    xObjects.replaceKey(('/' + picture.name).toStdString(), pdf().makeIndirectObject(image));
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
  QByteArray content = seal.content;
  if (const std::optional<QPDFObjectHandle> state = InkState(); state) {
    extGStates.replaceKey("/Ink", *state);
    content.prepend("/Ink gs\n");
  }
  QPDFObjectHandle form = NewForm(pdf(), content, seal.view, "");
  QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
  if (extGStates.getDictAsMap().size() > 0) resources.replaceKey("/ExtGState", extGStates);
  if (xObjects.getDictAsMap().size() > 0) resources.replaceKey("/XObject", xObjects);
  form.getDict().replaceKey("/Resources", resources);
  sealContent = seal.content;
  sealImages = seal.images;
  sealFormInk = ink;
  sealForm = pdf().makeIndirectObject(form);
  return sealForm;
}

// The graphics state that lays the seal's ink on the page as `ink` asks; nothing for ink painted
// at full strength. PDF/A-1 forbids blending and transparency: such a document keeps the seal
// painted over what is under it, and the note says so.
std::optional<QPDFObjectHandle> StampingDocument::InkState() {
  if (!ink.multiply && ink.opacityPercent >= 100) return std::nullopt;
  if (pdfA1) {
    const QString note = QStringLiteral(
                             "%1 is PDF/A-1, which allows no blending or transparency: the seal "
                             "covers the print under "
                             "it")
                             .arg(Name());
    if (!notes.contains(note)) notes << note;
    return std::nullopt;
  }
  QPDFObjectHandle state = QPDFObjectHandle::parse("<< /Type /ExtGState >>");
  state.replaceKey("/BM", QPDFObjectHandle::newName(ink.multiply ? "/Multiply" : "/Normal"));
  const double opacity = std::clamp(ink.opacityPercent, 1, 100) / 100.0;
  if (opacity < 1.0) {
    state.replaceKey("/ca", QPDFObjectHandle::newReal(opacity, 2));
    state.replaceKey("/CA", QPDFObjectHandle::newReal(opacity, 2));
  }
  softMasks = true;  // transparency: PDF 1.4
  return state;
}

// The page's former content as a form XObject over its media box with its resources; null for
// a page without content.
QPDFObjectHandle StampingDocument::ContentForm(int index, QPDFObjectHandle resources) {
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

QPDFObjectHandle StampingDocument::JoinedStreams(int index,
                                                 const std::vector<QPDFObjectHandle>& streams) {
  std::string key;
  for (const QPDFObjectHandle& stream : streams)
    key += stream.getObjGen().unparse(' ') + ',';
  std::shared_ptr<JoinedContent>& content = joinedContents[key];
  if (content) {
    content->Share();
  } else {
    CountContent(index, streams);
    content = std::make_shared<JoinedContent>(streams);
  }
  QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf());
  form.replaceStreamData(content, QPDFObjectHandle::newName("/FlateDecode"),
                         QPDFObjectHandle::newNull());
  return form;
}

// Decodes the content streams of page `index` once, within the page's limit and what is left of
// the document's, so that writing cannot meet a surprise.
void StampingDocument::CountContent(int index, const std::vector<QPDFObjectHandle>& streams) {
  Counter counter(kDocumentLimits.pageContentBytes);
  Unfinished counted(&counter);
  for (const QPDFObjectHandle& stream : streams) {
    bool filtered = false;
    bool decoded = false;
    try {
      decoded = QPDFObjectHandle(stream).pipeStreamData(&counted, &filtered, 0, qpdf_dl_generalized,
                                                        true);
    } catch (const std::length_error&) {
    }
    if (counter.Exceeded()) {
      throw DocumentError(
          DocumentErrorCode::kPageContentTooLarge,
          {Name(), PageNumber(index), QString::number(kDocumentLimits.pageContentBytes >> 20)});
    }
    if (!decoded || !filtered) {
      throw DocumentError(DocumentErrorCode::kPageContentUndecodable, {Name(), PageNumber(index)});
    }
  }
  if (!CountDecodedContent(counter.Count())) {
    throw DocumentError(
        DocumentErrorCode::kDocumentContentTooLarge,
        {Name(), PageNumber(index), QString::number(kDocumentLimits.documentContentBytes >> 20)});
  }
}

// The page's own resources and content, made the first time the page takes a seal.
PageDrawing& StampingDocument::DrawingOf(int index) {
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
void StampingDocument::DrawOnPage(int index, const QPDFObjectHandle& form, const QTransform& matrix,
                                  const QRectF& clip) {
  CheckShown(index);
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
  drawing.contents.replaceStreamData(zlib.toStdString(), QPDFObjectHandle::newName("/FlateDecode"),
                                     QPDFObjectHandle::newNull());
}

// A page whose crop box lies wholly outside its media box: readers show the crop box as far as
// it lies within the media box, which is nothing (Poppler draws the page 1 x 1 pixel), and a seal
// on it would go unseen whether drawn or signed.
void StampingDocument::CheckShown(int index) {
  const QRectF media = MediaBox(index);
  const QRectF crop = RectangleOf(pages[static_cast<std::size_t>(index)].getCropBox());
  if (!crop.isEmpty() && crop.intersected(media).isEmpty()) {
    throw DocumentError(DocumentErrorCode::kPageShowsNothing, {Name(), PageNumber(index)});
  }
}

// A placement whose numbers a PDF cannot hold, or that would shrink the seal to nothing.
void StampingDocument::CheckPlacement(int index, const QTransform& matrix) const {
  const double scale = std::max({std::abs(matrix.m11()), std::abs(matrix.m12()),
                                 std::abs(matrix.m21()), std::abs(matrix.m22())});
  const double shift = std::max(std::abs(matrix.dx()), std::abs(matrix.dy()));
  if (!(scale >= kSmallestScale && scale <= kLargestCoordinate && shift <= kLargestCoordinate)) {
    throw DocumentError(DocumentErrorCode::kUnplaceableUnits, {Name(), PageNumber(index)});
  }
}

}  // namespace sealmaker::document
