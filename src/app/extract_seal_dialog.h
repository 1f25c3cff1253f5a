// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "app/window_dialogs.h"
#include "scan/seal_extractor.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;

namespace sealmaker::app {

// "提取印章": the seals found in a scan or photo side by side, each on a checkerboard so that
// what the extraction left clear shows as clear; a slider "墨迹阈值" that cuts them again at
// once; the chosen seal's size on paper; and "保存为 PNG…", which writes the chosen seal as
// `sealmaker extract` writes it (the same pixels and pHYs), so a seal lifted in the window and
// one lifted by a script are the same file.
class ExtractSealDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit ExtractSealDialog(WindowDialogs& dialogs, QWidget* parent = nullptr);
  ~ExtractSealDialog() override;

  // Asks for a JPEG, PNG, BMP or TIFF picture through the window's dialogs and lifts its seals
  // at the slider's threshold. A picture that cannot be read is reported and the dialog keeps
  // what it showed. Returns whether a picture was taken.
  bool ChoosePicture();

  // The seals found at the slider's threshold, in reading order.
  const std::vector<scan::ExtractedSeal>& Seals() const { return seals_; }
  // The resolution the chosen seal's file states: the scan's, or the one that gives the seal
  // the diameter typed; 0 while neither is known or no seal is chosen.
  double ChosenSealDpi() const;

  // "保存为 PNG…": asks for a name and writes the chosen seal there.
  void SaveChosenSeal();

 private:
  void CreateControls();
  void Cut();
  void ShowSeals();
  void ShowChosenSeal();
  // The threshold the slider stands at, 0.02..0.9 in steps of 0.01.
  double Threshold() const;

  WindowDialogs& dialogs_;
  std::unique_ptr<scan::SealExtractor> extractor_;
  double scanDpi_ = 0.0;  // 0: the picture states no scanner's resolution
  QString pictureTitle_;  // the picture's file name without its extension
  std::vector<scan::ExtractedSeal> seals_;

  QLabel* picture_ = nullptr;  // the picture's name
  QListWidget* sealList_ = nullptr;
  QLabel* noSeal_ = nullptr;
  QSlider* threshold_ = nullptr;
  QLabel* thresholdValue_ = nullptr;
  QComboBox* ink_ = nullptr;
  QLabel* diameterLabel_ = nullptr;
  QDoubleSpinBox* diameter_ = nullptr;
  QLabel* size_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace sealmaker::app
