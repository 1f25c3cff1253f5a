// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/round_seal_tab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <exception>
#include <string_view>

#include "app/draggable_ruler.h"
#include "app/error_wording.h"
#include "app/event_boundary.h"
#include "app/seal_saving.h"
#include "controls/character_limit_validator.h"
#include "controls/float_edit.h"
#include "controls/spin_button.h"
#include "controls/spin_edit.h"
#include "gfx/font_faces.h"
#include "picture/bmp_writer.h"
#include "picture/picture_error.h"
#include "picture/picture_import.h"
#include "picture/seal_picture_files.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/measures.h"
#include "text/text_limits.h"

namespace sealmaker::app {
namespace {

using S = seal::RoundSealSettings;

// The property that names the class a control stands for among the design controls that an
// import disables ("TSpinEdit", "TTntEdit", ...).
constexpr char kDesignClass[] = "designClass";

constexpr int kRowHeight = 20;
constexpr int kSpinWidth = 40;
constexpr int kGap = 2;  // between a control and the next label
constexpr int kTextWidth = 80;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// The panel the preview sits in, and the ruler over its lower edge.
constexpr QRect kPnlBack(387, 0, seal::kPreviewPanelWidth, seal::kPreviewPanelHeight);
constexpr QRect kRuler(389, 298, 320, 31);

// The controls the render pass enables and disables with their check boxes.
const char* const kDoubleRingControls[] = {"SpinEdit12", "SpinEdit25"};
const char* const kInnerRingControls[] = {
    "SpinEdit15", "EdtSignTitle2",   "EdtWordWidth3", "SpinEdit18", "SpinEdit26", "EdtSumAngle3",
    "FloatEdit2", "EdtCircleSpace3", "Title3",        "SpinEdit20", "SpinEdit22", "SpinEdit21"};

// Places controls from left to right along one row of the parameter column.
class RowCursor {
 public:
  RowCursor(QWidget* parent, int top, int left = 4) : parent_(parent), top_(top), x_(left) {}

  QLabel* Label(const QString& text, const char* name = nullptr) {
    auto* label = new QLabel(text, parent_);
    if (name != nullptr) label->setObjectName(QString::fromLatin1(name));
    const int width = label->fontMetrics().horizontalAdvance(text) + 1;
    label->setGeometry(x_, top_ + 2, width, kRowHeight - 2);
    x_ += width;
    return label;
  }
  void Put(QWidget* widget, int width, int height = kRowHeight) {
    widget->setGeometry(x_, top_, width, height);
    x_ += width + kGap;
  }
  void Skip(int dx) { x_ += dx; }
  int X() const { return x_; }

 private:
  QWidget* parent_;
  int top_;
  int x_;
};

// The preview picture. An import disables the panel it sits in, and Qt paints a disabled label's
// pixmap greyed; the picture is shown in its own colours whatever the panel's state, stretched to
// the label as the import squeezes a large picture into the panel.
class PreviewPicture final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);  // only a squeezed import scales
    painter.drawPixmap(contentsRect(), pixmap());
  }
};

QFrame* Separator(QWidget* parent, int top) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(4, top, 380, 3);
  return line;
}

void SetTextColor(QWidget* widget, QColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::ButtonText, color);
  widget->setPalette(palette);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    bool design = true) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, top, kButtonWidth, kButtonHeight);
  if (design) button->setProperty(kDesignClass, QStringLiteral("TTntButton"));
  return button;
}

// The check boxes that are Unicode controls, which an import disables; "内环" and "有无图案" are
// plain check boxes and stay enabled.
bool IsUnicodeCheckBox(const QString& name) {
  return name == u"TntCheckBox1" || name == u"CheckBox1" || name == u"CheckBox2";
}

gfx::ColorRef CaptionColor(const QString& name) {
  if (name == u"Blue") return seal::kSealBlue;
  if (name == u"Green") return seal::kSealGreen;
  if (name == u"Purple") return seal::kSealPurple;
  return seal::kSealRed;
}

}  // namespace

RoundSealTab::RoundSealTab(WindowDialogs& dialogs, QWidget* parent,
                           const seal::PatternProvider* patterns)
    : QWidget(parent),
      dialogs_(dialogs),
      renderer_(patterns != nullptr ? *patterns : seal::PatternLibrary::Shared()) {
  setObjectName(QStringLiteral("ts1"));
  CreateControls();
  LayOutRows();
  LayOutRightSide();
  Wire();
}

RoundSealTab::~RoundSealTab() = default;

QWidget* RoundSealTab::Control(const QString& name) const {
  return controls_.value(name);
}

QButtonGroup* RoundSealTab::RadioGroup(const QString& name) {
  QButtonGroup*& group = radioGroups_[name];
  if (group == nullptr) group = new QButtonGroup(this);
  return group;
}

QString RoundSealTab::SealName() const {
  return Named<QLineEdit>("TntEdit1")->text();
}

// --- controls --------------------------------------------------------------------------------

QWidget* RoundSealTab::CreateSettingControl(const seal::RoundSettingRow& row, QWidget* parent) {
  const QString name = QString::fromLatin1(row.name);
  const QString caption = QString::fromUtf8(row.caption);
  const QString value = QString::fromUtf8(row.defaultText);
  QWidget* widget = nullptr;
  QString designClass;
  switch (row.kind) {
    case seal::ControlKind::Text: {
      auto* edit = new QLineEdit(value, parent);
      controls::LimitCharacters(edit, text::kMaxSettingTextLength);
      widget = edit;
      designClass = QStringLiteral("TTntEdit");
      break;
    }
    case seal::ControlKind::FontName: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->addItems(QFontDatabase::families());
      // The first installed default face, or no selection and an empty text.
      combo->setCurrentIndex(combo->findText(gfx::DefaultSealFace(), Qt::MatchExactly));
      if (combo->currentIndex() < 0) combo->setEditText(QString());
      widget = combo;
      designClass = QStringLiteral("TTntComboBox");
      break;
    }
    case seal::ControlKind::SpinEdit: {
      auto* spin = new controls::TSpinEdit(parent);
      spin->SetMinValue(row.minValue);
      spin->SetMaxValue(row.maxValue);
      spin->SetArrowsOnly(row.arrowsOnly);
      spin->setText(value);
      widget = spin;
      designClass = QStringLiteral("TSpinEdit");
      break;
    }
    case seal::ControlKind::FloatEdit: {
      auto* edit = new controls::TFloatEdit(parent);
      edit->SetDigits(3);
      edit->SetMin(-9999.999L);
      edit->SetMax(9999.999L);
      edit->setMaxLength(9);
      edit->setText(value);
      edit->SetMessageDisplay(&dialogs_);
      widget = edit;
      designClass = QStringLiteral("TFloatEdit");
      break;
    }
    case seal::ControlKind::CheckBox: {
      auto* box = new QCheckBox(caption, parent);
      box->setChecked(value == u"True");
      widget = box;
      if (IsUnicodeCheckBox(name)) designClass = QStringLiteral("TTntCheckBox");
      break;
    }
    case seal::ControlKind::RadioButton: {
      auto* radio = new QRadioButton(caption, parent);
      radio->setChecked(value == u"True");
      // Qt's automatic exclusivity spans every radio button below the same parent, nested panels
      // included; an explicit group keeps the colours apart from the rider-3 mode.
      RadioGroup(QString::fromLatin1(row.radioGroup))->addButton(radio);
      widget = radio;
      designClass = QStringLiteral("TTntRadioButton");
      break;
    }
    case seal::ControlKind::Index: {
      auto* combo = new QComboBox(parent);
      combo->setIconSize(QSize(seal::kPatternSide, seal::kPatternSide));
      combo->setMaxVisibleItems(8);  // the drop-down shows eight patterns at a time
      for (int i = 0; i < seal::kPatternCount; ++i)
        combo->addItem(QString());
      widget = combo;
      designClass = QStringLiteral("TComboBoxEx");
      break;
    }
  }
  widget->setObjectName(name);
  if (!designClass.isEmpty()) widget->setProperty(kDesignClass, designClass);
  return widget;
}

void RoundSealTab::CreateControls() {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(12);
  setFont(font);
  // The rider-3 mode buttons sit on a borderless panel of their own, apart from the colours.
  auto* modePanel = new QWidget(this);
  modePanel->setObjectName(QStringLiteral("Panel1"));
  modePanel->setProperty(kDesignClass, QStringLiteral("TPanel"));
  controls_.insert(modePanel->objectName(), modePanel);
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    const bool riderMode = std::string_view(row.name).starts_with("RadioButton");
    controls_.insert(QString::fromLatin1(row.name),
                     CreateSettingControl(row, riderMode ? modePanel : this));
  }

  for (const char* name : {"Red", "Blue", "Green", "Purple"}) {
    SetTextColor(Named<QWidget>(name), gfx::ToQColor(CaptionColor(QString::fromLatin1(name))));
  }
  SetTextColor(Named<QWidget>("CheckBox3"), Qt::red);
  auto* spinButton1 = new controls::TSpinButton(this);
  auto* spinButton2 = new controls::TSpinButton(this);
  spinButton1->setObjectName(QStringLiteral("SpinButton1"));
  spinButton2->setObjectName(QStringLiteral("SpinButton2"));
  spinButton1->SetFocusControl(Named<QWidget>("FloatEdit1"));
  spinButton2->SetFocusControl(Named<QWidget>("FloatEdit2"));
  controls_.insert(spinButton1->objectName(), spinButton1);
  controls_.insert(spinButton2->objectName(), spinButton2);
  ShowPatternList(seal::PatternColor::Red);
  Named<QComboBox>("ComboBoxEx1")->setCurrentIndex(0);
}

void RoundSealTab::LayOutRows() {
  const auto put = [this](RowCursor& row, const char* label, const char* name, int width) {
    if (label != nullptr)
      controls_.insert(QString::fromLatin1(name) + QStringLiteral("Label"),
                       row.Label(QString::fromUtf8(label)));
    row.Put(Named<QWidget>(name), width);
  };
  const auto putOffset = [this, &put](RowCursor& row, const char* edit, const char* arrows) {
    put(row, "偏移：", edit, 44);
    row.Skip(-kGap);
    row.Put(Named<QWidget>(arrows), 14);
  };
  {
    RowCursor row(this, 4);
    put(row, "印章字体：", "CombFont", 195);
    put(row, "字符宽度：", "EdtWordWidth", kSpinWidth);
  }
  {
    RowCursor row(this, 28);
    put(row, "印章正文：", "EdtSignTitle", 139);
    put(row, "加粗：", "SpinEdit14", kSpinWidth);
    put(row, "尺寸：", "Title", kSpinWidth);
  }
  {
    RowCursor row(this, 50);
    put(row, "印章宽度：", "SpinEdit4", 38);
    put(row, "印章高度：", "SpinEdit5", 38);
    put(row, "夹角：", "EdtSumAngle", 40);
    putOffset(row, "FloatEdit1", "SpinButton1");
  }
  {
    RowCursor row(this, 74);
    put(row, "印章厚度：", "SpinEdit6", kSpinWidth);
    put(row, "正文环绕：", "EdtCircleSpace", kSpinWidth);
    row.Put(Named<QWidget>("CheckBox2"), 60);
    put(row, "间隔：", "SpinEdit12", kSpinWidth);
  }
  Separator(this, 94);
  {
    RowCursor label(this, 100);
    controls_.insert(QStringLiteral("ComboBoxEx1Label"), label.Label(QStringLiteral("中心图案：")));
    Named<QWidget>("ComboBoxEx1")->setGeometry(64, 97, 114, 98);
    auto* patternOn = Named<QCheckBox>("CheckBox4");
    patternOn->setGeometry(4, 124, 58, 40);
    patternOn->setText(QStringLiteral("有无\n图案"));
    RowCursor size(this, 100, 184);
    put(size, "图案大小：", "EdtCenter", kSpinWidth);
    // The double ring's thickness, tied to the 双外环 row above by a small bracket.
    RowCursor thickness(this, 100, size.X() + 8);
    put(thickness, "厚度：", "SpinEdit25", kSpinWidth);
    auto* bracket = new QFrame(this);
    bracket->setFrameShape(QFrame::VLine);
    bracket->setGeometry(size.X() + 2, 84, 3, 30);
    RowCursor colours(this, 126, 184);
    colours.Label(QStringLiteral("印章颜色："));
    const int radiosLeft = colours.X();
    Named<QWidget>("Red")->setGeometry(radiosLeft, 124, 56, kRowHeight);
    Named<QWidget>("Blue")->setGeometry(radiosLeft + 58, 124, 56, kRowHeight);
    Named<QWidget>("Green")->setGeometry(radiosLeft, 146, 56, kRowHeight);
    Named<QWidget>("Purple")->setGeometry(radiosLeft + 58, 146, 56, kRowHeight);
    RowCursor dpi(this, 172, 184);
    put(dpi, "图片 DPI：", "SpinEdit13", kSpinWidth);
  }
  {
    RowCursor row(this, 202);
    row.Put(Named<QWidget>("CheckBox3"), 48);
    put(row, "间隔：", "SpinEdit15", kSpinWidth);
    put(row, "厚度：", "SpinEdit26", kSpinWidth);
    put(row, "内环文字：", "EdtSignTitle2", 72);
  }
  {
    RowCursor row(this, 228);
    put(row, "字符宽度：", "EdtWordWidth3", 38);
    put(row, "加粗：", "SpinEdit18", 38);
    put(row, "夹角：", "EdtSumAngle3", 38);
    putOffset(row, "FloatEdit2", "SpinButton2");
  }
  {
    RowCursor row(this, 251);
    put(row, "内文环绕：", "EdtCircleSpace3", kSpinWidth);
    SetTextColor(row.Label(QStringLiteral("文字倾斜角度："), "TiltLabel"), Qt::red);
    put(row, "左：", "Title3", kSpinWidth);
    put(row, "右：", "SpinEdit20", kSpinWidth);
  }
  {
    RowCursor row(this, 274);
    row.Label(QStringLiteral("文字位移："));
    put(row, "水平：", "SpinEdit22", kSpinWidth);
    put(row, "垂直：", "SpinEdit21", kSpinWidth);
  }
  Separator(this, 294);
  {
    RowCursor row(this, 300);
    row.Put(Named<QWidget>("TntCheckBox1"), 56);
    row.Put(Named<QWidget>("CheckBox1"), 56);
    put(row, "线长：", "SpinEdit2", 38);
    put(row, "线宽：", "SpinEdit10", 36);
    put(row, "上下移：", "SpinEdit11", 36);
  }
  const auto riderRow = [&](int top, const char* label, const char* text, const char* size,
                            const char* width, const char* gap) {
    RowCursor row(this, top);
    put(row, label, text, 84);
    put(row, "尺寸：", size, 38);
    put(row, "宽度：", width, 38);
    put(row, "上下移：", gap, 38);
  };
  riderRow(324, "附  文1：", "EdtRider1", "EdtRider1Size", "EdtRider1Width", "SpinEdit1");
  riderRow(347, "附  文2：", "EdtRider3", "EdtRider3Size", "EdtRider3Width", "SpinEdit16");
  {
    RowCursor row(this, 370);
    put(row, "附  文3：", "EdtRider2", 84);
    auto* modePanel = Named<QWidget>("Panel1");
    row.Put(modePanel, 104);
    Named<QWidget>("RadioButton1")->setGeometry(0, 0, 50, kRowHeight);
    Named<QWidget>("RadioButton2")->setGeometry(52, 0, 50, kRowHeight);
    put(row, "尺寸：", "SpinEdit8", 40);
  }
  {
    RowCursor row(this, 394);
    put(row, "宽   度：", "SpinEdit9", 40);
    auto* label27 = row.Label(QStringLiteral("下移："), "Label27");
    label27->setFixedWidth(label27->width());
    controls_.insert(QStringLiteral("Label27"), label27);
    row.Put(Named<QWidget>("SpinEdit7"), 40);
    auto* label26 = row.Label(QStringLiteral("夹角："), "Label26");
    controls_.insert(QStringLiteral("Label26"), label26);
    row.Put(Named<QWidget>("SpinEdit3"), 40);
    label26->hide();
    Named<QWidget>("SpinEdit3")->hide();
    put(row, "印章名称：", "TntEdit1", 62);
  }
}

void RoundSealTab::LayOutRightSide() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("PnlBack"));
  panel->setProperty(kDesignClass, QStringLiteral("TPanel"));
  panel->setGeometry(kPnlBack);
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  panel->setPalette(white);
  controls_.insert(panel->objectName(), panel);
  signImg_ = new PreviewPicture(panel);
  scaleLabel_ = new QLabel(panel);
  scaleLabel_->setObjectName(QStringLiteral("LblPreviewScale"));
  scaleLabel_->move(4, 2);
  scaleLabel_->hide();
  signImg_->setObjectName(QStringLiteral("SignImg"));
  signImg_->setScaledContents(true);  // an imported picture is squeezed into the panel
  controls_.insert(signImg_->objectName(), signImg_);

  ruler_ = new DraggableRuler(this);
  ruler_->setObjectName(QStringLiteral("Panel2"));
  ruler_->setProperty(kDesignClass, QStringLiteral("TPanel"));
  ruler_->setGeometry(kRuler);
  controls_.insert(ruler_->objectName(), ruler_);

  const auto add = [this](QPushButton* button) { controls_.insert(button->objectName(), button); };
  add(Button(this, "TntButton2", QStringLiteral("选择模板"), 400, 334));
  add(Button(this, "TntButton1", QStringLiteral("保存模板"), 479, 334));
  add(Button(this, "BtnExport", QStringLiteral("导出…"), 567, 334));
  add(Button(this, "TntButton3", QStringLiteral("导入图片"), 400, 363));
  add(Button(this, "TntButton4", QStringLiteral("删除导入"), 480, 363));
  add(Button(this, "Button1", QStringLiteral("关闭"), 567, 363));
  add(Button(this, "BtnSave", QStringLiteral("保存签章"), 480, 391));
  Named<QWidget>("TntButton4")->setEnabled(false);
  auto* bmp = new QCheckBox(QStringLiteral("BMP格式"), this);
  bmp->setObjectName(QStringLiteral("chk1"));
  bmp->setGeometry(568, 397, 80, kRowHeight);
  controls_.insert(bmp->objectName(), bmp);
}

// --- wiring ----------------------------------------------------------------------------------

void RoundSealTab::Wire() {
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    QWidget* widget = Control(QString::fromLatin1(row.name));
    const QString name = widget->objectName();
    switch (row.kind) {
      case seal::ControlKind::Text:
        if (name == u"TntEdit1") break;  // the file name for saving: read, never drawn
        connect(qobject_cast<QLineEdit*>(widget), &QLineEdit::textChanged, this,
                [this, widget] { Guarded([&] { CombFontChange(widget); }); });
        break;
      case seal::ControlKind::SpinEdit:
      case seal::ControlKind::FloatEdit:
        connect(qobject_cast<QLineEdit*>(widget), &QLineEdit::textChanged, this,
                [this, widget] { Guarded([&] { CombFontChange(widget); }); });
        break;
      case seal::ControlKind::FontName:
        connect(qobject_cast<QComboBox*>(widget), &QComboBox::editTextChanged, this,
                [this, widget] { Guarded([&] { CombFontChange(widget); }); });
        break;
      case seal::ControlKind::Index:
        connect(qobject_cast<QComboBox*>(widget), &QComboBox::currentIndexChanged, this,
                [this, widget] { Guarded([&] { CombFontChange(widget); }); });
        break;
      case seal::ControlKind::CheckBox:
      case seal::ControlKind::RadioButton: {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const bool radio = row.kind == seal::ControlKind::RadioButton;
        connect(button, &QAbstractButton::toggled, this, [this, name, radio](bool checked) {
          // A radio button's click comes with becoming checked; a check box's with any change.
          if (radio && !checked) return;
          Guarded([&] {
            if (name == u"RadioButton1") {
              RadioButton1Click();
            } else if (name == u"RadioButton2") {
              RadioButton2Click();
            } else if (name == u"CheckBox3" || name == u"CheckBox4") {
              RenderRoundSeal();
            } else {
              CheckBox2Click();
            }
          });
        });
        break;
      }
    }
  }
  auto* arrows1 = Named<controls::TSpinButton>("SpinButton1");
  auto* arrows2 = Named<controls::TSpinButton>("SpinButton2");
  auto* offset1 = Named<controls::TFloatEdit>("FloatEdit1");
  auto* offset2 = Named<controls::TFloatEdit>("FloatEdit2");
  connect(arrows1, &controls::TSpinButton::UpClick, this,
          [=, this] { StepOffset(offset1, 0.001L); });
  connect(arrows1, &controls::TSpinButton::DownClick, this,
          [=, this] { StepOffset(offset1, -0.001L); });
  connect(arrows2, &controls::TSpinButton::UpClick, this,
          [=, this] { StepOffset(offset2, 0.001L); });
  connect(arrows2, &controls::TSpinButton::DownClick, this,
          [=, this] { StepOffset(offset2, -0.001L); });
  connect(Named<QPushButton>("BtnSave"), &QPushButton::clicked, this,
          [this] { Guarded([this] { BtnSaveClick(); }); });
  connect(Named<QPushButton>("TntButton3"), &QPushButton::clicked, this,
          [this] { Guarded([this] { TntButton3Click(); }); });
  connect(Named<QPushButton>("TntButton4"), &QPushButton::clicked, this,
          [this] { Guarded([this] { TntButton4Click(); }); });
  connect(Named<QPushButton>("Button1"), &QPushButton::clicked, this,
          &RoundSealTab::closeRequested);
}

void RoundSealTab::Guarded(const std::function<void()>& handler) {
  RunGuarded(dialogs_, handler);
}

void RoundSealTab::CombFontChange(QWidget* sender) {
  // An emptied spin edit draws nothing: the preview keeps the last picture.
  if (auto* spin = qobject_cast<controls::TSpinEdit*>(sender);
      spin != nullptr && spin->text().isEmpty()) {
    return;
  }
  RenderRoundSeal();
}

void RoundSealTab::CheckBox2Click() {
  ShowPatternListOfCheckedColour();
  RenderRoundSeal();
}

void RoundSealTab::ShowPatternListOfCheckedColour() {
  const std::pair<const char*, seal::PatternColor> lists[] = {
      {"Red", seal::PatternColor::Red},
      {"Blue", seal::PatternColor::Blue},
      {"Green", seal::PatternColor::Green},
      {"Purple", seal::PatternColor::Purple}};
  for (const auto& [name, color] : lists) {
    if (Named<QRadioButton>(name)->isChecked()) ShowPatternList(color);
  }
}

void RoundSealTab::ShowPatternList(seal::PatternColor color) {
  auto* combo = Named<QComboBox>("ComboBoxEx1");
  const QSignalBlocker quiet(combo);  // the index stays; only the pictures change
  for (int i = 0; i < combo->count(); ++i) {
    QImage picture;
    seal::PatternLibrary::Shared().GetBitmap(color, i, picture);
    combo->setItemIcon(i, QPixmap::fromImage(picture));
  }
}

void RoundSealTab::StepOffset(controls::TFloatEdit* edit, long double step) {
  Guarded([&] {
    // A changed text renders through the edit's change event, then the step renders once more.
    edit->SetValue(edit->Value() + step);
    RenderRoundSeal();
  });
}

void RoundSealTab::RadioButton1Click() {
  Named<QLabel>("Label27")->setText(QStringLiteral("下移："));
  Named<QWidget>("Label26")->hide();
  Named<QWidget>("SpinEdit3")->hide();
  RenderRoundSeal();
}

void RoundSealTab::RadioButton2Click() {
  Named<QLabel>("Label27")->setText(QStringLiteral("环绕："));
  Named<QWidget>("Label26")->show();
  Named<QWidget>("SpinEdit3")->show();
  RenderRoundSeal();
}

void RoundSealTab::ts1Show() {
  RenderRoundSeal();
}

// --- settings ----------------------------------------------------------------------------------

seal::RoundSealSettings RoundSealTab::ReadSettings() {
  S settings;
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    QWidget* widget = Control(QString::fromLatin1(row.name));
    QString text;
    switch (row.kind) {
      case seal::ControlKind::FloatEdit: {
        auto* edit = qobject_cast<controls::TFloatEdit*>(widget);
        edit->Value();  // an emptied float edit shows its formatted zero once it is read
        text = edit->text();
        break;
      }
      case seal::ControlKind::Text:
      case seal::ControlKind::SpinEdit:
        text = qobject_cast<QLineEdit*>(widget)->text();
        break;
      case seal::ControlKind::FontName:
        text = qobject_cast<QComboBox*>(widget)->currentText();
        break;
      case seal::ControlKind::CheckBox:
      case seal::ControlKind::RadioButton:
        settings.*std::get<bool S::*>(row.field) =
            qobject_cast<QAbstractButton*>(widget)->isChecked();
        continue;
      case seal::ControlKind::Index:
        settings.*std::get<int S::*>(row.field) = qobject_cast<QComboBox*>(widget)->currentIndex();
        continue;
    }
    settings.*std::get<QString S::*>(row.field) = text;
  }
  return settings;
}

void RoundSealTab::ApplySettings(const S& settings) {
  rendersHeld_ = true;
  struct Release {
    bool& held;
    ~Release() { held = false; }
  } release{rendersHeld_};
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    QWidget* widget = Control(QString::fromLatin1(row.name));
    switch (row.kind) {
      case seal::ControlKind::Text:
      case seal::ControlKind::SpinEdit:
      case seal::ControlKind::FloatEdit:
        qobject_cast<QLineEdit*>(widget)->setText(settings.*std::get<QString S::*>(row.field));
        break;
      case seal::ControlKind::FontName:
        qobject_cast<QComboBox*>(widget)->setEditText(settings.*std::get<QString S::*>(row.field));
        break;
      case seal::ControlKind::CheckBox:
        qobject_cast<QAbstractButton*>(widget)->setChecked(settings.*
                                                           std::get<bool S::*>(row.field));
        break;
      case seal::ControlKind::RadioButton: {
        auto* radio = qobject_cast<QAbstractButton*>(widget);
        // All buttons of a group may be off: an exclusive group cannot uncheck its checked one.
        QButtonGroup* group = radio->group();
        group->setExclusive(false);
        radio->setChecked(settings.*std::get<bool S::*>(row.field));
        group->setExclusive(true);
        break;
      }
      case seal::ControlKind::Index:
        qobject_cast<QComboBox*>(widget)->setCurrentIndex(settings.*std::get<int S::*>(row.field));
        break;
    }
  }
  rendersHeld_ = false;
  // While the values went in, the old colour and the new one were both checked for a moment; the
  // list follows the colour the template leaves checked.
  ShowPatternListOfCheckedColour();
  RenderRoundSeal();
}

// --- the render pass and the preview -----------------------------------------------------------

void RoundSealTab::RenderRoundSeal() {
  if (rendersHeld_) return;  // ApplySettings draws once when all values are in
  if (rendering_) {
    renderRequested_ = true;  // run after the running pass, which it must not disturb
    return;
  }
  rendering_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{rendering_};
  do {
    renderRequested_ = false;
    RenderOnce();
  } while (renderRequested_);
}

void RoundSealTab::RenderOnce() {
  const S settings = ReadSettings();
  try {
    renderer_.RenderRoundSeal(settings);
  } catch (...) {
    // The pass enables its controls before it draws what they set: a pass that fails later still
    // leaves them usable, so the user can correct the value that fails.
    ApplyEnabledGroups(renderer_.EnabledGroups());
    throw;
  }
  ApplyEnabledGroups(renderer_.EnabledGroups());
  shownPicture_ = picture::Bitmap::FromQImage(renderer_.Preview());
  ShowSeal(settings);
}

// A seal that fits the panel above the ruler is shown at its size where the pass placed it; a
// larger one is scaled down to fit there whole, and the panel says so with the seal's size. The
// picture saved is always the seal at its size.
void RoundSealTab::ShowSeal(const S& settings) {
  const QRect placed(renderer_.PreviewPosition(), renderer_.Preview().size());
  const QRect room(0, 0, kPnlBack.width(), kRuler.top() - kPnlBack.top());
  if (room.contains(placed)) {
    scaleLabel_->hide();
    ShowPicture(shownPicture_, placed.topLeft(), placed.size());
    return;
  }
  // Scaled, the seal leaves the line above it to the label.
  const QRect fit = room.adjusted(0, scaleLabel_->fontMetrics().height() + 4, 0, 0);
  const QSize fitted = placed.size().scaled(fit.size(), Qt::KeepAspectRatio);
  ShowPicture(
      shownPicture_,
      QPoint((fit.width() - fitted.width()) / 2, fit.top() + (fit.height() - fitted.height()) / 2),
      fitted);
  scaleLabel_->setText(QStringLiteral("缩小显示 %1%，实际 %2 × %3 毫米")
                           .arg(fitted.width() * 100 / std::max(1, placed.width()))
                           .arg(settings.Spin(&S::widthMm))
                           .arg(settings.Spin(&S::heightMm)));
  scaleLabel_->adjustSize();
  scaleLabel_->show();
  scaleLabel_->raise();
}

void RoundSealTab::ApplyEnabledGroups(const seal::RoundSealEnabledGroups& groups) {
  for (const char* name : kDoubleRingControls)
    Named<QWidget>(name)->setEnabled(groups.doubleRing);
  for (const char* name : kInnerRingControls)
    Named<QWidget>(name)->setEnabled(groups.innerRing);
  Named<QWidget>("EdtCenter")->setEnabled(groups.patternSize);
}

void RoundSealTab::ShowPicture(const picture::Bitmap& picture, QPoint position, QSize size) {
  signImg_->setGeometry(QRect(position, size));
  signImg_->setPixmap(QPixmap::fromImage(picture.ToQImage()));
}

// --- saving and importing ------------------------------------------------------------------------

void RoundSealTab::BtnSaveClick() {
  if (!Named<QCheckBox>("chk1")->isChecked()) {
    SaveSealPicture(dialogs_, SealName(), [this] { return picture::EncodeGif(shownPicture_); });
    return;
  }
  // The preview itself becomes the two-colour picture before the dialog shows, and stays so
  // until the next render, also when the dialog is cancelled.
  gfx::ColorRef color = seal::kSealRed;
  for (const char* name : {"Purple", "Green", "Blue", "Red"}) {
    if (Named<QRadioButton>(name)->isChecked()) color = CaptionColor(QString::fromLatin1(name));
  }
  shownPicture_ = picture::ConvertPreviewToOneBit(shownPicture_.ToQImage(), color);
  ShowPicture(shownPicture_, signImg_->pos(), signImg_->size());
  SaveSealPicture(dialogs_, SealName(), [this] { return picture::EncodeBmp(shownPicture_); });
}

void RoundSealTab::TntButton3Click() {
  FileDialogRequest request;
  request.caption = QStringLiteral("导入图片");
  request.filter =
      QStringLiteral("GIF Image (*.gif)|*.gif|JPEG Image(*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
  const std::optional<QString> name = dialogs_.AskOpenFileName(request);
  if (!name || !QFileInfo(*name).isFile()) return;
  // The picture is read before anything changes: one that cannot be read is reported, and the
  // seal, its name and the window's state stay as they were.
  std::optional<picture::Bitmap> imported;
  QString failure;
  try {
    imported = picture::ReadImportedPicture(*name);
    if (!imported) failure = QStringLiteral("只能导入 GIF、JPG 和 BMP 图片");
  } catch (const picture::PictureError& e) {
    failure = WindowErrorText(e);
  }
  if (imported && imported->IsEmpty()) failure = QStringLiteral("图片中没有像素");
  if (!failure.isEmpty()) {
    dialogs_.ShowMessage(
        QStringLiteral("无法导入图片“%1”：%2").arg(QFileInfo(*name).fileName(), failure));
    return;
  }
  Named<QLineEdit>("TntEdit1")->setText(picture::FileTitle(*name));
  shownPicture_ = std::move(*imported);
  // Pictures larger than the panel are squeezed into it, each direction on its own.
  const QSize size(std::min(shownPicture_.Width(), kPnlBack.width()),
                   std::min(shownPicture_.Height(), kPnlBack.height()));
  const QPoint position((kPnlBack.width() - size.width()) / 2,
                        (kPnlBack.height() - size.height()) / 2);
  ShowPicture(shownPicture_, position, size);
  emit designControlsEnabled(false);
  Named<QWidget>("TntEdit1")->setEnabled(true);
  Named<QWidget>("TntButton4")->setEnabled(true);
  pictureImported_ = true;
}

void RoundSealTab::TntButton4Click() {
  if (!pictureImported_) return;
  emit designControlsEnabled(true);
  Named<QWidget>("TntButton4")->setEnabled(false);
  pictureImported_ = false;
  RenderRoundSeal();
}

}  // namespace sealmaker::app
