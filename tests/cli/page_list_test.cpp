// SPDX-License-Identifier: GPL-3.0-or-later
// What a --page value names, for documents of a few lengths.
#include "cli/page_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_error.h"

namespace sealmaker::cli {
namespace {

TEST(PageList, NamesThePagesOfEachDocumentLength) {
  struct Case {
    const char* text;
    int pageCount;
    std::vector<int> pages;  // from 1
  };
  const Case cases[] = {
      {"1", 7, {1}},
      {"last", 7, {7}},
      {"-1", 7, {7}},
      {"-3", 7, {5}},
      {"all", 3, {1, 2, 3}},
      {"odd", 7, {1, 3, 5, 7}},
      {"even", 7, {2, 4, 6}},
      {"odd", 1, {1}},
      {"1,3,5-7,last", 9, {1, 3, 5, 6, 7, 9}},
      {"3-last", 5, {3, 4, 5}},
      {"-3--1", 5, {3, 4, 5}},
      {"-2-5", 5, {4, 5}},
      // Each page once and in order, however often and in whatever order the list names it.
      {"last,1,1,2-3,even", 4, {1, 2, 3, 4}},
      {" 2 , 4 ", 5, {2, 4}},
      {"5-5", 5, {5}},
      // A page after the last stays, for the stamper to refuse by its number.
      {"9", 3, {9}},
      {"2-4", 3, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<int> pages;
    for (const int index : PageList(QString::fromUtf8(c.text)).Resolve(c.pageCount, "in.pdf"))
      pages.push_back(index + 1);
    EXPECT_EQ(pages, c.pages);
  }
}

TEST(PageList, RefusesWhatNamesNoPage) {
  struct Case {
    const char* text;
    int pageCount;
    bool usage;  // refused as written, whatever the document
    const char* message;
  };
  const Case cases[] = {
      {"one", 3, true, "--page takes page numbers from 1, not \"one\""},
      {"1,,2", 3, true, "--page takes page numbers from 1, not \"1,,2\""},
      {"1-2-3", 3, true, "--page takes page numbers from 1, not \"1-2-3\""},
      {"-0", 3, true, "--page takes page numbers from 1, not \"-0\""},
      {"first", 3, true, "--page takes page numbers from 1, not \"first\""},
      {"-4", 3, false, "page -4 (from the end) is out of range: in.pdf has 3 pages"},
      {"1--5", 3, false, "page -5 (from the end) is out of range: in.pdf has 3 pages"},
      {"3-2", 3, false, "the page range 3-2 runs backwards in in.pdf"},
      {"last-1", 3, false, "the page range 3-1 runs backwards in in.pdf"},
      {"even", 1, false, "--page \"even\" names no page of in.pdf, which ends at page 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      PageList(QString::fromUtf8(c.text)).Resolve(c.pageCount, "in.pdf");
      ADD_FAILURE() << "not refused";
    } catch (const UsageError& e) {
      EXPECT_TRUE(c.usage);
      EXPECT_EQ(std::string(e.what()), c.message);
    } catch (const CliError& e) {
      EXPECT_FALSE(c.usage);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace sealmaker::cli
