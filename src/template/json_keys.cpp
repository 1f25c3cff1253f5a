// SPDX-License-Identifier: GPL-3.0-or-later
#include "template/json_keys.h"

#include <QSet>
#include <vector>

namespace sealmaker::templates {
namespace {

// One object or list the scan is inside.
struct Level {
  bool object = false;
  bool expectingKey = false;  // an object's next string is a key
  QSet<QString> keys;         // the keys the object has named so far
};

// The character a one-letter escape stands for: \b \f \n \r \t, and \" \\ \/ for themselves.
QChar EscapedCharacter(char letter) {
  switch (letter) {
    case 'b':
      return u'\b';
    case 'f':
      return u'\f';
    case 'n':
      return u'\n';
    case 'r':
      return u'\r';
    case 't':
      return u'\t';
    default:
      return QChar::fromLatin1(letter);
  }
}

// The text of the string whose opening quote is just before `at`, its escapes undone; `at` moves
// past the closing quote. A \uXXXX escape is one UTF-16 code unit, so the two escapes of a
// surrogate pair make one character together.
QString ReadString(QByteArrayView json, qsizetype& at) {
  QString text;
  qsizetype runStart = at;
  for (; json[at] != '"'; ++at) {
    if (json[at] != '\\') continue;
    text += QString::fromUtf8(json.sliced(runStart, at - runStart));
    const char letter = json[++at];
    if (letter == 'u') {
      text += QChar(QByteArray(json.sliced(at + 1, 4).data(), 4).toUShort(nullptr, 16));
      at += 4;
    } else {
      text += EscapedCharacter(letter);
    }
    runStart = at + 1;
  }
  text += QString::fromUtf8(json.sliced(runStart, at - runStart));
  ++at;
  return text;
}

// Moves `at` past the closing quote of a string that is no key.
void SkipString(QByteArrayView json, qsizetype& at) {
  for (; json[at] != '"'; ++at) {
    if (json[at] == '\\') ++at;  // an escaped quote does not close the string
  }
  ++at;
}

}  // namespace

std::optional<QString> FirstRepeatedJsonKey(QByteArrayView json) {
  std::vector<Level> levels;
  for (qsizetype at = 0; at < json.size();) {
    const char ch = json[at++];
    if (ch == '{' || ch == '[') {
      levels.push_back({ch == '{', ch == '{', {}});
    } else if (ch == '}' || ch == ']') {
      levels.pop_back();
    } else if (ch == ',' && !levels.empty() && levels.back().object) {
      levels.back().expectingKey = true;
    } else if (ch == '"' && !levels.empty() && levels.back().expectingKey) {
      Level& object = levels.back();
      object.expectingKey = false;
      const QString key = ReadString(json, at);
      if (object.keys.contains(key)) return key;
      object.keys.insert(key);
    } else if (ch == '"') {
      SkipString(json, at);
    }
  }
  return std::nullopt;
}

}  // namespace sealmaker::templates
