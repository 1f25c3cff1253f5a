// SPDX-License-Identifier: GPL-3.0-or-later
// The tab "文档盖章": open a document, drag the seal on a page, save the stamped document.
#include <gtest/gtest.h>

#include <poppler-qt6.h>
#include <unistd.h>

#include <QCheckBox>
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
#include "sign/test_pki.h"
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
  QTest::keyClicks(x, QStringLiteral("12,5"));
  QTest::keyClick(x, Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(x->value(), 12.5);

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
  window_.resize(window_.width() - 100, window_.height() - 50);
  EXPECT_EQ(View()->width(), viewWidth - 100);
  window_.Tabs()->setCurrentIndex(0);
  EXPECT_EQ(window_.size(), TFrmCorvelin::kRoundClientSize);
  EXPECT_EQ(window_.minimumSize(), window_.maximumSize());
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
  Save(Path(QStringLiteral("wrong.pdf")));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].startsWith(QStringLiteral("无法签章")))
      << dialogs_.messages[0].toStdString();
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

TEST_F(DocumentTab, SignedDocumentNeedsConsentAndSquareSealCanBeTaken) {
  Open(Write(QStringLiteral("signed.pdf"), SignedPdf()));
  // Said when the document is opened, not only when it is saved.
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].contains(QStringLiteral("数字签名")))
      << dialogs_.messages[0].toStdString();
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
