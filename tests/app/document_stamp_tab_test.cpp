// The tab "文档盖章": open a document, drag the seal on a page, save the stamped document.
#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/document_stamp_tab.h"
#include "app/main_window.h"
#include "scripted_dialogs.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::app {
namespace {

constexpr double kDpi = 150;
constexpr double kPixelsPerMm = kDpi / 25.4;

// The red ink's bounding box on page `index` of `path`, in millimetres on the page as shown.
QRectF InkBoxMm(const QString& path, int index) {
  const auto document = Poppler::Document::load(path);
  if (!document) return {};
  document->setRenderHint(Poppler::Document::Antialiasing);
  const QImage page =
      document->page(index)->renderToImage(kDpi, kDpi).convertToFormat(QImage::Format_RGB32);
  QRect box;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      if (qRed(p) - std::max(qGreen(p), qBlue(p)) > 80) box |= QRect(x, y, 1, 1);
    }
  }
  if (box.isEmpty()) return {};
  return QRectF(box.x() / kPixelsPerMm, box.y() / kPixelsPerMm, box.width() / kPixelsPerMm,
                box.height() / kPixelsPerMm);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DocumentTab : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.show();
    window_.Tabs()->setCurrentIndex(2);
    tab_ = window_.findChild<DocumentStampTab*>();
    ASSERT_NE(tab_, nullptr);
  }
  template <typename T>
  T* Find(const char* name) {
    return window_.findChild<T*>(QString::fromLatin1(name));
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return Path(name);
  }
  void Open(const QString& path) {
    dialogs_.answers = {path};
    Find<QPushButton>("BtnOpenPdf")->click();
  }
  void Save(const QString& path) {
    dialogs_.answers = {path};
    Find<QPushButton>("BtnSavePdf")->click();
  }

  testing::ScriptedDialogs dialogs_;
  TFrmCorvelin window_{&dialogs_};
  DocumentStampTab* tab_ = nullptr;
  QTemporaryDir dir_;
};

TEST_F(DocumentTab, SealDraggedOnAPageIsStampedThere) {
  const std::vector<testing::TextPage> pages = {
      testing::Page(testing::kA4Points, 0, testing::ContractLines(20)),
      testing::Page(testing::kA4Points, 90, testing::ContractLines(20)),
      testing::Page(testing::kLetterPoints, 0, testing::ContractLines(20))};
  const QString input = Write(QStringLiteral("contract.pdf"), testing::TextPdf(pages));
  const QByteArray before = ReadFile(input);
  Open(input);
  ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  EXPECT_EQ(Find<QLabel>("LblPage")->text(), QStringLiteral("第 1 / 3 页"));
  EXPECT_FALSE(Find<QPushButton>("BtnPreviousPage")->isEnabled());
  Find<QPushButton>("BtnNextPage")->click();  // the landscape page, 297 x 210 mm as shown
  EXPECT_EQ(tab_->PageIndex(), 1);
  EXPECT_NEAR(Find<QDoubleSpinBox>("SpinSealX")->maximum(), 297, 0.1);

  // Drag from the page's top-left quarter to a point 200 mm across and 150 mm down.
  QWidget* view = Find<QWidget>("PageView");
  const double perMm = 692.0 / 297;  // the page fits the view's width, less its margin
  const QPoint origin((view->width() - qRound(297 * perMm)) / 2,
                      (view->height() - qRound(210 * perMm)) / 2);
  QTest::mousePress(view, Qt::LeftButton, {}, origin + QPoint(50, 50));
  QTest::mouseMove(view, origin + QPoint(qRound(200 * perMm), qRound(150 * perMm)));
  QTest::mouseRelease(view, Qt::LeftButton, {},
                      origin + QPoint(qRound(200 * perMm), qRound(150 * perMm)));
  const QPointF centre = tab_->SealCentreMm();
  EXPECT_NEAR(centre.x(), 200, 1.0);
  EXPECT_NEAR(centre.y(), 150, 1.0);

  Save(Path(QStringLiteral("stamped.pdf")));
  ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  EXPECT_EQ(dialogs_.requests.back().initialName, QStringLiteral("contract-盖章.pdf"));
  const QRectF ink = InkBoxMm(Path(QStringLiteral("stamped.pdf")), 1);
  // The round tab's seal, 40 mm wide, where the spin boxes say.
  EXPECT_NEAR(ink.center().x(), centre.x(), 0.5);
  EXPECT_NEAR(ink.center().y(), centre.y(), 0.5);
  EXPECT_NEAR(ink.width(), 40, 0.3);
  EXPECT_TRUE(InkBoxMm(Path(QStringLiteral("stamped.pdf")), 0).isEmpty());
  EXPECT_EQ(ReadFile(input), before);
}

TEST_F(DocumentTab, CrossPageSealOverTheChosenRange) {
  const std::vector<testing::TextPage> pages(
      4, testing::Page(testing::kA4Points, 0, testing::ContractLines(10)));
  Open(Write(QStringLiteral("in.pdf"), testing::TextPdf(pages)));
  Find<QCheckBox>("CbPageSeal")->setChecked(false);
  Find<QCheckBox>("CbCrossPage")->setChecked(true);
  Find<QSpinBox>("SpinCrossFirst")->setValue(2);
  Find<QSpinBox>("SpinCrossLast")->setValue(4);
  Find<QDoubleSpinBox>("SpinCrossY")->setValue(100);
  Save(Path(QStringLiteral("out.pdf")));
  ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  EXPECT_TRUE(InkBoxMm(Path(QStringLiteral("out.pdf")), 0).isEmpty());
  for (int i = 1; i < 4; ++i) {
    const QRectF ink = InkBoxMm(Path(QStringLiteral("out.pdf")), i);
    ASSERT_FALSE(ink.isEmpty()) << i;
    EXPECT_NEAR(ink.right(), 210, 0.5) << i;
    EXPECT_NEAR(ink.width(), 40.0 / 3, 0.5) << i;
  }
}

TEST_F(DocumentTab, SignedDocumentNeedsConsentAndSquareSealCanBeTaken) {
  testing::PdfBuilder parts;
  const int field = parts.Add("<< /FT /Sig /T (Signature1) /V << /Type /Sig /Contents <00> >> >>");
  Open(
      Write(QStringLiteral("signed.pdf"),
            testing::TextPdf({testing::Page(testing::kA4Points, 0, {})}, parts,
                             "/AcroForm << /Fields [" + testing::PdfBuilder::Ref(field) + "] >>")));
  Find<QRadioButton>("RbSquareSeal")->setChecked(true);
  EXPECT_NEAR(tab_->Seal().drawing.sizeMm.width(), 87 * 25.4 / 96, 0.01);  // the square picture

  Save(Path(QStringLiteral("out.pdf")));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].contains(QStringLiteral("数字签名")))
      << dialogs_.messages[0].toStdString();
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.pdf"))));

  Find<QCheckBox>("CbAllowUnsigning")->setChecked(true);
  Save(Path(QStringLiteral("out.pdf")));
  EXPECT_EQ(dialogs_.messages.size(), 1);
  EXPECT_FALSE(InkBoxMm(Path(QStringLiteral("out.pdf")), 0).isEmpty());
}

TEST_F(DocumentTab, DocumentThatCannotBeReadIsRefusedWithAMessage) {
  Open(Write(QStringLiteral("broken.pdf"), "%PDF-1.4\nnot really\n"));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(tab_->PageCount(), 0);
  EXPECT_FALSE(Find<QPushButton>("BtnSavePdf")->isEnabled());
}

}  // namespace
}  // namespace sealmaker::app
