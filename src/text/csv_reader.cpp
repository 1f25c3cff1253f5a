// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/csv_reader.h"

#include <QStringDecoder>

namespace sealmaker::text {
namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kComma = u',';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kCarriageReturn = u'\r';

CsvError ErrorAt(int line, CsvErrorCode code) {
  return CsvError(code, {QString::number(line)});
}

QString DecodeUtf8(QByteArrayView bytes) {
  // The decoder drops the byte-order mark by itself; fromUtf8 would keep it as U+FEFF in the
  // first name of the first row, where it would no longer match a setting.
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString text = decoder(bytes);
  if (decoder.hasError()) throw CsvError(CsvErrorCode::kNotUtf8);
  return text;
}

}  // namespace

CsvRowReader::CsvRowReader(QByteArrayView bytes) : text_(DecodeUtf8(bytes)) {}

std::optional<QStringList> CsvRowReader::NextRow() {
  QStringList row;
  QString field;
  bool rowHasContent = false;  // a field was written, a comma or a quote seen on this row
  const qsizetype size = text_.size();
  qsizetype& i = at_;
  int& line = line_;

  // The end of a line: the row, unless the line was empty.
  const auto endRow = [&]() -> bool {
    if (!rowHasContent) return false;
    row.append(field);
    return true;
  };

  while (i < size) {
    const QChar c = text_[i];
    if (c == kQuote) {
      if (!field.isEmpty()) throw ErrorAt(line, CsvErrorCode::kQuoteInsideField);
      const int openedOn = line;
      rowHasContent = true;
      ++i;
      for (;;) {
        if (i >= size) throw ErrorAt(openedOn, CsvErrorCode::kUnclosedQuote);
        const QChar q = text_[i];
        if (q == kQuote) {
          if (i + 1 < size && text_[i + 1] == kQuote) {
            field.append(kQuote);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (q == kLineFeed) ++line;
        field.append(q);
        ++i;
      }
      // After the closing quote only a separator or the end of the row may follow.
      if (i < size && text_[i] != kComma && text_[i] != kLineFeed &&
          !(text_[i] == kCarriageReturn && i + 1 < size && text_[i + 1] == kLineFeed)) {
        throw ErrorAt(line, CsvErrorCode::kTextAfterClosingQuote);
      }
      continue;
    }
    if (c == kComma) {
      row.append(field);
      field.clear();
      rowHasContent = true;
      ++i;
      continue;
    }
    if (c == kLineFeed || (c == kCarriageReturn && i + 1 < size && text_[i + 1] == kLineFeed)) {
      i += c == kLineFeed ? 1 : 2;
      ++line;
      if (endRow()) return row;
      continue;
    }
    field.append(c);
    rowHasContent = true;
    ++i;
  }
  if (endRow()) return row;
  return std::nullopt;
}

QList<QStringList> ReadCsv(QByteArrayView bytes) {
  CsvRowReader reader(bytes);
  QList<QStringList> rows;
  while (std::optional<QStringList> row = reader.NextRow())
    rows.append(std::move(*row));
  return rows;
}

}  // namespace sealmaker::text
