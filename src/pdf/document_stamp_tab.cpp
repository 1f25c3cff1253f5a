// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/document_stamp_tab.h"

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPromise>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QThreadPool>
#include <algorithm>
#include <utility>

#include "app/event_boundary.h"
#include "app/stamp_page_view.h"
#include "document/pdf_signatures.h"
#include "document/pdf_stamper.h"
#include "pdf/document_verdict.h"
#include "pdf/revision_change_wording.h"
#include "picture/file_io.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_library.h"
#include "sign/cms_signer.h"
#include "sign/pkcs11_certificates.h"
#include "sign/secret_text.h"
#include "sign/sign_error.h"
#include "sign/signature_verifier.h"
#include "sign/signing_identity.h"

namespace sealmaker::app {

namespace {

const QString kPdfFilter = QStringLiteral("PDF文档(*.pdf)|*.pdf");

QString PreviewFailureMessage(PreviewFailure failure) {
  switch (failure) {
    case PreviewFailure::kCannotOpen:
      return QStringLiteral("无法打开此文档来显示页面，仍可盖章。");
    case PreviewFailure::kTimedOut:
      return QStringLiteral("此页绘制超时，无法预览，仍可盖章。");
    case PreviewFailure::kCrossReferenceTooLarge:
      return QStringLiteral("文档列出的对象多于文件所能容纳的，不予预览。");
    case PreviewFailure::kFieldTreeLoops:
      return QStringLiteral("文档的表单域结构循环引用，不予预览，仍可盖章。");
    case PreviewFailure::kDocumentRefused:
      return QStringLiteral("文档已损坏或展开后太大，不予预览。");
    case PreviewFailure::kCannotDraw:
      break;
  }
  return QStringLiteral("此页无法显示，仍可盖章。");
}

// The strips of a cross-page seal narrower than this cannot be told apart on paper.
constexpr double kNarrowestStripMm = 2;

}  // namespace

StampSeal RoundStampSeal(const seal::RoundSealSettings& settings) {
  const seal::PatternLibrary& patterns = seal::PatternLibrary::Shared();
  return {document::RoundSealPdf(settings, patterns),
          seal::TransparentRoundSeal(settings, patterns)};
}

StampSeal SquareStampSeal(const seal::SquareSealComposer& composer) {
  return {document::SquareSealPdf(composer), seal::TransparentSquareSeal(composer)};
}

DocumentStampTab::DocumentStampTab(WindowDialogs& dialogs, SealSource roundSeal,
                                   SealSource squareSeal, QWidget* parent)
    : DocumentTab(parent),
      dialogs_(dialogs),
      roundSeal_(std::move(roundSeal)),
      squareSeal_(std::move(squareSeal)) {
  setObjectName(QStringLiteral("ts3"));
  preview_ = new PagePreview(this);
  CreateControls();
  Wire();
  UpdateView();
}

// A search still running stops at its next page rather than keep the program from ending.
DocumentStampTab::~DocumentStampTab() {
  if (keywordSearch_.isValid()) keywordSearch_.cancel();
  ForgetPassword(documentPassword_);
}

// Overwrites what `password` held before it is let go.
void DocumentStampTab::ForgetPassword(QByteArray& password) {
  password.fill('\0');
  password.clear();
}

void DocumentStampTab::Wire() {
  connect(previousButton_, &QPushButton::clicked, this,
          [this] { Guarded([this] { ShowPage(pageIndex_ - 1); }); });
  connect(nextButton_, &QPushButton::clicked, this,
          [this] { Guarded([this] { ShowPage(pageIndex_ + 1); }); });
  connect(roundButton_, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) Guarded([this] { TakeSeal(); });
  });
  connect(squareButton_, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) Guarded([this] { TakeSeal(); });
  });
  for (QDoubleSpinBox* edit : {xEdit_, yEdit_, crossYEdit_}) {
    connect(edit, &QDoubleSpinBox::valueChanged, this, [this] { Placed(); });
  }
  // A value typed in the seal's boxes is a placement to take back once it is entered (Enter, the
  // focus leaving), not at each keystroke: "147" would be three steps.
  for (QAbstractSpinBox* edit :
       std::initializer_list<QAbstractSpinBox*>{xEdit_, yEdit_, sealPageEdit_}) {
    connect(edit, &QAbstractSpinBox::editingFinished, this, [this] { RecordPlacement(); });
  }
  for (QSpinBox* edit : {crossFirstEdit_, crossLastEdit_}) {
    connect(edit, &QSpinBox::valueChanged, this, [this] { Placed(); });
  }
  for (QCheckBox* box : {pageSealBox_, crossBox_}) {
    connect(box, &QCheckBox::toggled, this, [this] { Placed(); });
  }
  connect(sealPageEdit_, &QSpinBox::valueChanged, this,
          [this](int page) { Guarded([this, page] { MoveSealToPage(page - 1); }); });
  // A press, drag or arrow key let go on the page is one placement.
  connect(view_, &StampPageView::Placed, this, [this] { RecordPlacement(); });
  // A resized view draws its page again at the new size, once the resizing settles.
  redrawTimer_.setSingleShot(true);
  redrawTimer_.setInterval(150);
  connect(view_, &StampPageView::Resized, this, [this] { redrawTimer_.start(); });
  connect(&redrawTimer_, &QTimer::timeout, this, [this] {
    if (openedStamper_)
      preview_->Draw(fileName_, pageIndex_, view_->PictureSize(), documentPassword_);
  });
  connect(saveButton_, &QPushButton::clicked, this,
          [this] { Guarded([this] { SaveDocument(); }); });
  connect(preview_, &PagePreview::Drawn, view_, &StampPageView::SetPicture);
  connect(preview_, &PagePreview::Failed, this, &DocumentStampTab::ShowPreviewFailure);
}

void DocumentStampTab::Guarded(const std::function<void()>& handler) {
  RunGuarded(dialogs_, handler);
}

void DocumentStampTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The seal tabs may have changed the seal while this tab was hidden.
  if (!event->spontaneous()) Guarded([this] { TakeSeal(); });
}

int DocumentStampTab::PageCount() const {
  return openedStamper_ ? openedStamper_->PageCount() : 0;
}

QPointF DocumentStampTab::SealCentreMm() const {
  return {xEdit_->value(), yEdit_->value()};
}

void DocumentStampTab::TakeSeal() {
  seal_ = roundButton_->isChecked() ? roundSeal_() : squareSeal_();
  UpdateView();
}

void DocumentStampTab::SetPreviewTimeLimit(std::chrono::milliseconds limit) {
  preview_->SetTimeLimit(limit);
}

std::optional<DocumentStampTab::FileVersion> DocumentStampTab::VersionOf(const QString& fileName) {
  struct stat state {};
  if (::stat(picture::NativeFileName(fileName).constData(), &state) != 0) return std::nullopt;
  return FileVersion{state.st_dev, state.st_ino, state.st_size,
                     std::int64_t{state.st_mtim.tv_sec} * 1'000'000'000 + state.st_mtim.tv_nsec};
}

void DocumentStampTab::OpenDocument() {
  FileDialogRequest request;
  request.caption = QStringLiteral("打开PDF文档");
  request.filter = kPdfFilter;
  if (const std::optional<QString> name = dialogs_.AskOpenFileName(request)) {
    OpenDocumentFile(*name);
  }
}

void DocumentStampTab::OpenDocumentFile(const QString& fileName) {
  // Taken before reading: a change while the document is read shows at saving.
  const std::optional<FileVersion> version = VersionOf(fileName);
  std::unique_ptr<document::PdfStamper> opened;
  QByteArray password;
  const QString shortName = QFileInfo(fileName).fileName();
  // A document that needs a password is asked for it, hidden, as often as the one typed does
  // not open it; cancelling leaves the tab as it was.
  std::optional<QString> question;
  bool read = false;
  for (;;) {
    bool needsPassword = false;
    read = RunGuarded(
        dialogs_,
        [&] {
          try {
            // Read for its pages whether signed or not; saving asks about the signature.
            opened = std::make_unique<document::PdfStamper>(document::DocumentFile{fileName},
                                                            shortName, true, password);
          } catch (const document::PasswordError& e) {
            needsPassword = true;
            question =
                e.ErrorCode() == document::DocumentErrorCode::kWrongPassword
                    ? QStringLiteral("密码错误。请重新输入打开文档“%1”的密码：").arg(shortName)
                    : QStringLiteral("文档“%1”已加密，请输入打开它的密码：").arg(shortName);
          }
        },
        QStringLiteral("无法打开此文档来盖章"));
    if (!needsPassword) break;
    ForgetPassword(password);
    std::optional<QString> typed = dialogs_.AskPassword(*question);
    if (!typed) return;
    password = typed->toUtf8();
    typed->fill(u'\0');
  }
  if (!read) {
    ForgetPassword(password);
    return;
  }
  ForgetPassword(documentPassword_);
  documentPassword_ = std::move(password);
  fileName_ = fileName;
  openedVersion_ = version;
  openedStamper_ = std::move(opened);
  fileLabel_->setText(QFileInfo(fileName_).fileName());
  const QStringList flaws = openedStamper_->Flaws();
  // One line, the flaws themselves under the pointer: the panel has no room for more.
  statusLabel_->setText(flaws.isEmpty() ? QString()
                                        : QStringLiteral("文档有可忽略的瑕疵（悬停查看）"));
  statusLabel_->setToolTip(QStringLiteral("阅读器通常忽略这些瑕疵，仍可盖章：\n") +
                           flaws.join(QLatin1Char('\n')));
  statusLabel_->setVisible(!flaws.isEmpty());

  const int count = openedStamper_->PageCount();
  const QSizeF first = openedStamper_->Frame(0).SizeMm();
  {
    const QSignalBlocker blockPage(sealPageEdit_);
    const QSignalBlocker blockFirst(crossFirstEdit_);
    const QSignalBlocker blockLast(crossLastEdit_);
    const QSignalBlocker blockHeight(crossYEdit_);
    for (QSpinBox* edit : {sealPageEdit_, crossFirstEdit_, crossLastEdit_})
      edit->setRange(1, count);
    sealPageEdit_->setValue(1);
    crossFirstEdit_->setValue(1);
    crossLastEdit_->setValue(count);
    crossYEdit_->setRange(0, first.height());
    crossYEdit_->setValue(first.height() / 2);
  }
  // Each document asks anew whether its signatures may be given up.
  unsignBox_->setChecked(false);
  ForgetKeyword();
  sealPage_ = 0;
  pageIndex_ = -1;
  ShowPage(0);
  // A company seal usually goes at the lower right, over the signature line.
  MoveSeal(QPointF(first.width() * 0.7, first.height() * 0.8));
  StartPlacements();
  unsaved_ = false;
  ShowSignatures();
  if (openedStamper_->CarriesSignature()) {
    dialogs_.ShowMessage(QStringLiteral(
        "此文档带有数字签名。勾选“签章”再签一次，会保留已有的签名；只有不签章、直接把印章盖在页面上"
        "才会使它们失效，那样须在保存前勾选“允许使数字签名失效”。"));
  }
}

void DocumentStampTab::ShowPage(int index) {
  if (!openedStamper_) return;
  index = std::clamp(index, 0, openedStamper_->PageCount() - 1);
  pageIndex_ = index;
  const QSizeF sizeMm = openedStamper_->Frame(index).SizeMm();
  view_->SetPage(sizeMm, QStringLiteral("正在显示第 %1 页…").arg(index + 1));
  preview_->Draw(fileName_, index, view_->PictureSize(), documentPassword_);
  UpdateView();
}

void DocumentStampTab::ShowPreviewFailure(PreviewFailure failure) {
  view_->SetMessage(PreviewFailureMessage(failure));
}

void DocumentStampTab::MoveSeal(const QPointF& centreMm) {
  const QSizeF sizeMm = openedStamper_->Frame(sealPage_).SizeMm();
  const QSignalBlocker blockPage(sealPageEdit_);
  const QSignalBlocker blockX(xEdit_);
  const QSignalBlocker blockY(yEdit_);
  sealPageEdit_->setValue(sealPage_ + 1);
  xEdit_->setRange(0, sizeMm.width());
  yEdit_->setRange(0, sizeMm.height());
  xEdit_->setValue(centreMm.x());
  yEdit_->setValue(centreMm.y());
  Placed();
}

void DocumentStampTab::PlaceSealOnShownPage(const QPointF& centreMm) {
  if (!openedStamper_) return;
  sealPage_ = pageIndex_;
  pageSealBox_->setChecked(true);
  MoveSeal(centreMm);
}

void DocumentStampTab::MoveSealToPage(int index) {
  if (!openedStamper_ || index == sealPage_) return;
  // The seal keeps its place as far as the other page reaches.
  const QSizeF sizeMm = openedStamper_->Frame(index).SizeMm();
  const QPointF centre(std::min(xEdit_->value(), sizeMm.width()),
                       std::min(yEdit_->value(), sizeMm.height()));
  sealPage_ = index;
  MoveSeal(centre);
  ShowPage(index);
}

void DocumentStampTab::Placed() {
  if (openedStamper_) unsaved_ = true;
  UpdateView();
}

void DocumentStampTab::UpdateView() {
  const int count = PageCount();
  pageLabel_->setText(count == 0 ? QString()
                                 : QStringLiteral("第 %1 / %2 页").arg(pageIndex_ + 1).arg(count));
  previousButton_->setEnabled(count > 0 && pageIndex_ > 0);
  nextButton_->setEnabled(pageIndex_ + 1 < count);
  saveButton_->setEnabled(count > 0);
  // The seal shows on its own page only.
  std::optional<QPointF> centre;
  if (pageSealBox_->isChecked() && sealPage_ == pageIndex_) centre = SealCentreMm();
  std::optional<CrossStrip> strip;
  const int first = crossFirstEdit_->value() - 1;
  const int last = crossLastEdit_->value() - 1;
  if (crossBox_->isChecked() && first <= pageIndex_ && pageIndex_ <= last) {
    strip = CrossStrip{pageIndex_ - first, last - first + 1};
  }
  view_->SetSeal(seal_.picture, seal_.drawing.sizeMm, centre, strip, crossYEdit_->value());
}

bool DocumentStampTab::WriteStampedDocument(
    const QString& output, std::optional<document::SignatureRequest> signature) const {
  // A signature keeps the earlier ones: it is added as an update, as a second signer's is.
  document::PdfStamper stamper(document::DocumentFile{fileName_}, QFileInfo(fileName_).fileName(),
                               unsignBox_->isChecked() || signature.has_value(), documentPassword_);
  if (signature) stamper.Sign(std::move(*signature));
  stamper.SetInk({inkMultiplyBox_->isChecked(), opacityEdit_->value()});
  if (pageSealBox_->isChecked()) stamper.PlaceSeal(seal_.drawing, sealPage_, SealCentreMm());
  if (crossBox_->isChecked()) {
    stamper.PlaceCrossPageSeal(seal_.drawing, crossFirstEdit_->value() - 1,
                               crossLastEdit_->value() - 1, crossYEdit_->value());
  }
  stamper.Write(output);
  return !stamper.Notes().isEmpty();
}

void DocumentStampTab::SaveDocument() {
  if (!openedStamper_) return;
  if (!pageSealBox_->isChecked() && !crossBox_->isChecked()) {
    dialogs_.ShowMessage(QStringLiteral("请勾选“盖在本页”或“加盖骑缝章”。"));
    return;
  }
  // A seal cut by the page's edge is printed cut: the cross-page seal alone is meant to be.
  for (const QString& problem : {PageEdgeProblem(), CrossPageProblem()}) {
    if (!problem.isEmpty()) {
      dialogs_.ShowMessage(problem);
      return;
    }
  }
  if (signBox_->isChecked() && fileSignerButton_->isChecked() && certificate_.isEmpty()) {
    dialogs_.ShowMessage(QStringLiteral("请先选择签章用的证书文件（.p12 或 .pfx）。"));
    return;
  }
  if (signBox_->isChecked() && tokenSignerButton_->isChecked() &&
      tokenCertificateBox_->currentIndex() < 0) {
    dialogs_.ShowMessage(QStringLiteral("请先读取 USB Key 中的证书，并选择签章用的一个。"));
    return;
  }
  if (openedStamper_->CarriesSignature() && !unsignBox_->isChecked() && !signBox_->isChecked()) {
    dialogs_.ShowMessage(QStringLiteral(
        "文档带有数字签名：不签章直接盖章会使签名失效。请勾选“签章”以保留已有的签名并加上新的，"
        "或勾选“允许使数字签名失效”。"));
    return;
  }
  // Signing asks about the signatures that no longer hold: their check must be done.
  if (signBox_->isChecked()) FinishSignatureCheck();
  if (signBox_->isChecked() && !brokenSignatures_.isEmpty() &&
      !dialogs_.AskYesNo(
          QStringLiteral(
              "文档中已有的签名不再成立：\n%1\n\n新的签名不会使它们重新成立。仍要签章吗？")
              .arg(brokenSignatures_.join(u'\n')))) {
    return;
  }
  // The signing identity is loaded first: a wrong password or PIN is said before the user picks
  // where the document goes, and before the document is read.
  std::optional<document::SignatureRequest> signature;
  if (signBox_->isChecked() &&
      !RunGuarded(
          dialogs_, [&] { signature = SignatureRequest(); }, QStringLiteral("无法签章"))) {
    return;
  }
  FileDialogRequest request;
  // Next to the document, under its name with "-盖章".
  request.initialFolder = QFileInfo(fileName_).absolutePath();
  request.caption = QStringLiteral("保存盖章后的PDF文档");
  request.filter = kPdfFilter;
  request.defaultSuffix = QStringLiteral("pdf");
  request.initialName = QFileInfo(fileName_).completeBaseName() + QStringLiteral("-盖章.pdf");
  request.confirmOverwrite = true;
  const std::optional<QString> name = dialogs_.AskSaveFileName(request);
  if (!name) return;
  // The seal was placed on the pages as they were: stamping another version could put it over
  // text that was not there.
  if (!openedVersion_ || VersionOf(fileName_) != openedVersion_) {
    dialogs_.ShowMessage(
        QStringLiteral("文档“%1”在打开后已被改动或移走。请重新打开它，核对印章位置后再保存。")
            .arg(QFileInfo(fileName_).fileName()));
    return;
  }
  if (picture::SameFile(*name, fileName_)) {
    dialogs_.ShowMessage(QStringLiteral("盖章不会改动原文档，请另选一个文件名。"));
    return;
  }
  bool paintedOver = false;
  if (!RunGuarded(
          dialogs_, [&] { paintedOver = WriteStampedDocument(*name, std::move(signature)); },
          QStringLiteral("无法保存盖章后的文档"))) {
    return;
  }
  unsaved_ = false;
  dialogs_.ReportSaved(*name);
  if (paintedOver) {
    dialogs_.ShowMessage(QStringLiteral(
        "此文档是 PDF/A-1 格式，不允许透明或混合效果：印章没有透出文字，而是盖在页面上面。"));
  }
}

void DocumentStampTab::ChooseCertificate() {
  FileDialogRequest request;
  request.caption = QStringLiteral("选择签章证书");
  request.filter = QStringLiteral("证书文件(*.p12 *.pfx)|*.p12;*.pfx");
  const std::optional<QString> name = dialogs_.AskOpenFileName(request);
  if (!name) return;
  certificate_ = *name;
  certificateLabel_->setText(QFileInfo(certificate_).fileName());
  signBox_->setChecked(true);
}

void DocumentStampTab::ShowSignerSource() {
  const bool token = tokenSignerButton_->isChecked();
  fileSignerRows_->setVisible(!token);
  tokenSignerRows_->setVisible(token);
  passwordLabel_->setText(token ? QStringLiteral("PIN码：") : QStringLiteral("密码："));
}

namespace {

// What is typed in a password box, as a secret; the typed copy's bytes are wiped.
sign::SecretText Typed(const QLineEdit* edit) {
  QByteArray typed = edit->text().toUtf8();
  sign::SecretText secret(std::vector<char>(typed.begin(), typed.end()));
  std::fill(typed.begin(), typed.end(), '\0');
  return secret;
}

// How a certificate on a USB key reads in the list: whose it is, then on which key.
QString ListedName(const sign::TokenCertificate& listed) {
  QString owner = listed.commonName;
  if (!listed.organization.isEmpty()) owner += QStringLiteral("（%1）").arg(listed.organization);
  return QStringLiteral("%1 — %2").arg(owner, listed.token);
}

}  // namespace

void DocumentStampTab::ReadTokenCertificates() {
  tokenCertificateBox_->clear();
  const bool withPin = !passwordEdit_->text().isEmpty();
  QList<sign::TokenCertificate> listed;
  if (!RunGuarded(
          dialogs_,
          [&] {
            const sign::SecretText pin = Typed(passwordEdit_);
            listed = sign::ListTokenCertificates(
                sign::Pkcs11ModuleFor(moduleEdit_->text().trimmed()), withPin ? &pin : nullptr);
          },
          QStringLiteral("无法读取 USB Key 中的证书"))) {
    return;
  }
  // A certificate known to have no key beside it cannot sign; one whose key the token does not
  // show before a login may.
  for (const sign::TokenCertificate& certificate : listed) {
    if (certificate.hasKey == false) continue;
    tokenCertificateBox_->addItem(ListedName(certificate), certificate.uri);
    tokenCertificateBox_->setItemData(tokenCertificateBox_->count() - 1, certificate.uri,
                                      Qt::ToolTipRole);
  }
  if (tokenCertificateBox_->count() == 0) {
    dialogs_.ShowMessage(withPin
                             ? QStringLiteral("USB Key 中没有可签章的证书。")
                             : QStringLiteral("USB Key 中没有可见的证书。请先输入 PIN 码再读取。"));
  }
}

// The identity of the chosen certificate file or USB key certificate, with the password or PIN
// typed, ready to sign: the typed bytes are wiped once the identity is loaded.
document::SignatureRequest DocumentStampTab::SignatureRequest() const {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  std::shared_ptr<const sign::SigningIdentity> identity;
  if (tokenSignerButton_->isChecked()) {
    identity = std::make_shared<const sign::SigningIdentity>(sign::SigningIdentity::FromToken(
        tokenCertificateBox_->currentData().toString(),
        sign::Pkcs11ModuleFor(moduleEdit_->text().trimmed()),
        [this] { return Typed(passwordEdit_); }, {}, now));
  } else {
    identity = std::make_shared<const sign::SigningIdentity>(
        sign::SigningIdentity::FromFile(certificate_, Typed(passwordEdit_), now));
  }
  sign::PreparedSigner signer = sign::PrepareSigner(std::move(identity), {});
  document::SignatureRequest request;
  request.reason = reasonEdit_->text();
  request.location = locationEdit_->text();
  request.time = now;
  request.reserveBytes = signer.reserveBytes;
  request.sign = std::move(signer.sign);
  return request;
}

namespace {

// The document's structure where it cannot be trusted, in the tab's words (empty when sound).
QStringList ChineseStructureProblems(const document::PdfRevisions& revisions) {
  using document::RevisionDamage;
  QStringList problems;
  switch (revisions.damage) {
    case RevisionDamage::kNone:
      break;
    case RevisionDamage::kNoStartxref:
    case RevisionDamage::kOutsideFile:
    case RevisionDamage::kLoop:
    case RevisionDamage::kForward:
    case RevisionDamage::kUnreadable:
    case RevisionDamage::kOverlapping:
      problems << QStringLiteral("文档的交叉引用链已损坏（第 %1 字节），无法分清各次修订")
                      .arg(revisions.damageAt);
      break;
    case RevisionDamage::kTooManyRevisions:
    case RevisionDamage::kTooManyEntries:
      problems << QStringLiteral("文档的修订或对象多得不合常理，无法核对");
      break;
  }
  if (revisions.trailingBytes > 0) {
    problems << QStringLiteral(
                    "最后一次修订之后还有 %1 字节不属于任何修订，阅读器可能把它当作未签名的改动")
                    .arg(revisions.trailingBytes);
  }
  return problems;
}

// One signature's state in the list: broken, intact (over the whole document or with only what
// co-signers and archives add after it), changed after, or not from a trusted signer.
QString ChineseState(const pdf::SignatureVerdict& verdict, bool trustGiven) {
  if (!verdict.problem.isEmpty()) return QStringLiteral("无法读取");
  if (!verdict.Intact()) return QStringLiteral("已损坏");
  if (!verdict.LaterOnlyAllowed()) return QStringLiteral("签名后文档有改动，签名不再有效");
  if (trustGiven && !verdict.check.chainTrusted) {
    return QStringLiteral("完整，但证书不链接到受信任的证书");
  }
  return verdict.later.empty() ? QStringLiteral("完整") : QStringLiteral("完整，之后只加了签名");
}

// What the revisions after a signature change that it does not allow, one line a change:
// "第 3 次修订（未签名）：更改了第 1 页的内容".
QStringList ChineseChangeLines(const pdf::SignatureVerdict& verdict) {
  QStringList lines;
  for (const document::RevisionReport& report : verdict.later) {
    const QString revision = report.signatures.isEmpty()
                                 ? QStringLiteral("第 %1 次修订（未签名）").arg(report.number)
                                 : QStringLiteral("第 %1 次修订（%2 签名）")
                                       .arg(report.number)
                                       .arg(report.signatures.join(u'、'));
    if (report.damaged) lines << QStringLiteral("  %1：无法读取，须修复才能打开").arg(revision);
    for (const document::RevisionChange& change : report.changes) {
      if (!change.allowed) {
        lines << QStringLiteral("  %1：%2").arg(revision, pdf::ChineseChangeText(change));
      }
    }
  }
  if (verdict.structureUnsound) {
    lines << QStringLiteral("  无法判断签名之后的内容（见上面文档的问题）");
  }
  if (verdict.laterSignatureBroken) {
    lines << QStringLiteral("  之后的签名不成立，其添加的内容不能算作会签");
  }
  return lines;
}

}  // namespace

// The document's signatures and their state, beside the page, after what is wrong with the
// document's structure. The check runs on the thread pool over its own copies of what it needs,
// and says so in the list until it is done.
void DocumentStampTab::ShowSignatures() {
  signatureList_->clear();
  brokenSignatures_.clear();
  signatureCheck_ = {};
  // From the document as it was read for its pages.
  const document::SignedDocument signedDocument =
      document::SignaturesOf(*openedStamper_, fileName_);
  // An unsigned document of one revision was never signed.
  if (signedDocument.signatures.empty() && signedDocument.revisionEnds.size() < 2) {
    signatureList_->hide();
    emit SignaturesChecked();
    return;
  }
  signatureList_->addItem(QStringLiteral("正在检查签名…"));
  signatureList_->show();

  auto promise = std::make_shared<QPromise<pdf::DocumentVerdict>>();
  signatureCheck_ = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, path = fileName_, signedDocument,
                                        trusted = trusted_.Der(), trustGiven = !trusted_.IsEmpty(),
                                        password = documentPassword_]() mutable {
    try {
      promise->addResult(pdf::CheckDocument(path, signedDocument, trusted, trustGiven, password));
      password.fill('\0');
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  // A check that a newer one replaced is not shown.
  const std::uint64_t check = ++signatureChecks_;
  auto* watcher = new QFutureWatcher<pdf::DocumentVerdict>(this);
  connect(watcher, &QFutureWatcher<pdf::DocumentVerdict>::finished, this, [this, watcher, check] {
    if (check == signatureChecks_) FinishSignatureCheck();
    watcher->deleteLater();
  });
  watcher->setFuture(signatureCheck_);
}

void DocumentStampTab::FinishSignatureCheck() {
  if (!signatureCheck_.isValid()) return;
  QFuture<pdf::DocumentVerdict> check = std::exchange(signatureCheck_, {});
  check.waitForFinished();
  signatureList_->clear();
  // A document the check cannot read says why, as any event's failure does; the list then says
  // only that its signatures were not checked.
  if (!RunGuarded(dialogs_, [&] { ShowVerdict(check.result()); })) {
    signatureList_->clear();
    signatureList_->addItem(QStringLiteral("无法检查此文档的签名"));
    signatureList_->show();
  }
  emit SignaturesChecked();
}

void DocumentStampTab::ShowVerdict(const pdf::DocumentVerdict& verdict) {
  QStringList lines = ChineseStructureProblems(verdict.revisions);
  for (const auto& [report, change] : verdict.removed) {
    lines << QStringLiteral("第 %1 次修订：%2")
                 .arg(report.number)
                 .arg(pdf::ChineseChangeText(change));
  }
  for (const pdf::SignatureVerdict& signature : verdict.signatures) {
    const QString signer = signature.check.signerOrganization.isEmpty()
                               ? signature.check.signerCommonName
                               : signature.check.signerOrganization;
    const QString line = QStringLiteral("%1 %2：%3")
                             .arg(signature.signature.fieldName, signer,
                                  ChineseState(signature, verdict.trustGiven));
    lines << line << ChineseChangeLines(signature);
    if (!signature.Holds(false)) brokenSignatures_ << line << ChineseChangeLines(signature);
  }
  for (const QString& line : lines) {
    signatureList_->addItem(line);
    signatureList_->item(signatureList_->count() - 1)->setToolTip(line);
  }
  signatureList_->setVisible(!lines.isEmpty());
}

void DocumentStampTab::AddTrustedCertificates() {
  FileDialogRequest request;
  request.caption = QStringLiteral("选择受信任的证书");
  request.filter = QStringLiteral("证书(*.pem *.crt *.cer)|*.pem;*.crt;*.cer");
  const std::optional<QString> name = dialogs_.AskOpenFileName(request);
  if (!name) return;
  trusted_.AddFile(*name);
  KeepTrustedCertificates();
}

void DocumentStampTab::ClearTrustedCertificates() {
  trusted_.Clear();
  KeepTrustedCertificates();
}

// The signatures are checked again against what is trusted now; what could not be kept for the
// next run is said, and trusted in this one all the same.
void DocumentStampTab::KeepTrustedCertificates() {
  ShowTrust();
  if (openedStamper_) ShowSignatures();
  if (!trusted_.Keep()) {
    dialogs_.ShowMessage(
        QStringLiteral("无法保存受信任证书的设置；这些证书只在本次运行中受信任。"));
  }
}

void DocumentStampTab::ShowTrust() {
  trustLabel_->setText(
      trusted_.IsEmpty()
          ? QStringLiteral("未检查证书信任：没有受信任的证书")
          : QStringLiteral("签名者须链接到 %1 个受信任的证书").arg(trusted_.Der().size()));
}

// What is wrong with the cross-page seal as the controls set it, in words; empty when nothing.
QString DocumentStampTab::CrossPageProblem() const {
  if (!crossBox_->isChecked()) return {};
  const int first = crossFirstEdit_->value();
  const int last = crossLastEdit_->value();
  if (last < first) {
    return QStringLiteral(
               "骑缝章的页码范围倒了：从第 %1 页到第 %2 页。请把“从第几页”设得不大于“到第几页”。")
        .arg(first)
        .arg(last);
  }
  if (last == first) return QStringLiteral("骑缝章要跨两页或更多页，请扩大页码范围。");
  const double stripMm = seal_.drawing.sizeMm.width() / (last - first + 1);
  if (stripMm < kNarrowestStripMm) {
    return QStringLiteral(
               "骑缝章分到 %1 页，每页只有 %2 毫米宽，窄于 %3 毫米，纸上无法辨认。请减少页数。")
        .arg(last - first + 1)
        .arg(stripMm, 0, 'f', 2)
        .arg(kNarrowestStripMm);
  }
  return {};
}

}  // namespace sealmaker::app
