// SPDX-License-Identifier: GPL-3.0-or-later
// Where the document tab puts the seal besides the user's drag: on the words a keyword names, back
// and forth through the placements made, and whether it stays within its page.
#include <QCheckBox>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QThreadPool>
#include <algorithm>
#include <utility>

#include "app/event_boundary.h"
#include "document/pdf_stamper.h"
#include "pdf/document_stamp_tab.h"

namespace sealmaker::app {

namespace {

// At most this many placements are kept for 撤销; the oldest go first.
constexpr std::size_t kPlacementDepth = 200;

// A seal's edge this far past the page's is still on it: the boxes keep a tenth of a millimetre,
// so a seal put flush with the edge may stand out by half of that.
constexpr double kEdgeToleranceMm = 0.05;

}  // namespace

void DocumentStampTab::StartPlacements() {
  placements_ = {CurrentPlacement()};
  placement_ = 0;
}

void DocumentStampTab::RecordPlacement() {
  if (!openedStamper_ || placements_.empty()) return;
  const Placement now = CurrentPlacement();
  if (placements_[placement_] == now) return;
  placements_.resize(placement_ + 1);
  placements_.push_back(now);
  if (placements_.size() > kPlacementDepth) placements_.erase(placements_.begin());
  placement_ = placements_.size() - 1;
}

void DocumentStampTab::StepPlacement(bool back) {
  if (!openedStamper_) return;
  // A change that no event has made a step yet (a spin box's arrow, the focus still in it) is one
  // now: 撤销 takes it back rather than the step before it.
  RecordPlacement();
  if (back ? placement_ == 0 : placement_ + 1 >= placements_.size()) return;
  placement_ = back ? placement_ - 1 : placement_ + 1;
  const Placement& step = placements_[placement_];
  sealPage_ = step.page;
  MoveSeal(step.centreMm);
  // The seal is seen where it went back to.
  if (pageIndex_ != sealPage_) ShowPage(sealPage_);
}

QString DocumentStampTab::PageEdgeProblem() const {
  if (!pageSealBox_->isChecked()) return {};
  const QSizeF page = openedStamper_->Frame(sealPage_).SizeMm();
  const QSizeF seal = seal_.drawing.sizeMm;
  const QRectF sealRect(SealCentreMm() - QPointF(seal.width() / 2, seal.height() / 2), seal);
  const QRectF allowed =
      QRectF(QPointF(), page)
          .adjusted(-kEdgeToleranceMm, -kEdgeToleranceMm, kEdgeToleranceMm, kEdgeToleranceMm);
  if (allowed.contains(sealRect)) return {};
  return QStringLiteral("印章超出了第 %1 页的边缘，请把它移到页面内。").arg(sealPage_ + 1);
}

void DocumentStampTab::ForgetKeyword() {
  if (keywordSearch_.isValid()) keywordSearch_.cancel();
  keywordSearch_ = {};
  ++keywordSearches_;  // a search still running is not shown
  keywordPlaces_.clear();
  keywordPlace_ = 0;
  keywordLabel_->clear();
  ShowKeywordPlace();
}

// The reader's text of every page is searched on the thread pool, over its own reader of the
// file: the window goes on taking the user's input meanwhile, and a newer search, or another
// document, stops it between pages.
void DocumentStampTab::FindKeyword() {
  if (!openedStamper_) return;
  ForgetKeyword();
  const QString keyword = keywordEdit_->text();
  if (pdf::NormalisedForMatching(keyword).isEmpty()) {
    keywordLabel_->setText(QStringLiteral("请先输入关键字"));
    return;
  }
  keywordLabel_->setText(QStringLiteral("正在查找…"));

  auto promise = std::make_shared<QPromise<KeywordPlaces>>();
  keywordSearch_ = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, path = fileName_,
                                        name = QFileInfo(fileName_).fileName(), keyword,
                                        password = documentPassword_] {
    try {
      // With the password the document was opened with, when it needed one.
      const pdf::KeywordFinder finder = pdf::KeywordFinder::FromFile(path, password, name);
      KeywordPlaces places;
      for (int index = 0; index < finder.PageCount() && !promise->isCanceled(); ++index) {
        const std::vector<pdf::KeywordOccurrence> onPage = finder.Find(keyword, index);
        places.found.insert(places.found.end(), onPage.begin(), onPage.end());
      }
      // Found nowhere: whether that is because there is no text to search at all.
      if (places.found.empty()) {
        places.anyText = false;
        for (int index = 0; index < finder.PageCount() && !places.anyText; ++index) {
          if (promise->isCanceled()) break;
          places.anyText = finder.HasText(index);
        }
      }
      promise->addResult(std::move(places));
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  const std::uint64_t search = ++keywordSearches_;
  auto* watcher = new QFutureWatcher<KeywordPlaces>(this);
  connect(watcher, &QFutureWatcher<KeywordPlaces>::finished, this, [this, watcher, search] {
    if (search == keywordSearches_) FinishKeywordSearch();
    watcher->deleteLater();
  });
  watcher->setFuture(keywordSearch_);
}

void DocumentStampTab::FinishKeywordSearch() {
  if (!keywordSearch_.isValid()) return;
  QFuture<KeywordPlaces> search = std::exchange(keywordSearch_, {});
  search.waitForFinished();
  KeywordPlaces places;
  keywordLabel_->clear();
  // A document the reader cannot open says why, as any event's failure does.
  if (RunGuarded(
          dialogs_, [&] { places = search.result(); }, QStringLiteral("无法查找关键字"))) {
    keywordPlaces_ = std::move(places.found);
    if (!keywordPlaces_.empty()) {
      PlaceOnKeyword(0);
    } else {
      keywordLabel_->setText(places.anyText ? QStringLiteral("未找到")
                                            : QStringLiteral("未找到：文档没有文字（扫描件？）"));
    }
  }
  ShowKeywordPlace();
  emit KeywordSearched();
}

void DocumentStampTab::PlaceOnKeyword(std::size_t index) {
  if (!openedStamper_ || index >= keywordPlaces_.size()) return;
  keywordPlace_ = index;
  const pdf::KeywordOccurrence& place = keywordPlaces_[index];
  // The reader measures the page without its /UserUnit, the stamper with it.
  const QSizeF page = openedStamper_->Frame(place.pageIndex).SizeMm();
  const QPointF centre = place.boxMm.center();
  sealPage_ = place.pageIndex;
  pageSealBox_->setChecked(true);
  MoveSeal(QPointF(
      std::clamp(centre.x() * page.width() / place.pageSizeMm.width(), 0.0, page.width()),
      std::clamp(centre.y() * page.height() / place.pageSizeMm.height(), 0.0, page.height())));
  if (pageIndex_ != sealPage_) ShowPage(sealPage_);
  RecordPlacement();
  ShowKeywordPlace();
}

void DocumentStampTab::ShowKeywordPlace() {
  const std::size_t count = keywordPlaces_.size();
  if (count > 0) {
    keywordLabel_->setText(QStringLiteral("第 %1 / %2 处").arg(keywordPlace_ + 1).arg(count));
  }
  previousKeywordButton_->setEnabled(count > 0 && keywordPlace_ > 0);
  nextKeywordButton_->setEnabled(keywordPlace_ + 1 < count);
}

}  // namespace sealmaker::app
