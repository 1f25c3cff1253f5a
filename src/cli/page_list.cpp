// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/page_list.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "cli/cli_error.h"
#include "text/excerpt.h"

namespace sealmaker::cli {
namespace {

// "last" stands for the page counted first from the end.
constexpr int kLast = 1;

}  // namespace

// Checks only the form of the list, as the page count isn't known yet; Resolve applies it later.
// Empty parts are kept by split(), so "", "1,,3" and "1," reach ParsePage with an empty text and
// are refused.
PageList::PageList(const QString& text) : text_(text) {
  // A range's two ends are pages, each of which may start with its own "-": "-3--1".
  static const QRegularExpression range(QStringLiteral("^(last|-?\\d+)-(last|-?\\d+)$"));
  const QStringList parts = text.split(u',');
  for (const QString& raw : parts) {
    const QString part = raw.trimmed();
    Item item;
    if (part == u"all") {
      item.first = {1, false};
      item.last = {kLast, true};
    } else if (part == u"odd") {
      item.kind = Item::Kind::kOdd;
    } else if (part == u"even") {
      item.kind = Item::Kind::kEven;
    } else if (const QRegularExpressionMatch match = range.match(part); match.hasMatch()) {
      item.first = ParsePage(match.captured(1), text);
      item.last = ParsePage(match.captured(2), text);
    } else {
      // Reached by a lone page, "-3" included: the range pattern needs a page on both sides of its
      // separating dash. First and last are the same page, so Resolve treats it as a range of one.
      item.first = item.last = ParsePage(part, text);
    }
    items_.push_back(item);
  }
}

PageList::Page PageList::ParsePage(const QString& text, const QString& whole) {
  if (text == u"last") return {kLast, true};
  bool ok = false;
  const int number = text.toInt(&ok);
  if (!ok) {
    // An empty part would show nothing in the message, so the whole list is quoted instead.
    throw UsageError(CliErrorCode::kPageNumbersTaken,
                     {QStringLiteral("--page"), text::Excerpt(text.isEmpty() ? whole : text)});
  }
  // "-0" is no page from the end; 0 is left for the stamper, which refuses it as out of range.
  if (number < 0 || text.startsWith(u'-')) {
    if (number == 0) {
      throw UsageError(CliErrorCode::kPageNumbersTaken,
                       {QStringLiteral("--page"), text::Excerpt(text)});
    }
    // The sign becomes the flag and the number is kept positive: "-3" is stored as 3 from the end.
    return {-number, true};
  }
  return {number, false};
}

// Gives a zero-based index. With 10 pages, "-1" gives 9, "-10" gives 0 and "-11" throws. A page
// counted from the start isn't compared with the page count here: 12 gives 11.
int PageList::IndexOf(const Page& page, int pageCount, const QString& documentName) {
  if (!page.fromEnd) return page.number - 1;
  if (page.number > pageCount) {
    throw CliError(CliErrorCode::kPageFromEndOutOfRange,
                   {QString::number(page.number), documentName, QString::number(pageCount)});
  }
  return pageCount - page.number;
}

std::vector<int> PageList::Resolve(int pageCount, const QString& documentName) const {
  std::vector<int> indexes;
  for (const Item& item : items_) {
    if (item.kind != Item::Kind::kRange) {
      // Odd pages have even indexes: page 1 is index 0, page 2 index 1.
      for (int index = item.kind == Item::Kind::kOdd ? 0 : 1; index < pageCount; index += 2)
        indexes.push_back(index);
      continue;
    }
    const int first = IndexOf(item.first, pageCount, documentName);
    const int last = IndexOf(item.last, pageCount, documentName);
    // Can be judged only after both ends are resolved: "3--1" is pages 3 to 5 of five, but with
    // two pages it runs from 3 back to 2 and throws.
    if (last < first) {
      throw CliError(CliErrorCode::kPageRangeBackwards,
                     {QString::number(first + 1), QString::number(last + 1), documentName});
    }
    for (int index = first; index <= last; ++index)
      indexes.push_back(index);
  }
  // unique() drops only neighbouring duplicates, so the sort must come first. "3,1-3" collects 2,
  // 0, 1, 2 and ends as 0, 1, 2.
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  // A range adds at least one index or throws, so this is left for "odd" and "even", such as
  // "even" for a document of one page.
  if (indexes.empty()) {
    throw CliError(CliErrorCode::kNoPageListed,
                   {text::Excerpt(text_), documentName, QString::number(pageCount)});
  }
  return indexes;
}

}  // namespace sealmaker::cli
