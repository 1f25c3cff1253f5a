// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <limits>

#include "app/control_tips.h"
#include "app/document_tab.h"
#include "app/round_seal_tab.h"
#include "app/save_folder_dialogs.h"
#include "app/tab_order.h"
#include "app/window_memory.h"
#include "gfx/font_faces.h"
#include "pdf/pdf_features.h"
#include "picture/file_io.h"
#include "seal/export/output_formats.h"
#include "template/round_template.h"
#include "template/seal_file_tab.h"
#include "template/seal_json.h"
#include "template/square_template.h"
#include "template/template_error.h"
#include "template/template_file.h"
#include "template/template_keeping.h"
#include "text/setting_text_error.h"

#include "app/error_wording.h"
#include "app/event_boundary.h"
#include "app/square_seal_tab.h"
#include "app/window_messages.h"
#include "seal/square/square_seal_settings.h"

namespace sealmaker::app {
namespace {

constexpr int kFooterHeight = 55;

// The print resolutions an exported picture takes, as render --dpi takes them.
constexpr int kLowestExportDpi = 72;
constexpr int kHighestExportDpi = 1200;

// The DPI an export of `format` is drawn at, `own` (the seal's) offered first; nothing when the
// user cancels. A drawing has no resolution: it is drawn at `own` without a question.
std::optional<int> ExportDpi(WindowDialogs& dialogs, const seal::OutputFormatRow& format, int own) {
  if (format.kind != seal::OutputKind::kPicture) return own;
  return dialogs.AskWholeNumber(QStringLiteral("导出图片的分辨率（DPI，72～1200）："),
                                std::clamp(own, kLowestExportDpi, kHighestExportDpi),
                                kLowestExportDpi, kHighestExportDpi);
}
// Under which name the template dialogs' shared folder is remembered between runs.
const QString kTemplateFolderKey = QStringLiteral("*templates*");

// The folder of the preset templates: beside the program (the build links the source tree's
// presets there), else where `cmake --install` puts them relative to the program
// (PREFIX/share/sealmaker/presets from PREFIX/bin, wherever PREFIX is). No absolute path is built
// in, so that the installed program holds no trace of the folder it was built in.
QString PresetFolder() {
  const QString programFolder = QCoreApplication::applicationDirPath();
  QString beside = programFolder + QStringLiteral("/presets");
  for (const QString& folder :
       {beside, programFolder + QStringLiteral("/" SEALMAKER_INSTALLED_PRESETS_DIR)}) {
    if (QFileInfo(folder).isDir()) return QFileInfo(folder).canonicalFilePath();
  }
  return beside;
}
// The document tab where the PDF part of the program cannot be loaded: it says why (`reason`, the
// error in the window's words), and so does every attempt to open a document.
class UnavailableDocumentTab final : public DocumentTab {
 public:
  UnavailableDocumentTab(WindowDialogs& dialogs, const QString& reason, QWidget* parent)
      : DocumentTab(parent),
        dialogs_(dialogs),
        message_(QStringLiteral("文档盖章不可用：") + reason) {
    auto* label = new QLabel(message_, this);
    label->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
  }
  void OpenDocumentFile(const QString&) override { dialogs_.ShowMessage(message_); }
  bool HasUnsavedSeal() const override { return false; }

 private:
  WindowDialogs& dialogs_;
  QString message_;
};

constexpr char kDesignClass[] = "designClass";

// Runs `read`, which reads the JSON seal file `name` onto a tab: a value the tab does not take
// fails saying so, with the reason, which unlike a template's lines the user can mend.
template <typename Read>
auto ReadJsonOntoTab(const QString& name, Read read) {
  const auto refused = [&name](const auto& reason) {
    return templates::TemplateError::Because(templates::TemplateErrorCode::kSealFileRefused, {name},
                                             reason);
  };
  try {
    return read();
  } catch (const templates::SettingError& error) {
    throw refused(error);
  } catch (const text::SettingTextError& error) {
    throw refused(error);
  }
}

// The question "保存模板" asks when the template would lose `lost`: what it cannot keep, in the
// window's wording of the command line's refusal, and whether to save a JSON seal file instead.
QString TemplateLossQuestion(const QList<templates::LostSetting>& lost) {
  return WindowErrorText(templates::TemplateLossError(lost)) +
         QStringLiteral("。\n是否改为保存JSON印章文件？");
}

// The JSON seal file's name for the template name `name`: its ".tpl" replaced, any other name
// with ".json" added (as the save dialog adds it to a name of JSON type).
QString JsonNameOf(const QString& name) {
  const QString json = QStringLiteral(".json");
  if (QFileInfo(name).suffix().compare(u"tpl", Qt::CaseInsensitive) == 0) {
    return name.chopped(4) + json;
  }
  return name + json;
}

}  // namespace

TFrmCorvelin::TFrmCorvelin(WindowDialogs* dialogs, QWidget* parent) : QWidget(parent) {
  if (dialogs == nullptr) {
    ownDialogs_ = std::make_unique<QtWindowDialogs>(this);
    dialogs = ownDialogs_.get();
  }
  savingDialogs_ =
      std::make_unique<SaveFolderDialogs>(*dialogs, PresetFolder(), [this](const QString& path) {
        ShowSaved(path);
        // What a seal tab saves (its picture, its template, an export) is its seal as it stands.
        if (pgc1_ != nullptr) MarkSealSaved(pgc1_->currentIndex());
      });
  dialogs_ = savingDialogs_.get();
  lastTemplateFolder_ = WindowMemory::Folder(kTemplateFolderKey);
  setObjectName(QStringLiteral("FrmCorvelin"));
  setWindowTitle(QStringLiteral("vadodudid(V3.0)"));
  QCoreApplication::setApplicationName(QStringLiteral("vadodudid"));
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(12);
  setFont(font);
  setFixedSize(kRoundClientSize);

  pgc1_ = new QTabWidget(this);
  pgc1_->setObjectName(QStringLiteral("pgc1"));
  pgc1_->setGeometry(0, 0, kRoundClientSize.width(), kRoundClientSize.height() - kFooterHeight);
  roundTab_ = new RoundSealTab(*dialogs_, pgc1_);
  pgc1_->addTab(roundTab_, QStringLiteral("圆形章"));
  squareTab_ = new SquareSealTab(
      *dialogs_, [this] { return roundTab_->SealName(); }, pgc1_);
  connect(squareTab_, &SquareSealTab::closeRequested, this, &QWidget::close);
  pgc1_->addTab(squareTab_, QStringLiteral("方形章"));
  documentTab_ = MakeDocumentTab();
  pgc1_->addTab(documentTab_, QStringLiteral("文档盖章"));
  const auto onClick = [this](QWidget* button, void (TFrmCorvelin::*handler)()) {
    connect(qobject_cast<QPushButton*>(button), &QPushButton::clicked, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  onClick(roundTab_->Control(QStringLiteral("TntButton1")), &TFrmCorvelin::SaveRoundTemplate);
  onClick(roundTab_->Control(QStringLiteral("TntButton2")), &TFrmCorvelin::OpenRoundTemplate);
  onClick(squareTab_->SaveTemplateButton(), &TFrmCorvelin::SaveSquareTemplate);
  onClick(squareTab_->OpenTemplateButton(), &TFrmCorvelin::OpenSquareTemplate);
  auto* squareExport = new QPushButton(QStringLiteral("导出…"), squareTab_);
  squareExport->setObjectName(QStringLiteral("BtnExport2"));
  squareExport->setProperty(kDesignClass, QStringLiteral("TTntButton"));
  squareExport->setGeometry(squareTab_->OpenTemplateButton()->geometry().translated(
      squareTab_->OpenTemplateButton()->width() + 7, 0));
  onClick(roundTab_->Control(QStringLiteral("BtnExport")), &TFrmCorvelin::ExportRoundSeal);
  onClick(squareExport, &TFrmCorvelin::ExportSquareSeal);

  auto* footer = new QLabel(QStringLiteral("模板的打开界面要与保存界面一致   提示"), this);
  footer->setObjectName(QStringLiteral("Panel5"));
  footer->setProperty(kDesignClass, QStringLiteral("TPanel"));
  footer->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  footer->setIndent(12);
  footer->setGeometry(0, kRoundClientSize.height() - kFooterHeight, kRoundClientSize.width(),
                      kFooterHeight);
  // Where the last file went, at the footer's right, beside the hint.
  savedLabel_ = new QLabel(footer);
  savedLabel_->setObjectName(QStringLiteral("LblSaved"));
  savedLabel_->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
  OfferLastSeals(footer);
  PlaceSavedLabel();

  connect(roundTab_, &RoundSealTab::closeRequested, this, &QWidget::close);
  connect(roundTab_, &RoundSealTab::designControlsEnabled, this,
          &TFrmCorvelin::SetDesignControlsEnabled);
  connect(pgc1_, &QTabWidget::currentChanged, this, &TFrmCorvelin::TabChanged);
  // Tab goes through the controls as they stand on screen: the round tab's settings, then its
  // preview's buttons; the square tab's one column.
  OrderTabsByRows(roundTab_, roundTab_->Control(QStringLiteral("PnlBack"))->x());
  OrderTabsByRows(squareTab_, std::numeric_limits<int>::max());
  AddRangeTips(squareTab_);
  AddPurposeTips(this);
  AddShortcuts();
  MarkSealSaved(0);
  MarkSealSaved(1);
  WireHistory();
}

// Every change of a seal tab's settings is a step back for Ctrl+Z: the controls' own undo of
// their text gives way to the window's, which takes back a change of any control, a template
// applied included.
void TFrmCorvelin::WireHistory() {
  roundHistory_.Start(templates::SealJsonText(roundTab_->ReadSettings()));
  squareHistory_.Start(templates::SealJsonText(squareTab_->Composer().Settings()));
  connect(roundTab_, &RoundSealTab::sealChanged, this, [this] {
    if (!applyingHistory_) roundHistory_.Record(templates::SealJsonText(roundTab_->ReadSettings()));
  });
  connect(squareTab_, &SquareSealTab::sealChanged, this, [this] {
    if (!applyingHistory_) {
      squareHistory_.Record(templates::SealJsonText(squareTab_->Composer().Settings()));
    }
  });
  auto* undo = new QShortcut(QKeySequence::Undo, this);
  connect(undo, &QShortcut::activated, this, [this] { StepHistory(true); });
  // Ctrl+Shift+Z on every platform, beside the platform's own keys for 重做 (one shortcut: two
  // with the same keys would both stay silent).
  auto* redo = new QShortcut(this);
  QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  if (const QKeySequence shifted(Qt::CTRL | Qt::SHIFT | Qt::Key_Z); !redoKeys.contains(shifted)) {
    redoKeys.append(shifted);
  }
  redo->setKeys(redoKeys);
  connect(redo, &QShortcut::activated, this, [this] { StepHistory(false); });
  for (QWidget* edit : findChildren<QWidget*>()) {
    if (qobject_cast<QLineEdit*>(edit) != nullptr || qobject_cast<QComboBox*>(edit) != nullptr) {
      edit->installEventFilter(this);
    }
  }
}

// A line edit claims Ctrl+Z for its own text: on the seal tabs the window's history takes it.
bool TFrmCorvelin::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && pgc1_->currentIndex() < 2) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z)) {
      return true;  // not accepted: the window's shortcut runs
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFrmCorvelin::StepHistory(bool back) {
  const int tab = pgc1_->currentIndex();
  if (tab > 1) {
    // The document tab keeps its own: the seal's placements.
    Guarded([&] { documentTab_->StepPlacement(back); });
    return;
  }
  SettingsHistory& history = tab == 0 ? roundHistory_ : squareHistory_;
  const std::optional<QByteArray> state = back ? history.Undo() : history.Redo();
  if (state) Guarded([&] { ApplySealState(tab, *state); });
}

void TFrmCorvelin::ApplySealState(int tab, const QByteArray& state) {
  applyingHistory_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{applyingHistory_};
  if (tab == 0) {
    roundTab_->ApplySettings(templates::RoundSealOfJson(
        templates::ParseSealJson(state, templates::SealTab::kRound), gfx::DefaultSealFace()));
  } else {
    squareTab_->ApplyJson(templates::ParseSealJson(state, templates::SealTab::kSquare));
  }
}

// The seal of the tab `index` (0 round, 1 square) as it stands is what was saved or opened last.
void TFrmCorvelin::MarkSealSaved(int index) {
  if (index == 0) savedRoundSeal_ = templates::SealJsonText(roundTab_->ReadSettings());
  if (index == 1) savedSquareSeal_ = templates::SealJsonText(squareTab_->Composer().Settings());
}

bool TFrmCorvelin::SealsChangedSinceSaved() {
  return templates::SealJsonText(roundTab_->ReadSettings()) != savedRoundSeal_ ||
         templates::SealJsonText(squareTab_->Composer().Settings()) != savedSquareSeal_;
}

// Ctrl+S saves and Ctrl+O opens what the current tab saves and opens: the seal picture and a
// template on the seal tabs, the stamped and the opened document on the document tab. Each
// presses the tab's button, so a disabled button (an imported picture) stays without effect.
void TFrmCorvelin::AddShortcuts() {
  const auto pressOnCurrentTab = [this](const std::array<const char*, 3>& buttons) {
    const int index = pgc1_->currentIndex();
    if (index < 0 || index >= static_cast<int>(buttons.size())) return;
    auto* button =
        pgc1_->widget(index)->findChild<QPushButton*>(QString::fromLatin1(buttons[index]));
    if (button != nullptr && button->isEnabled() && button->isVisible()) button->click();
  };
  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, [pressOnCurrentTab] {
    pressOnCurrentTab({"BtnSave", "TntButton5", "BtnSavePdf"});
  });
  auto* open = new QShortcut(QKeySequence::Open, this);
  connect(open, &QShortcut::activated, this, [pressOnCurrentTab] {
    pressOnCurrentTab({"TntButton2", "TntButton8", "BtnOpenPdf"});
  });
}

TFrmCorvelin::~TFrmCorvelin() = default;

void TFrmCorvelin::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  // Where the window stood on this screen when it last closed, if it is still within it; else in
  // the centre of the desktop.
  if (const QScreen* desktop = screen()) {
    const std::optional<QPoint> kept = WindowMemory::Position(*desktop);
    const QRect free = desktop->availableGeometry();
    if (kept && free.contains(QRect(*kept, frameGeometry().size()))) {
      move(*kept);
    } else {
      move(free.center() - frameGeometry().center() + pos());
    }
  }
  TabChanged(pgc1_->currentIndex());  // the first show of the round tab draws the seal
}

void TFrmCorvelin::TabChanged(int index) {
  // The document tab comes back at the size the user gave it.
  if (shownTab_ == 2 && index != 2) documentTabSize_ = size();
  shownTab_ = index;
  if (index == 2) {
    FitDocumentTab();
  } else {
    setFixedSize(index == 0 ? kRoundClientSize : kSquareClientSize);
  }
  LayOutClient();
  if (index == 0) {
    roundTab_->ts1Show();
    return;
  }
  if (index == 1) squareTab_->ts2Show();
}

// The document tab lets the window grow and shrink, the page view taking the room, within the
// screen's free area: the tab's own size where it fits, else the free area.
void TFrmCorvelin::FitDocumentTab() {
  QSize available = DocumentTab::kClientSize;
  if (const QScreen* shownOn = screen()) {
    // The frame: the title bar and borders the window manager adds, once it has added them.
    QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isEmpty()) frame = QSize(8, 36);
    available = shownOn->availableGeometry().size() - frame;
  }
  setMinimumSize(DocumentTab::kMinimumClientSize.boundedTo(available));
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize((documentTabSize_.isValid() ? documentTabSize_ : DocumentTab::kClientSize)
             .boundedTo(available));
  if (const QScreen* shownOn = screen(); shownOn != nullptr && isVisible()) {
    // Kept on the screen: moved up and left as far as it would stand out.
    const QRect free = shownOn->availableGeometry();
    const QRect outer = frameGeometry();
    move(pos() - QPoint(std::max(0, outer.right() - free.right()),
                        std::max(0, outer.bottom() - free.bottom())));
  }
}

void TFrmCorvelin::LayOutClient() {
  pgc1_->resize(width(), height() - kFooterHeight);
  if (auto* footer = findChild<QWidget*>(QStringLiteral("Panel5"))) {
    footer->setGeometry(0, height() - kFooterHeight, width(), kFooterHeight);
  }
  PlaceSavedLabel();
}

void TFrmCorvelin::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (pgc1_ != nullptr && savedLabel_ != nullptr) LayOutClient();
}

// Closing asks before an opened document's placed seal is given up unsaved.
void TFrmCorvelin::closeEvent(QCloseEvent* event) {
  if (documentTab_->HasUnsavedSeal() &&
      !dialogs_->AskYesNo(
          QStringLiteral("文档已放好印章，但盖章后的文档还没有保存。仍要关闭吗？"))) {
    event->ignore();
    return;
  }
  if (SealsChangedSinceSaved() &&
      !dialogs_->AskYesNo(QStringLiteral(
          "印章在上次保存或打开模板之后有改动，还没有保存。仍要关闭吗？（下次启动时可以用"
          "“恢复上次的印章”找回它。）"))) {
    event->ignore();
    return;
  }
  KeepForNextRun();
  QWidget::closeEvent(event);
}

// The window's place on its screen and the seals of both tabs, for the next start.
void TFrmCorvelin::KeepForNextRun() {
  if (const QScreen* shownOn = screen(); shownOn != nullptr && shown_) {
    WindowMemory::KeepPosition(*shownOn, pos());
  }
  WindowMemory::KeepLastSeal(QStringLiteral("round"),
                             templates::SealJsonText(roundTab_->ReadSettings()));
  WindowMemory::KeepLastSeal(QStringLiteral("square"),
                             templates::SealJsonText(squareTab_->Composer().Settings()));
}

void TFrmCorvelin::PlaceSavedLabel() {
  QWidget* footer = savedLabel_->parentWidget();
  const int left = footer->width() * 2 / 5;
  int right = footer->width() - 12;
  if (restoreButton_ != nullptr && !restoreButton_->isHidden()) {
    const QSize size = restoreButton_->sizeHint();
    restoreButton_->setGeometry(right - size.width(), (footer->height() - size.height()) / 2,
                                size.width(), size.height());
    right -= size.width() + 12;
  }
  savedLabel_->setGeometry(left, 0, std::max(0, right - left), footer->height());
  ShowSaved(savedPath_);
}

// The seals the tabs showed when the window last closed, offered by a button in the footer:
// the tabs start as they always have, and one click brings the last work back.
void TFrmCorvelin::OfferLastSeals(QWidget* footer) {
  lastRoundSeal_ = WindowMemory::LastSeal(QStringLiteral("round"));
  lastSquareSeal_ = WindowMemory::LastSeal(QStringLiteral("square"));
  const bool roundDiffers = !lastRoundSeal_.isEmpty() &&
                            lastRoundSeal_ != templates::SealJsonText(roundTab_->ReadSettings());
  const bool squareDiffers =
      !lastSquareSeal_.isEmpty() &&
      lastSquareSeal_ != templates::SealJsonText(squareTab_->Composer().Settings());
  if (!roundDiffers && !squareDiffers) return;
  restoreButton_ = new QPushButton(QStringLiteral("恢复上次的印章"), footer);
  restoreButton_->setObjectName(QStringLiteral("BtnRestoreSeal"));
  restoreButton_->setToolTip(QStringLiteral("把圆形章和方形章恢复为上次关闭窗口时的样子"));
  connect(restoreButton_, &QPushButton::clicked, this,
          [this] { Guarded([this] { RestoreLastSeals(); }); });
}

void TFrmCorvelin::RestoreLastSeals() {
  // Hidden first: a seal that can no longer be read (a font gone, a setting changed) is said
  // once, not offered again.
  restoreButton_->hide();
  PlaceSavedLabel();
  if (!lastRoundSeal_.isEmpty()) {
    roundTab_->ApplySettings(templates::RoundSealOfJson(
        templates::ParseSealJson(lastRoundSeal_, templates::SealTab::kRound),
        gfx::DefaultSealFace()));
  }
  if (!lastSquareSeal_.isEmpty()) {
    squareTab_->ApplyJson(templates::ParseSealJson(lastSquareSeal_, templates::SealTab::kSquare));
  }
}

void TFrmCorvelin::ShowSaved(const QString& path) {
  savedPath_ = path;
  if (path.isEmpty()) return;
  const QString text = QStringLiteral("已保存：%1").arg(QDir::toNativeSeparators(path));
  savedLabel_->setText(
      savedLabel_->fontMetrics().elidedText(text, Qt::ElideMiddle, savedLabel_->width()));
  savedLabel_->setToolTip(text);
}

void TFrmCorvelin::SetDesignControlsEnabled(bool enabled) {
  for (QWidget* widget : findChildren<QWidget*>()) {
    if (widget->property(kDesignClass).isValid()) widget->setEnabled(enabled);
  }
}

}  // namespace sealmaker::app

namespace sealmaker::app {

void TFrmCorvelin::Guarded(const std::function<void()>& handler) {
  RunGuarded(*dialogs_, handler);
}

// The template dialogs' folder, for this run and the next.
void TFrmCorvelin::KeepTemplateFolder(const QString& folder) {
  lastTemplateFolder_ = folder;
  WindowMemory::KeepFolder(kTemplateFolderKey, folder);
}

QString TFrmCorvelin::TemplateSaveFolder() const {
  const QString presets = QFileInfo(PresetFolder()).canonicalFilePath();
  if (!lastTemplateFolder_.isEmpty() &&
      QFileInfo(lastTemplateFolder_).canonicalFilePath() != presets) {
    return lastTemplateFolder_;
  }
  return savingDialogs_->SaveFolder();
}

std::optional<QString> TFrmCorvelin::AskTemplateName(bool saving) {
  FileDialogRequest request;
  request.caption = saving ? QStringLiteral("保存模板") : QStringLiteral("选择模板");
  request.filter = seal::DialogFilter(seal::DialogFormats(seal::FormatDialog::kTemplate));
  QString& remembered = saving ? lastSavedTemplate_ : lastOpenedTemplate_;
  request.initialName = remembered;
  request.initialFolder = saving ? TemplateSaveFolder() : lastTemplateFolder_;
  if (request.initialFolder.isEmpty()) request.initialFolder = PresetFolder();
  request.confirmOverwrite = saving;
  std::optional<QString> name;
  if (saving) {
    request.initialFilter = lastTemplateType_;
    if (const auto choice = dialogs_->AskSaveFileAndType(request)) {
      name = NameOfType(choice->fileName, choice->filterIndex);
    }
  } else {
    name = dialogs_->AskOpenFileName(request);
  }
  if (!name || name->trimmed().isEmpty()) return std::nullopt;
  remembered = *name;
  KeepTemplateFolder(QFileInfo(*name).absolutePath());
  return name;
}

// A name typed with ".json" is a JSON seal file and one with ".tpl" a template, whatever type is
// chosen; another name takes the chosen type: JSON its extension, a template ".tpl" when the name
// has none.
QString TFrmCorvelin::NameOfType(const QString& fileName, int filterIndex) {
  const QList<const seal::OutputFormatRow*> formats =
      seal::DialogFormats(seal::FormatDialog::kTemplate);
  const qsizetype typed = formats.indexOf(seal::OutputFormatOfPath(fileName));
  const qsizetype chosen =
      typed >= 0 ? typed : (filterIndex >= 0 && filterIndex < formats.size() ? filterIndex : 0);
  lastTemplateType_ = static_cast<int>(chosen);
  if (typed >= 0) return fileName;
  const QString extension = u'.' + QLatin1StringView(formats[chosen]->extension);
  // "保存模板" has always written a template under any name it is given.
  if (!templates::IsSealJsonFile(extension) && !QFileInfo(fileName).suffix().isEmpty()) {
    return fileName;
  }
  return fileName + extension;
}

void TFrmCorvelin::SaveRoundTemplate() {
  const seal::RoundSealSettings settings = roundTab_->ReadSettings();
  SaveSettings(
      templates::SettingsTemplatesLose(settings), [&] { return templates::SealJsonText(settings); },
      [&] { return templates::RoundTemplateText(settings); });
}

// A template keeps only the settings that have a line in it. One that would lose a setting is
// not written: the question names what it cannot keep and offers the JSON seal file, whose name
// the save dialog then shows, so that the user sees where it goes and is asked before a file of
// that name is replaced. Where the template loses nothing it is written as it always was.
void TFrmCorvelin::SaveSettings(const QList<templates::LostSetting>& lost,
                                const std::function<QByteArray()>& jsonText,
                                const std::function<QString()>& templateText) {
  std::optional<QString> name = AskTemplateName(true);
  while (name && !templates::IsSealJsonFile(*name) && !lost.isEmpty()) {
    if (!dialogs_->AskYesNo(TemplateLossQuestion(lost))) return;
    lastSavedTemplate_ = JsonNameOf(*name);
    lastTemplateType_ =
        static_cast<int>(seal::DialogFormats(seal::FormatDialog::kTemplate)
                             .indexOf(seal::OutputFormatOfPath(lastSavedTemplate_)));
    name = AskTemplateName(true);
  }
  if (!name) return;
  if (templates::IsSealJsonFile(*name)) {
    templates::SaveSettingsFile(*name, jsonText());
  } else {
    templates::SaveTemplateFile(*name, templateText());
  }
  dialogs_->ReportSaved(*name);
}

// A template that does not fit is refused before anything changes: the message shows, the
// controls keep the user's design and the window stays open. A JSON seal file sets the values it
// holds and the defaults for the rest, as the command line reads it.
void TFrmCorvelin::OpenRoundTemplate() {
  if (const auto name = AskTemplateName(false)) ApplyRoundTemplateFile(*name);
}
void TFrmCorvelin::ApplyRoundTemplateFile(const QString& name) {
  roundHistory_.Break();
  if (templates::IsSealJsonFile(name)) {
    const templates::SealJson json = ParseJsonFile(name, templates::SealTab::kRound);
    roundTab_->ApplySettings(ReadJsonOntoTab(
        name, [&] { return templates::RoundSealOfJson(json, gfx::DefaultSealFace()); }));
  } else {
    const seal::RoundSealSettings settings =
        templates::ApplyRoundTemplate(roundTab_->ReadSettings(), templates::ReadTemplateFile(name));
    roundTab_->ApplySettings(settings);
  }
  MarkSealSaved(0);
  roundHistory_.Break();
}

void TFrmCorvelin::SaveSquareTemplate() {
  // The frame as drawn, so that the file gives back the seal shown.
  const seal::SquareSealSettings settings = squareTab_->Composer().SettingsAsDrawn();
  SaveSettings(
      templates::SettingsTemplatesLose(settings), [&] { return templates::SealJsonText(settings); },
      [&] { return templates::SquareTemplateText(settings); });
}

void TFrmCorvelin::OpenSquareTemplate() {
  if (const auto name = AskTemplateName(false)) ApplySquareTemplateFile(*name);
}
void TFrmCorvelin::ApplySquareTemplateFile(const QString& name) {
  squareHistory_.Break();
  if (templates::IsSealJsonFile(name)) {
    const templates::SealJson json = ParseJsonFile(name, templates::SealTab::kSquare);
    ReadJsonOntoTab(name, [&] { squareTab_->ApplyJson(json); });
  } else {
    // The same application as the command line's: every value takes its handler's effect, also
    // one the control already holds, and the seal is composed once.
    squareTab_->ApplyTemplate(templates::ReadTemplateFile(name));
  }
  MarkSealSaved(1);
  squareHistory_.Break();
}

// The document tab from the PDF part of the program; where that cannot be loaded, a tab that
// says so in place of it, and the seal tabs work on.
DocumentTab* TFrmCorvelin::MakeDocumentTab() {
  try {
    return pdf::Pdf().makeDocumentTab(
        *dialogs_, [this] { return roundTab_->ReadSettings(); },
        [this]() -> const seal::SquareSealComposer& {
          squareTab_->ts2Show();  // the square seal is composed once it is shown
          return squareTab_->Composer();
        },
        pgc1_);
  } catch (const pdf::PdfUnavailable& error) {
    return new UnavailableDocumentTab(*dialogs_, WindowErrorText(error), pgc1_);
  }
}

void TFrmCorvelin::OpenFile(const QString& path) {
  Guarded([&] {
    switch (KindOfFile(path)) {
      case FileKind::kDocument:
        pgc1_->setCurrentWidget(documentTab_);
        documentTab_->OpenDocumentFile(path);
        return;
      case FileKind::kSquareSeal:
        pgc1_->setCurrentWidget(squareTab_);
        ApplySquareTemplateFile(path);
        break;
      case FileKind::kRoundSeal:
        pgc1_->setCurrentWidget(roundTab_);
        ApplyRoundTemplateFile(path);
        break;
    }
    // The template dialogs start where this template is, as if it had been opened through them.
    lastOpenedTemplate_ = path;
    KeepTemplateFolder(QFileInfo(path).absolutePath());
  });
}

// A PDF by its header, which readers find within the first kilobyte; a seal file by what it says
// of its tab (templates::SealFileTab): a JSON seal file by its "seal" key, a template by its
// number of lines. A file that does not say goes to the first tab, which reports what is wrong
// with it.
TFrmCorvelin::FileKind TFrmCorvelin::KindOfFile(const QString& path) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly) && file.read(1024).contains("%PDF-")) {
    return FileKind::kDocument;
  }
  const bool json = templates::IsSealJsonFile(path);
  const QByteArray bytes =
      json ? templates::ReadSealJsonFile(path) : templates::ReadTemplateFileBytes(path);
  // A JSON seal file's "seal" key that names no tab is refused as the file's value.
  const auto tab = json ? ReadJsonOntoTab(path, [&] { return templates::SealFileTab(bytes, true); })
                        : templates::SealFileTab(bytes, false);
  return tab == templates::SealTab::kSquare ? FileKind::kSquareSeal : FileKind::kRoundSeal;
}

// A JSON seal file that holds what the tab does not take fails with the reason.
templates::SealJson TFrmCorvelin::ParseJsonFile(const QString& name, templates::SealTab tab) {
  const QByteArray bytes = templates::ReadSealJsonFile(name);
  return ReadJsonOntoTab(name, [&] { return templates::ParseSealJson(bytes, tab); });
}

void TFrmCorvelin::ExportSeal(bool roundSeal) {
  const QList<const seal::OutputFormatRow*> formats =
      seal::DialogFormats(seal::FormatDialog::kExport);
  FileDialogRequest request;
  request.caption = QStringLiteral("导出");
  request.filter = seal::DialogFilter(formats);
  request.initialFilter = lastExportType_;
  request.initialName = roundTab_->SealName();
  request.confirmOverwrite = true;
  const std::optional<WindowDialogs::Choice> choice = dialogs_->AskSaveFileAndType(request);
  if (!choice || choice->fileName.trimmed().isEmpty()) return;
  // A name typed with the extension of a format the dialog offers is written in that format
  // whatever type is chosen, so the bytes always match the name; any other name takes the
  // chosen type and its extension.
  QString name = choice->fileName;
  qsizetype chosen = formats.indexOf(seal::OutputFormatOfPath(name));
  if (chosen < 0) {
    chosen =
        choice->filterIndex >= 0 && choice->filterIndex < formats.size() ? choice->filterIndex : 0;
    name += u'.' + QLatin1StringView(formats[chosen]->extension);
  }
  lastExportType_ = static_cast<int>(chosen);
  const seal::OutputFormatRow& format = *formats[chosen];
  // Exported seals go to other programs, which place them over a page: without background.
  picture::Bytes bytes;
  if (roundSeal) {
    seal::RoundSealSettings settings = roundTab_->ReadSettings();
    const std::optional<int> dpi =
        ExportDpi(*dialogs_, format, settings.Spin(&seal::RoundSealSettings::dpi));
    if (!dpi) return;
    // The tab's own DPI draws the seal the tab shows; another is this file's print resolution.
    if (*dpi != settings.Spin(&seal::RoundSealSettings::dpi)) settings.outputDpi = *dpi;
    bytes = seal::RoundSealBytes(format, settings, roundTab_->Patterns(),
                                 seal::Background::kTransparent);
  } else {
    seal::SquareSealComposer composer = squareTab_->Composer();
    // Only the seal in millimetres has a DPI of its own; the pixel frame is drawn as shown.
    if (composer.MillimetreLayout() != nullptr) {
      const std::optional<int> dpi = ExportDpi(*dialogs_, format, composer.PictureDpi());
      if (!dpi) return;
      templates::ChangeSquareControl(composer, QStringLiteral("SpinEditDpi"),
                                     QString::number(*dpi));
    }
    bytes = seal::SquareSealBytes(format, composer, seal::Background::kTransparent);
  }
  picture::WriteFileAtomically(name, bytes);
  dialogs_->ReportSaved(name);
}

}  // namespace sealmaker::app
