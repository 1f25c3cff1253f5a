// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

namespace sealmaker::cli {

// The pages a --page value names: "N" (from 1), "-N" (the N-th from the end), "last", "all",
// "odd", "even", and lists of them and of ranges "A-B" joined by commas, as "1,3,5-7,last". The
// text is read once; which pages it names depends on the document, so it is resolved against each
// document's page count in turn.
class PageList {
 public:
  // Throws UsageError for a text that names no pages in this way.
  explicit PageList(const QString& text);

  // The page indexes (from 0) named for a document of `pageCount` pages, in order, each once. A
  // page number after the last is kept as it is, for the stamper to refuse by its number as it
  // refuses every page out of range; a page counted from the end before the first, and a list that
  // names no page of the document (even pages of one page), throw CliError.
  std::vector<int> Resolve(int pageCount, const QString& documentName) const;

 private:
  // One item of the list. A page is a number from 1, or counted back from the end (-1 the last).
  struct Page {
    int number = 0;
    bool fromEnd = false;
  };
  struct Item {
    enum class Kind { kRange, kOdd, kEven } kind = Kind::kRange;
    Page first;
    Page last;
  };
  static Page ParsePage(const QString& text, const QString& whole);
  static int IndexOf(const Page& page, int pageCount, const QString& documentName);

  QString text_;  // as given, for messages
  std::vector<Item> items_;
};

}  // namespace sealmaker::cli
