// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/round_seal_tab.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "app/extract_seal_dialog.h"
#include "app/round_seal_tab_geometry.h"
#include "app/seal_notes_wording.h"
#include "controls/float_edit.h"
#include "seal/patterns/pattern_library.h"

namespace sealmaker::app {
namespace {

using S = seal::RoundSealSettings;

}  // namespace

RoundSealTab::RoundSealTab(WindowDialogs& dialogs, QWidget* parent,
                           const seal::PatternProvider* patterns)
    : QWidget(parent),
      dialogs_(dialogs),
      patterns_(patterns != nullptr ? *patterns : seal::PatternLibrary::Shared()),
      renderer_(patterns_) {
  setObjectName(QStringLiteral("ts1"));
  CreateControls();
  LayOutRightSide();
  Wire();
}

RoundSealTab::~RoundSealTab() = default;

// An unknown name gives a null pointer, as no default is passed to value().
QWidget* RoundSealTab::Control(const QString& name) const {
  return controls_.value(name);
}

QString RoundSealTab::SealName() const {
  return Named<QLineEdit>("TntEdit1")->text();
}

void RoundSealTab::BtnExtractClick() {
  ExtractSealDialog dialog(dialogs_, this);
  if (dialog.ChoosePicture()) dialog.exec();
}

// The constructor draws nothing, so this gives the preview its first picture unless a changed
// control has already done so.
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
      case seal::ControlKind::Millimetres:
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
      case seal::ControlKind::Millimetres:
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
  emit sealChanged();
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
  ShowNotes();
  ShowSeal(settings);
}

void RoundSealTab::ShowNotes() {
  const QStringList lines = ChineseNoteLines(renderer_.Notes());
  if (lines.isEmpty()) {
    notesLabel_->hide();
    notesLabel_->clear();
    notesLabel_->setToolTip(QString());
    return;
  }
  // Two lines, each cut to the panel's width; a third and later note is counted on the second.
  const QFontMetrics metrics = notesLabel_->fontMetrics();
  const int width = notesLabel_->width();
  QStringList shown;
  for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), 2); ++i) {
    const bool counted = i == 1 && lines.size() > 2;
    const QString more =
        counted ? QStringLiteral("（另有 %1 条，见提示）").arg(lines.size() - 2) : QString();
    shown.append(
        metrics.elidedText(lines[i], Qt::ElideRight, width - metrics.horizontalAdvance(more)) +
        more);
  }
  notesLabel_->setText(shown.join(u'\n'));
  notesLabel_->setToolTip(lines.join(u'\n'));
  notesLabel_->show();
  notesLabel_->raise();
}

// A seal that fits the panel above the ruler is shown at its size where the pass placed it; a
// larger one is scaled down to fit there whole, and the panel says so with the seal's size. The
// picture saved is always the seal at its size.
void RoundSealTab::ShowSeal(const S& settings) {
  const QRect placed(renderer_.PreviewPosition(), renderer_.Preview().size());
  const int notesTop = notesLabel_->isVisibleTo(this)
                           ? notesLabel_->y()
                           : round_tab::kRuler.top() - round_tab::kPnlBack.top();
  const QRect room(0, 0, round_tab::kPnlBack.width(), notesTop);
  if (room.contains(placed)) {
    scaleLabel_->hide();
    ShowSealPicture(settings, placed.topLeft(), placed.size());
    return;
  }
  // Scaled, the seal leaves the line above it to the label.
  const QRect fit = room.adjusted(0, scaleLabel_->fontMetrics().height() + 4, 0, 0);
  const QSize fitted = placed.size().scaled(fit.size(), Qt::KeepAspectRatio);
  ShowSealPicture(
      settings,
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
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    if (row.tab.group != seal::RoundTabGroup::Always) {
      Control(QString::fromLatin1(row.name))->setEnabled(groups.Enables(row.tab.group));
    }
  }
}

// Changes only what is on the screen. Callers that want the picture saved must store it in
// shownPicture_ themselves.
void RoundSealTab::ShowPicture(const picture::Bitmap& picture, QPoint position, QSize size) {
  signImg_->setGeometry(QRect(position, size));
  signImg_->setPixmap(QPixmap::fromImage(picture.ToQImage()));
}

// On a screen of more device pixels than pixels the seal is drawn again at the screen's
// resolution, by a renderer of its own so that the tab's passes stay as they were; the picture
// saved is still the tab's. A seal too large to draw twice as fine is shown as drawn.
void RoundSealTab::ShowSealPicture(const S& settings, QPoint position, QSize size) {
  const qreal ratio = signImg_->devicePixelRatioF();
  if (ratio <= 1) {
    ShowPicture(shownPicture_, position, size);
    return;
  }
  constexpr int kHighestDpi = 1200;
  S sharp = settings;
  sharp.outputDpi = std::min(kHighestDpi, static_cast<int>(std::lround(settings.Dpi() * ratio)));
  seal::RoundSealRenderer renderer(Patterns());
  try {
    renderer.RenderRoundSeal(sharp);
  } catch (const seal::RenderError&) {
    ShowPicture(shownPicture_, position, size);
    return;
  }
  QPixmap pixmap = QPixmap::fromImage(renderer.Preview());
  pixmap.setDevicePixelRatio(ratio);
  signImg_->setGeometry(QRect(position, size));
  signImg_->setPixmap(pixmap);
}

}  // namespace sealmaker::app
