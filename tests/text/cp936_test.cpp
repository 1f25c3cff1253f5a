// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cp936.h"

#include <gtest/gtest.h>

namespace sealmaker::text {
namespace {

TEST(Cp936, EncodesChineseAsBytePairsAndAsciiAsSingleBytes) {
  EXPECT_EQ(ToCp936(QStringLiteral("我A")), QByteArray("\xCE\xD2"
                                                       "A"));
  EXPECT_EQ(FromCp936(QByteArray("\xCE\xD2"
                                 "A")),
            QStringLiteral("我A"));
}

TEST(Cp936, UnencodableCharactersBecomeOneQuestionMarkEach) {
  // An emoji is two UTF-16 code units but one character: one "?".
  EXPECT_EQ(ToCp936(QStringLiteral("公😀司")), QByteArray("\xB9\xAB?\xCB\xBE"));
  // A lone surrogate half, as the arc text places them, is unencodable too.
  EXPECT_EQ(ToCp936(QString(QChar(0xD83D))), QByteArray("?"));
  EXPECT_EQ(ToCp936(QString()), QByteArray());
}

TEST(Cp936, InvalidBytesDecodeToQuestionMarks) {
  // 0xFF is no character; a lead byte at the very end has lost its trail byte.
  EXPECT_EQ(FromCp936(QByteArray("a\xFF"
                                 "b")),
            QStringLiteral("a?b"));
  EXPECT_EQ(FromCp936(QByteArray("a\xCE")), QStringLiteral("a?"));
}

TEST(Cp936, LeadBytesAre81ToFE) {
  EXPECT_FALSE(IsCp936LeadByte(0x80));
  EXPECT_TRUE(IsCp936LeadByte(0x81));
  EXPECT_TRUE(IsCp936LeadByte(0xFE));
  EXPECT_FALSE(IsCp936LeadByte(0xFF));
  EXPECT_FALSE(IsCp936LeadByte('A'));
}

TEST(Cp936, DoubleByteCharacterTest) {
  struct Case {
    char16_t ch;
    bool doubleByte;
  };
  const Case cases[] = {
      {u'公', true},
      {u'Ａ', true},  // full-width form
      {u'A', false},
      {u'7', false},              //
      {u'é', true},               // a pinyin letter of GB2312
      {u'ก', false},              // not in the code page: "?" is one byte
      {char16_t{0xD83D}, false},  // lone surrogate half
      {u'€', false},              // a single byte 0x80 in code page 936
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDoubleByteCharacter(QChar(c.ch)), c.doubleByte) << int(c.ch);
  }
}

}  // namespace
}  // namespace sealmaker::text
