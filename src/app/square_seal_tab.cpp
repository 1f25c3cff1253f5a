// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/square_seal_tab.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/event_boundary.h"
#include "app/seal_saving.h"
#include "app/square_further_settings.h"
#include "controls/character_limit_validator.h"
#include "controls/spin_edit.h"
#include "gfx/font_faces.h"
#include "picture/seal_picture_files.h"
#include "seal/square/square_seal_settings.h"
#include "template/square_template.h"
#include "text/number_parsing.h"
#include "text/text_limits.h"

namespace sealmaker::app {
namespace {

using seal::SquareControlKind;
using seal::SquareSettingRow;

// Places on the tab, in pixels. A control's label stands left of it, kLabelWidth wide.
constexpr int kLabelWidth = 64;
constexpr int kControlHeight = 21;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

struct Placement {
  const char* control;
  int x;
  int y;
  int width;
};

// Each name must belong to a row whose widget CreateControls has made, because PlaceControls uses
// the widget it looks up directly. The four colour buttons stand 48 pixels apart and get no label
// of their own.
constexpr Placement kPlacements[] = {
    {"CombFont2", 72, 8, 190},   {"Edit1", 72, 32, 190},       {"ComboBox9", 72, 56, 110},
    {"ComboBox2", 72, 80, 60},   {"ComboBox8", 204, 80, 58},   {"ComboBox10", 72, 104, 60},
    {"ComboBox7", 204, 104, 58}, {"SpinEdit24", 72, 152, 60},  {"SpinEdit23", 204, 152, 58},
    {"SpinEdit17", 72, 176, 60}, {"SpinEdit19", 204, 176, 58}, {"RBred", 72, 206, 48},
    {"RBblue", 120, 206, 48},    {"RBGreen", 168, 206, 48},    {"RBPurple", 216, 206, 48},
};

// The window finds the controls an import disables by this property, their design class.
constexpr char kDesignClassProperty[] = "designClass";

constexpr QPoint kFrameHeading{8, 133};   // "调整边框：" over the four frame spin edits
constexpr QPoint kColourHeading{8, 209};  // "印章颜色：" before the colour buttons

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

QPushButton* MakeButton(const char* name, const char* caption, QPoint at, QWidget* parent) {
  auto* button = new QPushButton(Utf8(caption), parent);
  button->setObjectName(QLatin1StringView(name));
  button->setGeometry(at.x(), at.y(), kButtonWidth, kButtonHeight);
  return button;
}

QLabel* MakeLabel(const QString& caption, QPoint at, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setGeometry(at.x(), at.y(), kLabelWidth, kControlHeight - 4);
  return label;
}

// A missing row becomes an exception here, so callers can use the result without testing it.
// SetControlText looks the row up first and thus refuses an unknown name before it touches a
// widget or the composer.
const SquareSettingRow& RowOf(QStringView name) {
  const SquareSettingRow* row = seal::FindSquareSetting(name);
  if (row == nullptr) {
    throw std::invalid_argument("No control of the square seal is called " +
                                name.toString().toStdString());
  }
  return *row;
}

}  // namespace

SquareSealTab::SquareSealTab(WindowDialogs& dialogs, std::function<QString()> sealName,
                             QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      sealName_(std::move(sealName)),
      composer_(gfx::DefaultSealFace()) {
  // The order of these steps matters. CreateControls fills controls_, which the next two steps
  // walk through, and sets the start values while no handler is connected, so that building the
  // tab does not run the composer's change handlers. DesignControls needs the buttons and the
  // panel to exist, and the last step gives the panel its first picture.
  setObjectName(QStringLiteral("ts2"));
  CreateControls();
  PlaceControls();
  ConnectControls();
  for (const DesignControl& control : DesignControls()) {
    control.widget->setProperty(kDesignClassProperty, control.className);
  }
  RefreshPanel();
}

void SquareSealTab::CreateControls() {
  // The settings templates do not keep are the further settings' dialog's, off the tab.
  for (const SquareSettingRow& row : seal::SquareSettingRows()) {
    if (row.templateLine >= 0) CreateRowControl(row);
  }

  drawingPanel_ = new QWidget(this);
  drawingPanel_->setObjectName(QStringLiteral("gp"));
  drawingPanel_->setGeometry(seal::kDrawingPanelGeometry);
  // The panel is a plain QWidget without paint code of its own; the filter brings its paint events
  // to eventFilter of the tab, which draws the seal there.
  drawingPanel_->installEventFilter(this);

  saveSealButton_ = MakeButton("TntButton5", "保存签章", {8, 234}, this);
  closeButton_ = MakeButton("TntButton6", "关闭", {90, 234}, this);
  saveTemplateButton_ = MakeButton("TntButton7", "保存模板", {8, 262}, this);
  openTemplateButton_ = MakeButton("TntButton8", "选择模板", {90, 262}, this);
  paintButton_ = MakeButton("Paintbt", "生成印章", {172, 262}, this);
  paintButton_->hide();
  // In the free place right of "关闭", which leaves every control of the tab where it was.
  furtherSettingsButton_ = MakeButton("BtnSquareMore", "更多设置…", {172, 234}, this);
  furtherSettingsButton_->setToolTip(QStringLiteral(
      "打开方形章的更多设置：毫米尺寸、分辨率、排列顺序、名章后缀、做旧和防伪纹路。"));
}

// One widget per row of the settings table, holding the row's start value.
void SquareSealTab::CreateRowControl(const SquareSettingRow& row) {
  const QString name = QLatin1StringView(row.name);
  // The start value is read from the composer, so widget and composer agree before the first
  // change.
  const QString value = seal::SettingText(composer_.Settings(), row);
  QWidget* widget = nullptr;
  switch (row.kind) {
    case SquareControlKind::Text: {
      auto* edit = new QLineEdit(value, this);
      controls::LimitCharacters(edit, text::kMaxSettingTextLength);
      widget = edit;
      break;
    }
    case SquareControlKind::SpinEdit: {
      auto* spin = new controls::TSpinEdit(this);
      spin->SetMinValue(row.minValue);
      spin->SetMaxValue(row.maxValue);
      spin->setText(value);
      widget = spin;
      break;
    }
    case SquareControlKind::FontName:
    case SquareControlKind::ListText:
    case SquareControlKind::Index: {
      auto* list = new QComboBox(this);
      if (row.kind == SquareControlKind::FontName) {
        list->addItems(QFontDatabase::families());
      } else {
        for (const char* item : row.items)
          list->addItem(Utf8(item));
      }
      // An Index row holds the position itself, the other lists hold the item's text. A font
      // family that is not installed is not found, which gives -1 and leaves the list without a
      // selection while the composer keeps its setting.
      list->setCurrentIndex(row.kind == SquareControlKind::Index ? value.toInt()
                                                                 : list->findText(value));
      widget = list;
      break;
    }
    case SquareControlKind::RadioButton: {
      // The colour buttons share one group, made with the first of them, so that checking one
      // unchecks the others.
      if (colourButtons_ == nullptr) colourButtons_ = new QButtonGroup(this);
      auto* button = new QRadioButton(Utf8(row.caption), this);
      button->setChecked(value == u"True");
      colourButtons_->addButton(button);
      widget = button;
      break;
    }
  }
  widget->setObjectName(name);
  controls_.insert(name, widget);
}

void SquareSealTab::PlaceControls() {
  for (const Placement& place : kPlacements) {
    QWidget* widget = controls_.value(QLatin1StringView(place.control));
    widget->setGeometry(place.x, place.y, place.width, kControlHeight);
    const SquareSettingRow& row = RowOf(QString::fromLatin1(place.control));
    if (row.kind != SquareControlKind::RadioButton) {
      // The label goes left of the control and three pixels lower. For CombFont2 at (72, 8) that
      // is (8, 11); being 21 - 4 = 17 high, it ends at 28, one pixel above the control's lower
      // edge at 29.
      MakeLabel(Utf8(row.caption), {place.x - kLabelWidth, place.y + 3}, this);
    }
  }
  MakeLabel(QStringLiteral("调整边框："), kFrameHeading, this);
  MakeLabel(QStringLiteral("印章颜色："), kColourHeading, this);
  const QRect panel = seal::kDrawingPanelGeometry;
  // QRect::right() is the last column inside the rectangle, not the one after it, so adding 4
  // leaves three free pixels. A panel at x 300 and 100 wide has right() 399 and asks for a width
  // of 403. The same holds for the height.
  setMinimumSize(panel.right() + 4, panel.bottom() + 4);
}

void SquareSealTab::ConnectControls() {
  for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
    const QString& name = it.key();
    const SquareSettingRow& row = RowOf(name);
    // Number boxes are line edits too, so this branch serves both Text and SpinEdit rows. The
    // lambdas capture name by copy, since the reference points into the hash and the handlers run
    // long after this loop.
    if (auto* edit = qobject_cast<QLineEdit*>(it.value())) {
      connect(edit, &QLineEdit::textChanged, this,
              [this, name](const QString& text) { OnControlChanged(name, text); });
    } else if (auto* list = qobject_cast<QComboBox*>(it.value())) {
      const bool byIndex = row.kind == SquareControlKind::Index;
      connect(list, &QComboBox::currentIndexChanged, this, [this, name, list, byIndex](int index) {
        // Lists kept by text have an item selected whenever they change.
        if (byIndex) {
          // A cleared selection is passed on as "-1" here, whereas a list kept by text has nothing
          // to pass on in that case.
          OnControlChanged(name, QString::number(index));
        } else if (index >= 0) {
          OnControlChanged(name, list->currentText());
        }
      });
    } else if (auto* button = qobject_cast<QRadioButton*>(it.value())) {
      connect(button, &QRadioButton::toggled, this, [this, name](bool checked) {
        // Changing the colour toggles two buttons, the one checked and the one unchecked, so the
        // composer gets two changes, each with its own refresh of the panel.
        OnControlChanged(name, checked ? QStringLiteral("True") : QStringLiteral("False"));
      });
    }
  }
  connect(paintButton_, &QPushButton::clicked, this, [this] { PaintbtClick(); });
  connect(saveSealButton_, &QPushButton::clicked, this, [this] { TntButton5Click(); });
  connect(closeButton_, &QPushButton::clicked, this, &SquareSealTab::closeRequested);
  connect(furtherSettingsButton_, &QPushButton::clicked, this, [this] { ShowFurtherSettings(); });
}

void SquareSealTab::ShowFurtherSettings() {
  // The dialog is made once, owned by the tab, and shown again later, so the signal below is
  // connected a single time.
  if (furtherSettings_ == nullptr) {
    furtherSettings_ = new SquareFurtherSettings(
        this, [this](const QString& name) { return ControlText(name); },
        [this](const QString& name, const QString& value) { SetControlText(name, value); });
    // An edit in the dialog goes through SetControlText to the composer, and the signal then has
    // the dialog read the values back. This also shows a value that the composer did not take as
    // typed.
    connect(this, &SquareSealTab::sealChanged, furtherSettings_,
            &SquareFurtherSettings::ShowSettings);
  }
  furtherSettings_->show();
  // A dialog that is already open gains nothing from show(); these two calls bring it to the front
  // and give it the focus.
  furtherSettings_->raise();
  furtherSettings_->activateWindow();
}

void SquareSealTab::RunEvent(const std::function<void()>& event) {
  // The panel shows what the composer holds before a message about it is shown.
  RunGuarded(dialogs_, [&] {
    try {
      event();
    } catch (...) {
      RefreshPanel();
      throw;
    }
    RefreshPanel();
  });
  // Sent after a failed event as well, because the composer may have changed before the error. It
  // also follows events that change no setting, such as a save; SettingsHistory::Record ignores a
  // state equal to the current one.
  emit sealChanged();
}

void SquareSealTab::OnControlChanged(const QString& name, const QString& value) {
  RunEvent([this, &name, &value] { composer_.SetControlText(name, value); });
}

void SquareSealTab::ts2Show() {
  RunEvent([this] { composer_.ts2Show(); });
}

void SquareSealTab::PaintbtClick() {
  RunEvent([this] { composer_.PaintbtClick(); });
}

void SquareSealTab::TntButton5Click() {
  RunEvent([this] {
    // The dialog request is made with its default format, GIF, which matches the encoder. The
    // picture is encoded only after a name was chosen, and an error in encoding or writing reaches
    // the user through RunEvent.
    SaveSealPicture(dialogs_, SealPictureDialog(sealName_()),
                    [this] { return picture::EncodeSquareSealGif(composer_.Picture()); });
  });
}

void SquareSealTab::ApplyTemplate(const QStringList& lines) {
  // This does not go through RunEvent, so an error reaches the caller as an exception. The
  // controls are updated on that path too, because the composer may have taken the values before
  // the drawing failed.
  try {
    templates::ApplySquareTemplate(composer_, lines);
  } catch (...) {
    ShowComposerSettings();
    throw;
  }
  ShowComposerSettings();
}

void SquareSealTab::ApplyJson(const templates::SealJson& json) {
  // Composed apart, so that a refused value leaves the tab as it was.
  seal::SquareSealComposer opened(gfx::DefaultSealFace());
  opened.ts2Show();
  templates::ApplySquareJson(opened, json);
  // The member is assigned to rather than replaced by another object, so a reference obtained from
  // Composer() stays valid and sees the new seal.
  composer_ = std::move(opened);
  ShowComposerSettings();
}

void SquareSealTab::ShowComposerSettings() {
  // All quiet at once: checking one colour button unchecks another, whose handler must not run.
  std::vector<std::unique_ptr<QSignalBlocker>> quiet;
  // The blockers last until the method returns. They cover the controls and not the tab itself, so
  // sealChanged at the end still goes out.
  for (QWidget* control : std::as_const(controls_))
    quiet.push_back(std::make_unique<QSignalBlocker>(control));
  for (const SquareSettingRow& row : seal::SquareSettingRows()) {
    const QString name = QLatin1StringView(row.name);
    // With the controls' signals blocked, SetControlText only changes the widget. Rows without a
    // widget have to be skipped: for them it would write to the composer and redraw once per
    // setting.
    if (controls_.contains(name)) SetControlText(name, composer_.ControlText(name));
  }
  RefreshPanel();
  emit sealChanged();
}

bool SquareSealTab::SetControlText(QStringView name, const QString& value) {
  const SquareSettingRow& row = RowOf(name);
  QWidget* widget = controls_.value(name.toString());
  if (widget == nullptr) {
    // A further setting, off the tab: the composer holds it and redraws.
    bool taken = false;
    // RunEvent shows an error as a message instead of passing it on, so taken is still false when
    // the change threw.
    RunEvent([&] { taken = templates::ChangeSquareControl(composer_, name.toString(), value); });
    return taken;
  }
  switch (row.kind) {
    case SquareControlKind::Text:
    case SquareControlKind::SpinEdit:
      // The composer learns of the value through the textChanged handler from ConnectControls. Qt
      // sends that signal only when the text differs, so setting the same text again causes no
      // redraw.
      static_cast<QLineEdit*>(widget)->setText(value);
      return true;
    case SquareControlKind::FontName:
    case SquareControlKind::ListText: {
      auto* list = static_cast<QComboBox*>(widget);
      const int index = list->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (index < 0) return false;
      list->setCurrentIndex(index);
      return true;
    }
    case SquareControlKind::Index: {
      auto* list = static_cast<QComboBox*>(widget);
      const int index = text::ParseWholeNumber(value).value_or(row.indexFallback);
      // A text that is no whole number uses the row's fallback, which passes the same range test.
      // In a list of four items "3" selects the last one, while "4" is out of range and becomes
      // -1, no selection.
      list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
      return true;
    }
    case SquareControlKind::RadioButton: {
      const std::optional<bool> checked = text::ParseBoolean(value);
      if (!checked) {
        throw std::invalid_argument(QStringLiteral("%1 takes True or False, not \"%2\"")
                                        .arg(QLatin1StringView(row.name), value)
                                        .toStdString());
      }
      // The group keeps one button checked; unchecking the last one needs it let go.
      colourButtons_->setExclusive(*checked);
      static_cast<QRadioButton*>(widget)->setChecked(*checked);
      // Restored at once, so that the next click on a colour again clears the previous one. After
      // "False" for the only checked button no colour is selected.
      colourButtons_->setExclusive(true);
      return true;
    }
  }
  return false;
}

QString SquareSealTab::ControlText(QStringView name) const {
  // Read from the composer and not from a widget, so it also answers for the further settings,
  // which have no widget on the tab.
  return composer_.ControlText(name);
}

QWidget* SquareSealTab::Control(const char* name) const {
  // Gives null for a name without a widget on the tab. The names in DesignControls must therefore
  // exist there, as the constructor sets a property on each widget.
  return controls_.value(QLatin1StringView(name));
}

std::vector<DesignControl> SquareSealTab::DesignControls() const {
  const QString panel = QStringLiteral("TPanel");
  const QString button = QStringLiteral("TTntButton");
  const QString spinEdit = QStringLiteral("TSpinEdit");
  const QString comboBox = QStringLiteral("TTntComboBox");
  const QString radioButton = QStringLiteral("TTntRadioButton");
  return {
      {panel, drawingPanel_},
      {button, saveSealButton_},
      {button, closeButton_},
      {button, saveTemplateButton_},
      {button, openTemplateButton_},
      {spinEdit, Control("SpinEdit17")},
      {spinEdit, Control("SpinEdit19")},
      {spinEdit, Control("SpinEdit23")},
      {spinEdit, Control("SpinEdit24")},
      {comboBox, Control("CombFont2")},
      {radioButton, Control("RBred")},
      {radioButton, Control("RBblue")},
      {radioButton, Control("RBGreen")},
      {radioButton, Control("RBPurple")},
  };
}

void SquareSealTab::RefreshPanel() {
  // A screen of more device pixels than pixels gets the seal drawn at its resolution.
  panelView_ = composer_.PanelView(drawingPanel_->devicePixelRatioF());
  // This only schedules a paint, which eventFilter later serves from panelView_; several refreshes
  // in a row can end in a single paint.
  drawingPanel_->update();
}

bool SquareSealTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == drawingPanel_ && event->type() == QEvent::Paint) {
    // Painting on another widget is allowed here because the filter runs while that widget's paint
    // event is being delivered. Returning true ends the event, so the panel's own handler does not
    // run after it.
    QPainter painter(drawingPanel_);
    painter.drawImage(0, 0, panelView_);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace sealmaker::app
