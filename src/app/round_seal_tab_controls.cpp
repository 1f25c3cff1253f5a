// SPDX-License-Identifier: GPL-3.0-or-later
// Building the round tab: its setting controls where the settings table places them, the
// decorations between them, and the preview side.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "app/control_tips.h"
#include "app/draggable_ruler.h"
#include "app/further_settings_dialog.h"
#include "app/round_seal_tab.h"
#include "app/round_seal_tab_geometry.h"
#include "controls/character_limit_validator.h"
#include "controls/float_edit.h"
#include "controls/spin_button.h"
#include "controls/spin_edit.h"
#include "gfx/font_faces.h"
#include "seal/round/measures.h"
#include "text/text_limits.h"

namespace sealmaker::app {
namespace {

using round_tab::kDesignClass;
using round_tab::kRowHeight;

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kArrowsWidth = 14;  // the arrow pair at an offset edit's right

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

QLabel* Label(QWidget* parent, const QString& text, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(geometry);
  return label;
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

gfx::ColorRef CaptionColor(const QString& name) {
  if (name == u"Blue") return seal::kSealBlue;
  if (name == u"Green") return seal::kSealGreen;
  if (name == u"Purple") return seal::kSealPurple;
  return seal::kSealRed;
}

// The tooltip of a further setting: what it does, and for a number its range and unit.
QString FurtherTip(const seal::RoundSettingRow& row) {
  QString tip = QString::fromUtf8(row.tab.tip);
  if (row.kind == seal::ControlKind::SpinEdit || row.kind == seal::ControlKind::Millimetres) {
    tip += u'\n' + RangeTip(row.minValue, row.maxValue, QString::fromUtf8(row.tab.unit));
  }
  return tip;
}

// The rider-3 mode buttons sit on a borderless panel of their own, apart from the colours.
bool OnModePanel(const seal::RoundSettingRow& row) {
  return row.tab.handler == seal::RoundTabHandler::Rider3Line ||
         row.tab.handler == seal::RoundTabHandler::Rider3Arc;
}

}  // namespace

QButtonGroup* RoundSealTab::RadioGroup(const QString& name) {
  QButtonGroup*& group = radioGroups_[name];
  if (group == nullptr) group = new QButtonGroup(this);
  return group;
}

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
      // The seal's face: the first installed default face, or no selection and an empty text. The
      // other faces (the code line's, the inner text's, the riders') are shown as the table names
      // them, installed or not; empty, they follow the seal's face.
      const bool sealFace =
          std::get<QString seal::RoundSealSettings::*>(row.field) == &seal::RoundSealSettings::font;
      const QString face = sealFace ? gfx::DefaultSealFace() : value;
      combo->setCurrentIndex(combo->findText(face, Qt::MatchExactly));
      if (combo->currentIndex() < 0) combo->setEditText(value);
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
      edit->SetMin(-seal::kFloatEditLimit);
      edit->SetMax(seal::kFloatEditLimit);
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
      designClass = QStringLiteral("TTntCheckBox");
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
    case seal::ControlKind::Millimetres: {
      // Empty, or a decimal number of millimetres: the renderer reads any other text as empty.
      auto* edit = new QLineEdit(value, parent);
      edit->setValidator(new QRegularExpressionValidator(
          QRegularExpression(QStringLiteral(R"(-?\d{0,3}([.,]\d{0,3})?)")), edit));
      widget = edit;
      designClass = QStringLiteral("TEdit");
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
  // An import disables the design controls; the few it keeps carry no class.
  if (!row.tab.keptOnImport) widget->setProperty(kDesignClass, designClass);
  return widget;
}

void RoundSealTab::CreateControls() {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(12);
  setFont(font);
  auto* modePanel = new QWidget(this);
  modePanel->setObjectName(QStringLiteral("Panel1"));
  modePanel->setProperty(kDesignClass, QStringLiteral("TPanel"));
  modePanel->setGeometry(139, 370, 104, kRowHeight);
  controls_.insert(modePanel->objectName(), modePanel);
  further_ = new FurtherSettingsDialog(this);
  std::vector<std::pair<const seal::RoundSettingRow*, QWidget*>> created;
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    QWidget* parent = !row.tab.onTab ? further_->Form() : (OnModePanel(row) ? modePanel : this);
    QWidget* widget = CreateSettingControl(row, parent);
    controls_.insert(widget->objectName(), widget);
    created.emplace_back(&row, widget);
  }
  // The labels and arrows come after every control, so that they lie above them.
  for (const auto& [row, widget] : created) {
    if (!row->tab.onTab) {
      further_->AddRow(QString::fromUtf8(row->caption), widget, FurtherTip(*row));
    } else {
      PlaceSettingControl(*row, widget);
    }
  }
  AddDecorations();
  ShowPatternList(seal::PatternColor::Red);
  Named<QComboBox>("ComboBoxEx1")->setCurrentIndex(0);
}

void RoundSealTab::PlaceSettingControl(const seal::RoundSettingRow& row, QWidget* widget) {
  const seal::RoundTabPlace& place = row.tab.place;
  widget->setGeometry(place.left, place.top, place.width, place.height);
  if (place.labelWidth > 0) {
    QLabel* label = Label(this, QString::fromUtf8(row.caption),
                          QRect(place.labelLeft, place.labelTop, place.labelWidth, kRowHeight - 2));
    if (row.tab.labelName != nullptr) {
      label->setObjectName(QString::fromLatin1(row.tab.labelName));
      controls_.insert(label->objectName(), label);
    } else {
      controls_.insert(widget->objectName() + QStringLiteral("Label"), label);
    }
  }
  if (row.kind == seal::ControlKind::SpinEdit || row.kind == seal::ControlKind::FloatEdit) {
    const bool spin = row.kind == seal::ControlKind::SpinEdit;
    widget->setToolTip(RangeTip(spin ? row.minValue : -seal::kFloatEditLimit,
                                spin ? row.maxValue : seal::kFloatEditLimit,
                                QString::fromUtf8(row.tab.unit)));
  }
  if (row.tab.handler == seal::RoundTabHandler::Offset) {
    auto* arrows = new controls::TSpinButton(this);
    arrows->setObjectName(QStringLiteral("SpinButton%1").arg(arrows_.size() + 1));
    arrows->SetFocusControl(widget);
    arrows->setGeometry(place.left + place.width, place.top, kArrowsWidth, place.height);
    controls_.insert(arrows->objectName(), arrows);
    arrows_.insert(widget->objectName(), arrows);
  }
}

// What the tab shows beside the setting controls: separators, captions of groups of them, and
// the colours of some captions.
void RoundSealTab::AddDecorations() {
  Separator(this, 94);
  Separator(this, 294);
  // The double ring's thickness, tied to the 双外环 row above by a small bracket.
  auto* bracket = new QFrame(this);
  bracket->setFrameShape(QFrame::VLine);
  bracket->setGeometry(289, 84, 3, 30);
  Label(this, QStringLiteral("印章颜色："), QRect(184, 128, 61, kRowHeight - 2));
  QLabel* tilt = Label(this, QStringLiteral("文字倾斜角度："), QRect(107, 253, 85, kRowHeight - 2));
  tilt->setObjectName(QStringLiteral("TiltLabel"));
  SetTextColor(tilt, Qt::red);
  Label(this, QStringLiteral("文字位移："), QRect(4, 276, 61, kRowHeight - 2));
  for (const char* name : {"Red", "Blue", "Green", "Purple"}) {
    SetTextColor(Named<QWidget>(name), gfx::ToQColor(CaptionColor(QString::fromLatin1(name))));
  }
  SetTextColor(Named<QWidget>("CheckBox3"), Qt::red);
  // Two rows high, the pattern's check box breaks its caption.
  Named<QCheckBox>("CheckBox4")->setText(QStringLiteral("有无\n图案"));
  // The rider-3 mode changes the caption of the lower edit, which keeps its width.
  Named<QLabel>("Label27")->setFixedWidth(Named<QLabel>("Label27")->width());
  // The rider-3 angle shows only with rider 3 on an arc, which the tab starts without.
  Named<QWidget>("Label26")->hide();
  Named<QWidget>("SpinEdit3")->hide();
}

void RoundSealTab::LayOutRightSide() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("PnlBack"));
  panel->setProperty(kDesignClass, QStringLiteral("TPanel"));
  panel->setGeometry(round_tab::kPnlBack);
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
  // The pass's notes take the panel's last two lines above the ruler; the seal's room ends above
  // them while they show (ShowSeal).
  notesLabel_ = new QLabel(panel);
  notesLabel_->setObjectName(QStringLiteral("LblSealNotes"));
  const int notesHeight = 2 * notesLabel_->fontMetrics().height();
  notesLabel_->setGeometry(4, round_tab::kRuler.top() - round_tab::kPnlBack.top() - notesHeight - 2,
                           round_tab::kPnlBack.width() - 8, notesHeight);
  notesLabel_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  notesLabel_->hide();
  signImg_->setObjectName(QStringLiteral("SignImg"));
  signImg_->setScaledContents(true);  // an imported picture is squeezed into the panel
  controls_.insert(signImg_->objectName(), signImg_);

  ruler_ = new DraggableRuler(this);
  ruler_->setObjectName(QStringLiteral("Panel2"));
  ruler_->setProperty(kDesignClass, QStringLiteral("TPanel"));
  ruler_->setGeometry(round_tab::kRuler);
  controls_.insert(ruler_->objectName(), ruler_);

  const auto add = [this](QPushButton* button) { controls_.insert(button->objectName(), button); };
  add(Button(this, "TntButton2", QStringLiteral("选择模板"), 400, 334));
  add(Button(this, "TntButton1", QStringLiteral("保存模板"), 479, 334));
  add(Button(this, "BtnExport", QStringLiteral("导出…"), 567, 334));
  add(Button(this, "TntButton3", QStringLiteral("导入图片"), 400, 363));
  add(Button(this, "TntButton4", QStringLiteral("删除导入"), 480, 363));
  add(Button(this, "Button1", QStringLiteral("关闭"), 567, 363));
  add(Button(this, "BtnSave", QStringLiteral("保存签章"), 480, 391));
  // In the free place left of "保存签章"; the dialog holds what the tab has no room for.
  add(Button(this, "BtnFurther", QStringLiteral("更多设置…"), 400, 391, false));
  Named<QWidget>("BtnFurther")
      ->setToolTip(QStringLiteral(
          "弧形文字的排布和字体、沿下弧的编码和以毫米计的尺寸（只保存在 JSON 印章文件中）"));
  Named<QWidget>("TntButton4")->setEnabled(false);
  auto* bmp = new QCheckBox(QStringLiteral("BMP格式"), this);
  bmp->setObjectName(QStringLiteral("chk1"));
  bmp->setGeometry(568, 397, 80, kRowHeight);
  controls_.insert(bmp->objectName(), bmp);
  // The import row's free end, as far as the preview panel reaches. Lifting a seal changes
  // nothing of the seal drawn, so an import leaves the button enabled.
  QPushButton* extract = Button(this, "BtnExtract", QStringLiteral("提取印章"), 645, 363, false);
  extract->resize(round_tab::kPnlBack.right() + 1 - extract->x(), kButtonHeight);
  add(extract);
}

}  // namespace sealmaker::app
