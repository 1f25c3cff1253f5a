// SPDX-License-Identifier: GPL-3.0-or-later
// The tab "文档盖章": open a document, drag the seal on a page, save the stamped document.
#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <poppler-qt6.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <functional>

#include "app/main_window.h"
#include "app/stamp_page_view.h"
#include "pdf/document_stamp_tab.h"
#include "scripted_dialogs.h"
#include "sign/pkcs11_certificates.h"
#include "sign/softhsm_token.h"
#include "sign/test_pki.h"
#include "support/pdf_fixtures.h"
#include "support/written_pdf.h"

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

// Waits for `done` while the window handles its events. The limit only ends a test that has
// already failed: pages are drawn by another process, as fast as the machine allows.
bool Eventually(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, 60'000);
}

// The share of dark pixels in `picture`: some for a page of text, none for a blank one.
bool HasInk(const QImage& picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* row = grey.constScanLine(y);
    if (std::any_of(row, row + grey.width(), [](uchar p) { return p < 128; })) return true;
  }
  return false;
}

// A page that takes Poppler hours to draw, in 2 KB: forms nested seven deep, each drawing the next
// ten times, the innermost filling the page, a million fills in all. Poppler asks its abort
// callback only between the page's own operators, not inside the forms they draw.
testing::TextPage SlowPage(testing::PdfBuilder& parts) {
  constexpr int kDepth = 7;
  const int outermost = parts.Reserve();
  int form = outermost;
  for (int depth = 1; depth <= kDepth; ++depth) {
    const QByteArray box = "/Type /XObject /Subtype /Form /BBox [0 0 595 842]";
    if (depth == kDepth) {
      parts.Set(form, testing::PdfBuilder::Stream("0 0 m 595 842 l 595 0 l f", box));
      break;
    }
    const int inner = parts.Reserve();
    parts.Set(form, testing::PdfBuilder::Stream(QByteArray("/F Do ").repeated(10),
                                                box + " /Resources << /XObject << /F " +
                                                    testing::PdfBuilder::Ref(inner) + " >> >>"));
    form = inner;
  }
  testing::TextPage page = testing::Page(testing::kA4Points, 0, {QStringLiteral("Slow")});
  page.drawing = "/F Do\n";
  page.xObjects = "/F " + testing::PdfBuilder::Ref(outermost);
  return page;
}

const QString kDrawingPage2 = QStringLiteral("正在显示第 2 页…");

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
  // Opens `path` through "打开PDF…" and waits until its signatures are checked, as a user reads
  // the list once it has its lines.
  void Open(const QString& path) {
    dialogs_.answers = {path};
    Find<QPushButton>("BtnOpenPdf")->click();
    WaitForSignatures();
  }
  // Waits until the signatures' check that runs away from the window's thread is shown.
  void WaitForSignatures() {
    QSignalSpy checked(tab_, &DocumentStampTab::SignaturesChecked);
    if (tab_->CheckingSignatures()) checked.wait(60'000);
  }
  // A one-page contract signed through the tab, as the test PKI's signer, saved as `name`.
  void SignContract(const QString& name) {
    using sign::testing::Pki;
    Write(QStringLiteral("company.p12"),
          sign::testing::MakePkcs12(Pki().signer.key.get(), Pki().signer.certificate.get(),
                                    {Pki().ca.certificate.get()}));
    Open(
        Write(QStringLiteral("contract.pdf"),
              testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(5))})));
    Find<QGroupBox>("GbSign")->setChecked(true);
    dialogs_.answers = {Path(QStringLiteral("company.p12"))};
    Find<QPushButton>("BtnChooseCertificate")->click();
    Find<QLineEdit>("EdtCertificatePassword")
        ->setText(QString::fromLatin1(sign::testing::kTestPassword));
    Save(Path(name));
  }
  void Save(const QString& path) {
    dialogs_.answers = {path};
    Find<QPushButton>("BtnSavePdf")->click();
  }
  StampPageView* View() { return Find<StampPageView>("PageView"); }
  // A one-page document with a signature field that holds a (stand-in) signature.
  static QByteArray SignedPdf() {
    testing::PdfBuilder parts;
    const int field =
        parts.Add("<< /FT /Sig /T (Signature1) /V << /Type /Sig /Contents <00> >> >>");
    return testing::TextPdf({testing::Page(testing::kA4Points, 0, {})}, parts,
                            "/AcroForm << /Fields [" + testing::PdfBuilder::Ref(field) + "] >>");
  }
  // Whether the page shown is drawn, or given up with a message.
  bool DrawingEnded() { return !View()->Message().startsWith(QStringLiteral("正在显示")); }
  // Keys go to the window's shortcuts only while it is the active window.
  void Activate() {
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  // "定位" for `keyword`, waiting for the search that runs away from the window's thread.
  void Locate(const QString& keyword) {
    Find<QLineEdit>("EdtKeyword")->setText(keyword);
    QSignalSpy searched(tab_, &DocumentStampTab::KeywordSearched);
    Find<QPushButton>("BtnFindKeyword")->click();
    if (tab_->SearchingKeyword()) searched.wait(60'000);
  }
  // Where the red ink of the document saved as `name` has its centre on page `index`.
  QPointF SavedCentre(const QString& name, int index) {
    dialogs_.messages.clear();
    Save(Path(name));
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    return InkBoxMm(Path(name), index).center();
  }
  // A press at `from` and a drag through `to` in view pixels, let go there.
  void Drag(const QPoint& from, const QPoint& to) {
    QTest::mousePress(View(), Qt::LeftButton, {}, from);
    constexpr int kSteps = 5;
    for (int i = 1; i <= kSteps; ++i)
      QTest::mouseMove(View(), from + (to - from) * i / kSteps);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, to);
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
  // The seal stays on page 1 until it is placed on this one.
  EXPECT_EQ(tab_->SealPage(), 0);
  EXPECT_NEAR(Find<QDoubleSpinBox>("SpinSealX")->maximum(), 210, 0.1);

  // Drag from the page's top-left quarter to a point 200 mm across and 150 mm down.
  QWidget* view = Find<QWidget>("PageView");
  const double perMm = View()->PixelsPerMm();
  const QPoint origin = View()->PageRect().topLeft().toPoint();
  QTest::mousePress(view, Qt::LeftButton, {}, origin + QPoint(50, 50));
  QTest::mouseMove(view, origin + QPoint(qRound(200 * perMm), qRound(150 * perMm)));
  QTest::mouseRelease(view, Qt::LeftButton, {},
                      origin + QPoint(qRound(200 * perMm), qRound(150 * perMm)));
  const QPointF centre = tab_->SealCentreMm();
  EXPECT_NEAR(centre.x(), 200, 1.0);
  EXPECT_NEAR(centre.y(), 150, 1.0);
  EXPECT_EQ(tab_->SealPage(), 1);
  EXPECT_EQ(Find<QSpinBox>("SpinSealPage")->value(), 2);
  EXPECT_NEAR(Find<QDoubleSpinBox>("SpinSealX")->maximum(), 297, 0.1);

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

// The seal belongs to the page it was placed on: paging on shows it nowhere else, and it is
// stamped there. The page field moves it too.
TEST_F(DocumentTab, ThePageSealStaysOnItsPage) {
  const std::vector<testing::TextPage> pages(
      4, testing::Page(testing::kA4Points, 0, testing::ContractLines(10)));
  Open(Write(QStringLiteral("four.pdf"), testing::TextPdf(pages)));
  for (int i = 0; i < 3; ++i)
    Find<QPushButton>("BtnNextPage")->click();
  EXPECT_FALSE(View()->SealCentre().has_value());  // still on page 1
  // Pressed on page 4: the seal is there now.
  QTest::mouseClick(
      View(), Qt::LeftButton, {},
      (View()->PageRect().topLeft() + QPointF(100, 120) * View()->PixelsPerMm()).toPoint());
  EXPECT_EQ(tab_->SealPage(), 3);
  EXPECT_TRUE(View()->SealCentre().has_value());
  Find<QPushButton>("BtnPreviousPage")->click();
  EXPECT_FALSE(View()->SealCentre().has_value());
  Save(Path(QStringLiteral("on-four.pdf")));
  ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(InkBoxMm(Path(QStringLiteral("on-four.pdf")), i).isEmpty(), i != 3) << i;
  }
  // The page field takes it to page 2, which is shown with it.
  Find<QSpinBox>("SpinSealPage")->setValue(2);
  EXPECT_EQ(tab_->SealPage(), 1);
  EXPECT_EQ(tab_->PageIndex(), 1);
  EXPECT_TRUE(View()->SealCentre().has_value());
  Save(Path(QStringLiteral("on-two.pdf")));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(InkBoxMm(Path(QStringLiteral("on-two.pdf")), i).isEmpty(), i != 1) << i;
  }
}

// The tab's checks come when the user acts, before a file name is asked for, in Chinese.
TEST_F(DocumentTab, CrossPageChecksComeBeforeTheFileDialog) {
  const std::vector<testing::TextPage> pages(
      100, testing::Page(testing::kA4Points, 0, testing::ContractLines(1)));
  Open(Write(QStringLiteral("hundred.pdf"), testing::TextPdf(pages)));
  Find<QCheckBox>("CbCrossPage")->setChecked(true);
  struct Case {
    int first;
    int last;
    const char* message;
  };
  const Case cases[] = {
      {4, 2, "骑缝章的页码范围倒了：从第 4 页到第 2 页"},
      {3, 3, "骑缝章要跨两页或更多页"},
      {1, 100, "骑缝章分到 100 页，每页只有 0.40 毫米宽，窄于 2 毫米"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Find<QSpinBox>("SpinCrossFirst")->setValue(c.first);
    Find<QSpinBox>("SpinCrossLast")->setValue(c.last);
    dialogs_.messages.clear();
    dialogs_.requests.clear();
    Save(Path(QStringLiteral("out.pdf")));
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages[0].startsWith(QString::fromUtf8(c.message)))
        << dialogs_.messages[0].toStdString();
    EXPECT_TRUE(dialogs_.requests.empty());
  }
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.pdf"))));
}

// Consent to unsigning is given for one document, a comma is a decimal separator in the
// millimetre boxes, the stamped document is offered next to the one opened and the footer says
// where it went, and closing asks before an unsaved seal is given up.
TEST_F(DocumentTab, DailyUseOfTheTab) {
  Open(Write(QStringLiteral("signed.pdf"), SignedPdf()));
  Find<QCheckBox>("CbAllowUnsigning")->setChecked(true);
  const QString plain = Write(QStringLiteral("plain.pdf"),
                              testing::TextPdf({testing::Page(testing::kA4Points, 0, {})}));
  Open(plain);
  EXPECT_FALSE(Find<QCheckBox>("CbAllowUnsigning")->isChecked());

  auto* x = Find<QDoubleSpinBox>("SpinSealX");
  x->selectAll();
  // Far enough from the edge for the 40 mm seal to stay on the page.
  QTest::keyClicks(x, QStringLiteral("32,5"));
  QTest::keyClick(x, Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(x->value(), 32.5);

  dialogs_.messages.clear();
  EXPECT_FALSE(window_.close());  // 否: the window stays
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(dialogs_.questions[0].contains(QStringLiteral("还没有保存")));

  Save(Path(QStringLiteral("plain-stamped.pdf")));
  ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  EXPECT_EQ(dialogs_.requests.back().initialFolder, QFileInfo(plain).absolutePath());
  EXPECT_EQ(window_.findChild<QLabel*>(QStringLiteral("LblSaved"))->toolTip(),
            QStringLiteral("已保存：") + Path(QStringLiteral("plain-stamped.pdf")));
  EXPECT_TRUE(window_.close());  // saved: no question
  EXPECT_EQ(dialogs_.questions.size(), 1);
}

// The window grows for the tab within the screen and can be resized, the page view taking the
// room; the seal tabs get their own fixed sizes back.
TEST_F(DocumentTab, TheWindowFitsTheScreenAndTheViewTakesTheRoom) {
  const QSize available = window_.screen()->availableGeometry().size();
  EXPECT_LE(window_.width(), available.width());
  EXPECT_LE(window_.height(), available.height());
  EXPECT_NE(window_.minimumSize(), window_.maximumSize());
  const int viewWidth = View()->width();
  window_.resize(window_.width() - 60, window_.height() - 50);
  EXPECT_EQ(View()->width(), viewWidth - 60);
  window_.Tabs()->setCurrentIndex(0);
  EXPECT_EQ(window_.size(), TFrmCorvelin::kRoundClientSize);
  EXPECT_EQ(window_.minimumSize(), window_.maximumSize());
  // Back on the document tab, the window takes the size the user gave it there.
  window_.Tabs()->setCurrentIndex(2);
  EXPECT_EQ(View()->width(), viewWidth - 60);
}

// 签章: the chosen certificate and the typed password sign the saved document, which pdfsig
// finds valid; opened again, the tab lists its signature as intact. A wrong password is said and
// nothing is written.
TEST_F(DocumentTab, SigningWithTheSealAsItsAppearance) {
  using sign::testing::Pki;
  Write(QStringLiteral("company.p12"),
        sign::testing::MakePkcs12(Pki().signer.key.get(), Pki().signer.certificate.get(),
                                  {Pki().ca.certificate.get()}));
  Open(Write(QStringLiteral("contract.pdf"),
             testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(5))})));
  EXPECT_FALSE(Find<QPushButton>("BtnChooseCertificate")->isEnabled());  // until 签章 is ticked
  Find<QGroupBox>("GbSign")->setChecked(true);
  dialogs_.answers = {Path(QStringLiteral("company.p12"))};
  Find<QPushButton>("BtnChooseCertificate")->click();
  EXPECT_EQ(Find<QLabel>("LblCertificate")->text(), QStringLiteral("company.p12"));
  auto* password = Find<QLineEdit>("EdtCertificatePassword");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);

  password->setText(QStringLiteral("not the password"));
  dialogs_.requests.clear();
  Save(Path(QStringLiteral("wrong.pdf")));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  // Said before the user is asked where the signed document goes.
  EXPECT_TRUE(dialogs_.messages[0].startsWith(
      QStringLiteral("无法签章：证书文件“%1”的密码错误").arg(Path(QStringLiteral("company.p12")))))
      << dialogs_.messages[0].toStdString();
  EXPECT_TRUE(dialogs_.requests.empty());
  EXPECT_FALSE(dialogs_.messages[0].contains(QStringLiteral("not the password")));
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("wrong.pdf"))));

  password->setText(QString::fromLatin1(sign::testing::kTestPassword));
  Find<QLineEdit>("EdtSignReason")->setText(QStringLiteral("合同盖章"));
  Save(Path(QStringLiteral("signed.pdf")));
  ASSERT_EQ(dialogs_.messages.size(), 1) << dialogs_.messages.join('\n').toStdString();
  QProcess pdfsig;
  pdfsig.start(QStringLiteral("pdfsig"), {Path(QStringLiteral("signed.pdf"))});
  pdfsig.waitForFinished(60'000);
  const QString report = QString::fromUtf8(pdfsig.readAllStandardOutput());
  EXPECT_TRUE(report.contains("Signature is Valid")) << report.toStdString();

  Open(Path(QStringLiteral("signed.pdf")));
  auto* list = Find<QListWidget>("LstSignatures");
  ASSERT_EQ(list->count(), 1);
  EXPECT_TRUE(list->item(0)->text().endsWith(QStringLiteral("：完整")))
      << list->item(0)->text().toStdString();
}

// Signing with a USB key: the token's certificates listed (all it shows before a login, those
// with a key after one), the one chosen signs with the PIN typed; a wrong PIN or module is said
// in Chinese, shows no PIN and writes nothing.
TEST_F(DocumentTab, SigningWithAUsbKey) {
  using sign::testing::Pki;
  static const sign::testing::TestIdentity colleague = sign::testing::MakeIdentity(
      {QStringLiteral("Colleague"), QStringLiteral("甲公司")}, &Pki().ca);
  sign::testing::SoftHsm hsm;
  hsm.AddToken(QStringLiteral("Company UKey"));
  hsm.Put("Company UKey", Pki().signer.key.get(), Pki().signer.certificate.get(), "\x01", "signer");
  hsm.Put("Company UKey", nullptr, colleague.certificate.get(), "\x02", "colleague");
  const sign::testing::SoftHsmInThisProcess inThisProcess(hsm);

  Open(Write(QStringLiteral("contract.pdf"),
             testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(5))})));
  Find<QGroupBox>("GbSign")->setChecked(true);
  Find<QRadioButton>("RbUsbKey")->click();
  EXPECT_FALSE(Find<QPushButton>("BtnChooseCertificate")->isVisible());
  auto* module = Find<QLineEdit>("EdtPkcs11Module");
  ASSERT_TRUE(module->isVisible());
  EXPECT_EQ(module->text(), sign::SystemPkcs11Module());  // the p11-kit proxy, when installed
  auto* certificates = Find<QComboBox>("CmbTokenCertificate");
  auto* pin = Find<QLineEdit>("EdtCertificatePassword");
  auto* read = Find<QPushButton>("BtnReadTokenCertificates");

  // Nothing chosen yet: said before the file dialog.
  Save(Path(QStringLiteral("signed.pdf")));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].contains(QStringLiteral("读取 USB Key 中的证书")));
  dialogs_.messages.clear();

  const struct {
    const char* name;
    QString module;
    QString pin;
    QString message;
  } refusals[] = {
      {"no such module",
       QStringLiteral("/nonexistent/pkcs11.so"),
       {},
       QStringLiteral("无法读取 USB Key 中的证书：PKCS#11 模块“/nonexistent/pkcs11.so”不存在")},
      {"a wrong PIN", sign::testing::SoftHsmModule(), QStringLiteral("wrong test-only PIN 0000"),
       QStringLiteral("无法读取 USB Key 中的证书：USB Key“Company UKey”的 PIN 码错误")},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.name);
    module->setText(c.module);
    pin->setText(c.pin);
    read->click();
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages[0].startsWith(c.message)) << dialogs_.messages[0].toStdString();
    EXPECT_FALSE(dialogs_.messages[0].contains(QStringLiteral("test-only PIN")));
    EXPECT_EQ(certificates->count(), 0);
    dialogs_.messages.clear();
  }

  // SoftHSM shows its certificates without a login, not its keys: both are listed.
  pin->clear();
  read->click();
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  EXPECT_EQ(certificates->count(), 2);
  // After a login, the colleague's certificate, whose key is not on the token, is not.
  pin->setText(QString::fromLatin1(sign::testing::kTestPin));
  read->click();
  ASSERT_EQ(certificates->count(), 1);
  EXPECT_TRUE(certificates->itemText(0).contains(QStringLiteral("张三")));
  EXPECT_TRUE(certificates->itemText(0).endsWith(QStringLiteral("Company UKey")));

  pin->setText(QStringLiteral("wrong test-only PIN 0000"));
  Save(Path(QStringLiteral("wrong.pdf")));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].startsWith(
      QStringLiteral("无法签章：USB Key“Company UKey”的 PIN 码错误")))
      << dialogs_.messages[0].toStdString();
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("wrong.pdf"))));
  dialogs_.messages.clear();

  pin->setText(QString::fromLatin1(sign::testing::kTestPin));
  Save(Path(QStringLiteral("signed.pdf")));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  EXPECT_FALSE(ReadFile(Path(QStringLiteral("signed.pdf"))).contains(sign::testing::kTestPin));
  QProcess pdfsig;
  pdfsig.start(QStringLiteral("pdfsig"), {Path(QStringLiteral("signed.pdf"))});
  pdfsig.waitForFinished(60'000);
  const QString report = QString::fromUtf8(pdfsig.readAllStandardOutput());
  EXPECT_TRUE(report.contains("Signature is Valid")) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("张三"))) << report.toStdString();
}

// A seal stamped on a signed document changes the page the signature signed: opened again, the
// list says the signature no longer holds, and what changed after it.
TEST_F(DocumentTab, ChangesAfterASignatureAreNamedInTheList) {
  SignContract(QStringLiteral("signed.pdf"));
  Open(Path(QStringLiteral("signed.pdf")));
  Find<QGroupBox>("GbSign")->setChecked(false);
  Find<QCheckBox>("CbAllowUnsigning")->setChecked(true);
  Save(Path(QStringLiteral("stamped.pdf")));
  dialogs_.messages.clear();
  Open(Path(QStringLiteral("stamped.pdf")));
  auto* list = Find<QListWidget>("LstSignatures");
  QStringList lines;
  for (int i = 0; i < list->count(); ++i)
    lines << list->item(i)->text();
  ASSERT_GE(lines.size(), 2) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("：签名后文档有改动，签名不再有效")))
      << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("  第 3 次修订（未签名）：更改了第 1 页的内容")))
      << lines.join('\n').toStdString();

  // Signing it again is asked about first, naming what changed; 否 writes nothing.
  Find<QGroupBox>("GbSign")->setChecked(true);
  dialogs_.questions.clear();
  Save(Path(QStringLiteral("cosigned.pdf")));
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(dialogs_.questions[0].startsWith(QStringLiteral("文档中已有的签名不再成立")));
  EXPECT_TRUE(
      dialogs_.questions[0].contains(QStringLiteral("第 3 次修订（未签名）：更改了第 1 页的内容")))
      << dialogs_.questions[0].toStdString();
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("cosigned.pdf"))));
}

// Honest use: a second company signs what the first signed, through the tab; opened again, the
// list says the first holds with only a signature after it, and the second holds.
TEST_F(DocumentTab, ASecondCompanysSignatureKeepsTheFirstHolding) {
  SignContract(QStringLiteral("signed.pdf"));
  Open(Path(QStringLiteral("signed.pdf")));
  Find<QGroupBox>("GbSign")->setChecked(true);
  Find<QDoubleSpinBox>("SpinSealX")->setValue(60);
  dialogs_.messages.clear();
  dialogs_.questions.clear();
  Save(Path(QStringLiteral("cosigned.pdf")));
  EXPECT_TRUE(dialogs_.questions.isEmpty()) << dialogs_.questions.join('\n').toStdString();
  Open(Path(QStringLiteral("cosigned.pdf")));
  auto* list = Find<QListWidget>("LstSignatures");
  QStringList lines;
  for (int i = 0; i < list->count(); ++i)
    lines << list->item(i)->text();
  ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("：完整，之后只加了签名")))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("：完整"))) << lines[1].toStdString();
}

// "信任证书…": the signer must chain to a trusted certificate, or the list says it does not; the
// certificates are kept for the next run, and "清除" trusts none again.
TEST_F(DocumentTab, TrustedCertificatesAreCheckedAndKeptBetweenRuns) {
  using sign::testing::Pki;
  SignContract(QStringLiteral("signed.pdf"));
  ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  Find<QPushButton>("BtnClearTrusted")->click();
  Open(Path(QStringLiteral("signed.pdf")));
  dialogs_.messages.clear();  // that stamping would break its signature
  auto* trust = Find<QLabel>("LblTrust");
  auto* list = Find<QListWidget>("LstSignatures");
  EXPECT_EQ(trust->text(), QStringLiteral("未检查证书信任：没有受信任的证书"));
  ASSERT_EQ(list->count(), 1);
  EXPECT_TRUE(list->item(0)->text().endsWith(QStringLiteral("：完整")));

  const sign::testing::TestIdentity stranger =
      sign::testing::MakeIdentity({.commonName = QStringLiteral("Another CA"),
                                   .keyUsage = "critical,keyCertSign",
                                   .authority = true});
  const struct {
    const char* name;
    X509* certificate;
    const char* shown;
  } kCases[] = {
      {"another authority", stranger.certificate.get(), "：完整，但证书不链接到受信任的证书"},
      {"the signer's authority", Pki().ca.certificate.get(), "：完整"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Find<QPushButton>("BtnClearTrusted")->click();
    dialogs_.answers = {
        Write(QStringLiteral("trusted.pem"), sign::testing::CertificatePem(c.certificate))};
    Find<QPushButton>("BtnAddTrusted")->click();
    EXPECT_EQ(trust->text(), QStringLiteral("签名者须链接到 1 个受信任的证书"));
    // Checked again away from the window's thread; until then the list says so.
    ASSERT_TRUE(tab_->CheckingSignatures());
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("正在检查签名…"));
    WaitForSignatures();
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().endsWith(QString::fromUtf8(c.shown)))
        << list->item(0)->text().toStdString();
  }
  // The next run trusts what this one trusted.
  testing::ScriptedDialogs dialogs;
  TFrmCorvelin window(&dialogs);
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LblTrust"))->text(),
            QStringLiteral("签名者须链接到 1 个受信任的证书"));
  Find<QPushButton>("BtnClearTrusted")->click();
  TFrmCorvelin cleared(&dialogs);
  EXPECT_EQ(cleared.findChild<QLabel*>(QStringLiteral("LblTrust"))->text(),
            QStringLiteral("未检查证书信任：没有受信任的证书"));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

// The tab words a document's and a signature's errors in Chinese from their codes and values, the
// English text the command line prints after them as the detail.
TEST_F(DocumentTab, ErrorsOfTheDocumentAndOfSigningAreWordedInChinese) {
  const QString notPdf = Write(QStringLiteral("letter.pdf"), "hello, world\n");
  Open(notPdf);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(
      dialogs_.messages[0],
      QStringLiteral("无法打开此文档来盖章：这不是可读的PDF文档。\n\n（详细信息：letter.pdf is "
                     "not a readable PDF: it does not start with a PDF header）"));

  dialogs_.messages.clear();
  Open(Write(QStringLiteral("contract.pdf"),
             testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(5))})));
  const QString certificate = Write(QStringLiteral("company.p12"), "not a certificate");
  Find<QGroupBox>("GbSign")->setChecked(true);
  dialogs_.answers = {certificate};
  Find<QPushButton>("BtnChooseCertificate")->click();
  Save(Path(QStringLiteral("signed.pdf")));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(
      dialogs_.messages[0],
      QStringLiteral("无法签章：“%1”不是 PKCS#12 证书文件（.p12、.pfx）。\n\n（详细信息：\"%1\" "
                     "is not a PKCS#12 file (.p12, .pfx).）")
          .arg(certificate));
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("signed.pdf"))));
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

// The seal's ink: multiplied with the page unless 墨迹透出文字 is unticked, at the opacity asked;
// a PDF/A-1 document keeps it painted over and says so.
TEST_F(DocumentTab, TheSealsInkIsMultipliedUnlessAskedNotTo) {
  const QString contract =
      Write(QStringLiteral("contract.pdf"),
            testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(5))}));
  const auto saved = [this](const QString& name) { return ReadFile(Path(name)); };
  Open(contract);
  Save(Path(QStringLiteral("multiply.pdf")));
  EXPECT_TRUE(saved(QStringLiteral("multiply.pdf")).contains("/BM /Multiply"));
  Find<QSpinBox>("SpinInkOpacity")->setValue(60);
  Save(Path(QStringLiteral("light.pdf")));
  EXPECT_TRUE(saved(QStringLiteral("light.pdf")).contains("/ca 0.6"));
  Find<QSpinBox>("SpinInkOpacity")->setValue(100);
  Find<QCheckBox>("CbInkMultiply")->setChecked(false);
  Save(Path(QStringLiteral("normal.pdf")));
  EXPECT_FALSE(saved(QStringLiteral("normal.pdf")).contains("/BM"));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();

  Find<QCheckBox>("CbInkMultiply")->setChecked(true);
  const QByteArray xmp =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
      "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
      "xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/' pdfaid:part='1' "
      "pdfaid:conformance='B'/></rdf:RDF></x:xmpmeta>";
  testing::PdfBuilder parts;
  parts.Add(testing::PdfBuilder::Stream(xmp, "/Type /Metadata /Subtype /XML"));
  Open(Write(QStringLiteral("archive.pdf"),
             testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(5))},
                              parts, "/Metadata 1 0 R")));
  Save(Path(QStringLiteral("archived.pdf")));
  EXPECT_FALSE(saved(QStringLiteral("archived.pdf")).contains("/BM"));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].startsWith(QStringLiteral("此文档是 PDF/A-1 格式")));
}

TEST_F(DocumentTab, SignedDocumentNeedsConsentAndSquareSealCanBeTaken) {
  Open(Write(QStringLiteral("signed.pdf"), SignedPdf()));
  // Said when the document is opened, not only when it is saved.
  // It says what keeps the signatures (signing again) and what gives them up (a seal in the page).
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].contains(QStringLiteral("会保留已有的签名")))
      << dialogs_.messages[0].toStdString();
  EXPECT_TRUE(dialogs_.messages[0].contains(QStringLiteral("允许使数字签名失效")));
  Find<QRadioButton>("RbSquareSeal")->setChecked(true);
  EXPECT_NEAR(tab_->Seal().drawing.sizeMm.width(), 87 * 25.4 / 96, 0.01);  // the square picture

  // Saving without consent is refused before a name is asked for.
  dialogs_.requests.clear();
  Save(Path(QStringLiteral("out.pdf")));
  ASSERT_EQ(dialogs_.messages.size(), 2);
  EXPECT_TRUE(dialogs_.messages[1].contains(QStringLiteral("允许使数字签名失效")))
      << dialogs_.messages[1].toStdString();
  EXPECT_TRUE(dialogs_.requests.empty());
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.pdf"))));

  Find<QCheckBox>("CbAllowUnsigning")->setChecked(true);
  Save(Path(QStringLiteral("out.pdf")));
  EXPECT_EQ(dialogs_.messages.size(), 2);
  EXPECT_FALSE(InkBoxMm(Path(QStringLiteral("out.pdf")), 0).isEmpty());
}

TEST_F(DocumentTab, DocumentThatCannotBeReadIsRefusedWithAMessage) {
  Open(Write(QStringLiteral("broken.pdf"), "%PDF-1.4\nnot really\n"));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(tab_->PageCount(), 0);
  EXPECT_FALSE(Find<QPushButton>("BtnSavePdf")->isEnabled());
}

TEST_F(DocumentTab, SlowPageIsGivenUpWhileTheSealIsPlacedAndStamped) {
  testing::PdfBuilder parts;
  const testing::TextPage slow = SlowPage(parts);
  tab_->SetPreviewTimeLimit(std::chrono::seconds(1));
  Open(Write(QStringLiteral("slow.pdf"),
             testing::TextPdf(
                 {testing::Page(testing::kA4Points, 0, testing::ContractLines(5)), slow}, parts)));
  ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();

  Find<QPushButton>("BtnNextPage")->click();
  // Paging is done before the page is drawn: its place is shown at once and takes the seal.
  EXPECT_EQ(tab_->PageIndex(), 1);
  EXPECT_EQ(View()->Message(), kDrawingPage2);
  const QPoint target = View()->ViewPoint(QPointF(50, 60)).toPoint();
  QTest::mousePress(View(), Qt::LeftButton, {}, target);
  QTest::mouseRelease(View(), Qt::LeftButton, {}, target);
  EXPECT_NEAR(tab_->SealCentreMm().x(), 50, 0.5);
  EXPECT_NEAR(tab_->SealCentreMm().y(), 60, 0.5);

  ASSERT_TRUE(Eventually([this] { return DrawingEnded(); }));
  EXPECT_EQ(View()->Message(), QStringLiteral("此页绘制超时，无法预览，仍可盖章。"));
  EXPECT_TRUE(View()->Picture().isNull());
  Save(Path(QStringLiteral("out.pdf")));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("out.pdf"))));
}

// Documents that once kept Poppler busy for minutes or gigabytes, which the stamper takes: the
// preview says in Chinese why it shows no page, or shows the page without what it would cost.
TEST_F(DocumentTab, CostlyPagesAreRefusedWithTheirReasonOrDrawnWithoutTheCostlyPart) {
  struct Case {
    const char* file;
    const char* message;  // null: the page is drawn
  };
  const Case cases[] = {
      // qpdf's own test file with a field shared by two parents.
      {"preview-timeout-form-field-loop.pdf", "文档的表单域结构循环引用，不予预览，仍可盖章。"},
      // FreeText annotations without an appearance of their own: drawn without them.
      {"preview-timeout-freetext.pdf", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QFile source(QStringLiteral(SEALMAKER_FUZZ_REGRESSIONS "/pdf/") + QString::fromLatin1(c.file));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    dialogs_.messages.clear();
    Open(Write(QString::fromLatin1(c.file), source.readAll()));
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    ASSERT_TRUE(Eventually([this] { return DrawingEnded(); }));
    if (c.message == nullptr) {
      EXPECT_EQ(View()->Message(), QString());
      EXPECT_FALSE(View()->Picture().isNull());
    } else {
      EXPECT_EQ(View()->Message(), QString::fromUtf8(c.message));
      EXPECT_TRUE(View()->Picture().isNull());
    }
  }
}

TEST_F(DocumentTab, PagingOnStopsTheSlowPageAndDrawsTheNext) {
  testing::PdfBuilder parts;
  const testing::TextPage slow = SlowPage(parts);
  // Far longer than the next page needs: here only paging on may end the slow page.
  tab_->SetPreviewTimeLimit(std::chrono::minutes(5));
  Open(Write(QStringLiteral("slow.pdf"),
             testing::TextPdf(
                 {slow, testing::Page(testing::kA4Points, 0, testing::ContractLines(5))}, parts)));
  Find<QPushButton>("BtnNextPage")->click();
  ASSERT_TRUE(Eventually([this] { return DrawingEnded(); }));
  EXPECT_EQ(View()->Message(), QString());
  EXPECT_EQ(View()->Picture().size(), View()->PictureSize());
  EXPECT_TRUE(HasInk(View()->Picture()));
  // The slow page's drawer was killed, not left to run on.
  EXPECT_TRUE(Eventually([this] { return tab_->findChildren<QProcess*>().isEmpty(); }));
}

// A document that needs its password to be opened is asked for it, hidden, again after a wrong
// one; its page is drawn, and the stamped copy opens with the same password and holds the seal.
TEST_F(DocumentTab, AnEncryptedDocumentIsOpenedWithThePasswordAsked) {
  const QByteArray plain =
      testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(30))});
  QPDF document;
  document.processMemoryFile("plain.pdf", plain.constData(),
                             static_cast<std::size_t>(plain.size()));
  QPDFWriter writer(document);
  writer.setOutputMemory();
  writer.setR6EncryptionParameters("user secret", "owner", true, true, true, true, true, true,
                                   qpdf_r3p_full, true);
  writer.write();
  const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  const QString locked = Write(QStringLiteral("locked.pdf"),
                               QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                                          static_cast<qsizetype>(buffer->getSize())));

  dialogs_.passwords = {std::nullopt};  // cancelled: nothing opened, nothing said
  Open(locked);
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  EXPECT_NE(Find<QLabel>("LblDocument")->text(), QStringLiteral("locked.pdf"));

  dialogs_.passwordQuestions.clear();
  dialogs_.passwords = {QStringLiteral("not it"), QStringLiteral("user secret")};
  Open(locked);
  ASSERT_EQ(dialogs_.passwordQuestions.size(), 2);
  EXPECT_TRUE(dialogs_.passwordQuestions[0].startsWith(QStringLiteral("文档“locked.pdf”已加密")));
  EXPECT_TRUE(dialogs_.passwordQuestions[1].startsWith(QStringLiteral("密码错误")));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  EXPECT_EQ(Find<QLabel>("LblDocument")->text(), QStringLiteral("locked.pdf"));
  ASSERT_TRUE(Eventually([this] { return DrawingEnded(); }));
  EXPECT_TRUE(HasInk(View()->Picture()));

  Save(Path(QStringLiteral("stamped.pdf")));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  QPDF stamped;
  stamped.processFile(Path(QStringLiteral("stamped.pdf")).toStdString().c_str(), "user secret");
  EXPECT_TRUE(stamped.isEncrypted());
  bool sealed = false;
  for (QPDFObjectHandle& object : stamped.getAllObjects()) {
    if (object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Form")) {
      sealed = true;
    }
  }
  EXPECT_TRUE(sealed);
}

TEST_F(DocumentTab, PageOfTinyUserUnitIsDrawnToFitTheView) {
  // 595 x 842 units of 1/7200 inch: a page 2.1 mm wide, which Poppler draws as if the units were
  // points. Sized by its millimetres, its picture would have 10,000 times the view's pixels.
  testing::TextPage tiny = testing::Page(testing::kA4Points, 0, testing::ContractLines(40));
  tiny.userUnit = 0.01;
  Open(Write(QStringLiteral("tiny.pdf"), testing::TextPdf({tiny})));
  ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  ASSERT_TRUE(Eventually([this] { return DrawingEnded(); }));
  EXPECT_EQ(View()->Picture().size(), View()->PictureSize());
  EXPECT_TRUE(HasInk(View()->Picture()));
  EXPECT_NEAR(View()->PageRect().height(),
              std::min(View()->height() - 2.0 * StampPageView::kMargin,
                       (View()->width() - 2.0 * StampPageView::kMargin) * 842 / 595),
              0.5);
}

TEST_F(DocumentTab, DocumentThatCannotBeShownCanStillBeStamped) {
  // The catalog written into the trailer rather than referred to: qpdf reads it, Poppler cannot.
  testing::PdfBuilder parts;
  parts.Add("<< /Type /Pages /Kids [2 0 R] /Count 1 >>");
  parts.Add("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 595 842] >>");
  parts.Add("<< /Type /Catalog /Pages 1 0 R >>");
  QByteArray pdf = parts.Build(3);
  pdf.replace("/Root 3 0 R", "/Root << /Type /Catalog /Pages 1 0 R >>");
  Open(Write(QStringLiteral("direct-root.pdf"), pdf));
  ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  ASSERT_TRUE(Eventually([this] { return DrawingEnded(); }));
  EXPECT_EQ(View()->Message(), QStringLiteral("无法打开此文档来显示页面，仍可盖章。"));

  Save(Path(QStringLiteral("out.pdf")));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  // Poppler cannot open the stamped document either: its page is seen to draw the seal.
  EXPECT_TRUE(ReadFile(Path(QStringLiteral("out.pdf"))).contains("/Seal1"));
}

TEST_F(DocumentTab, DocumentThatCannotBeStampedLeavesTheTabAsItWas) {
  const std::vector<testing::TextPage> pages(
      2, testing::Page(testing::kA4Points, 0, testing::ContractLines(5)));
  const QByteArray good = testing::TextPdf(pages);
  Open(Write(QStringLiteral("good.pdf"), good));
  ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();

  // One page listed 100,001 times: a page more than a document may have, in 800 KB.
  testing::PdfBuilder many;
  many.Add("<< /Type /Pages /Kids [" + QByteArray("2 0 R ").repeated(100'001) +
           "] /Count 100001 >>");
  many.Add("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 595 842] >>");
  many.Add("<< /Type /Catalog /Pages 1 0 R >>");
  const struct {
    const char* name;
    QByteArray bytes;
  } refused[] = {
      {"many-pages.pdf", many.Build(3)},
      {"truncated.pdf", good.left(good.size() / 2)},
  };
  for (const auto& c : refused) {
    const qsizetype before = dialogs_.messages.size();
    Open(Write(QString::fromLatin1(c.name), c.bytes));
    ASSERT_EQ(dialogs_.messages.size(), before + 1) << c.name;
    EXPECT_TRUE(dialogs_.messages.back().startsWith(QStringLiteral("无法打开此文档来盖章：")))
        << dialogs_.messages.back().toStdString();
    EXPECT_EQ(tab_->PageCount(), 2) << c.name;
    EXPECT_EQ(Find<QLabel>("LblDocument")->text(), QStringLiteral("good.pdf")) << c.name;
    EXPECT_EQ(Find<QLabel>("LblPage")->text(), QStringLiteral("第 1 / 2 页")) << c.name;
  }
  const qsizetype before = dialogs_.messages.size();
  Save(Path(QStringLiteral("out.pdf")));
  EXPECT_EQ(dialogs_.messages.size(), before);
  EXPECT_FALSE(InkBoxMm(Path(QStringLiteral("out.pdf")), 0).isEmpty());
}

TEST_F(DocumentTab, OutputThatIsTheInputThroughAHardLinkIsRefused) {
  const QString input =
      Write(QStringLiteral("in.pdf"), testing::TextPdf({testing::Page(testing::kA4Points, 0, {})}));
  const QByteArray before = ReadFile(input);
  const QString link = Path(QStringLiteral("link.pdf"));
  ASSERT_EQ(::link(QFile::encodeName(input).constData(), QFile::encodeName(link).constData()), 0);
  Open(input);
  Save(link);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0], QStringLiteral("盖章不会改动原文档，请另选一个文件名。"));
  EXPECT_EQ(ReadFile(input), before);
  EXPECT_EQ(ReadFile(link), before);
}

TEST_F(DocumentTab, DocumentChangedSinceOpeningIsNotStamped) {
  const QByteArray pdf = testing::TextPdf({testing::Page(testing::kA4Points, 0, {})});
  const struct {
    const char* change;
    std::function<void(const QString&)> apply;
  } changes[] = {
      {"grown",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write("% a revision appended\n");
       }},
      {"touched",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                      QFileDevice::FileModificationTime));
       }},
  };
  for (const auto& c : changes) {
    dialogs_.messages.clear();
    const QString input = Write(QString::fromLatin1(c.change) + QStringLiteral(".pdf"), pdf);
    Open(input);
    c.apply(input);
    const QString output = Path(QString::fromLatin1(c.change) + QStringLiteral("-out.pdf"));
    Save(output);
    ASSERT_EQ(dialogs_.messages.size(), 1) << c.change;
    EXPECT_TRUE(dialogs_.messages[0].contains(QStringLiteral("请重新打开")))
        << dialogs_.messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(output)) << c.change;
    // Opened again, it is the document the user sees, and is stamped.
    Open(input);
    Save(output);
    EXPECT_EQ(dialogs_.messages.size(), 1) << c.change;
    EXPECT_TRUE(QFile::exists(output)) << c.change;
  }
}

// A contract of three pages set in a CJK font with a text layer: the first party seals on page
// 1, page 2 is the terms, and two parties seal on page 3.
testing::WrittenPdf ThreePartyContract() {
  testing::WrittenPage first;
  first.runs = {{QStringLiteral("甲方（盖章）："), {30, 200}}};
  testing::WrittenPage terms;
  terms.runs = {{QStringLiteral("第二条 付款方式"), {30, 40}}};
  testing::WrittenPage last;
  last.runs = {{QStringLiteral("乙方（盖章）："), {40, 100}},
               {QStringLiteral("丙方（盖章）："), {120, 250}}};
  return testing::WrittenPdf({first, terms, last});
}

// "定位" puts the seal on the centre of the first place of the keyword (half-width brackets find
// full-width ones) without holding up the window; "下一个" and "上一个" step through the others,
// across pages, showing each page; the saved document has the seal where the words are.
TEST_F(DocumentTab, TheKeywordBoxPutsTheSealOnEachPlaceFound) {
  const testing::WrittenPdf contract = ThreePartyContract();
  Open(Write(QStringLiteral("contract.pdf"), contract.Bytes()));
  auto* label = Find<QLabel>("LblKeywordPlace");
  auto* previous = Find<QPushButton>("BtnPreviousKeyword");
  auto* next = Find<QPushButton>("BtnNextKeyword");
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_FALSE(next->isEnabled());

  Find<QLineEdit>("EdtKeyword")->setText(QStringLiteral("(盖章)"));
  QSignalSpy searched(tab_, &DocumentStampTab::KeywordSearched);
  Find<QPushButton>("BtnFindKeyword")->click();
  // The click returns before the pages are read.
  ASSERT_TRUE(tab_->SearchingKeyword());
  EXPECT_EQ(label->text(), QStringLiteral("正在查找…"));
  ASSERT_TRUE(searched.wait(60'000));
  ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();

  // "（盖章）" is characters 2 to 5 of each run.
  const struct {
    QPushButton* pressed;  // nothing: "定位" itself
    const char* label;
    int page;
    QRectF words;
  } steps[] = {
      {nullptr, "第 1 / 3 处", 0, contract.BoxMm(0, 0, 2, 4)},
      {next, "第 2 / 3 处", 2, contract.BoxMm(2, 0, 2, 4)},
      {next, "第 3 / 3 处", 2, contract.BoxMm(2, 1, 2, 4)},
      {previous, "第 2 / 3 处", 2, contract.BoxMm(2, 0, 2, 4)},
  };
  int saved = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.label);
    if (step.pressed != nullptr) step.pressed->click();
    EXPECT_EQ(label->text(), QString::fromUtf8(step.label));
    EXPECT_EQ(tab_->SealPage(), step.page);
    EXPECT_EQ(tab_->PageIndex(), step.page);
    EXPECT_EQ(previous->isEnabled(), QString::fromUtf8(step.label) != u"第 1 / 3 处");
    EXPECT_EQ(next->isEnabled(), QString::fromUtf8(step.label) != u"第 3 / 3 处");
    const QString name = QStringLiteral("stamped-%1.pdf").arg(++saved);
    const QPointF centre = SavedCentre(name, step.page);
    EXPECT_NEAR(centre.x(), step.words.center().x(), 0.5);
    EXPECT_NEAR(centre.y(), step.words.center().y(), 0.5);
    for (int other = 0; other < 3; ++other)
      EXPECT_EQ(InkBoxMm(Path(name), other).isEmpty(), other != step.page) << other;
  }

  // Typing another keyword forgets the places of this one.
  auto* keyword = Find<QLineEdit>("EdtKeyword");
  keyword->setFocus();
  QTest::keyClicks(keyword, QStringLiteral("x"));
  EXPECT_EQ(label->text(), QString());
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_FALSE(next->isEnabled());
}

// A keyword found nowhere says so, and why when the document has no text to search; the seal
// stays where it was.
TEST_F(DocumentTab, AKeywordFoundNowhereLeavesTheSeal) {
  testing::WrittenPage scan;
  scan.scanned = true;
  const struct {
    const char* name;
    QByteArray document;
    QString keyword;
    QString label;
  } cases[] = {
      {"not in the contract", ThreePartyContract().Bytes(), QStringLiteral("丁方（盖章）"),
       QStringLiteral("未找到")},
      {"a scan", testing::WrittenPdf({scan}).Bytes(), QStringLiteral("（盖章）"),
       QStringLiteral("未找到：文档没有文字（扫描件？）")},
      {"nothing to look for", ThreePartyContract().Bytes(), QStringLiteral("  "),
       QStringLiteral("请先输入关键字")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(Write(QStringLiteral("document.pdf"), c.document));
    const QPointF before = tab_->SealCentreMm();
    Locate(c.keyword);
    EXPECT_EQ(Find<QLabel>("LblKeywordPlace")->text(), c.label);
    EXPECT_EQ(tab_->SealCentreMm(), before);
    EXPECT_EQ(tab_->SealPage(), 0);
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  }
}

// A click or a drag that starts on the grey beside the page, above it or below it leaves the seal
// where it was: the saved document has it there, not on the page's edge.
TEST_F(DocumentTab, ClicksBesideThePageMoveNothing) {
  Open(Write(QStringLiteral("contract.pdf"),
             testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(20))})));
  const QPointF start = tab_->SealCentreMm();
  const QRectF page = View()->PageRect();
  const QPoint middle = page.center().toPoint();
  // The page keeps StampPageView::kMargin pixels of grey on every side, more on two.
  const struct {
    const char* name;
    QPoint at;
  } strays[] = {
      {"left of the page", QPoint(qFloor(page.left()) - 2, middle.y())},
      {"right of the page", QPoint(qCeil(page.right()) + 1, middle.y())},
      {"above the page", QPoint(middle.x(), qFloor(page.top()) - 2)},
      {"below the page", QPoint(middle.x(), qCeil(page.bottom()) + 1)},
  };
  for (const auto& stray : strays) {
    SCOPED_TRACE(stray.name);
    ASSERT_FALSE(page.contains(stray.at));
    ASSERT_TRUE(View()->rect().contains(stray.at));
    QTest::mouseClick(View(), Qt::LeftButton, {}, stray.at);
    EXPECT_EQ(tab_->SealCentreMm(), start);
    // A drag from there onto the page is no drag either.
    Drag(stray.at, middle);
    EXPECT_EQ(tab_->SealCentreMm(), start);
  }
  const QPointF saved = SavedCentre(QStringLiteral("stamped.pdf"), 0);
  EXPECT_NEAR(saved.x(), start.x(), 0.5);
  EXPECT_NEAR(saved.y(), start.y(), 0.5);
}

// A seal taken near its edge moves with the pointer by as much as the pointer moves, the point
// taken staying under it; a press on the page away from the seal puts its centre there.
TEST_F(DocumentTab, DraggingTheSealByItsEdgeKeepsTheGrabPointUnderThePointer) {
  Open(Write(QStringLiteral("contract.pdf"),
             testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(20))})));
  const QPointF start = tab_->SealCentreMm();
  // 17 mm right of the centre and 5 up: inside the 40 mm seal, near its edge.
  const QPoint grab = View()->ViewPoint(start + QPointF(17, -5)).toPoint();
  const QPoint to = View()->ViewPoint(start + QPointF(-60, -100)).toPoint();
  Drag(grab, to);
  const QPointF expected = start + QPointF(to - grab) / View()->PixelsPerMm();
  EXPECT_NEAR(tab_->SealCentreMm().x(), expected.x(), 0.06);
  EXPECT_NEAR(tab_->SealCentreMm().y(), expected.y(), 0.06);
  const QPointF saved = SavedCentre(QStringLiteral("dragged.pdf"), 0);
  EXPECT_NEAR(saved.x(), expected.x(), 0.5);
  EXPECT_NEAR(saved.y(), expected.y(), 0.5);

  // Away from the seal, the press is where the centre goes.
  const QPoint away = View()->ViewPoint(QPointF(150, 60)).toPoint();
  QTest::mouseClick(View(), Qt::LeftButton, {}, away);
  const QPointF pressed = (QPointF(away) - View()->PageRect().topLeft()) / View()->PixelsPerMm();
  EXPECT_NEAR(tab_->SealCentreMm().x(), pressed.x(), 0.06);
  EXPECT_NEAR(tab_->SealCentreMm().y(), pressed.y(), 0.06);
}

// With the page clicked, the arrow keys move the seal 0.5 mm, with Shift 5 mm, within the page;
// they do not move a seal on another page.
TEST_F(DocumentTab, ArrowKeysNudgeTheSeal) {
  const std::vector<testing::TextPage> pages(
      2, testing::Page(testing::kA4Points, 0, testing::ContractLines(20)));
  Open(Write(QStringLiteral("contract.pdf"), testing::TextPdf(pages)));
  Activate();
  const QPointF start = tab_->SealCentreMm();
  // A click on the seal takes hold of it without moving it, and gives the page the keys.
  QTest::mouseClick(View(), Qt::LeftButton, {}, View()->ViewPoint(start).toPoint());
  EXPECT_EQ(tab_->SealCentreMm(), start);
  EXPECT_TRUE(View()->hasFocus());
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QPointF by;
  } presses[] = {
      {Qt::Key_Right, {}, {0.5, 0}},
      {Qt::Key_Right, {}, {0.5, 0}},
      {Qt::Key_Right, {}, {0.5, 0}},
      {Qt::Key_Down, Qt::ShiftModifier, {0, 5}},
      {Qt::Key_Up, {}, {0, -0.5}},
      {Qt::Key_Left, Qt::ShiftModifier, {-5, 0}},
      {Qt::Key_Down, Qt::ShiftModifier, {0, 5}},
  };
  QPointF expected = start;
  for (const auto& press : presses) {
    QTest::keyClick(View(), press.key, press.modifiers);
    expected += press.by;
    EXPECT_NEAR(tab_->SealCentreMm().x(), expected.x(), 1e-9) << press.key;
    EXPECT_NEAR(tab_->SealCentreMm().y(), expected.y(), 1e-9) << press.key;
  }
  const QPointF saved = SavedCentre(QStringLiteral("nudged.pdf"), 0);
  EXPECT_NEAR(saved.x() - start.x(), -3.5, 0.3);
  EXPECT_NEAR(saved.y() - start.y(), 9.5, 0.3);

  // The keys stop at the page's edge: the centre never leaves it.
  for (int i = 0; i < 80; ++i)
    QTest::keyClick(View(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(tab_->SealCentreMm().y(), 297);

  Find<QPushButton>("BtnNextPage")->click();
  const QPointF onFirst = tab_->SealCentreMm();
  QTest::keyClick(View(), Qt::Key_Left);
  EXPECT_EQ(tab_->SealCentreMm(), onFirst);
  EXPECT_EQ(tab_->SealPage(), 0);
}

// Ctrl+Z takes back the seal's placements one by one (a drag is one, a value typed is one), back
// to its page, which is shown; Ctrl+Shift+Z does them again, until a new placement. The seal tabs'
// history is not touched, and Ctrl+Z in a text box of the tab is that box's own.
TEST_F(DocumentTab, CtrlZAndCtrlShiftZStepThroughThePlacements) {
  auto* title = Find<QLineEdit>("EdtSignTitle");
  ASSERT_NE(title, nullptr);
  title->setText(QStringLiteral("甲公司"));  // a step of the round tab's history
  const std::vector<testing::TextPage> pages(
      2, testing::Page(testing::kA4Points, 0, testing::ContractLines(20)));
  Open(Write(QStringLiteral("contract.pdf"), testing::TextPdf(pages)));
  Activate();
  const auto press = [this](const QKeySequence& keys) {
    View()->setFocus();
    QTest::keySequence(View(), keys);
  };
  struct Step {
    int page;
    QPointF centre;
  };
  std::vector<Step> made = {{tab_->SealPage(), tab_->SealCentreMm()}};
  const auto made_now = [&] { made.push_back({tab_->SealPage(), tab_->SealCentreMm()}); };

  QTest::mouseClick(View(), Qt::LeftButton, {}, View()->ViewPoint(QPointF(60, 80)).toPoint());
  made_now();
  Drag(View()->ViewPoint(QPointF(70, 85)).toPoint(),
       View()->ViewPoint(QPointF(120, 150)).toPoint());
  made_now();
  QTest::keyClick(View(), Qt::Key_Right, Qt::ShiftModifier);
  made_now();
  auto* y = Find<QDoubleSpinBox>("SpinSealY");
  y->setFocus();
  y->selectAll();
  QTest::keyClicks(y, QStringLiteral("200"));
  QTest::keyClick(y, Qt::Key_Return);
  made_now();
  ASSERT_DOUBLE_EQ(made.back().centre.y(), 200);
  Find<QPushButton>("BtnNextPage")->click();
  QTest::mouseClick(View(), Qt::LeftButton, {}, View()->ViewPoint(QPointF(100, 100)).toPoint());
  made_now();
  ASSERT_EQ(made.back().page, 1);

  for (std::size_t i = made.size() - 1; i-- > 0;) {
    SCOPED_TRACE(i);
    press(QKeySequence::Undo);
    EXPECT_EQ(tab_->SealPage(), made[i].page);
    EXPECT_EQ(tab_->PageIndex(), made[i].page);
    EXPECT_EQ(tab_->SealCentreMm(), made[i].centre);
  }
  press(QKeySequence::Undo);  // nothing before the first
  EXPECT_EQ(tab_->SealCentreMm(), made[0].centre);
  press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  EXPECT_EQ(tab_->SealCentreMm(), made[2].centre);  // the drag's end, not a point along it
  const QPointF saved = SavedCentre(QStringLiteral("redone.pdf"), 0);
  EXPECT_NEAR(saved.x(), made[2].centre.x(), 0.5);
  EXPECT_NEAR(saved.y(), made[2].centre.y(), 0.5);

  // A new placement drops what was taken back.
  QTest::mouseClick(View(), Qt::LeftButton, {}, View()->ViewPoint(QPointF(50, 50)).toPoint());
  const QPointF latest = tab_->SealCentreMm();
  press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  EXPECT_EQ(tab_->SealCentreMm(), latest);

  // In the keyword box, Ctrl+Z takes back its typing and leaves the seal.
  auto* keyword = Find<QLineEdit>("EdtKeyword");
  keyword->setFocus();
  QTest::keyClicks(keyword, QStringLiteral("abc"));
  QTest::keySequence(keyword, QKeySequence::Undo);
  EXPECT_EQ(keyword->text(), QString());
  EXPECT_EQ(tab_->SealCentreMm(), latest);
  EXPECT_EQ(title->text(), QStringLiteral("甲公司"));
}

// A page seal that would stand over the page's edge is refused before a name is asked for,
// naming its page; one flush with the edge is not, nor is the cross-page seal, which is meant to
// be cut.
TEST_F(DocumentTab, ASealCutByThePageEdgeIsRefusedBeforeSaving) {
  const std::vector<testing::TextPage> pages = {
      testing::Page(testing::kA4Points, 0, testing::ContractLines(20)),
      testing::Page(testing::kA4Points, 90, testing::ContractLines(20))};  // 297 x 210 mm shown
  Open(Write(QStringLiteral("contract.pdf"), testing::TextPdf(pages)));
  const QSizeF seal = tab_->Seal().drawing.sizeMm;
  // The centre nearest the corner that keeps the seal on the page, in the boxes' tenths.
  const QPointF flush(std::ceil(seal.width() * 5) / 10, std::ceil(seal.height() * 5) / 10);
  const struct {
    const char* name;
    int page;  // from 1
    QPointF centre;
    bool refused;
  } cases[] = {
      {"over the left edge", 1, {15, 150}, true},
      {"over the right edge", 1, {195, 150}, true},
      {"over the top", 1, {100, 19}, true},
      {"over the bottom", 1, {100, 280}, true},
      {"flush with the top-left corner", 1, flush, false},
      {"flush with the bottom-right corner", 1, QPointF(210, 297) - flush, false},
      {"below the turned page's bottom", 2, {100, 200}, true},
      {"on the turned page", 2, {100, 150}, false},
  };
  int saved = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Find<QSpinBox>("SpinSealPage")->setValue(c.page);
    Find<QDoubleSpinBox>("SpinSealX")->setValue(c.centre.x());
    Find<QDoubleSpinBox>("SpinSealY")->setValue(c.centre.y());
    dialogs_.messages.clear();
    dialogs_.requests.clear();
    const QString name = QStringLiteral("out-%1.pdf").arg(++saved);
    Save(Path(name));
    if (c.refused) {
      ASSERT_EQ(dialogs_.messages.size(), 1);
      EXPECT_EQ(dialogs_.messages[0],
                QStringLiteral("印章超出了第 %1 页的边缘，请把它移到页面内。").arg(c.page));
      EXPECT_TRUE(dialogs_.requests.empty());
      EXPECT_FALSE(QFile::exists(Path(name)));
    } else {
      EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
      EXPECT_FALSE(InkBoxMm(Path(name), c.page - 1).isEmpty());
    }
  }

  // The cross-page seal alone: the page seal's place, off the edge, does not count.
  Find<QSpinBox>("SpinSealPage")->setValue(1);
  Find<QDoubleSpinBox>("SpinSealX")->setValue(5);
  Find<QCheckBox>("CbPageSeal")->setChecked(false);
  Find<QCheckBox>("CbCrossPage")->setChecked(true);
  dialogs_.messages.clear();
  Save(Path(QStringLiteral("cross.pdf")));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  EXPECT_NEAR(InkBoxMm(Path(QStringLiteral("cross.pdf")), 0).right(), 210, 0.5);
}

TEST_F(DocumentTab, FlawsThatReadersOverlookShowInTheStatusLine) {
  QByteArray flawed = testing::TextPdf({testing::Page(testing::kA4Points, 0, {})});
  flawed.replace("trailer\n<< ", "trailer\n<< /ID 5 ");  // after the objects: no offset moves
  Open(Write(QStringLiteral("flawed.pdf"), flawed));
  ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
  EXPECT_TRUE(Find<QLabel>("LblStatus")->isVisible());
  EXPECT_TRUE(Find<QLabel>("LblStatus")->toolTip().contains(QStringLiteral("/ID")))
      << Find<QLabel>("LblStatus")->toolTip().toStdString();
  Open(Write(QStringLiteral("clean.pdf"),
             testing::TextPdf({testing::Page(testing::kA4Points, 0, {})})));
  EXPECT_FALSE(Find<QLabel>("LblStatus")->isVisible());
}

}  // namespace
}  // namespace sealmaker::app
