// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace Poppler {
class Document;
}

namespace sealmaker::pdf {

// Where a keyword stands on a page.
struct KeywordOccurrence {
  int pageIndex = 0;  // from 0
  // The union of its characters' boxes, in millimetres from the top-left corner of the page as
  // shown, x to the right and y downward.
  QRectF boxMm;
  // The page as shown, in millimetres as the text reader measures it, which counts no /UserUnit:
  // a caller that measures the page otherwise scales the box by the two sizes.
  QSizeF pageSizeMm;
};

// Finds a keyword ("甲方（盖章）：") in the text of a document's pages as a reader extracts it, so
// that the places found are where readers show the words. Text and keyword are compared in one
// form (NormalisedForMatching): full- and half-width forms match each other, and spaces and line
// breaks between characters count for nothing, so a keyword that a document sets in several runs,
// or breaks over two lines, is still found.
class KeywordFinder {
 public:
  // The document at `path`, or the bytes of one, named `name` in messages; `password` opens an
  // encrypted one. Throws document::DocumentError (kCannotRead) when the reader cannot open it.
  static KeywordFinder FromFile(const QString& path, const QByteArray& password,
                                const QString& name);
  static KeywordFinder FromBytes(const QByteArray& pdf, const QByteArray& password,
                                 const QString& name);
  ~KeywordFinder();
  KeywordFinder(KeywordFinder&&) noexcept;
  KeywordFinder& operator=(KeywordFinder&&) noexcept;

  int PageCount() const;
  // Whether page `index` holds any text at all: a scanned page holds none.
  bool HasText(int index) const;
  // Every occurrence of `keyword` on page `index` (from 0), in reading order, none overlapping.
  // A keyword with nothing left once normalised is found nowhere.
  std::vector<KeywordOccurrence> Find(const QString& keyword, int index) const;

 private:
  explicit KeywordFinder(std::unique_ptr<Poppler::Document> document);
  std::unique_ptr<Poppler::Document> document_;
};

// `text` in the form keywords are compared in: each character in its compatibility form (NFKC:
// "（" as "(", "：" as ":", the Kangxi radical "⽅" that some fonts' tables give as "方"), the
// lenticular brackets "【】" and "〔〕" as "[]", and whitespace dropped.
QString NormalisedForMatching(const QString& text);

}  // namespace sealmaker::pdf
