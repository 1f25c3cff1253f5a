// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <optional>

#include "text/coded_error.h"

namespace sealmaker::text {

// What makes a CSV text unreadable; the message names the line where the problem starts.
#define SEALMAKER_CSV_ERRORS(X)                                                            \
  X(kNotUtf8, "the CSV file is not UTF-8 text")                                            \
  X(kQuoteInsideField, "CSV line %1: a quote inside a field that does not start with one") \
  X(kUnclosedQuote, "CSV line %1: a quoted field has no closing quote")                    \
  X(kTextAfterClosingQuote, "CSV line %1: text after a closing quote")
SEALMAKER_ERROR_CODES(CsvErrorCode, SEALMAKER_CSV_ERRORS)

// A CSV text that cannot be read.
using CsvError = CodedErrorOf<CsvErrorCode>;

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
