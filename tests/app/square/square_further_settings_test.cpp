// SPDX-License-Identifier: GPL-3.0-or-later
// "更多设置…" of the square tab: its button in free room, the dialog's controls for the settings
// without a control on the tab, each edit redrawn at once, the dialog following a seal file
// opened, and 保存模板 offering the JSON seal file for what it holds.
#include "app/square_further_settings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/main_window.h"
#include "app/scripted_dialogs.h"
#include "app/square_seal_tab.h"
#include "seal/square/square_seal_settings.h"
#include "template/seal_json.h"
#include "template/template_keeping.h"

namespace sealmaker::app {
namespace {

class SquareFurtherSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.show();
    Tab().ts2Show();
  }
  SquareSealTab& Tab() { return window_.SquareTab(); }
  SquareFurtherSettings* Open() {
    Tab().FurtherSettingsButton()->click();
    return Tab().findChild<SquareFurtherSettings*>(QStringLiteral("SquareFurtherSettings"));
  }
  template <typename Widget>
  Widget* In(SquareFurtherSettings* dialog, const char* name) {
    auto* widget = dialog->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  testing::ScriptedDialogs dialogs_;
  TFrmCorvelin window_{&dialogs_};
  QTemporaryDir dir_;
};

// The button stands in room no other control of the tab takes, so that none of them moved.
TEST_F(SquareFurtherSettingsTest, TheButtonTakesFreeRoom) {
  QPushButton* button = Tab().FurtherSettingsButton();
  EXPECT_EQ(button->objectName(), QStringLiteral("BtnSquareMore"));
  EXPECT_EQ(button->text(), QStringLiteral("更多设置…"));
  EXPECT_FALSE(button->toolTip().isEmpty());
  for (QWidget* other : Tab().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other == button || other->isHidden()) continue;
    EXPECT_FALSE(other->geometry().intersects(button->geometry()))
        << other->objectName().toStdString();
  }
}

// One control for every setting templates do not keep, named as its row, saying what it does; the
// dialog is not modal, and a second click brings up the same one.
TEST_F(SquareFurtherSettingsTest, HoldsEverySettingWithoutAControlOnTheTab) {
  SquareFurtherSettings* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  int rows = 0;
  for (const seal::SquareSettingRow& row : seal::SquareSettingRows()) {
    if (templates::KeptByTemplates(row)) continue;
    ++rows;
    SCOPED_TRACE(row.name);
    QWidget* widget = In<QWidget>(dialog, row.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->toolTip().isEmpty());
    if (row.kind == seal::SquareControlKind::SpinEdit) {
      EXPECT_TRUE(widget->toolTip().contains(QString::number(row.maxValue)));
    }
    // Off the tab, as the dialog's alone.
    EXPECT_EQ(Tab().findChildren<QWidget*>(QString::fromLatin1(row.name)).size(), 1);
  }
  EXPECT_EQ(rows, 12);
  EXPECT_EQ(Open(), dialog);
}

// Each edit reaches the seal at once and redraws it, as the tab's own controls do.
TEST_F(SquareFurtherSettingsTest, EachEditRedrawsAtOnce) {
  SquareFurtherSettings* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  In<QLineEdit>(dialog, "EditSizeMm")->setText(QStringLiteral("20"));
  ASSERT_NE(Tab().Composer().MillimetreLayout(), nullptr);
  struct Case {
    const char* control;
    const char* value;
  };
  const Case cases[] = {
      {"SpinEditDpi", "600"},       {"EditFrameMm", "1.5"},      {"SealAge", "60"},
      {"SealRoughEdge", "50"},      {"SecurityLines", "5"},      {"SecurityLineWidth", "12"},
      {"SealAgeSeed", "42"},        {"SecurityLinesFrom", "30"}, {"SecurityLinesTo", "90"},
      {"ComboColumns", "从右到左"}, {"ComboSuffix", "之印"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const QImage before = Tab().Composer().Picture();
    const int paints = Tab().Composer().PaintCount();
    const QString value = QString::fromUtf8(c.value);
    if (auto* list = dialog->findChild<QComboBox*>(QString::fromLatin1(c.control))) {
      list->setCurrentIndex(list->findText(value));
    } else {
      In<QLineEdit>(dialog, c.control)->setText(value);
    }
    EXPECT_EQ(Tab().ControlText(QString::fromLatin1(c.control)), value);
    EXPECT_EQ(Tab().Composer().PaintCount(), paints + 1);
    EXPECT_NE(Tab().Composer().Picture(), before);
  }
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();
}

// A seal file opened while the dialog shows is shown in it; 保存模板 with a further setting
// changed asks to save a JSON seal file, which keeps it.
TEST_F(SquareFurtherSettingsTest, FollowsTheSealAndItsSettingsGoToJsonSealFiles) {
  SquareFurtherSettings* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Tab().ApplyJson(
      templates::ParseSealJson(R"({"size-mm": "30", "age": 40})", templates::SealTab::kSquare));
  EXPECT_EQ(In<QLineEdit>(dialog, "EditSizeMm")->text(), QStringLiteral("30"));
  EXPECT_EQ(In<QLineEdit>(dialog, "SealAge")->text(), QStringLiteral("40"));

  In<QLineEdit>(dialog, "SecurityLines")->setText(QStringLiteral("4"));
  dialogs_.answers = {Path("seal.tpl"), Path("seal.json")};
  dialogs_.yesNoAnswers = {true};
  Tab().SaveTemplateButton()->click();
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(dialogs_.questions[0].contains(QStringLiteral("security-lines")));
  EXPECT_FALSE(QFile::exists(Path("seal.tpl")));
  QFile saved(Path("seal.json"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  EXPECT_TRUE(text.contains("\"security-lines\"")) << text.toStdString();
  EXPECT_TRUE(text.contains("\"age\"")) << text.toStdString();
}

}  // namespace
}  // namespace sealmaker::app
