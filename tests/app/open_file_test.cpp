// SPDX-License-Identifier: GPL-3.0-or-later
// A file given to the program (`sealmaker FILE`, the desktop's "open with"): the window opens it
// on the tab it belongs to, or says why it cannot and stays as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "app/square_seal_tab.h"
#include "pdf/document_stamp_tab.h"
#include "scripted_dialogs.h"
#include "support/pdf_fixtures.h"
#include "template/round_template.h"
#include "template/seal_json.h"
#include "template/square_template.h"
#include "template/template_file.h"

namespace sealmaker::app {
namespace {

// Opens files through the window's OpenFile and checks the outcome by the current tab, the
// messages shown and the seal settings written out as template text. Two windows take part:
// designer_ holds the edited designs from which the template and seal files are made, and window_
// starts from the defaults and opens them. Equal template texts therefore show that a design
// travelled through the file. Each window has its own scripted dialogs, so dialogs_ records what
// window_ alone says.
class OpenFile : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.show();
    // The designs the files hold differ from the window's defaults in a text of each tab.
    auto& round = designer_.RoundTab();
    qobject_cast<QLineEdit*>(round.Control(QStringLiteral("EdtSignTitle")))
        ->setText(QStringLiteral("圆章来自文件"));
    // A fatal failure here skips the test body, which would otherwise compare square designs that
    // never differed.
    ASSERT_TRUE(designer_.SquareTab().SetControlText(u"ComboBox7", QStringLiteral("30")));
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Returns the full path, ready for OpenFile. The QFile closes and flushes as the function
  // returns, so the window reads complete contents.
  QString Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    return Path(name);
  }
  QString RoundText(TFrmCorvelin& window) {
    return templates::RoundTemplateText(window.RoundTab().ReadSettings());
  }
  // Reads the composer's settings, where RoundText goes through the tab's ReadSettings.
  QString SquareText(const TFrmCorvelin& window) const {
    return templates::SquareTemplateText(window.SquareTab().Composer().Settings());
  }
  QWidget* CurrentTab() const { return window_.Tabs()->currentWidget(); }
  int DocumentPages() const {
    // The cast is unchecked: it holds only while the window's document tab really is a
    // DocumentStampTab.
    return static_cast<DocumentStampTab&>(window_.DocumentTab()).PageCount();
  }

  QTemporaryDir dir_;
  // Each dialogs object is declared before the window that takes its address, so it is built first
  // and destroyed last.
  testing::ScriptedDialogs designerDialogs_;
  TFrmCorvelin designer_{&designerDialogs_};
  testing::ScriptedDialogs dialogs_;
  TFrmCorvelin window_{&dialogs_};
};

TEST_F(OpenFile, TemplatesAndSealFilesOpenOnTheirOwnTab) {
  const QString round = Path(QStringLiteral("round.tpl"));
  templates::SaveTemplateFile(round, RoundText(designer_));
  const QString square = Path(QStringLiteral("square.tpl"));
  templates::SaveTemplateFile(square, SquareText(designer_));
  const QString roundJson = Path(QStringLiteral("round.json"));
  templates::SaveSettingsFile(roundJson,
                              templates::SealJsonText(designer_.RoundTab().ReadSettings()));
  const QString squareJson = Path(QStringLiteral("square.json"));
  templates::SaveSettingsFile(squareJson,
                              templates::SealJsonText(designer_.SquareTab().Composer().Settings()));

  const struct {
    QString file;
    bool squareTab;
  } cases[] = {{round, false}, {square, true}, {roundJson, false}, {squareJson, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    window_.Tabs()->setCurrentIndex(2);  // the document tab, which none of them belongs to
    window_.OpenFile(c.file);
    // The messages are not cleared between files, so one complaint also fails the cases after it.
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();
    if (c.squareTab) {
      EXPECT_EQ(CurrentTab(), &window_.SquareTab());
      EXPECT_EQ(SquareText(window_), SquareText(designer_));
    } else {
      EXPECT_EQ(CurrentTab(), &window_.RoundTab());
      EXPECT_EQ(RoundText(window_), RoundText(designer_));
    }
  }
  // The template dialog then starts where the file was.
  dialogs_.answers = {QString()};
  qobject_cast<QAbstractButton*>(window_.RoundTab().Control(QStringLiteral("TntButton2")))->click();
  // Calling back() on an empty list is undefined, so the test stops here if the click asked for no
  // file.
  ASSERT_FALSE(dialogs_.requests.empty());
  EXPECT_EQ(dialogs_.requests.back().initialFolder, dir_.path());
}

TEST_F(OpenFile, ADocumentOpensOnTheDocumentTabWhateverItsName) {
  const QByteArray pdf =
      sealmaker::testing::TextPdf({sealmaker::testing::Page(sealmaker::testing::kA4Points, 0, {}),
                                   sealmaker::testing::Page(sealmaker::testing::kA4Points, 0, {})});
  // The second name has no extension, so only the contents can mark it as a PDF.
  for (const char* name : {"contract.pdf", "scan-without-extension"}) {
    SCOPED_TRACE(name);
    // Going back to the first tab makes the second file switch tabs again.
    window_.Tabs()->setCurrentIndex(0);
    window_.OpenFile(Write(QString::fromLatin1(name), pdf));
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();
    EXPECT_EQ(CurrentTab(), &window_.DocumentTab());
    EXPECT_EQ(DocumentPages(), 2);
  }
}

TEST_F(OpenFile, WhatCannotBeOpenedIsSaidAndChangesNothing) {
  const QString roundBefore = RoundText(window_);
  const QString squareBefore = SquareText(window_);
  // The files are written while this array is built, after both designs were recorded. In order:
  // no file, 3000 equal bytes, JSON ending before its value, a PDF cut inside its first object,
  // and a folder.
  const QString cases[] = {
      Path(QStringLiteral("missing.tpl")),
      Write(QStringLiteral("noise.tpl"), QByteArray(3000, '\x07')),
      Write(QStringLiteral("broken.json"), "{\"seal\": \"square\", \"text\": "),
      Write(QStringLiteral("cut.pdf"), "%PDF-1.7\n1 0 obj << /Type /Catalog"),
      dir_.path(),
  };
  for (const QString& file : cases) {
    SCOPED_TRACE(file.toStdString());
    // Cleared for each file, so a size of 1 means exactly one message for this one.
    dialogs_.messages.clear();
    window_.Tabs()->setCurrentIndex(0);
    window_.OpenFile(file);
    EXPECT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(RoundText(window_), roundBefore);
    EXPECT_EQ(SquareText(window_), squareBefore);
    // The cut PDF must leave no pages behind, even though its header is valid.
    EXPECT_EQ(DocumentPages(), 0);
  }
}

}  // namespace
}  // namespace sealmaker::app
