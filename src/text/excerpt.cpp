// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/excerpt.h"

namespace sealmaker::text {

QString Excerpt(const QString& value, qsizetype maxLength) {
  QString excerpt = value.left(maxLength);
  // A cut between the halves of a surrogate pair would leave half a character.
  if (value.size() > maxLength && excerpt.back().isHighSurrogate()) excerpt.chop(1);
  for (QChar& ch : excerpt) {
    if (ch.category() == QChar::Other_Control) ch = u'?';
  }
  if (value.size() > maxLength) excerpt += u'…';
  return excerpt;
}

}  // namespace sealmaker::text
