// SPDX-License-Identifier: GPL-3.0-or-later
// "提取印章" driven through its controls, on scans pressed at test time from the program's own
// seals.
#include "app/extract_seal_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cmath>
#include <memory>

#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "picture/seal_picture_files.h"
#include "scan/synthetic_scan.h"
#include "scripted_dialogs.h"

namespace sealmaker::app {
namespace {

using testing::kScanDpi;
using testing::MakeScan;
using testing::PressedSeal;
using testing::SyntheticScan;

constexpr double kMmPerInch = 25.4;
constexpr int kPhotoDpi = 72;  // what a camera's picture states

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray Png(const QImage& image, int dpi) {
  const picture::Bytes bytes = picture::EncodePng(image, dpi);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The pixels of `picture` that hold any ink.
long long Inked(const QImage& picture) {
  long long count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x)
      count += qAlpha(picture.pixel(x, y)) > 0;
  }
  return count;
}

// The width and height in millimetres that "印章大小：W × H mm" states.
std::pair<double, double> StatedSize(const QLabel* label) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("([0-9.]+) × ([0-9.]+) mm")).match(label->text());
  if (!match.hasMatch()) return {0.0, 0.0};
  return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

class ExtractSealDialogTest : public ::testing::Test {
 protected:
  // Two seals on one page, the second smaller (30 mm across where the first is 40), and a page of
  // print alone: made once, since pressing a seal at 300 dpi is the slow part.
  static void SetUpTestSuite() {
    twoSeals_ = new SyntheticScan(MakeScan(
        {1400, 800},
        {PressedSeal{{}, {100, 150}}, PressedSeal{{"SpinEdit4=30", "SpinEdit5=30"}, {800, 100}}}));
    printOnly_ = new SyntheticScan(MakeScan({900, 800}, {}));
  }
  static void TearDownTestSuite() {
    delete twoSeals_;
    delete printOnly_;
  }

  // `image` as a PNG stating `dpi`, in the test's folder. A camera's or a screen's 72 dpi is no
  // scanner's: the picture then states no resolution.
  QString WriteScan(const QImage& image, int dpi, const char* name) {
    const QString path = dir_.filePath(QString::fromUtf8(name));
    WriteBytes(path, Png(image, dpi));
    return path;
  }
  // The dialog with `path` opened through its file dialog.
  void Open(const QString& path) {
    dialogs_.answers.push_back(path);
    ASSERT_TRUE(dialog_.ChoosePicture());
  }
  // What `sealmaker extract SCAN -o OUT/{n}.png ARGUMENTS...` writes for the seal numbered `n`.
  QByteArray CommandSeal(const QString& scan, int n, const QStringList& arguments) {
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const QString pattern = dir_.filePath(QStringLiteral("command-{n}.png"));
    EXPECT_EQ(cli::RunCommand(QStringList{"extract", scan, "-o", pattern} + arguments, outStream,
                              errStream),
              cli::kExitDone)
        << err.toStdString();
    return FileBytes(dir_.filePath(QStringLiteral("command-%1.png").arg(n)));
  }

  template <typename T>
  T* Get(const char* name) {
    T* control = dialog_.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QImage Thumbnail(int row) {
    return Get<QListWidget>("SealList")->item(row)->icon().pixmap(160, 160).toImage();
  }

  static SyntheticScan* twoSeals_;
  static SyntheticScan* printOnly_;
  QTemporaryDir dir_;
  testing::ScriptedDialogs dialogs_;
  ExtractSealDialog dialog_{dialogs_};
};

SyntheticScan* ExtractSealDialogTest::twoSeals_ = nullptr;
SyntheticScan* ExtractSealDialogTest::printOnly_ = nullptr;

TEST_F(ExtractSealDialogTest, ShowsEverySealFoundSideBySideWithItsSize) {
  Open(WriteScan(twoSeals_->scan, kScanDpi, "two.png"));
  EXPECT_TRUE(dialogs_.requests.at(0).filter.contains(QStringLiteral("*.tif")));
  auto* list = Get<QListWidget>("SealList");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("印章 1（红）"));
  EXPECT_EQ(list->currentRow(), 0);
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    // The star in the middle in the seal's red, over most of the middle's pixels; the corners,
    // paper cleared by the extraction, the checkerboard's grey and white squares.
    const QImage thumbnail = Thumbnail(row);
    int red = 0;
    for (int y = 72; y < 88; ++y) {
      for (int x = 72; x < 88; ++x) {
        const QRgb pixel = thumbnail.pixel(x, y);
        red += qRed(pixel) > 180 && qGreen(pixel) < 80;
      }
    }
    EXPECT_GT(red, 128);
    EXPECT_EQ(thumbnail.pixel(1, 1), qRgb(204, 204, 204));
    EXPECT_EQ(thumbnail.pixel(9, 1), qRgb(255, 255, 255));
    EXPECT_EQ(thumbnail.pixel(1, 9), qRgb(255, 255, 255));
  }
  EXPECT_FALSE(Get<QLabel>("LblNoSeal")->isVisibleTo(&dialog_));
  // A scan stating its resolution needs no diameter.
  EXPECT_FALSE(Get<QDoubleSpinBox>("DiameterEdit")->isVisibleTo(&dialog_));
  EXPECT_TRUE(Get<QPushButton>("BtnSavePng")->isEnabled());

  // The size on paper follows the seal chosen.
  const double truthWidthMm = twoSeals_->sealBox.width() * kMmPerInch / kScanDpi;
  const auto [width, height] = StatedSize(Get<QLabel>("LblSealSize"));
  EXPECT_NEAR(width / truthWidthMm, 1.0, 0.02);
  EXPECT_NEAR(height / width, 1.0, 0.02);
  list->setCurrentRow(1);
  EXPECT_NEAR(StatedSize(Get<QLabel>("LblSealSize")).first / truthWidthMm, 30.0 / 40.0, 0.02);
}

// Each move of the slider cuts the seals again, and the thumbnails show the new cut; the seal
// chosen stays chosen.
TEST_F(ExtractSealDialogTest, SliderCutsTheSealsAgainAtOnce) {
  Open(WriteScan(twoSeals_->scan, kScanDpi, "two.png"));
  auto* slider = Get<QSlider>("ThresholdSlider");
  EXPECT_EQ(Get<QLabel>("LblThreshold")->text(), QStringLiteral("0.12"));
  Get<QListWidget>("SealList")->setCurrentRow(1);
  slider->setValue(5);
  const long long looseCut = Inked(dialog_.Seals().at(1).picture);
  const QImage looseThumbnail = Thumbnail(1);
  slider->setValue(40);
  EXPECT_EQ(Get<QLabel>("LblThreshold")->text(), QStringLiteral("0.40"));
  ASSERT_EQ(dialog_.Seals().size(), 2u);
  EXPECT_LT(Inked(dialog_.Seals()[1].picture), looseCut);
  EXPECT_NE(Thumbnail(1), looseThumbnail);
  EXPECT_EQ(Get<QListWidget>("SealList")->currentRow(), 1);
  // The slider cannot leave the range the extraction takes.
  slider->setValue(slider->maximum());
  EXPECT_EQ(Get<QLabel>("LblThreshold")->text(), QStringLiteral("0.90"));
  slider->setValue(slider->minimum());
  EXPECT_EQ(Get<QLabel>("LblThreshold")->text(), QStringLiteral("0.02"));
}

// A page holding a red and a blue seal: each ink chosen gives its own seal.
TEST_F(ExtractSealDialogTest, TakesTheInkChosen) {
  const SyntheticScan truth = MakeScan(
      {1400, 800},
      {PressedSeal{{}, {100, 150}}, PressedSeal{{"Blue=True", "SpinEdit4=30"}, {800, 100}}});
  Open(WriteScan(truth.scan, kScanDpi, "two-inks.png"));
  auto* ink = Get<QComboBox>("InkColor");
  const struct {
    int index;
    const char* caption;
    int left;  // where the seal was pressed on the page
  } kCases[] = {{1, "印章 1（红）", 100}, {2, "印章 1（蓝）", 800}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    ink->setCurrentIndex(c.index);
    auto* list = Get<QListWidget>("SealList");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8(c.caption));
    EXPECT_NEAR(dialog_.Seals()[0].place.left(), c.left, 40);
  }
}

// "保存为 PNG…" writes the chosen seal byte for byte as the command writes it at the same
// threshold: its pixels, and a pHYs from the scan's resolution or from the diameter typed.
TEST_F(ExtractSealDialogTest, SavesTheChosenSealAsTheCommandWritesIt) {
  const struct {
    const char* name;
    int scanDpi;        // what the scan's file states
    double diameterMm;  // typed into the dialog, 0 for nothing
    int row;
    int slider;
    QStringList arguments;  // the command's for the same seal
  } kCases[] = {
      {"from the scan's resolution", kScanDpi, 0.0, 1, 20, {"--threshold", "0.2"}},
      {"from the diameter typed", kPhotoDpi, 42.0, 0, 12, {"--diameter-mm", "42"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const QString scan = WriteScan(twoSeals_->scan, c.scanDpi, "scan.png");
    Open(scan);
    Get<QSlider>("ThresholdSlider")->setValue(c.slider);
    Get<QListWidget>("SealList")->setCurrentRow(c.row);
    if (c.diameterMm > 0) Get<QDoubleSpinBox>("DiameterEdit")->setValue(c.diameterMm);
    const QString saved = dir_.filePath(QStringLiteral("saved.png"));
    dialogs_.answers.push_back(saved);
    Get<QPushButton>("BtnSavePng")->click();
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    const app::FileDialogRequest& request = dialogs_.requests.back();
    EXPECT_EQ(request.initialName, QStringLiteral("scan-印章%1.png").arg(c.row + 1));
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("png"));
    EXPECT_TRUE(request.confirmOverwrite);

    const QByteArray bytes = FileBytes(saved);
    EXPECT_EQ(bytes, CommandSeal(scan, c.row + 1, c.arguments));
    QImage png;
    ASSERT_TRUE(png.loadFromData(bytes, "PNG"));
    EXPECT_EQ(png.convertToFormat(QImage::Format_ARGB32),
              dialog_.Seals().at(std::size_t(c.row)).picture);
    // The seal at its true size on paper: the truth's for the scan's resolution, the diameter
    // typed across its longer side.
    const double dpi = png.dotsPerMeterX() * kMmPerInch / 1000.0;
    const QRect ink = dialog_.Seals()[std::size_t(c.row)].inkBox;
    const double widthMm = ink.width() * kMmPerInch / dpi;
    if (c.diameterMm > 0) {
      EXPECT_NEAR(std::max(ink.width(), ink.height()) * kMmPerInch / dpi, c.diameterMm, 0.2);
    } else {
      EXPECT_NEAR(dpi, kScanDpi, 0.5);
      EXPECT_NEAR(widthMm, StatedSize(Get<QLabel>("LblSealSize")).first, 0.1);
    }
  }
}

// A file that cannot be written is reported by name, as every save of the window reports it, and
// nothing is left where it was to go.
TEST_F(ExtractSealDialogTest, ReportsASaveThatFails) {
  Open(WriteScan(twoSeals_->scan, kScanDpi, "two.png"));
  const QString saved = dir_.filePath(QStringLiteral("no-such-folder/seal.png"));
  dialogs_.answers.push_back(saved);
  Get<QPushButton>("BtnSavePng")->click();
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].contains(QStringLiteral("seal.png")))
      << dialogs_.messages[0].toStdString();
  EXPECT_FALSE(QFile::exists(saved));
  // A cancelled save dialog writes nothing and says nothing.
  dialogs_.messages.clear();
  Get<QPushButton>("BtnSavePng")->click();
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// A photo states no resolution: the dialog asks for the seal's diameter and saves nothing
// until it has one.
TEST_F(ExtractSealDialogTest, AsksForTheDiameterWhenThePictureStatesNoResolution) {
  Open(WriteScan(twoSeals_->scan, kPhotoDpi, "photo.png"));
  auto* diameter = Get<QDoubleSpinBox>("DiameterEdit");
  auto* save = Get<QPushButton>("BtnSavePng");
  EXPECT_TRUE(diameter->isVisibleTo(&dialog_));
  EXPECT_FALSE(save->isEnabled());
  EXPECT_TRUE(Get<QLabel>("LblSealSize")->text().contains(QStringLiteral("直径")));
  diameter->setValue(42.0);
  EXPECT_TRUE(save->isEnabled());
  const auto [width, height] = StatedSize(Get<QLabel>("LblSealSize"));
  EXPECT_DOUBLE_EQ(std::max(width, height), 42.0);
  // Another picture starts without the last one's diameter.
  Open(WriteScan(twoSeals_->scan, kPhotoDpi, "another.png"));
  EXPECT_FALSE(save->isEnabled());
}

TEST_F(ExtractSealDialogTest, SaysSoOfAPictureWithoutASeal) {
  Open(WriteScan(printOnly_->scan, kScanDpi, "print.png"));
  EXPECT_EQ(Get<QListWidget>("SealList")->count(), 0);
  auto* noSeal = Get<QLabel>("LblNoSeal");
  EXPECT_TRUE(noSeal->isVisibleTo(&dialog_));
  EXPECT_TRUE(noSeal->text().contains(QStringLiteral("没有找到印章")))
      << noSeal->text().toStdString();
  EXPECT_FALSE(Get<QPushButton>("BtnSavePng")->isEnabled());
  // A picture with seals clears the message.
  Open(WriteScan(twoSeals_->scan, kScanDpi, "two.png"));
  EXPECT_FALSE(noSeal->isVisibleTo(&dialog_));
}

// A picture that cannot be read is reported by name in Chinese, and the seals of the last picture
// stay shown.
TEST_F(ExtractSealDialogTest, ReportsAPictureItCannotReadAndKeepsTheLastOne) {
  Open(WriteScan(twoSeals_->scan, kScanDpi, "two.png"));
  const QByteArray png = FileBytes(dir_.filePath(QStringLiteral("two.png")));
  const struct {
    const char* name;
    QByteArray bytes;
  } kCases[] = {
      {"cut.png", png.left(png.size() / 2)},
      {"header-only.png", png.left(40)},
      {"text.jpg", "甲方乙方"},
      {"empty.png", ""},
      {"picture.gif", QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.filePath(QString::fromUtf8(c.name));
    WriteBytes(path, c.bytes);
    dialogs_.messages.clear();
    dialogs_.answers.push_back(path);
    EXPECT_FALSE(dialog_.ChoosePicture());
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages[0].contains(QString::fromUtf8(c.name)))
        << dialogs_.messages[0].toStdString();
    EXPECT_TRUE(dialogs_.messages[0].startsWith(QStringLiteral("无法读取")))
        << dialogs_.messages[0].toStdString();
    EXPECT_EQ(dialog_.Seals().size(), 2u);
    EXPECT_EQ(Get<QLabel>("LblPicture")->text(), QStringLiteral("two.png"));
  }
  // A cancelled file dialog changes nothing either, and says nothing.
  dialogs_.messages.clear();
  EXPECT_FALSE(dialog_.ChoosePicture());
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_EQ(dialog_.Seals().size(), 2u);
}

// The round tab's "提取印章": in the import row's free end, overlapping nothing, left enabled by
// an import (it draws nothing of the seal), and opening the dialog on the picture chosen.
class ExtractSealButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { window_.show(); }
  QPushButton* Button() {
    return qobject_cast<QPushButton*>(window_.RoundTab().Control(QStringLiteral("BtnExtract")));
  }

  testing::ScriptedDialogs dialogs_;
  TFrmCorvelin window_{&dialogs_};
  QTemporaryDir dir_;
};

TEST_F(ExtractSealButtonTest, SitsInFreeRoomOfTheRoundTab) {
  QPushButton* button = Button();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("提取印章"));
  EXPECT_FALSE(button->toolTip().isEmpty());
  RoundSealTab& tab = window_.RoundTab();
  EXPECT_TRUE(tab.rect().contains(button->geometry()));
  for (QWidget* other : tab.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other == button || other->isWindow()) continue;
    EXPECT_FALSE(other->geometry().intersects(button->geometry()))
        << other->objectName().toStdString();
  }
  // "更多设置…" is to have the row's free place left of "保存签章".
  EXPECT_FALSE(button->geometry().intersects(QRect(400, 391, 75, 25)));

  // An imported picture disables the seal's design, not this.
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QString path = dir_.filePath(QStringLiteral("picture.png"));
  WriteBytes(path, Png(picture, 0));
  dialogs_.answers.push_back(path);
  qobject_cast<QPushButton*>(tab.Control(QStringLiteral("TntButton3")))->click();
  ASSERT_TRUE(tab.FPictureImported());
  EXPECT_TRUE(button->isEnabled());
}

TEST_F(ExtractSealButtonTest, OpensTheDialogOnThePictureChosen) {
  // Cancelling the picture's dialog opens nothing.
  Button()->click();
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_TRUE(dialogs_.requests[0].caption.contains(QStringLiteral("提取印章")));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  const SyntheticScan scan = MakeScan({900, 800}, {PressedSeal{{}, {150, 120}}});
  const QString path = dir_.filePath(QStringLiteral("scan.png"));
  WriteBytes(path, Png(scan.scan, kScanDpi));
  dialogs_.answers.push_back(path);
  std::size_t shown = 0;
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<ExtractSealDialog*>(QApplication::activeModalWidget());
    opened = dialog != nullptr;
    if (dialog == nullptr) return;
    shown = dialog->Seals().size();
    dialog->reject();
  });
  Button()->click();
  EXPECT_TRUE(opened);
  EXPECT_EQ(shown, 1u);
}

}  // namespace
}  // namespace sealmaker::app
