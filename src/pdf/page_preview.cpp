// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/page_preview.h"

#include <poppler-qt6.h>
#include <sys/resource.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "document/pdf_stamper.h"

namespace sealmaker::app {
namespace {

// The child's command line: the switch, then the file, the page index and the box's width and
// height in pixels.
constexpr char kPreviewSwitch[] = "--page-preview";
constexpr int kPreviewArguments = 6;

// The child's exit statuses; anything else (a crash, a killed child) counts as kCannotDraw.
constexpr int kExitDrawn = 0;
constexpr int kExitCannotOpen = 3;
constexpr int kExitCannotDraw = 4;
constexpr int kExitCrossReferenceTooLarge = 5;
constexpr int kExitFieldTreeLoops = 6;
constexpr int kExitDocumentRefused = 7;

// The largest box a child draws: far above any view, far below what would strain memory.
constexpr qint64 kMaxBoxPixels = 4'000'000;
// A page smaller than its box on the screen is drawn at this resolution at most and stretched:
// text on a page a few points wide would otherwise be drawn with glyphs of many thousand pixels.
constexpr double kMaxDpi = 1200;
// What the child may allocate. A screen-sized page needs a few megabytes, a scanned page's
// images some hundred; a hostile image that decodes to gigabytes ends the child instead.
constexpr rlim_t kChildMemoryBytes = rlim_t{1} << 30;

// The picture's wire form on the child's standard output: "WIDTH HEIGHT\n", then the rows of an
// RGB32 image, WIDTH * 4 bytes each, top row first.
QByteArray Encode(const QImage& rgb32) {
  QByteArray bytes =
      QByteArray::number(rgb32.width()) + ' ' + QByteArray::number(rgb32.height()) + '\n';
  for (int y = 0; y < rgb32.height(); ++y) {
    bytes.append(reinterpret_cast<const char*>(rgb32.constScanLine(y)),
                 qsizetype{rgb32.width()} * 4);
  }
  return bytes;
}

// The picture of Encode(), or a null image when `bytes` are not one that fits within `box`.
QImage Decode(const QByteArray& bytes, const QSize& box) {
  const qsizetype end = bytes.indexOf('\n');
  if (end < 0 || end > 24) return {};
  const QList<QByteArray> numbers = bytes.left(end).split(' ');
  if (numbers.size() != 2) return {};
  bool wide = false;
  bool high = false;
  const int width = numbers[0].toInt(&wide);
  const int height = numbers[1].toInt(&high);
  if (!wide || !high || width <= 0 || height <= 0 || width > box.width() || height > box.height() ||
      bytes.size() - end - 1 != qsizetype{width} * height * 4) {
    return {};
  }
  QImage image(width, height, QImage::Format_RGB32);
  const char* row = bytes.constData() + end + 1;
  for (int y = 0; y < height; ++y, row += qsizetype{width} * 4) {
    std::memcpy(image.scanLine(y), row, static_cast<std::size_t>(width) * 4);
  }
  return image;
}

// The resolution that fits a page of `points` (as Poppler draws it: its crop box turned by its
// /Rotate, in points, whatever /UserUnit says) within `box`, or nothing for a page of no size.
std::optional<double> FittingDpi(const QSizeF& points, const QSize& box) {
  if (!(points.width() > 0 && points.height() > 0 && std::isfinite(points.width()) &&
        std::isfinite(points.height()))) {
    return std::nullopt;
  }
  const double dpi = 72 * std::min(box.width() / points.width(), box.height() / points.height());
  return std::min(dpi, kMaxDpi);
}

bool WriteAll(const QByteArray& bytes) {
  return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) ==
             static_cast<std::size_t>(bytes.size()) &&
         std::fflush(stdout) == 0;
}

// The largest number after a "/Size" key anywhere in `bytes`: what a cross-reference table's
// trailer or a cross-reference stream says the document lists. Poppler reserves some 40 bytes
// of memory for each before it reads a single object.
qint64 LargestListedSize(const QByteArray& bytes) {
  qint64 largest = 0;
  for (qsizetype at = bytes.indexOf("/Size"); at >= 0; at = bytes.indexOf("/Size", at + 5)) {
    qsizetype digit = at + 5;
    while (digit < bytes.size() && (bytes[digit] == ' ' || bytes[digit] == '\r' ||
                                    bytes[digit] == '\n' || bytes[digit] == '\t')) {
      ++digit;
    }
    qint64 value = 0;
    for (; digit < bytes.size() && bytes[digit] >= '0' && bytes[digit] <= '9'; ++digit) {
      value = std::min<qint64>(value * 10 + (bytes[digit] - '0'), qint64{1} << 40);
    }
    largest = std::max(largest, value);
  }
  return largest;
}

// Whether the tree of the form fields reaches a field twice, through /Kids that loop or share a
// kid: Poppler's form code follows such a tree for ever.
bool FieldTreeLoops(QPDF& pdf) {
  QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
  if (!form.isDictionary()) return false;
  std::vector<QPDFObjectHandle> pending;
  if (QPDFObjectHandle fields = form.getKey("/Fields"); fields.isArray()) {
    pending = fields.getArrayAsVector();
  }
  std::set<QPDFObjGen> seen;
  while (!pending.empty()) {
    QPDFObjectHandle field = pending.back();
    pending.pop_back();
    if (!field.isDictionary()) continue;
    if (field.isIndirect() && !seen.insert(field.getObjGen()).second) return true;
    if (QPDFObjectHandle kids = field.getKey("/Kids"); kids.isArray()) {
      for (QPDFObjectHandle& kid : kids.getArrayAsVector())
        pending.push_back(kid);
    }
  }
  return false;
}

// Whether page `index` has an annotation that Poppler would draw without an appearance of the
// document's own: it makes one, and for a FreeText annotation that costs up to a gigabyte and
// minutes. Links and pop-ups are never drawn from an appearance.
bool HasAnnotationWithoutAppearance(QPDF& pdf, int index) {
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  if (index < 0 || index >= static_cast<int>(pages.size())) return false;
  QPDFObjectHandle annotations =
      pages[static_cast<std::size_t>(index)].getObjectHandle().getKey("/Annots");
  for (int i = 0; annotations.isArray() && i < annotations.getArrayNItems(); ++i) {
    QPDFObjectHandle annotation = annotations.getArrayItem(i);
    if (!annotation.isDictionary()) continue;
    QPDFObjectHandle subtype = annotation.getKey("/Subtype");
    if (subtype.isNameAndEquals("/Link") || subtype.isNameAndEquals("/Popup")) continue;
    QPDFObjectHandle appearance = annotation.getKey("/AP");
    if (!appearance.isDictionary()) return true;
    QPDFObjectHandle normal = appearance.getKey("/N");
    if (!normal.isStream() && !normal.isDictionary()) return true;
  }
  return false;
}

// What must be known of the document before Poppler is given it: an exit status when it is not
// to be drawn at all, and whether its annotations are to be left out.
struct Precheck {
  std::optional<int> refusal;
  bool hideAnnotations = false;
};

Precheck CheckBeforeDrawing(const QString& path, int index, const QByteArray& password) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {kExitCannotOpen};
  const QByteArray bytes = file.readAll();
  // No object takes less than a byte of the file, even packed in an object stream.
  if (LargestListedSize(bytes) > bytes.size()) return {kExitCrossReferenceTooLarge};
  try {
    // Read as the window's stamper reads it, within the document limits: what it refuses to
    // stamp (damage a reader would have to repair, a document that expands beyond the limits)
    // is not given to Poppler either.
    const document::PdfStamper stamper(bytes, QFileInfo(path).fileName(), true, password);
  } catch (const document::PasswordError&) {
    return {};  // Poppler says it is locked
  } catch (const document::DocumentError&) {
    return {kExitDocumentRefused};
  }
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile(path.toStdString().c_str(), bytes.constData(),
                          static_cast<std::size_t>(bytes.size()),
                          password.isEmpty() ? nullptr : password.constData());
    if (FieldTreeLoops(pdf)) return {kExitFieldTreeLoops};
    return {std::nullopt, HasAnnotationWithoutAppearance(pdf, index)};
  } catch (const std::exception&) {
    return {};  // the stamper read it, so Poppler may try
  }
}

// The password the window hands over on standard input: its first line, empty for none.
QByteArray PasswordFromInput() {
  QFile input;
  if (!input.open(stdin, QIODevice::ReadOnly)) return {};
  QByteArray line = input.readLine(4096);
  if (line.endsWith('\n')) line.chop(1);
  return line;
}

int DrawPage(const QString& path, int index, const QSize& box) {
  QByteArray password = PasswordFromInput();
  const Precheck precheck = CheckBeforeDrawing(path, index, password);
  if (precheck.refusal) return *precheck.refusal;
  const std::unique_ptr<Poppler::Document> document =
      Poppler::Document::load(path, password, password);
  password.fill('\0');
  if (!document || document->isLocked()) return kExitCannotOpen;
  document->setRenderHint(Poppler::Document::Antialiasing);
  document->setRenderHint(Poppler::Document::TextAntialiasing);
  document->setRenderHint(Poppler::Document::HideAnnotations, precheck.hideAnnotations);
  if (index < 0 || index >= document->numPages()) return kExitCannotDraw;
  const std::unique_ptr<Poppler::Page> page = document->page(index);
  if (!page) return kExitCannotDraw;
  const std::optional<double> dpi = FittingDpi(page->pageSizeF(), box);
  if (!dpi) return kExitCannotDraw;
  const QImage image = page->renderToImage(*dpi, *dpi);
  // Poppler rounds the picture's size up: a pixel more than the box is still the page.
  if (image.isNull() || image.width() > box.width() + 1 || image.height() > box.height() + 1) {
    return kExitCannotDraw;
  }
  const QImage fitted = image.width() > box.width() || image.height() > box.height()
                            ? image.copy(0, 0, std::min(image.width(), box.width()),
                                         std::min(image.height(), box.height()))
                            : image;
  return WriteAll(Encode(fitted.convertToFormat(QImage::Format_RGB32))) ? kExitDrawn
                                                                        : kExitCannotDraw;
}

// Runs in the child between fork and exec, so only system calls. The processor limit ends a
// child that outlives the window that should have killed it.
void LimitChild(rlim_t cpuSeconds) {
  const rlimit cpu{cpuSeconds, cpuSeconds};
  ::setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reserves terabytes of shadow memory up front, which this limit would refuse.
  const rlimit memory{kChildMemoryBytes, kChildMemoryBytes};
  ::setrlimit(RLIMIT_DATA, &memory);
#endif
}

}  // namespace

PagePreview::PagePreview(QObject* parent) : QObject(parent) {
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, [this] { Fail(PreviewFailure::kTimedOut); });
}

PagePreview::~PagePreview() {
  // A QProcess destroyed with its process running complains; each is ended here instead, which
  // for a killed process takes no time.
  Cancel();
  for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
    process->disconnect();
    process->kill();
    process->waitForFinished();
  }
}

void PagePreview::Draw(const QString& path, int index, const QSize& box,
                       const QByteArray& password) {
  Cancel();
  auto* process = new QProcess(this);
  process->setProgram(QCoreApplication::applicationFilePath());
  process->setArguments({QString::fromLatin1(kPreviewSwitch), path, QString::number(index),
                         QString::number(box.width()), QString::number(box.height())});
  // Poppler's complaints about a damaged document are no news to the user.
  process->setStandardErrorFile(QProcess::nullDevice());
  const auto cpuSeconds =
      static_cast<rlim_t>(std::chrono::ceil<std::chrono::seconds>(timeLimit_).count() * 2 + 1);
  process->setChildProcessModifier([cpuSeconds] { LimitChild(cpuSeconds); });
  connect(process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
    Finish(exitCode, status == QProcess::CrashExit);
  });
  connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // A child that never started sends no finished().
    if (error == QProcess::FailedToStart) Fail(PreviewFailure::kCannotDraw);
  });
  running_ = process;
  lastBox_ = box;
  deadline_.start(timeLimit_);
  process->start();
  // One line, empty for a document without a password; the drawing process reads up to its end.
  process->write(password + '\n');
  process->closeWriteChannel();
}

void PagePreview::Cancel() {
  deadline_.stop();
  Abandon();
}

void PagePreview::Abandon() {
  if (running_ == nullptr) return;
  QProcess* process = std::exchange(running_, nullptr);
  process->disconnect(this);
  if (process->state() == QProcess::NotRunning) {
    process->deleteLater();
    return;
  }
  connect(process, &QProcess::finished, process, &QObject::deleteLater);
  process->kill();
}

void PagePreview::Finish(int exitCode, bool crashed) {
  deadline_.stop();
  QImage page;
  if (!crashed && exitCode == kExitDrawn) {
    page = Decode(running_->readAllStandardOutput(), lastBox_);
  }
  Abandon();
  if (!page.isNull()) {
    emit Drawn(page);
    return;
  }
  PreviewFailure failure = PreviewFailure::kCannotDraw;
  if (!crashed) {
    switch (exitCode) {
      case kExitCannotOpen:
        failure = PreviewFailure::kCannotOpen;
        break;
      case kExitCrossReferenceTooLarge:
        failure = PreviewFailure::kCrossReferenceTooLarge;
        break;
      case kExitFieldTreeLoops:
        failure = PreviewFailure::kFieldTreeLoops;
        break;
      case kExitDocumentRefused:
        failure = PreviewFailure::kDocumentRefused;
        break;
      default:
        break;
    }
  }
  emit Failed(failure);
}

void PagePreview::Fail(PreviewFailure failure) {
  deadline_.stop();
  Abandon();
  emit Failed(failure);
}

std::optional<int> RunPagePreviewIfAsked(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], kPreviewSwitch) != 0) return std::nullopt;
  if (argc != kPreviewArguments) return kExitCannotDraw;
  bool indexRead = false;
  bool widthRead = false;
  bool heightRead = false;
  const int index = QByteArray(argv[3]).toInt(&indexRead);
  const QSize box(QByteArray(argv[4]).toInt(&widthRead), QByteArray(argv[5]).toInt(&heightRead));
  if (!indexRead || !widthRead || !heightRead || box.isEmpty() ||
      qint64{box.width()} * box.height() > kMaxBoxPixels) {
    return kExitCannotDraw;
  }
  return DrawPage(QString::fromUtf8(argv[2]), index, box);
}

}  // namespace sealmaker::app
