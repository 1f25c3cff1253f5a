// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

namespace sealmaker::app {

// The window's tab "文档盖章" as the window sees it. The tab itself needs the PDF libraries and
// comes with them from the PDF part of the program (pdf/pdf_features.h).
class DocumentTab : public QWidget {
 public:
  using QWidget::QWidget;

  // The window's client size while this tab is shown: the two columns of controls and an A4
  // page beside them.
  static constexpr QSize kClientSize{1100, 700};
  // The least it takes: the controls scroll, the page view shrinks to a fifth of that.
  static constexpr QSize kMinimumClientSize{720, 420};

  // Opens `fileName` as "打开PDF…" does once the name is chosen.
  virtual void OpenDocumentFile(const QString& fileName) = 0;
  // Whether a seal was placed on the document since it was opened or saved.
  virtual bool HasUnsavedSeal() const = 0;
  // The window's 撤销 (`back`) and 重做 while this tab is shown: the tab steps through its own
  // history, the seal's placements. A tab without a document has none.
  virtual void StepPlacement(bool back) { static_cast<void>(back); }
};

}  // namespace sealmaker::app
