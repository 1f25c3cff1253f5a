// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace sealmaker::text {

// A CSV text that cannot be read. what() is the message (UTF-8), naming the line where the
// problem starts.
class CsvError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The rows of a CSV file in the form of RFC 4180: UTF-8, with or without a byte-order mark;
// fields separated by commas; a field in double quotes may hold commas, line breaks and doubled
// quotes (""), which stand for one quote. A row ends at CR LF or a lone LF (a lone CR inside an
// unquoted field is kept as it stands); a break after the last row adds no row, and empty lines
// are no rows, so a spreadsheet's trailing blank lines do no harm. Fields are taken as they stand,
// blanks included. Throws CsvError for bytes that are not UTF-8, a quote inside an unquoted field,
// text after a closing quote and a quoted field that never ends.
QList<QStringList> ReadCsv(QByteArrayView bytes);

// The rows of such a CSV text one at a time, so that a large file costs its text and one row,
// not a string for every field at once.
class CsvRowReader {
 public:
  // Throws CsvError for bytes that are not UTF-8.
  explicit CsvRowReader(QByteArrayView bytes);
  // The next row, or nothing after the last one. Throws CsvError as ReadCsv does.
  std::optional<QStringList> NextRow();

 private:
  QString text_;
  qsizetype at_ = 0;  // where the next row starts in text_
  int line_ = 1;      // the line of the file at at_, 1-based, for messages
};

}  // namespace sealmaker::text
