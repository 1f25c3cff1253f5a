// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/extract_seal_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/error_wording.h"
#include "app/seal_saving.h"
#include "picture/seal_picture_files.h"
#include "scan/scan_error.h"
#include "scan/scan_reading.h"

namespace sealmaker::app {
namespace {

constexpr double kMmPerInch = 25.4;
// The slider counts hundredths of the ink density: the command's --threshold takes any value,
// but a step finer than 0.01 changes nothing a user could see.
constexpr int kSliderSteps = 100;
constexpr int kThumbnailSide = 160;  // pixels
constexpr int kCheckerSquare = 8;    // pixels
// The largest diameter a seal is given, in millimetres: an official seal is at most about
// 60 mm, a company's stamp for contracts larger still, never a page.
constexpr double kMostDiameterMm = 200.0;

int SliderPosition(double threshold) {
  return int(std::lround(threshold * kSliderSteps));
}

// `seal` fitted into a square of kThumbnailSide over a light checkerboard, as image editors
// show transparency: the paper the extraction cleared shows as squares, faint ink as faint.
QPixmap Thumbnail(const QImage& seal) {
  QPixmap thumbnail(kThumbnailSide, kThumbnailSide);
  thumbnail.fill(Qt::white);
  QPainter painter(&thumbnail);
  for (int y = 0; y < kThumbnailSide; y += kCheckerSquare) {
    for (int x = (y / kCheckerSquare % 2) * kCheckerSquare; x < kThumbnailSide;
         x += 2 * kCheckerSquare) {
      painter.fillRect(x, y, kCheckerSquare, kCheckerSquare, QColor(204, 204, 204));
    }
  }
  const QImage fitted =
      seal.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  painter.drawImage((kThumbnailSide - fitted.width()) / 2, (kThumbnailSide - fitted.height()) / 2,
                    fitted);
  return thumbnail;
}

QString InkName(scan::InkColor color) {
  return color == scan::InkColor::kBlue ? QStringLiteral("蓝") : QStringLiteral("红");
}

// The picture filter of the dialog that opens a scan: the four kinds a scanner or a phone
// writes, in one entry so that a folder of mixed scans shows whole.
FileDialogRequest ScanDialog() {
  FileDialogRequest request;
  request.caption = QStringLiteral("提取印章：选择扫描件或照片");
  request.filter = QStringLiteral(
      "扫描件或照片(*.jpg *.jpeg *.png *.bmp *.tif *.tiff)|*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff|"
      "所有文件(*)|*");
  return request;
}

// The busy cursor while it lives, given back however its scope ends.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

ExtractSealDialog::ExtractSealDialog(WindowDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
  setWindowTitle(QStringLiteral("提取印章"));
  setObjectName(QStringLiteral("ExtractSealDialog"));
  CreateControls();
  ShowSeals();
}

ExtractSealDialog::~ExtractSealDialog() = default;

void ExtractSealDialog::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("LblPicture"));
  auto* choose = new QPushButton(QStringLiteral("打开图片…"), this);
  choose->setObjectName(QStringLiteral("BtnChoosePicture"));
  choose->setToolTip(QStringLiteral("选择另一张扫描件或照片（JPEG、PNG、BMP、TIFF）。"));
  top->addWidget(picture_, 1);
  top->addWidget(choose);
  layout->addLayout(top);

  sealList_ = new QListWidget(this);
  sealList_->setObjectName(QStringLiteral("SealList"));
  sealList_->setViewMode(QListView::IconMode);
  sealList_->setFlow(QListView::LeftToRight);
  sealList_->setWrapping(false);  // side by side, scrolled across when there are many
  sealList_->setMovement(QListView::Static);
  sealList_->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
  sealList_->setMinimumSize(3 * (kThumbnailSide + 24), kThumbnailSide + 60);
  layout->addWidget(sealList_);
  noSeal_ = new QLabel(this);
  noSeal_->setObjectName(QStringLiteral("LblNoSeal"));
  noSeal_->setWordWrap(true);
  layout->addWidget(noSeal_);

  auto* thresholdRow = new QHBoxLayout;
  thresholdRow->addWidget(new QLabel(QStringLiteral("墨迹阈值："), this));
  threshold_ = new QSlider(Qt::Horizontal, this);
  threshold_->setObjectName(QStringLiteral("ThresholdSlider"));
  threshold_->setRange(SliderPosition(scan::kLeastThreshold), SliderPosition(scan::kMostThreshold));
  threshold_->setValue(SliderPosition(scan::kDefaultThreshold));
  threshold_->setToolTip(
      QStringLiteral("墨迹浓度低于此值处当作纸面：调高去掉淡的印迹和纸纹，调低留下褪色的笔画。"));
  thresholdValue_ = new QLabel(this);
  thresholdValue_->setObjectName(QStringLiteral("LblThreshold"));
  thresholdRow->addWidget(threshold_, 1);
  thresholdRow->addWidget(thresholdValue_);
  // A page holding seals of both inks gives the one it holds more of unless told: the other is
  // then asked for by its colour, as the command's --color asks.
  thresholdRow->addWidget(new QLabel(QStringLiteral("印泥颜色："), this));
  ink_ = new QComboBox(this);
  ink_->setObjectName(QStringLiteral("InkColor"));
  ink_->addItem(QStringLiteral("自动"), int(scan::InkColor::kAuto));
  ink_->addItem(QStringLiteral("红色"), int(scan::InkColor::kRed));
  ink_->addItem(QStringLiteral("蓝色"), int(scan::InkColor::kBlue));
  ink_->setToolTip(
      QStringLiteral("自动：取图片中较多的一种；同一页上红、蓝印章都有时可逐一选择。"));
  thresholdRow->addWidget(ink_);
  layout->addLayout(thresholdRow);

  auto* sizeRow = new QHBoxLayout;
  diameterLabel_ = new QLabel(QStringLiteral("图片未注明扫描分辨率，印章直径："), this);
  diameter_ = new QDoubleSpinBox(this);
  diameter_->setObjectName(QStringLiteral("DiameterEdit"));
  diameter_->setRange(0.0, kMostDiameterMm);
  diameter_->setDecimals(1);
  diameter_->setSuffix(QStringLiteral(" mm"));
  diameter_->setSpecialValueText(QStringLiteral("未填写"));  // 0: no diameter yet
  diameter_->setToolTip(QStringLiteral("印章在纸上的宽度（毫米），保存的 PNG 据此注明大小。"));
  size_ = new QLabel(this);
  size_->setObjectName(QStringLiteral("LblSealSize"));
  sizeRow->addWidget(diameterLabel_);
  sizeRow->addWidget(diameter_);
  sizeRow->addWidget(size_, 1);
  layout->addLayout(sizeRow);

  auto* buttons = new QHBoxLayout;
  save_ = new QPushButton(QStringLiteral("保存为 PNG…"), this);
  save_->setObjectName(QStringLiteral("BtnSavePng"));
  save_->setToolTip(QStringLiteral("把选中的印章存为透明 PNG，注明其在纸上的大小。"));
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setObjectName(QStringLiteral("BtnClose"));
  buttons->addStretch(1);
  buttons->addWidget(save_);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  connect(choose, &QPushButton::clicked, this, [this] { ChoosePicture(); });
  connect(threshold_, &QSlider::valueChanged, this, [this] { Cut(); });
  connect(ink_, &QComboBox::currentIndexChanged, this, [this] { Cut(); });
  connect(sealList_, &QListWidget::currentRowChanged, this, [this] { ShowChosenSeal(); });
  connect(diameter_, &QDoubleSpinBox::valueChanged, this, [this] { ShowChosenSeal(); });
  connect(save_, &QPushButton::clicked, this, [this] {
    try {
      SaveChosenSeal();
    } catch (const std::exception& e) {
      dialogs_.ShowMessage(WindowErrorText(e));
    }
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

bool ExtractSealDialog::ChoosePicture() {
  const std::optional<QString> name = dialogs_.AskOpenFileName(ScanDialog());
  if (!name) return false;
  // The picture is read and measured before anything changes, so that one that cannot be read
  // leaves the seals of the last one shown.
  std::unique_ptr<scan::SealExtractor> extractor;
  scan::Scan scan;
  try {
    const WaitCursor wait;  // evening out a large scan's light takes a moment
    scan = scan::ReadScan(*name);
    extractor = std::make_unique<scan::SealExtractor>(scan.image, scan.dpi);
  } catch (const scan::ScanError& e) {
    dialogs_.ShowMessage(WindowErrorText(e));  // names the file itself
    return false;
  } catch (const std::exception& e) {
    dialogs_.ShowMessage(QStringLiteral("无法读取图片“%1”：%2")
                             .arg(QFileInfo(*name).fileName(), WindowErrorText(e)));
    return false;
  }
  extractor_ = std::move(extractor);
  scanDpi_ = scan.dpi;
  pictureTitle_ = QFileInfo(*name).completeBaseName();
  picture_->setText(QFileInfo(*name).fileName());
  diameter_->setValue(0.0);
  {
    const QSignalBlocker blocker(sealList_);
    sealList_->clear();  // a new picture's seals are chosen from the first
  }
  Cut();
  return true;
}

double ExtractSealDialog::Threshold() const {
  return double(threshold_->value()) / kSliderSteps;
}

void ExtractSealDialog::Cut() {
  thresholdValue_->setText(QString::number(Threshold(), 'f', 2));
  scan::ExtractionOptions options;
  options.threshold = Threshold();
  options.color = scan::InkColor(ink_->currentData().toInt());
  seals_ = extractor_ ? extractor_->Seals(options) : std::vector<scan::ExtractedSeal>{};
  ShowSeals();
}

void ExtractSealDialog::ShowSeals() {
  // The seal chosen stays chosen while the threshold moves, as long as it is still found.
  const int chosen = std::max(0, sealList_->currentRow());
  const QSignalBlocker blocker(sealList_);
  sealList_->clear();
  for (std::size_t i = 0; i < seals_.size(); ++i) {
    // The chosen seal is marked by its caption; its picture keeps its colours, which a
    // selected icon's tint would change.
    QIcon icon(Thumbnail(seals_[i].picture));
    icon.addPixmap(icon.pixmap(kThumbnailSide), QIcon::Selected);
    sealList_->addItem(new QListWidgetItem(
        icon, QStringLiteral("印章 %1（%2）").arg(i + 1).arg(InkName(seals_[i].color))));
  }
  if (!seals_.empty()) sealList_->setCurrentRow(std::min(chosen, int(seals_.size()) - 1));
  if (extractor_ && seals_.empty()) {
    noSeal_->setText(WindowErrorText(scan::ScanError(scan::ScanErrorCode::kNoSealFound)) +
                     QStringLiteral("。淡的印章可调低墨迹阈值再试。"));
  } else if (!extractor_) {
    noSeal_->setText(QStringLiteral("请打开一张盖有印章的扫描件或照片。"));
  } else {
    noSeal_->clear();
  }
  noSeal_->setVisible(!noSeal_->text().isEmpty());
  ShowChosenSeal();
}

double ExtractSealDialog::ChosenSealDpi() const {
  const int chosen = sealList_->currentRow();
  if (chosen < 0 || std::size_t(chosen) >= seals_.size()) return 0.0;
  if (scanDpi_ > 0) return scanDpi_;
  if (diameter_->value() <= 0) return 0.0;
  // As the command takes --diameter-mm: the seal's longer side is the diameter.
  const QRect box = seals_[std::size_t(chosen)].inkBox;
  return std::max(box.width(), box.height()) * kMmPerInch / diameter_->value();
}

void ExtractSealDialog::ShowChosenSeal() {
  const bool noResolution = extractor_ && scanDpi_ <= 0;
  diameterLabel_->setVisible(noResolution);
  diameter_->setVisible(noResolution);
  const double dpi = ChosenSealDpi();
  save_->setEnabled(dpi > 0);
  if (dpi <= 0) {
    size_->setText(noResolution && !seals_.empty()
                       ? QStringLiteral("请填写印章直径，以确定印章在纸上的大小")
                       : QString());
    return;
  }
  const QRect box = seals_[std::size_t(sealList_->currentRow())].inkBox;
  size_->setText(QStringLiteral("印章大小：%1 × %2 mm（%3 dpi）")
                     .arg(box.width() * kMmPerInch / dpi, 0, 'f', 1)
                     .arg(box.height() * kMmPerInch / dpi, 0, 'f', 1)
                     .arg(std::lround(dpi)));
}

void ExtractSealDialog::SaveChosenSeal() {
  const double dpi = ChosenSealDpi();
  if (dpi <= 0) return;
  const std::size_t chosen = std::size_t(sealList_->currentRow());
  FileDialogRequest request;
  request.caption = QStringLiteral("保存为 PNG");
  request.filter = QStringLiteral("PNG图像(*.png)|*.png");
  request.defaultSuffix = QStringLiteral("png");
  request.initialName = QStringLiteral("%1-印章%2.png").arg(pictureTitle_).arg(chosen + 1);
  request.confirmOverwrite = true;
  // The resolution rounded as the command rounds it, so that both write the same bytes.
  const int fileDpi = int(std::lround(dpi));
  SaveSealPicture(dialogs_, request,
                  [&] { return picture::EncodePng(seals_[chosen].picture, fileDpi); });
}

}  // namespace sealmaker::app
