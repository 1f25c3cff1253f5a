// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/keyword_finder.h"

#include <poppler-qt6.h>

#include <mutex>
#include <utility>

#include "document/document_error.h"

namespace sealmaker::pdf {
namespace {

constexpr double kMmPerPoint = 25.4 / 72;

// Poppler shares state between its documents that it does not guard (the colour profiles every
// page's graphics state takes: several documents' text read at once freed one twice). Documents
// stamped at once therefore read their text one at a time, a small part of stamping them.
std::mutex& PopplerLock() {
  static std::mutex lock;
  return lock;
}

// One character of a page's text, in the matching form (which may be several characters, as "㈱"
// is "(株)", or none), with the box of the character it came from.
struct PageCharacter {
  QString form;
  QRectF boxPoints;
};

QString FormOf(char32_t codePoint) {
  QString form = QString::fromUcs4(&codePoint, 1).normalized(QString::NormalizationForm_KC);
  QString kept;
  for (const QChar c : form) {
    if (c.isSpace()) continue;
    switch (c.unicode()) {
      case 0x3010:  // 【
      case 0x3014:  // 〔
      case 0x3016:  // 〖
        kept += u'[';
        break;
      case 0x3011:  // 】
      case 0x3015:  // 〕
      case 0x3017:  // 〗
        kept += u']';
        break;
      default:
        kept += c;
    }
  }
  return kept;
}

// The page's text in reading order, whitespace and word breaks dropped. Poppler's boxes are on
// the page as shown, its /Rotate applied, in points from the top-left corner of its crop box.
std::vector<PageCharacter> PageCharacters(const Poppler::Page& page) {
  std::vector<PageCharacter> characters;
  for (const std::unique_ptr<Poppler::TextBox>& word : page.textList()) {
    // A box for each character of the word, not each UTF-16 unit.
    const QList<uint> codePoints = word->text().toUcs4();
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
      const QString form = FormOf(static_cast<char32_t>(codePoints[i]));
      if (form.isEmpty()) continue;
      characters.push_back({form, word->charBoundingBox(static_cast<int>(i))});
    }
  }
  return characters;
}

QRectF ToMm(const QRectF& points) {
  return {points.x() * kMmPerPoint, points.y() * kMmPerPoint, points.width() * kMmPerPoint,
          points.height() * kMmPerPoint};
}

}  // namespace

QString NormalisedForMatching(const QString& text) {
  QString form;
  for (const char32_t codePoint : text.toUcs4())
    form += FormOf(codePoint);
  return form;
}

KeywordFinder::KeywordFinder(std::unique_ptr<Poppler::Document> document)
    : document_(std::move(document)) {}

KeywordFinder::~KeywordFinder() {
  const std::lock_guard<std::mutex> lock(PopplerLock());
  document_.reset();
}
KeywordFinder::KeywordFinder(KeywordFinder&&) noexcept = default;
KeywordFinder& KeywordFinder::operator=(KeywordFinder&& other) noexcept {
  if (this != &other) {
    // The document this one held is closed under the lock, as the destructor closes it.
    const std::lock_guard<std::mutex> lock(PopplerLock());
    document_ = std::move(other.document_);
  }
  return *this;
}

KeywordFinder KeywordFinder::FromFile(const QString& path, const QByteArray& password,
                                      const QString& name) {
  const std::lock_guard<std::mutex> lock(PopplerLock());
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path, password, password);
  if (!document || document->isLocked()) {
    throw document::DocumentError(document::DocumentErrorCode::kCannotRead, {name});
  }
  return KeywordFinder(std::move(document));
}

KeywordFinder KeywordFinder::FromBytes(const QByteArray& pdf, const QByteArray& password,
                                       const QString& name) {
  const std::lock_guard<std::mutex> lock(PopplerLock());
  std::unique_ptr<Poppler::Document> document =
      Poppler::Document::loadFromData(pdf, password, password);
  if (!document || document->isLocked()) {
    throw document::DocumentError(document::DocumentErrorCode::kCannotRead, {name});
  }
  return KeywordFinder(std::move(document));
}

int KeywordFinder::PageCount() const {
  const std::lock_guard<std::mutex> lock(PopplerLock());
  return document_->numPages();
}

bool KeywordFinder::HasText(int index) const {
  const std::lock_guard<std::mutex> lock(PopplerLock());
  const std::unique_ptr<Poppler::Page> page = document_->page(index);
  return page && !PageCharacters(*page).empty();
}

std::vector<KeywordOccurrence> KeywordFinder::Find(const QString& keyword, int index) const {
  const std::lock_guard<std::mutex> lock(PopplerLock());
  const std::unique_ptr<Poppler::Page> page = document_->page(index);
  const QString wanted = NormalisedForMatching(keyword);
  if (!page || wanted.isEmpty()) return {};
  const std::vector<PageCharacter> characters = PageCharacters(*page);
  // The page's text in one string, and for each of its units the character it came from.
  QString text;
  std::vector<std::size_t> source;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    text += characters[i].form;
    source.insert(source.end(), static_cast<std::size_t>(characters[i].form.size()), i);
  }
  std::vector<KeywordOccurrence> found;
  const QSizeF size = page->pageSizeF() * kMmPerPoint;
  for (qsizetype at = text.indexOf(wanted); at >= 0;
       at = text.indexOf(wanted, at + wanted.size())) {
    QRectF box;
    const std::size_t first = source[static_cast<std::size_t>(at)];
    const std::size_t last = source[static_cast<std::size_t>(at + wanted.size() - 1)];
    for (std::size_t i = first; i <= last; ++i)
      box = box.united(characters[i].boxPoints);
    found.push_back({index, ToMm(box), size});
  }
  return found;
}

}  // namespace sealmaker::pdf
