// SPDX-License-Identifier: GPL-3.0-or-later
// The window's saving and template paths on a full device, with special files and with files
// that hold nothing: the same messages as the command line, and nothing lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <cerrno>

#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "app/square_seal_tab.h"
#include "picture/file_io.h"
#include "scripted_dialogs.h"
#include "template/round_template.h"
#include "template/template_error.h"

namespace sealmaker::app {
namespace {

// The device under the writer is full from the first byte.
ssize_t FullDevice(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

class FileSafety : public ::testing::Test {
 protected:
  void SetUp() override { window_.show(); }
  void TearDown() override { picture::SetWriteCallForTesting(nullptr); }

  QPushButton* Button(const char* name) {
    return window_.findChild<QPushButton*>(QString::fromLatin1(name));
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  void Write(const char* name, const QByteArray& bytes) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray Read(const char* name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  testing::ScriptedDialogs dialogs_;
  TFrmCorvelin window_{&dialogs_};
  QTemporaryDir dir_;
};

// Every save of the window on a full device shows the cause and keeps the old file.
TEST_F(FileSafety, AFullDeviceShowsTheCauseAndKeepsTheOldFile) {
  struct Case {
    int tab;
    const char* button;
    const char* file;
  };
  const Case cases[] = {
      {0, "BtnSave", "round.gif"},     {0, "TntButton1", "round.tpl"},
      {0, "BtnExport", "round.png"},   {1, "TntButton5", "square.gif"},
      {1, "TntButton7", "square.tpl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Write(c.file, "old");
    window_.Tabs()->setCurrentIndex(c.tab);
    dialogs_.messages.clear();
    dialogs_.answers = {Path(c.file)};
    picture::SetWriteCallForTesting(&FullDevice);
    Button(c.button)->click();
    picture::SetWriteCallForTesting(nullptr);
    EXPECT_EQ(
        dialogs_.messages,
        QStringList{
            QStringLiteral("Cannot write file \"%1\". No space left on device").arg(Path(c.file))});
    EXPECT_EQ(Read(c.file), "old");
  }
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);  // no leftovers
}

// A special file at the chosen name is refused with a message and left as it was.
TEST_F(FileSafety, SavingOntoAFifoIsRefused) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("seal.gif")).constData(), 0600), 0);
  dialogs_.answers = {Path("seal.gif")};
  Button("BtnSave")->click();
  EXPECT_EQ(
      dialogs_.messages,
      QStringList{QStringLiteral("Cannot create file \"%1\". It is a FIFO, not a regular file")
                      .arg(Path("seal.gif"))});
  struct stat state {};
  ASSERT_EQ(::lstat(QFile::encodeName(Path("seal.gif")).constData(), &state), 0);
  EXPECT_TRUE(S_ISFIFO(state.st_mode));
}

// An empty template, or one of a byte-order mark alone, does not fit either tab.
TEST_F(FileSafety, EmptyTemplatesDoNotFitEitherTab) {
  Write("empty.tpl", QByteArray());
  Write("mark.tpl", QByteArray("\xFF\xFE"));
  for (const char* file : {"empty.tpl", "mark.tpl"}) {
    for (const char* button : {"TntButton2", "TntButton8"}) {
      SCOPED_TRACE(std::string(file) + " " + button);
      window_.Tabs()->setCurrentIndex(std::string(button) == "TntButton2" ? 0 : 1);
      dialogs_.messages.clear();
      dialogs_.answers = {Path(file)};
      Button(button)->click();
      EXPECT_EQ(dialogs_.messages,
                QStringList{QString::fromUtf8(templates::kTemplateMismatchMessage)});
    }
  }
}

// The window's text edits hold at most 1000 characters, as templates and the command line do,
// whether a character takes one UTF-16 code unit or two (𠀀, U+20000).
TEST_F(FileSafety, TextEditsHoldAtMostAThousandCharacters) {
  const QString astral = QStringLiteral("𠀀");
  for (const char* name : {"EdtSignTitle", "EdtRider1", "EdtRider2", "EdtRider3", "EdtSignTitle2",
                           "TntEdit1", "Edit1"}) {
    SCOPED_TRACE(name);
    auto* edit = window_.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr);
    edit->setText(QString(1200, QChar(u'附')));
    EXPECT_EQ(edit->text().size(), 1000);
    edit->setText(astral.repeated(1000));
    EXPECT_EQ(edit->text(), astral.repeated(1000));
    edit->setText(astral.repeated(1200));
    EXPECT_EQ(edit->text(), astral.repeated(1000));
    // A key pressed in a full edit changes nothing, wherever the cursor is.
    edit->setCursorPosition(10);
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), astral.repeated(1000));
  }
}

}  // namespace
}  // namespace sealmaker::app
