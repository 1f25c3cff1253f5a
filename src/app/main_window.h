#pragma once

#include <QWidget>
#include <memory>

#include "app/window_dialogs.h"

class QTabWidget;

namespace sealmaker::app {

class RoundSealTab;

// The one window "vadodudid(V3.0)": the round and square tabs above a footer. Each tab sizes the
// window to fit it when it becomes visible.
class TFrmCorvelin : public QWidget {
  Q_OBJECT

 public:
  // `dialogs` answers the window's file dialogs and shows its messages; nullptr gives the real
  // dialogs. Not owned.
  explicit TFrmCorvelin(WindowDialogs* dialogs = nullptr, QWidget* parent = nullptr);
  ~TFrmCorvelin() override;

  RoundSealTab& RoundTab() const { return *roundTab_; }
  QWidget* SquareTab() const { return squareTab_; }
  QTabWidget* Tabs() const { return pgc1_; }
  WindowDialogs& Dialogs() const { return *dialogs_; }

  // Client sizes for the two tabs (outer 726 x 540 and 577 x 415 with the frame).
  static constexpr QSize kRoundClientSize{718, 506};
  static constexpr QSize kSquareClientSize{569, 381};

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void TabChanged(int index);
  // Enables or disables every design control of the window: the classes an import disables.
  void SetDesignControlsEnabled(bool enabled);

  std::unique_ptr<WindowDialogs> ownDialogs_;
  WindowDialogs* dialogs_;
  QTabWidget* pgc1_ = nullptr;
  RoundSealTab* roundTab_ = nullptr;
  QWidget* squareTab_ = nullptr;
  bool shown_ = false;
};

}  // namespace sealmaker::app
