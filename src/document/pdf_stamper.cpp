// SPDX-License-Identifier: GPL-3.0-or-later
// The stamper's face: reading a document, placing seals, signing and writing. The work itself is
// done by its StampingDocument (stamping_document.h).
#include "document/pdf_stamper.h"

#include <qpdf/BufferInputSource.hh>
#include <qpdf/FileInputSource.hh>
#include <qpdf/QPDFWriter.hh>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "document/document_file.h"
#include "document/pdf_checks.h"
#include "document/stamping_document.h"
#include "document/update_encryption.h"
#include "picture/file_io.h"

namespace sealmaker::document {
namespace {

std::string Text(const QString& text) {
  return text.toStdString();
}

// Lengths in error messages carry one decimal: 12.34 becomes "12.3".
QString Mm(double value) {
  return QString::number(value, 'f', 1);
}

// Sends what qpdf writes to a file sink in pieces large enough to be written at once.
class SinkPipeline : public Pipeline {
 public:
  // The sink is held by reference, so it must outlive the pipeline.
  explicit SinkPipeline(const picture::ByteSink& sink) : Pipeline("file", nullptr), sink_(sink) {}
  void write(unsigned char const* data, size_t length) override {
    // Flushing comes before the new bytes are stored or passed on, which keeps the output in
    // order. With 60000 bytes held, a write of 6000 would make 66000, above 65536: the 60000 go
    // out first and the 6000 start the next piece.
    if (buffer_.size() + length > kPiece) Flush();
    // A write of a full piece or more skips the buffer and its copy. Anything held has already
    // gone out above, since the sum then exceeds kPiece.
    if (length >= kPiece) {
      sink_(picture::ByteView(data, length));
      return;
    }
    buffer_.insert(buffer_.end(), data, data + length);
  }
  // qpdf's writer calls this at the end of its output. The remainder still held goes to the sink
  // here, as the destructor sends nothing.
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

}  // namespace

PdfStamper::PdfStamper(const QByteArray& pdf, const QString& name, bool allowUnsigning,
                       const QByteArray& password)
    : document_(std::make_unique<StampingDocument>()) {
  StampingDocument& d = *document_;
  // Qt shares the bytes rather than copying them. The const access below keeps it so: data() would
  // detach and duplicate the whole document.
  d.bytes = pdf;
  d.name = Text(name);
  // qpdf reads the bytes in place: the buffer is not its own.
  auto buffer = std::make_shared<Buffer>(
      reinterpret_cast<unsigned char*>(const_cast<char*>(d.bytes.constData())),
      static_cast<std::size_t>(d.bytes.size()));
  // The input source gets a bare pointer and does not own the buffer, so the document keeps both
  // the buffer and the bytes under it alive for as long as qpdf may read objects.
  d.buffer = buffer;
  d.Read(std::make_shared<BufferInputSource>(d.name, buffer.get()), allowUnsigning, password);
}

PdfStamper::PdfStamper(const DocumentFile& file, const QString& name, bool allowUnsigning,
                       const QByteArray& password)
    : document_(std::make_unique<StampingDocument>()) {
  StampingDocument& d = *document_;
  d.name = Text(name);
  const QByteArray native = picture::NativeFileName(file.path);
  FILE* stream = std::fopen(native.constData(), "rbe");
  struct stat state {};
  // The order of the tests matters: a failed open ends the condition before fileno is given a null
  // stream. Such a path also takes the branch that reads the file whole.
  if (stream == nullptr || ::fstat(::fileno(stream), &state) != 0 || !S_ISREG(state.st_mode)) {
    // Not a regular file (a pipe, standard input): read whole, within the limit, since qpdf
    // reads back and forth.
    if (stream != nullptr) std::fclose(stream);
    const picture::Bytes bytes = picture::ReadWholeFile(file.path, kDocumentFileLimit);
    d.bytes = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    // As above, the buffer only points into d.bytes, which must not be changed or reassigned after
    // this.
    auto buffer = std::make_shared<Buffer>(reinterpret_cast<unsigned char*>(d.bytes.data()),
                                           static_cast<std::size_t>(d.bytes.size()));
    d.buffer = buffer;
    d.Read(std::make_shared<BufferInputSource>(d.name, buffer.get()), allowUnsigning, password);
    return;
  }
  // With true, the input source takes over the stream and closes it, so there is no fclose on this
  // path. d.bytes and d.buffer stay unset: objects are read from the file when needed.
  d.Read(std::make_shared<FileInputSource>(d.name.c_str(), stream, true), allowUnsigning, password);
}

// Defined here because StampingDocument is only declared in the header, and unique_ptr needs the
// complete type to delete it.
PdfStamper::~PdfStamper() = default;

int PdfStamper::PageCount() const {
  return static_cast<int>(document_->pages.size());
}

PageFrame PdfStamper::Frame(int index) const {
  return document_->Frame(index);
}

void PdfStamper::SetInk(const SealInk& ink) {
  document_->ink = ink;
}

QStringList PdfStamper::Notes() const {
  return document_->notes;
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
  // Frame throws for an index out of range, and the centre is tested next, so a refused placement
  // adds neither a form nor any drawing.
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
  // Both ends are checked before their order, so a page outside the document is reported as such
  // even when the range is also backwards. Afterwards strips is at least 1 and safe to divide by.
  document_->CheckPage(first);
  document_->CheckPage(last);
  if (last < first) {
    throw DocumentError(DocumentErrorCode::kRangeBackwards, {PageNumber(first), PageNumber(last)});
  }
  const int strips = last - first + 1;
  std::vector<PageFrame> frames;
  for (int index = first; index <= last; ++index) {
    const PageFrame frame = Frame(index);
    // x is fixed at 0, so the height alone decides. Pages may differ in size, hence the test on
    // each one, and all pass before the first strip is drawn: a failure leaves no half-placed
    // seal.
    if (!frame.Contains(QPointF(0, centreYMm))) {
      throw DocumentError(DocumentErrorCode::kHeightOffPage,
                          {Mm(centreYMm), PageNumber(index), Mm(frame.SizeMm().height())});
    }
    frames.push_back(frame);
  }
  QPDFObjectHandle form = document_->SealForm(seal);
  // The same cut in two units: millimetres to move the seal on the page, units of seal.view to
  // choose the part shown.
  const double stripMm = seal.sizeMm.width() / strips;
  const double stripPixels = seal.view.width() / strips;
  for (int i = 0; i < strips; ++i) {
    const PageFrame& frame = frames[static_cast<std::size_t>(i)];
    // Strip i's right edge on the page's right edge: the seal's left edge lies i + 1 strips
    // left of it.
    const double centreX = frame.SizeMm().width() - (i + 1) * stripMm + seal.sizeMm.width() / 2;
    const QRectF strip(seal.view.left() + i * stripPixels, seal.view.top(), stripPixels,
                       seal.view.height());
    // The whole seal is placed each time, partly beyond the page, and the strip limits what is
    // shown. The pages share one form.
    document_->DrawOnPage(
        first + i, form, SealPlacement(frame, seal.view, seal.sizeMm, {centreX, centreYMm}), strip);
  }
}

void PdfStamper::PlaceCrossPageSealAlong(const SealPdf& seal, int first, int last,
                                         CrossPageEdge edge, double alongMm) {
  // The right edge is handled completely by PlaceCrossPageSeal, including its own error code for a
  // height off the page. Below, only the left, top and bottom edges remain.
  if (edge == CrossPageEdge::kRight) {
    PlaceCrossPageSeal(seal, first, last, alongMm);
    return;
  }
  document_->CheckPage(first);
  document_->CheckPage(last);
  if (last < first) {
    throw DocumentError(DocumentErrorCode::kRangeBackwards, {PageNumber(first), PageNumber(last)});
  }
  const bool across = edge == CrossPageEdge::kLeft;  // vertical strips, as along the right edge
  const int strips = last - first + 1;
  const QSizeF sealMm = seal.sizeMm;
  const double stripMm = (across ? sealMm.width() : sealMm.height()) / strips;
  const double stripPixels = (across ? seal.view.width() : seal.view.height()) / strips;
  // Every page of the range is checked before any takes its strip.
  std::vector<PageFrame> frames;
  for (int index = first; index <= last; ++index) {
    const PageFrame frame = Frame(index);
    // A point on the edge itself, so that only the position along it is tested: the height for the
    // left edge, the distance from the left for top and bottom.
    const QPointF onEdge = across ? QPointF(0, alongMm) : QPointF(alongMm, 0);
    if (!frame.Contains(onEdge)) {
      throw DocumentError(DocumentErrorCode::kPositionOffPage,
                          {Mm(onEdge.x()), Mm(onEdge.y()), PageNumber(index),
                           Mm(frame.SizeMm().width()), Mm(frame.SizeMm().height())});
    }
    frames.push_back(frame);
  }
  QPDFObjectHandle form = document_->SealForm(seal);
  for (int i = 0; i < strips; ++i) {
    const PageFrame& frame = frames[static_cast<std::size_t>(i)];
    // Strip i, counted from the side away from the edge, its outer side on the page's edge.
    QPointF centre;
    QRectF strip;
    switch (edge) {
      case CrossPageEdge::kLeft:
        // With a 40 mm seal over 4 pages, i = 0 gives 10 - 20 = -10: the seal spans -30 to 10 and
        // its rightmost strip covers 0 to 10. For i = 3 the centre is 20 and the leftmost strip
        // lies there.
        centre = {(i + 1) * stripMm - sealMm.width() / 2, alongMm};
        strip = QRectF(seal.view.right() - (i + 1) * stripPixels, seal.view.top(), stripPixels,
                       seal.view.height());
        break;
      case CrossPageEdge::kTop:
        // The left edge's sum turned downwards: the first page shows the seal's bottom strip, the
        // last page its top one.
        centre = {alongMm, (i + 1) * stripMm - sealMm.height() / 2};
        strip = QRectF(seal.view.left(), seal.view.bottom() - (i + 1) * stripPixels,
                       seal.view.width(), stripPixels);
        break;
      default:  // the bottom edge
        // On a page 297 mm high, a 40 mm seal in 4 strips has its first centre at 297 - 10 + 20 =
        // 307, so it spans 287 to 327 and its top strip ends at the page's bottom.
        centre = {alongMm, frame.SizeMm().height() - (i + 1) * stripMm + sealMm.height() / 2};
        strip = QRectF(seal.view.left(), seal.view.top() + i * stripPixels, seal.view.width(),
                       stripPixels);
        break;
    }
    document_->DrawOnPage(first + i, form, SealPlacement(frame, seal.view, sealMm, centre), strip);
  }
}

void PdfStamper::Sign(SignatureRequest request) {
  // The update that signs is encrypted as the document is, by a method it can write, and adds
  // a field and its widgets, which the document's permissions must allow.
  QPDF& pdf = document_->pdf();
  if (pdf.isEncrypted()) {
    // The result is dropped: the call is made for its exception when the update cannot be written
    // with the document's encryption, so that this shows now and not in Write.
    UpdateEncryption(pdf, document_->Name());
    if (!pdf.allowModifyAnnotation()) {
      throw DocumentError(DocumentErrorCode::kEncryptedForbidsSigning, {document_->Name()});
    }
  }
  if (document_->certification == 1) {
    throw DocumentError(DocumentErrorCode::kCertifiedNoSignature, {document_->Name()});
  }
  // Stored only after every check, so a refused request leaves the stamper as it was. Once set, it
  // makes both Write functions append an update.
  document_->signing = std::move(request);
}

QByteArray PdfStamper::Write() {
  // A document that carries a signature is never rewritten, even without a new request: signatures
  // cover ranges of the original bytes, so those are copied unchanged and the update follows them.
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
  // The bytes are copied out, since qpdf's buffer is released on return.
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                    static_cast<qsizetype>(buffer->getSize()));
}

void PdfStamper::Write(const QString& output) {
  if (document_->signedDocument || document_->signing) {
    // Built before the output is opened, so an exception here comes before anything is written.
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
    // Declared before the writer, which keeps a pointer to it, and therefore destroyed after it.
    SinkPipeline pipeline(sink);
    QPDFWriter writer(document_->pdf());
    writer.setOutputPipeline(&pipeline);
    document_->WriteTo(writer);
  });
}

}  // namespace sealmaker::document
