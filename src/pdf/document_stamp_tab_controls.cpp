// SPDX-License-Identifier: GPL-3.0-or-later
// The document tab's controls and their layout: the panel beside the page view.
#include "pdf/document_stamp_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValidator>

#include "app/stamp_page_view.h"
#include "sign/pkcs11_certificates.h"

namespace sealmaker::app {
namespace {

// A box of millimetres that takes a decimal comma as well as a point, as the seal tabs' boxes do.
class MillimetreBox final : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;

 protected:
  // Validates a copy with its separators translated, so the user's text stays as typed while the
  // base class judges the translated form. Where the locale's decimal point is ".", "12,5" is
  // judged as "12.5". The cursor position goes through directly, since the translation swaps one
  // character for one and moves nothing.
  QValidator::State validate(QString& text, int& position) const override {
    QString point = WithPoint(text);
    return QDoubleSpinBox::validate(point, position);
  }
  // Must translate just as validate does. If only one of them did, a text accepted while typing
  // could be read as a different number, or not read at all.
  double valueFromText(const QString& text) const override {
    return QDoubleSpinBox::valueFromText(WithPoint(text));
  }

 private:
  // Turns both "," and "." into the locale's decimal point, so neither can serve as a thousands
  // separator: with a point locale "1,234" reads as 1.234, and "1,234.5" becomes "1.234.5", which
  // is no number. The text is taken by value, so the caller's string is untouched. The suffix "
  // mm" holds neither character and passes through whole.
  QString WithPoint(QString text) const {
    const QString separator = locale().decimalPoint();
    return text.replace(QLatin1Char(','), separator).replace(QLatin1Char('.'), separator);
  }
};

// Makes a box with steps of a tenth of a millimetre. The range 0 to 0 pins it at 0 until a real
// range is set, so a value set before that is clamped to 0. A caller that widens the range must do
// so before it sets a value.
QDoubleSpinBox* MillimetreEdit(const QString& name, QWidget* parent) {
  auto* edit = new MillimetreBox(parent);
  edit->setObjectName(name);
  edit->setDecimals(1);
  edit->setSuffix(QStringLiteral(" mm"));
  edit->setRange(0, 0);
  return edit;
}

}  // namespace

// The document's own rows: the open button (returned), its name, its status, and in `pages` the
// row of page buttons, for CreateControls to place.
QPushButton* DocumentStampTab::CreateDocumentRows(QWidget* panel, QHBoxLayout*& pages) {
  auto* openButton = new QPushButton(QStringLiteral("打开PDF…"), panel);
  openButton->setObjectName(QStringLiteral("BtnOpenPdf"));
  // Guarded stands between the click and the handler, here and for the other buttons below: an
  // exception becomes a message and does not escape into Qt's event loop, which does not support
  // exceptions passing through it.
  connect(openButton, &QPushButton::clicked, this, [this] { Guarded([this] { OpenDocument(); }); });
  fileLabel_ = new QLabel(QStringLiteral("未打开文档"), panel);
  fileLabel_->setObjectName(QStringLiteral("LblDocument"));
  fileLabel_->setWordWrap(true);
  // Made here with the other document labels, yet CreateControls puts it at the foot of the right
  // column, under the save button. While hidden it takes no room in the layout.
  statusLabel_ = new QLabel(panel);
  statusLabel_->setObjectName(QStringLiteral("LblStatus"));
  statusLabel_->hide();
  // Has no parent yet. CreateControls must add it to a column, which then takes ownership; the
  // buttons and the label already belong to the panel.
  pages = new QHBoxLayout;
  previousButton_ = new QPushButton(QStringLiteral("上一页"), panel);
  previousButton_->setObjectName(QStringLiteral("BtnPreviousPage"));
  nextButton_ = new QPushButton(QStringLiteral("下一页"), panel);
  nextButton_->setObjectName(QStringLiteral("BtnNextPage"));
  pageLabel_ = new QLabel(panel);
  pageLabel_->setObjectName(QStringLiteral("LblPage"));
  pageLabel_->setAlignment(Qt::AlignCenter);
  // The page number between the buttons leaves a line of the panel to the status line.
  pages->addWidget(previousButton_);
  // The stretch gives the label the spare width, so the two buttons keep their places at the edges
  // when the page text changes length.
  pages->addWidget(pageLabel_, 1);
  pages->addWidget(nextButton_);

  return openButton;
}

QGroupBox* DocumentStampTab::CreateSealBox(QWidget* panel) {
  auto* sealBox = new QGroupBox(QStringLiteral("印章"), panel);
  auto* sealRows = new QVBoxLayout(sealBox);
  // Radio buttons with the same parent exclude each other. Having sealBox as parent keeps this
  // pair apart from the other pair in the tab, the signer's source in signBox_.
  roundButton_ = new QRadioButton(QStringLiteral("圆形章"), sealBox);
  roundButton_->setObjectName(QStringLiteral("RbRoundSeal"));
  roundButton_->setChecked(true);
  squareButton_ = new QRadioButton(QStringLiteral("方形章"), sealBox);
  squareButton_->setObjectName(QStringLiteral("RbSquareSeal"));
  auto* takeButton = new QPushButton(QStringLiteral("取用当前印章"), sealBox);
  takeButton->setObjectName(QStringLiteral("BtnTakeSeal"));
  connect(takeButton, &QPushButton::clicked, this, [this] { Guarded([this] { TakeSeal(); }); });
  // How the ink lies on the page: multiplied, as real ink does, the print under the seal stays
  // readable; the opacity lets the paper show through.
  inkMultiplyBox_ = new QCheckBox(QStringLiteral("墨迹透出文字"), sealBox);
  inkMultiplyBox_->setObjectName(QStringLiteral("CbInkMultiply"));
  inkMultiplyBox_->setChecked(true);
  inkMultiplyBox_->setToolTip(QStringLiteral(
      "像真实的印泥一样与页面相乘（正片叠底）：印章下的文字仍然清楚；不勾选则印章盖住文字。"));
  opacityEdit_ = new QSpinBox(sealBox);
  opacityEdit_->setObjectName(QStringLiteral("SpinInkOpacity"));
  // The range comes before the value: a new QSpinBox allows 0 to 99, so setting 100 first would
  // leave 99. The lower bound of 1 keeps the seal from being fully transparent.
  opacityEdit_->setRange(1, 100);
  opacityEdit_->setValue(100);
  opacityEdit_->setSuffix(QStringLiteral(" %"));
  opacityEdit_->setToolTip(
      QStringLiteral("印章的不透明度，越小越透出纸面。范围 1 至 100，单位：%"));
  auto* inkRow = new QHBoxLayout;
  inkRow->addWidget(inkMultiplyBox_);
  inkRow->addWidget(opacityEdit_);
  sealRows->addWidget(roundButton_);
  sealRows->addWidget(squareButton_);
  sealRows->addWidget(takeButton);
  sealRows->addLayout(inkRow);

  return sealBox;
}

QGroupBox* DocumentStampTab::CreatePlaceBox(QWidget* panel) {
  auto* placeBox = new QGroupBox(QStringLiteral("盖章位置（拖动页面上的印章）"), panel);
  auto* placeRows = new QGridLayout(placeBox);
  pageSealBox_ = new QCheckBox(QStringLiteral("盖在本页"), placeBox);
  pageSealBox_->setObjectName(QStringLiteral("CbPageSeal"));
  pageSealBox_->setChecked(true);
  sealPageEdit_ = new QSpinBox(placeBox);
  sealPageEdit_->setObjectName(QStringLiteral("SpinSealPage"));
  // Pages count from 1 in this box but from 0 in sealPage_, so page 0 shows as 1. The range 1 to 1
  // leaves just that one value until a document's page count widens it.
  sealPageEdit_->setRange(1, 1);
  sealPageEdit_->setToolTip(
      QStringLiteral("印章所在的页；在页面上点按或拖动印章也会把它移到所显示的页"));
  xEdit_ = MillimetreEdit(QStringLiteral("SpinSealX"), placeBox);
  yEdit_ = MillimetreEdit(QStringLiteral("SpinSealY"), placeBox);
  placeRows->addWidget(pageSealBox_, 0, 0, 1, 2);
  placeRows->addWidget(new QLabel(QStringLiteral("页码："), placeBox), 1, 0);
  placeRows->addWidget(sealPageEdit_, 1, 1);
  placeRows->addWidget(new QLabel(QStringLiteral("横向："), placeBox), 2, 0);
  placeRows->addWidget(xEdit_, 2, 1);
  placeRows->addWidget(new QLabel(QStringLiteral("纵向："), placeBox), 3, 0);
  placeRows->addWidget(yEdit_, 3, 1);

  return placeBox;
}

// "按关键字": the seal goes on the words the contract leaves for it ("（盖章）"), and steps through
// the places found.
QGroupBox* DocumentStampTab::CreateKeywordBox(QWidget* panel) {
  auto* keywordBox = new QGroupBox(QStringLiteral("按关键字"), panel);
  auto* rows = new QGridLayout(keywordBox);
  keywordEdit_ = new QLineEdit(keywordBox);
  keywordEdit_->setObjectName(QStringLiteral("EdtKeyword"));
  keywordEdit_->setPlaceholderText(QStringLiteral("如：（盖章）"));
  keywordEdit_->setToolTip(QStringLiteral(
      "印章盖在文档中这段文字的中心；全角与半角的括号、冒号视为相同，空格和换行不计"));
  auto* findButton = new QPushButton(QStringLiteral("定位"), keywordBox);
  findButton->setObjectName(QStringLiteral("BtnFindKeyword"));
  previousKeywordButton_ = new QPushButton(QStringLiteral("上一个"), keywordBox);
  previousKeywordButton_->setObjectName(QStringLiteral("BtnPreviousKeyword"));
  nextKeywordButton_ = new QPushButton(QStringLiteral("下一个"), keywordBox);
  nextKeywordButton_->setObjectName(QStringLiteral("BtnNextKeyword"));
  keywordLabel_ = new QLabel(keywordBox);
  keywordLabel_->setObjectName(QStringLiteral("LblKeywordPlace"));
  keywordLabel_->setAlignment(Qt::AlignCenter);
  keywordLabel_->setWordWrap(true);
  // The button and the Enter key, connected next, start the same search. Editing the text drops
  // the places found, so stepping cannot go on through places of an earlier keyword.
  connect(findButton, &QPushButton::clicked, this, [this] { Guarded([this] { FindKeyword(); }); });
  connect(keywordEdit_, &QLineEdit::returnPressed, this,
          [this] { Guarded([this] { FindKeyword(); }); });
  // The places found belong to the keyword they were found for.
  connect(keywordEdit_, &QLineEdit::textEdited, this, [this] { ForgetKeyword(); });
  // keywordPlace_ is read when the button is clicked, not when the connection is made, so each
  // step starts from the place the seal was last put on. The same holds for the next button.
  connect(previousKeywordButton_, &QPushButton::clicked, this,
          [this] { Guarded([this] { PlaceOnKeyword(keywordPlace_ - 1); }); });
  connect(nextKeywordButton_, &QPushButton::clicked, this,
          [this] { Guarded([this] { PlaceOnKeyword(keywordPlace_ + 1); }); });
  // What to look for on a row of its own, wide enough for a party's line ("甲方（盖章）："); then
  // the buttons, and which of the places found the seal is on.
  rows->addWidget(new QLabel(QStringLiteral("关键字："), keywordBox), 0, 0);
  rows->addWidget(keywordEdit_, 0, 1, 1, 2);
  rows->addWidget(findButton, 1, 0);
  rows->addWidget(previousKeywordButton_, 1, 1);
  rows->addWidget(nextKeywordButton_, 1, 2);
  rows->addWidget(keywordLabel_, 2, 0, 1, 3);
  // Comes after the label and both step buttons are made, since their member pointers are null
  // until then. Keep it behind them if controls are moved about.
  ShowKeywordPlace();
  return keywordBox;
}

QGroupBox* DocumentStampTab::CreateCrossPageBox(QWidget* panel) {
  auto* crossGroup = new QGroupBox(QStringLiteral("骑缝章"), panel);
  auto* crossRows = new QGridLayout(crossGroup);
  crossBox_ = new QCheckBox(QStringLiteral("加盖骑缝章"), crossGroup);
  crossBox_->setObjectName(QStringLiteral("CbCrossPage"));
  // No range is set on this box or the next, so QSpinBox's own 0 to 99 holds until the tab sets
  // one. The height box below starts pinned at 0, as every MillimetreEdit does.
  crossFirstEdit_ = new QSpinBox(crossGroup);
  crossFirstEdit_->setObjectName(QStringLiteral("SpinCrossFirst"));
  crossLastEdit_ = new QSpinBox(crossGroup);
  crossLastEdit_->setObjectName(QStringLiteral("SpinCrossLast"));
  crossYEdit_ = MillimetreEdit(QStringLiteral("SpinCrossY"), crossGroup);
  crossRows->addWidget(crossBox_, 0, 0, 1, 2);
  crossRows->addWidget(new QLabel(QStringLiteral("从第几页："), crossGroup), 1, 0);
  crossRows->addWidget(crossFirstEdit_, 1, 1);
  crossRows->addWidget(new QLabel(QStringLiteral("到第几页："), crossGroup), 2, 0);
  crossRows->addWidget(crossLastEdit_, 2, 1);
  crossRows->addWidget(new QLabel(QStringLiteral("高度："), crossGroup), 3, 0);
  crossRows->addWidget(crossYEdit_, 3, 1);

  return crossGroup;
}

// Returns nothing, unlike the other box builders: the group box is itself a member, because its
// tick says whether to sign, and CreateControls places it through signBox_.
void DocumentStampTab::CreateSignBox(QWidget* panel) {
  signBox_ = new QGroupBox(QStringLiteral("数字签章（印章即签名外观）"), panel);
  signBox_->setObjectName(QStringLiteral("GbSign"));
  // An unticked checkable group box disables its children, including those added later. So all the
  // signing controls below start disabled and come alive together when the user ticks the title.
  signBox_->setCheckable(true);
  signBox_->setChecked(false);
  auto* signRows = new QGridLayout(signBox_);

  // Where the signer's key is: a certificate file, or a USB key whose key never leaves it.
  fileSignerButton_ = new QRadioButton(QStringLiteral("证书文件"), signBox_);
  fileSignerButton_->setObjectName(QStringLiteral("RbCertificateFile"));
  // Checked before the connection below exists, and matched by hiding the token rows further down.
  // A change of the default source has to change both, or the rows shown would not fit the button
  // chosen.
  fileSignerButton_->setChecked(true);
  tokenSignerButton_ = new QRadioButton(QStringLiteral("USB Key"), signBox_);
  tokenSignerButton_->setObjectName(QStringLiteral("RbUsbKey"));
  auto* sources = new QHBoxLayout;
  sources->addWidget(fileSignerButton_);
  sources->addWidget(tokenSignerButton_);
  sources->addStretch();
  // One connection is enough for both directions: the two buttons exclude each other, so the token
  // button toggles whichever is clicked. Connecting the file button too would run ShowSignerSource
  // twice for each switch. The rows it shows are made below, which is in time because nothing
  // toggles this button during construction.
  connect(tokenSignerButton_, &QRadioButton::toggled, this, [this] { ShowSignerSource(); });

  // The file's controls share one container, as the token's do, so that each source can be shown
  // or hidden in a single call. Zero margins keep them in line with the rows around them, and a
  // hidden container leaves no gap in the grid.
  fileSignerRows_ = new QWidget(signBox_);
  auto* fileRows = new QHBoxLayout(fileSignerRows_);
  fileRows->setContentsMargins(0, 0, 0, 0);
  auto* certificateButton = new QPushButton(QStringLiteral("选择证书…"), fileSignerRows_);
  certificateButton->setObjectName(QStringLiteral("BtnChooseCertificate"));
  connect(certificateButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { ChooseCertificate(); }); });
  certificateLabel_ = new QLabel(QStringLiteral("未选择证书"), fileSignerRows_);
  certificateLabel_->setObjectName(QStringLiteral("LblCertificate"));
  certificateLabel_->setWordWrap(true);
  fileRows->addWidget(certificateButton);
  fileRows->addWidget(certificateLabel_, 1);

  tokenSignerRows_ = new QWidget(signBox_);
  auto* tokenRows = new QGridLayout(tokenSignerRows_);
  tokenRows->setContentsMargins(0, 0, 0, 0);
  // The p11-kit proxy reaches every USB key whose driver the system registers.
  moduleEdit_ = new QLineEdit(sign::SystemPkcs11Module(), tokenSignerRows_);
  moduleEdit_->setObjectName(QStringLiteral("EdtPkcs11Module"));
  moduleEdit_->setPlaceholderText(QStringLiteral("USB Key 的 PKCS#11 模块（.so）"));
  moduleEdit_->setToolTip(QStringLiteral("USB Key 驱动的 PKCS#11 模块路径"));
  auto* readButton = new QPushButton(QStringLiteral("读取证书"), tokenSignerRows_);
  readButton->setObjectName(QStringLiteral("BtnReadTokenCertificates"));
  connect(readButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { ReadTokenCertificates(); }); });
  tokenCertificateBox_ = new QComboBox(tokenSignerRows_);
  tokenCertificateBox_->setObjectName(QStringLiteral("CmbTokenCertificate"));
  // Sizes the list by its minimum contents length rather than by its longest entry, so a long
  // certificate name cannot widen the narrow column.
  tokenCertificateBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  tokenRows->addWidget(new QLabel(QStringLiteral("模块："), tokenSignerRows_), 0, 0);
  tokenRows->addWidget(moduleEdit_, 0, 1);
  tokenRows->addWidget(readButton, 0, 2);
  tokenRows->addWidget(new QLabel(QStringLiteral("证书："), tokenSignerRows_), 1, 0);
  tokenRows->addWidget(tokenCertificateBox_, 1, 1, 1, 2);
  tokenSignerRows_->hide();

  // One field serves both sources, as the file's password or as the USB key's PIN. The label is
  // kept as a member so that its wording can follow the source chosen.
  passwordLabel_ = new QLabel(QStringLiteral("密码："), signBox_);
  passwordEdit_ = new QLineEdit(signBox_);
  passwordEdit_->setObjectName(QStringLiteral("EdtCertificatePassword"));
  passwordEdit_->setEchoMode(QLineEdit::Password);
  reasonEdit_ = new QLineEdit(signBox_);
  reasonEdit_->setObjectName(QStringLiteral("EdtSignReason"));
  locationEdit_ = new QLineEdit(signBox_);
  locationEdit_->setObjectName(QStringLiteral("EdtSignLocation"));
  signRows->addLayout(sources, 0, 0, 1, 2);
  signRows->addWidget(fileSignerRows_, 1, 0, 1, 2);
  signRows->addWidget(tokenSignerRows_, 2, 0, 1, 2);
  signRows->addWidget(passwordLabel_, 3, 0);
  signRows->addWidget(passwordEdit_, 3, 1);
  signRows->addWidget(new QLabel(QStringLiteral("理由："), signBox_), 4, 0);
  signRows->addWidget(reasonEdit_, 4, 1);
  signRows->addWidget(new QLabel(QStringLiteral("地点："), signBox_), 5, 0);
  signRows->addWidget(locationEdit_, 5, 1);
}

// "验证签名": which certificates the signers of a document must chain to.
QGroupBox* DocumentStampTab::CreateTrustBox(QWidget* panel) {
  auto* trustBox = new QGroupBox(QStringLiteral("验证签名"), panel);
  auto* rows = new QGridLayout(trustBox);
  trustLabel_ = new QLabel(trustBox);
  trustLabel_->setObjectName(QStringLiteral("LblTrust"));
  trustLabel_->setWordWrap(true);
  auto* addButton = new QPushButton(QStringLiteral("信任证书…"), trustBox);
  addButton->setObjectName(QStringLiteral("BtnAddTrusted"));
  addButton->setToolTip(
      QStringLiteral("签名者的证书须链接到这些证书（CA 的 PEM 文件）；下次启动仍然有效"));
  connect(addButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { AddTrustedCertificates(); }); });
  auto* clearButton = new QPushButton(QStringLiteral("清除"), trustBox);
  clearButton->setObjectName(QStringLiteral("BtnClearTrusted"));
  connect(clearButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { ClearTrustedCertificates(); }); });
  rows->addWidget(trustLabel_, 0, 0, 1, 2);
  rows->addWidget(addButton, 1, 0);
  rows->addWidget(clearButton, 1, 1);
  // trusted_ is loaded by its member initializer, before the constructor's body runs, so this
  // first text already covers certificates kept from an earlier run. It needs trustLabel_, made
  // above.
  ShowTrust();
  return trustBox;
}

// The controls in two columns beside the page, so that a screen of 768 pixels shows them all
// without scrolling: the document, its signatures, the seal and where it goes on the left; the
// cross-page seal, signing and saving on the right. They are made in the order Tab goes through
// them.
void DocumentStampTab::CreateControls() {
  constexpr int kColumnWidth = 230;
  constexpr int kColumnGap = 10;
  auto* panel = new QWidget(this);
  // Comes to 2 * 230 + 10 = 470 pixels. The scroll area's width below is worked out from this, so
  // a new column width or gap carries through by itself.
  panel->setFixedWidth(2 * kColumnWidth + kColumnGap);
  auto* columns = new QHBoxLayout(panel);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(kColumnGap);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);

  // Filled in by CreateDocumentRows, and must be added to the left column below.
  QHBoxLayout* pages = nullptr;
  QPushButton* openButton = CreateDocumentRows(panel, pages);
  QGroupBox* sealBox = CreateSealBox(panel);
  QGroupBox* placeBox = CreatePlaceBox(panel);
  QGroupBox* keywordBox = CreateKeywordBox(panel);
  QGroupBox* crossGroup = CreateCrossPageBox(panel);
  CreateSignBox(panel);
  QGroupBox* trustBox = CreateTrustBox(panel);
  // Made after the trust box, so Tab reaches it there although it is shown near the top: adding a
  // widget to a layout does not change its place in the Tab order. Word wrap stands in for the
  // horizontal scroll bar, which is off, and more than 90 pixels of entries scroll vertically.
  signatureList_ = new QListWidget(panel);
  signatureList_->setObjectName(QStringLiteral("LstSignatures"));
  signatureList_->setToolTip(QStringLiteral("此文档中的数字签名及其状态"));
  signatureList_->setMaximumHeight(90);
  signatureList_->setWordWrap(true);
  signatureList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  signatureList_->hide();

  // Starts unticked, as a new check box does, so giving up a document's existing signatures takes
  // an explicit choice by the user.
  unsignBox_ = new QCheckBox(QStringLiteral("允许使数字签名失效"), panel);
  unsignBox_->setObjectName(QStringLiteral("CbAllowUnsigning"));
  saveButton_ = new QPushButton(QStringLiteral("保存PDF…"), panel);
  saveButton_->setObjectName(QStringLiteral("BtnSavePdf"));

  left->addWidget(openButton);
  left->addWidget(fileLabel_);
  // The document's signatures first, where they are seen as soon as it is open.
  left->addWidget(signatureList_);
  left->addLayout(pages);
  left->addWidget(sealBox);
  left->addWidget(placeBox);
  left->addWidget(keywordBox);
  // Takes up the spare height, so the boxes stay together at the top when one column is shorter
  // than the other. The right column ends the same way.
  left->addStretch();
  right->addWidget(crossGroup);
  right->addWidget(signBox_);
  right->addWidget(trustBox);
  right->addWidget(unsignBox_);
  right->addWidget(saveButton_);
  right->addWidget(statusLabel_);
  right->addStretch();
  // Has to run once all the panel's children are made. Direct children are the boxes, labels and
  // buttons set straight on the panel, the page buttons among them; controls inside a group box
  // are held by their box. The cap stops a wide widget from taking width from the other column.
  for (QWidget* widget : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    widget->setMaximumWidth(kColumnWidth);

  // The view reports a press or drag as a point in millimetres, and the tab then puts the seal on
  // the page shown, which may differ from the page it was on before.
  view_ = new StampPageView([this](const QPointF& mm) { PlaceSealOnShownPage(mm); }, this);
  // On a low screen the controls scroll rather than leave the window.
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("ControlsScroller"));
  // The panel passes to the scroll area, which owns it from here on. Its layout is already set, as
  // setWidget requires: a layout added afterwards would leave the panel invisible.
  scroller->setWidget(panel);
  // Lets the panel grow to the height of the area, which gives the stretches at the column ends
  // something to fill. Below the panel's minimum height the vertical bar appears instead.
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Reserves the vertical bar's width even while it is absent: a bar 14 pixels wide would give 470
  // + 14 = 484. Without that, the bar would cover the right edge of the controls, out of reach
  // because horizontal scrolling is off. The size hint is used because the bar has not been laid
  // out yet.
  scroller->setFixedWidth(panel->width() + scroller->verticalScrollBar()->sizeHint().width());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 8, 8, 8);
  row->addWidget(scroller);
  // With the scroll area's width fixed, the page view takes all the width gained or lost when the
  // window is resized.
  row->addWidget(view_, 1);
}

}  // namespace sealmaker::app
