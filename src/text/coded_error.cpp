// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/coded_error.h"

namespace sealmaker {
namespace {

// The placeholder %N (1..9) at `at` of `format`, or 0 when there is none.
int PlaceholderAt(const QString& format, qsizetype at) {
  if (format[at] != u'%' || at + 1 >= format.size()) return 0;
  const QChar digit = format[at + 1];
  return digit >= u'1' && digit <= u'9' ? digit.unicode() - u'0' : 0;
}

}  // namespace

QString FillPlaceholders(const QString& format, const QStringList& values) {
  QString text;
  text.reserve(format.size());
  for (qsizetype i = 0; i < format.size(); ++i) {
    const int number = PlaceholderAt(format, i);
    if (number > 0 && number <= values.size()) {
      text += values[number - 1];
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

int PlaceholderCount(const QString& format) {
  int highest = 0;
  for (qsizetype i = 0; i < format.size(); ++i)
    highest = std::max(highest, PlaceholderAt(format, i));
  return highest;
}

}  // namespace sealmaker
