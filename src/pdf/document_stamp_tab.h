// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <QFuture>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/document_tab.h"
#include "app/window_dialogs.h"
#include "document/pdf_stamper.h"
#include "document/seal_pdf.h"
#include "pdf/document_verdict.h"
#include "pdf/keyword_finder.h"
#include "pdf/page_preview.h"
#include "pdf/trusted_certificates.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace sealmaker::document {
class PdfStamper;
}

namespace sealmaker::app {

class StampPageView;

// A seal as the document tab takes it from a seal tab: its drawing for the document and its
// picture (transparent) for the page view.
struct StampSeal {
  document::SealPdf drawing;
  QImage picture;
};
StampSeal RoundStampSeal(const seal::RoundSealSettings& settings);
StampSeal SquareStampSeal(const seal::SquareSealComposer& composer);

// The tab "文档盖章": opens a PDF document, shows its pages, takes the seal as the round or
// square tab draws it at that moment, lets the user drag it on the page (shown at its size
// against the page) and choose the cross-page seal and its range, and saves a new document. The
// document opened is never changed, and is read from its file, never held in memory whole. Its
// pages are drawn by a PagePreview while the tab goes on taking the user's input.
class DocumentStampTab : public DocumentTab {
  Q_OBJECT

 public:
  using SealSource = std::function<StampSeal()>;
  // `roundSeal` and `squareSeal` draw the seal as the round and square tabs show it now.
  DocumentStampTab(WindowDialogs& dialogs, SealSource roundSeal, SealSource squareSeal,
                   QWidget* parent = nullptr);
  ~DocumentStampTab() override;

  // "打开PDF…": asks for a document and shows its first page. A document that cannot be stamped
  // is refused with a message and leaves the tab as it was.
  void OpenDocument();
  void OpenDocumentFile(const QString& fileName) override;

  // Whether the opened document's signatures are still being checked.
  bool CheckingSignatures() const { return signatureCheck_.isValid(); }
  // Whether "定位" is still looking for the keyword in the document.
  bool SearchingKeyword() const { return keywordSearch_.isValid(); }

  // 撤销 (back) and 重做 of the seal's placements: its page and centre as they were.
  void StepPlacement(bool back) override;

 signals:
  // The signature list shows the opened document's signatures as checked (also at once when
  // the document has none to check).
  void SignaturesChecked();
  // The search "定位" started is done: the seal is on the first place found, or the tab says
  // that there is none.
  void KeywordSearched();

 public:
  // Shows page `index` (from 0), kept within the document: at once its place, its picture once
  // drawn.
  void ShowPage(int index);
  // Takes the seal of the tab chosen in "印章：" as it draws it now.
  void TakeSeal();
  // "保存PDF…": asks for a name and writes the stamped document there, read anew from the file
  // opened, unless that file has changed since.
  void SaveDocument();
  // How long a page may take to draw before the view gives up on it.
  void SetPreviewTimeLimit(std::chrono::milliseconds limit);

  int PageIndex() const { return pageIndex_; }
  // The page the seal is on (from 0): where it was placed, not always the page shown.
  int SealPage() const { return sealPage_; }
  // Whether a document is open whose seal was placed or moved since it was last saved.
  bool HasUnsavedSeal() const override { return openedStamper_ != nullptr && unsaved_; }
  int PageCount() const;
  // The seal's centre on the page shown, in millimetres from its top-left corner.
  QPointF SealCentreMm() const;
  const StampSeal& Seal() const { return seal_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  QPushButton* CreateDocumentRows(QWidget* panel, QHBoxLayout*& pages);
  QGroupBox* CreateSealBox(QWidget* panel);
  QGroupBox* CreatePlaceBox(QWidget* panel);
  QGroupBox* CreateKeywordBox(QWidget* panel);
  QGroupBox* CreateCrossPageBox(QWidget* panel);
  void CreateSignBox(QWidget* panel);
  QGroupBox* CreateTrustBox(QWidget* panel);
  void Wire();
  void UpdateView();
  // The seal's centre on its page, in the boxes and the view.
  void MoveSeal(const QPointF& centreMm);
  // The user pressed or dragged on the page shown: the seal goes there, on that page.
  void PlaceSealOnShownPage(const QPointF& centreMm);
  // The page field changed: the seal goes to that page, which is shown.
  void MoveSealToPage(int index);
  // Something of the placement changed.
  void Placed();
  QString CrossPageProblem() const;
  // What is wrong with the page seal where it stands, in words; empty when it is within its page.
  QString PageEdgeProblem() const;

  // "定位": looks for the keyword typed on every page of the document, away from the window's
  // thread, and puts the seal on the first place found.
  void FindKeyword();
  // Shows the search's result once it is done; does nothing when none is pending.
  void FinishKeywordSearch();
  // Forgets the places found and any search still running: a new keyword, a new document.
  void ForgetKeyword();
  // Puts the seal on the `index`-th place found (from 0) and shows its page.
  void PlaceOnKeyword(std::size_t index);
  void ShowKeywordPlace();

  // The seal's placement as a step of its history; the same step again is no step.
  struct Placement {
    int page = 0;
    QPointF centreMm;
    bool operator==(const Placement&) const = default;
  };
  Placement CurrentPlacement() const { return {sealPage_, SealCentreMm()}; }
  // The placement now is a step: what was taken back is not redone after it.
  void RecordPlacement();
  // The history starts again from the placement now: a document opened.
  void StartPlacements();
  // 签章: the certificate file, or the certificate on a USB key, and the signature made with the
  // password or PIN typed.
  void ChooseCertificate();
  // "读取证书": lists the USB keys' certificates that can sign, after a login with the PIN typed
  // (without one, what the keys show without a login).
  void ReadTokenCertificates();
  // Shows the rows of the signer's source chosen: "证书文件" or "USB Key".
  void ShowSignerSource();
  document::SignatureRequest SignatureRequest() const;
  // Lists the opened document's signatures with their state.
  void ShowSignatures();
  // Shows the result of the signatures' check once it is done; waits for it when it is still
  // running (signing needs it). Does nothing when no check is pending.
  void FinishSignatureCheck();
  void ShowVerdict(const pdf::DocumentVerdict& verdict);
  // "信任证书…" and "清除": the certificates a signer must chain to, kept between runs.
  void AddTrustedCertificates();
  void ClearTrustedCertificates();
  void KeepTrustedCertificates();
  void ShowTrust();
  void ShowPreviewFailure(PreviewFailure failure);
  // Writes the document opened, stamped as the controls say, to `output`. Returns whether the
  // seal had to be painted over the page where blending was asked for (a PDF/A-1 document).
  bool WriteStampedDocument(const QString& output,
                            std::optional<document::SignatureRequest> signature) const;
  // Runs a handler; an error ends it with a message holding its text.
  void Guarded(const std::function<void()>& handler);

  WindowDialogs& dialogs_;
  SealSource roundSeal_;
  SealSource squareSeal_;
  StampSeal seal_;

  // The file's identity and version when it was opened: device, inode, size, modification time.
  struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileVersion&) const = default;
  };
  static std::optional<FileVersion> VersionOf(const QString& fileName);

  QString fileName_;
  std::optional<FileVersion> openedVersion_;
  // The document opened, as read for its page frames and signatures; saving reads it anew.
  std::unique_ptr<document::PdfStamper> openedStamper_;
  int pageIndex_ = 0;
  int sealPage_ = 0;
  bool unsaved_ = false;
  PagePreview* preview_ = nullptr;
  QTimer redrawTimer_;

  QLabel* fileLabel_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QPushButton* previousButton_ = nullptr;
  QPushButton* nextButton_ = nullptr;
  QRadioButton* roundButton_ = nullptr;
  QRadioButton* squareButton_ = nullptr;
  QCheckBox* pageSealBox_ = nullptr;
  QCheckBox* inkMultiplyBox_ = nullptr;
  QSpinBox* opacityEdit_ = nullptr;
  QSpinBox* sealPageEdit_ = nullptr;
  QDoubleSpinBox* xEdit_ = nullptr;
  QDoubleSpinBox* yEdit_ = nullptr;
  QCheckBox* crossBox_ = nullptr;
  QSpinBox* crossFirstEdit_ = nullptr;
  QSpinBox* crossLastEdit_ = nullptr;
  QDoubleSpinBox* crossYEdit_ = nullptr;
  QGroupBox* signBox_ = nullptr;
  QLabel* certificateLabel_ = nullptr;
  QRadioButton* fileSignerButton_ = nullptr;
  QRadioButton* tokenSignerButton_ = nullptr;
  QWidget* fileSignerRows_ = nullptr;
  QWidget* tokenSignerRows_ = nullptr;
  QLineEdit* moduleEdit_ = nullptr;
  QComboBox* tokenCertificateBox_ = nullptr;  // its items' data: the URI of each
  QLabel* passwordLabel_ = nullptr;
  QLineEdit* passwordEdit_ = nullptr;
  QLineEdit* reasonEdit_ = nullptr;
  QLineEdit* locationEdit_ = nullptr;
  QString certificate_;
  QListWidget* signatureList_ = nullptr;
  TrustedCertificates trusted_ = TrustedCertificates::Load();
  // What the list says of the opened document's signatures that no longer hold, in the tab's
  // words: asked about before the document is signed again.
  QStringList brokenSignatures_;
  // The password the opened document was opened with, for its later readings (its pages drawn,
  // its signatures checked, the stamped copy written); empty for none. Wiped when let go.
  QByteArray documentPassword_;
  static void ForgetPassword(QByteArray& password);
  // The check of the opened document's signatures, which compares its revisions object by object
  // and may take seconds on a large document: it runs away from the window's thread. Invalid when
  // none is pending.
  QFuture<pdf::DocumentVerdict> signatureCheck_;
  std::uint64_t signatureChecks_ = 0;  // how many were started: the last is the one shown
  QLabel* trustLabel_ = nullptr;
  QCheckBox* unsignBox_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  StampPageView* view_ = nullptr;

  QLineEdit* keywordEdit_ = nullptr;
  QPushButton* previousKeywordButton_ = nullptr;
  QPushButton* nextKeywordButton_ = nullptr;
  QLabel* keywordLabel_ = nullptr;
  // What a search found: every place of the keyword, in page and reading order.
  struct KeywordPlaces {
    std::vector<pdf::KeywordOccurrence> found;
    bool anyText = true;  // whether any page holds text; a scanned document holds none
  };
  // The search "定位" started, which reads every page's text and may take seconds on a long
  // document: it runs away from the window's thread. Invalid when none is pending.
  QFuture<KeywordPlaces> keywordSearch_;
  std::uint64_t keywordSearches_ = 0;  // how many were started: the last is the one shown
  std::vector<pdf::KeywordOccurrence> keywordPlaces_;
  std::size_t keywordPlace_ = 0;  // the one the seal was put on

  // The seal's placements for 撤销 and 重做, and the one shown.
  std::vector<Placement> placements_;
  std::size_t placement_ = 0;
};

}  // namespace sealmaker::app
