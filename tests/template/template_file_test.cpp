// SPDX-License-Identifier: GPL-3.0-or-later
#include "template/template_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "template/template_error.h"
#include "template/template_text.h"

namespace sealmaker::templates {
namespace {

// Takes unsigned values so that bytes above 0x7F can be written as they are, and counts zeros as
// data, which a C string literal would not.
QByteArray Bytes(std::initializer_list<unsigned char> bytes) {
  QByteArray out;
  for (unsigned char byte : bytes)
    out.append(static_cast<char>(byte));
  return out;
}

// Reads the raw bytes without ReadTemplateFile, so a mistake shared by writing and reading cannot
// hide.
QString FileContent(const QString& fileName) {
  QFile file(fileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
  return QString::fromLatin1(file.readAll().toHex(' '));
}

TEST(TemplateFile, EncodesUtf16LittleEndianAfterTheMark) {
  // "22" and an empty line, as RoundTemplateText ends its lines.
  const QByteArray expected = Bytes({
      0xFF, 0xFE,              // byte-order mark
      0x32, 0x00, 0x32, 0x00,  // "22"
      0x0D, 0x00, 0x0A, 0x00,  // CR LF
      0x0D, 0x00, 0x0A, 0x00,  // an empty line
  });
  EXPECT_EQ(EncodeTemplateFile(JoinTemplateLines({"22", ""})), expected);
  // A Chinese character is one code unit, low byte first: 宋 is U+5B8B.
  EXPECT_EQ(EncodeTemplateFile(QStringLiteral("宋")), Bytes({0xFF, 0xFE, 0x8B, 0x5B}));
  // An empty text still gets the mark, so the file is two bytes long and not empty.
  EXPECT_EQ(EncodeTemplateFile({}), Bytes({0xFF, 0xFE}));
}

struct DecodeCase {
  const char* what;
  QByteArray bytes;
  QStringList lines;
};

TEST(TemplateFile, DecodesByTheFirstBytesAndCutsLines) {
  // The leading mark picks the encoding, and without one the bytes are read as code page 936. A
  // last byte without its partner is dropped in UTF-16. Text ends at the first zero character,
  // even if more lines follow. A character outside the code page becomes one "?", also when it is
  // a surrogate pair: the emoji followed by "1" gives "?1". A break ends a line and does not start
  // another, so "A" with a CR LF is one line.
  const DecodeCase cases[] = {
      {"UTF-16LE", Bytes({0xFF, 0xFE, 0x41, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x42, 0x00}), {"A", "B"}},
      {"UTF-16BE", Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x42}), {"A", "B"}},
      {"UTF-16LE with an odd last byte", Bytes({0xFF, 0xFE, 0x41, 0x00, 0x42}), {"A"}},
      {"the mark alone", Bytes({0xFF, 0xFE}), {}},
      {"the mark and one byte", Bytes({0xFF, 0xFE, 0x41}), {}},
      {"UTF-8 with its mark", Bytes({0xEF, 0xBB, 0xBF, 0xE5, 0xAE, 0x8B, 0x0A}), {"宋"}},
      {"code page 936", Bytes({0xC4, 0xE3, 0xBA, 0xC3, 0x0D, 0x0A, 0x31}), {"你好", "1"}},
      {"ASCII without a mark", QByteArray("7\r\n8"), {"7", "8"}},
      {"one byte outside code page 936", Bytes({0xFF}), {"?"}},
      {"an empty file", QByteArray(), {}},
      // CR, CR LF, LF, LF: a CR LF is one break, the others one each.
      {"mixed breaks", QByteArray("A\r\r\nB\n\n"), {"A", "", "B", ""}},
      {"nothing after the last break", QByteArray("A\r\n"), {"A"}},
      {"the line separator", Bytes({0xFF, 0xFE, 0x41, 0x00, 0x28, 0x20, 0x42, 0x00}), {"A", "B"}},
      {"a zero character ends the text", QByteArray("A\nB\0C\nD", 7), {"A", "B"}},
      {"zero in UTF-16",
       Bytes({0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x42, 0x00}),
       {"A"}},
      // U+1F600 as a surrogate pair, and a high surrogate alone: neither is in code page 936.
      {"emoji", Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE, 0x31, 0x00}), {"?1"}},
      {"lone surrogate", Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x0A, 0x00}), {"?"}},
      {"character outside code page 936 in UTF-8",
       Bytes({0xEF, 0xBB, 0xBF, 0xE2, 0x82, 0xA9}),
       {"?"}},  // U+20A9 WON SIGN
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(TemplateFileLines(c.bytes), c.lines) << c.what;
  }
}

TEST(TemplateFile, ValuesKeepToOneLineOfCodePage936) {
  // Characters of the code page pass unchanged.
  EXPECT_EQ(TemplateLine(QStringLiteral("澄岫岚垣")), QStringLiteral("澄岫岚垣"));
  // One "?" stands for the whole emoji, although it is two code units. In the case below CR and LF
  // are replaced one by one, so eight units stay eight characters. The length 8 is passed because
  // fromUtf16 would otherwise stop at the zero.
  EXPECT_EQ(TemplateLine(QStringLiteral("章😀")), QStringLiteral("章?"));
  // A break or zero inside a value would move every later line onto another control.
  EXPECT_EQ(TemplateLine(QString::fromUtf16(u"a\r\nb\u2028c\0d", 8)), QStringLiteral("a??b?c?d"));
}

TEST(TemplateFile, SavesAndReadsFiles) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The Chinese file name checks that the path itself survives, apart from the content.
  const QString fileName = folder.filePath(QStringLiteral("印章.tpl"));
  SaveTemplateFile(fileName, JoinTemplateLines({"7", "财务章"}));
  // 财 U+8D22, 务 U+52A1, 章 U+7AE0
  EXPECT_EQ(FileContent(fileName),
            QStringLiteral("ff fe 37 00 0d 00 0a 00 22 8d a1 52 e0 7a 0d 00 0a 00"));
  EXPECT_EQ(ReadTemplateFile(fileName), QStringList({"7", "财务章"}));

  // The new content is shorter than the old one, so a file written over without being cut would
  // still show the old second line.
  SaveTemplateFile(fileName, JoinTemplateLines({"8"}));  // replaces the file
  EXPECT_EQ(ReadTemplateFile(fileName), QStringList({"8"}));
  // Saving must leave just the template in the folder, with no temporary or backup file beside it.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"印章.tpl"}));
}

TEST(TemplateFile, AFileThatCannotBeCreatedIsReported) {
  QTemporaryDir folder;
  // The parent folder does not exist, and saving is expected to report that, not to create it.
  const QString fileName = folder.filePath(QStringLiteral("missing/a.tpl"));
  try {
    SaveTemplateFile(fileName, JoinTemplateLines({"7"}));
    FAIL() << "saved into a folder that does not exist";
  } catch (const TemplateError& error) {
    // Only the start is compared, as the text after it is left open here.
    EXPECT_TRUE(QString::fromUtf8(error.what())
                    .startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(fileName)))
        << error.what();
  }
  EXPECT_FALSE(QFile::exists(fileName));
}

TEST(TemplateFile, AFileThatCannotBeReadDoesNotFit) {
  QTemporaryDir folder;
  // Two kinds of unreadable path: a file that does not exist, and a folder, which exists but
  // cannot be read as a file.
  for (const QString& fileName : {folder.filePath(QStringLiteral("none.tpl")), folder.path()}) {
    try {
      ReadTemplateFile(fileName);
      FAIL() << "read " << fileName.toStdString();
    } catch (const TemplateError& error) {
      // The message is the same as for a template with wrong content. The file name is found only
      // in Reason().
      EXPECT_STREQ(error.what(), kTemplateMismatchMessage);
      EXPECT_TRUE(error.Reason().contains(fileName)) << error.Reason().toStdString();
    }
  }
}

}  // namespace
}  // namespace sealmaker::templates
