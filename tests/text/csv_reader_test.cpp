// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/csv_reader.h"

#include <gtest/gtest.h>

namespace sealmaker::text {
namespace {

using Rows = QList<QStringList>;

TEST(CsvReader, ReadsRowsAndFields) {
  struct Case {
    const char* name;
    QByteArray bytes;
    Rows rows;
  };
  // A break or comma inside quotes belongs to the field, and a CR LF there stays two characters.
  // Inside quotes a doubled quote is one quote. An empty line gives no row, but a line holding
  // just "" gives a row with one empty field, and ",," gives three. Rows are not padded or cut to
  // the length of the first.
  const Case cases[] = {
      {"LF breaks", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"CR LF breaks", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"no break after the last row", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "a,b\n1,2\n",
       {{"a", "b"}, {"1", "2"}}},
      {"UTF-8 text",
       "EdtText\n\xE5\x90\x88\xE5\x90\x8C\n",
       {{"EdtText"}, {QString::fromUtf8("合同")}}},
      {"quoted comma", "a,b\n\"x,y\",2\n", {{"a", "b"}, {"x,y", "2"}}},
      {"doubled quotes", "a\n\"say \"\"hi\"\"\"\n", {{"a"}, {"say \"hi\""}}},
      {"LF inside quotes", "a,b\n\"one\ntwo\",2\n", {{"a", "b"}, {"one\ntwo", "2"}}},
      {"CR LF inside quotes", "a\r\n\"one\r\ntwo\"\r\n", {{"a"}, {"one\r\ntwo"}}},
      {"empty fields", "a,b,c\n,,\n", {{"a", "b", "c"}, {"", "", ""}}},
      {"quoted empty field is a row", "a\n\"\"\n", {{"a"}, {""}}},
      {"blanks kept", "a\n x \n", {{"a"}, {" x "}}},
      {"empty lines are no rows", "a\n\n1\r\n\r\n", {{"a"}, {"1"}}},
      {"rows of different lengths", "a,b\n1\n1,2,3\n", {{"a", "b"}, {"1"}, {"1", "2", "3"}}},
      {"nothing", "", {}},
      {"mark alone", "\xEF\xBB\xBF", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadCsv(c.bytes), c.rows) << c.name;
  }
}

TEST(CsvReader, RefusesMalformedTextNamingTheLine) {
  struct Case {
    QByteArray bytes;
    const char* message;
  };
  const Case cases[] = {
      {"a\n\"open,1\n2\n", "CSV line 2: a quoted field has no closing quote"},
      {"a\nx\"y\n", "CSV line 2: a quote inside a field that does not start with one"},
      {"a\n\"x\"y\n", "CSV line 2: text after a closing quote"},
      {"a\n\"x\ny\"z\n", "CSV line 3: text after a closing quote"},
      {"a\n\"x\"\r\r\n", "CSV line 2: text after a closing quote"},
      {"a\n\xFF\xFE\n", "the CSV file is not UTF-8 text"},
      {"\xE5\x90\n", "the CSV file is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    try {
      ReadCsv(c.bytes);
      ADD_FAILURE() << "no error for " << c.bytes.toStdString();
    } catch (const CsvError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.bytes.toStdString();
    }
  }
}

}  // namespace
}  // namespace sealmaker::text
