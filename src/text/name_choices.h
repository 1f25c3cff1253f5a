// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <utility>
#include <vector>

// Choices among names as messages offer them: listed as alternatives, or the few nearest to a
// name that was mistyped ("did you mean width-mm?").
namespace sealmaker::text {

// "red, blue, green or purple"; one name alone; nothing for none.
QString Alternatives(const QStringList& names);

// The edit distance (one character inserted, removed or replaced counts 1) between `a` and `b`,
// letters compared regardless of case; `limit` + 1 as soon as it is sure to exceed `limit`, so
// that a long name costs no more than the limit allows.
qsizetype EditDistance(QStringView a, QStringView b, qsizetype limit);

// Collects the names near a mistyped one: those a slip of the keys away (2 edits, or a third of
// the typed name's length when that is more), and of those the nearest and any one edit farther,
// three at most. Offer each candidate with its distance, measured up to Limit().
class NearestNames {
 public:
  explicit NearestNames(QStringView typed);

  // The farthest a candidate offered now can be and still be named.
  qsizetype Limit() const;
  // `name` at `distance` from the typed name; a distance beyond Limit() is passed over.
  void Offer(const QString& name, qsizetype distance);
  // The names to suggest, nearest first (in the order offered among equals); none when no
  // candidate was near.
  QStringList Names() const;

 private:
  qsizetype slip_;
  qsizetype nearest_;
  std::vector<std::pair<qsizetype, QString>> near_;
};

}  // namespace sealmaker::text
