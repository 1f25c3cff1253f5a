// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <chrono>
#include <optional>

class QProcess;

namespace sealmaker::app {

// Why a page preview brought no picture.
enum class PreviewFailure {
  kCannotOpen,  // the renderer cannot open the document at all
  kCannotDraw,  // the renderer failed on this page, or ran out of memory
  kTimedOut,    // the page took longer than the time limit to draw
  // Refused before the renderer is called, for what would cost it minutes or gigabytes:
  kCrossReferenceTooLarge,  // the document lists more objects than its bytes can hold
  kFieldTreeLoops,          // its form fields' tree loops or shares a field
  kDocumentRefused,         // the document is damaged or expands beyond the document limits
};

// Draws pages of a PDF document for the page view, each in a child process of this program.
// Poppler consults its abort callback only between the operators of a page's own content, not
// inside the forms and patterns that content calls, so a hostile page (forms nested ten deep, each
// drawing the next ten times) runs for hours past any abort in a thread; a process is stopped for
// sure, and a page that crashes Poppler or exhausts memory takes only the child with it. Results
// are signalled on the window's thread; only the latest Draw() ever signals.
class PagePreview final : public QObject {
  Q_OBJECT

 public:
  explicit PagePreview(QObject* parent = nullptr);
  ~PagePreview() override;

  // How long a page may take to draw, from the start of its process.
  static constexpr std::chrono::milliseconds kDefaultTimeLimit{10'000};

  // Starts drawing page `index` (from 0) of the PDF at `path` to fit within `box` pixels. A
  // drawing still under way is abandoned and its process killed.
  // `password` opens a document encrypted with one; it reaches the drawing process through its
  // standard input, never its command line, which other users can read.
  void Draw(const QString& path, int index, const QSize& box, const QByteArray& password = {});
  // Abandons the drawing under way, if any: nothing more is signalled for it.
  void Cancel();
  void SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }

 signals:
  void Drawn(const QImage& page);
  void Failed(sealmaker::app::PreviewFailure failure);

 private:
  void Finish(int exitCode, bool crashed);
  void Fail(PreviewFailure failure);
  void Abandon();

  QProcess* running_ = nullptr;
  QSize lastBox_;  // the box of the drawing under way
  QTimer deadline_;
  std::chrono::milliseconds timeLimit_ = kDefaultTimeLimit;
};

// The child's side. When `argv` asks for a page preview (as PagePreview starts this program),
// draws the page, writes it to standard output and returns the exit status; otherwise returns
// nothing and the program goes on as usual. Call first thing in main(), before any QApplication.
std::optional<int> RunPagePreviewIfAsked(int argc, char** argv);

}  // namespace sealmaker::app
