// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/name_choices.h"

#include <algorithm>
#include <cstdlib>

namespace sealmaker::text {

// Prepares lists of names for messages. EditDistance keeps a single row of the Levenshtein table
// and gives up once its limit is sure to be passed. NearestNames supplies that limit and tightens
// it as nearer names are offered, so a caller measures each candidate against the current Limit()
// and then passes the result to Offer().
QString Alternatives(const QStringList& names) {
  if (names.size() < 2) return names.value(0);
  return names.mid(0, names.size() - 1).join(u", ") + QStringLiteral(" or ") + names.constLast();
}

qsizetype EditDistance(QStringView a, QStringView b, qsizetype limit) {
  // One edit changes the length by at most one, so the length difference is already a lower bound.
  if (std::abs(a.size() - b.size()) > limit) return limit + 1;
  std::vector<qsizetype> row(static_cast<std::size_t>(b.size()) + 1);
  for (std::size_t j = 0; j < row.size(); ++j)
    row[j] = static_cast<qsizetype>(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    qsizetype diagonal = row[0];
    row[0] = i;
    qsizetype rowMinimum = row[0];
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const auto uj = static_cast<std::size_t>(j);
      // row[uj] still holds the previous row's value; it is saved because the next column needs it
      // as its diagonal.
      const qsizetype above = row[uj];
      const bool same = a[i - 1].toLower() == b[j - 1].toLower();
      row[uj] = std::min({above + 1, row[uj - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
      rowMinimum = std::min(rowMinimum, row[uj]);
    }
    // The distance is at least the smallest value of a row.
    if (rowMinimum > limit) return limit + 1;
  }
  return std::min(row.back(), limit + 1);
}

NearestNames::NearestNames(QStringView typed)
    : slip_(std::max<qsizetype>(2, typed.size() / 3)), nearest_(slip_) {}

qsizetype NearestNames::Limit() const {
  // A 12-letter name starts at 4; once a name at distance 1 is offered, the limit falls to 2.
  return std::min(slip_, nearest_ + 1);
}

void NearestNames::Offer(const QString& name, qsizetype distance) {
  if (distance > Limit()) return;
  // Names accepted under an earlier, wider limit stay here; Names() filters them out.
  near_.emplace_back(distance, name);
  nearest_ = std::min(nearest_, distance);
}

QStringList NearestNames::Names() const {
  std::vector<std::pair<qsizetype, QString>> near = near_;
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Those about as near as the nearest: "frame-hieght" is frame-height, not frame-width.
  QStringList names;
  for (std::size_t i = 0; i < near.size() && i < 3 && near[i].first <= near[0].first + 1; ++i)
    names.append(near[i].second);
  return names;
}

}  // namespace sealmaker::text
