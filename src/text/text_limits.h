#pragma once

#include <QString>
#include <stdexcept>

namespace sealmaker::text {

// The most characters a text setting holds (a seal text, a rider, a font name, an edit's text):
// far past what fits on any seal, and a bound on what one value can cost to draw.
inline constexpr qsizetype kMaxSettingTextLength = 1000;

// Throws std::invalid_argument "NAME takes at most 1000 characters, not N" when `value` is longer
// than kMaxSettingTextLength; `name` is the setting's name.
inline void CheckSettingTextLength(const char* name, const QString& value) {
  if (value.size() <= kMaxSettingTextLength) return;
  throw std::invalid_argument(QStringLiteral("%1 takes at most %2 characters, not %3")
                                  .arg(QLatin1StringView(name))
                                  .arg(kMaxSettingTextLength)
                                  .arg(value.size())
                                  .toStdString());
}

}  // namespace sealmaker::text
