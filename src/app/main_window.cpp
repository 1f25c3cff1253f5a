#include "app/main_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/round_seal_tab.h"

#if __has_include("app/square_seal_tab.h")
#include "app/square_seal_tab.h"
#define SEALMAKER_HAS_SQUARE_TAB 1
#endif

namespace sealmaker::app {
namespace {

constexpr int kFooterHeight = 55;
constexpr char kDesignClass[] = "designClass";

}  // namespace

TFrmCorvelin::TFrmCorvelin(WindowDialogs* dialogs, QWidget* parent) : QWidget(parent) {
  if (dialogs == nullptr) {
    ownDialogs_ = std::make_unique<QtWindowDialogs>(this);
    dialogs = ownDialogs_.get();
  }
  dialogs_ = dialogs;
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
#ifdef SEALMAKER_HAS_SQUARE_TAB
  auto* square = new SquareSealTab(
      *dialogs_, [this] { return roundTab_->SealName(); }, pgc1_);
  connect(square, &SquareSealTab::closeRequested, this, &QWidget::close);
  squareTab_ = square;
#else
  squareTab_ = new QWidget(pgc1_);  // the square seal's tab comes with the square seal
  squareTab_->setObjectName(QStringLiteral("ts2"));
#endif
  pgc1_->addTab(squareTab_, QStringLiteral("方形章"));

  auto* footer = new QLabel(QStringLiteral("模板的打开界面要与保存界面一致   提示"), this);
  footer->setObjectName(QStringLiteral("Panel5"));
  footer->setProperty(kDesignClass, QStringLiteral("TPanel"));
  footer->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  footer->setIndent(12);
  footer->setGeometry(0, kRoundClientSize.height() - kFooterHeight, kRoundClientSize.width(),
                      kFooterHeight);

  connect(roundTab_, &RoundSealTab::closeRequested, this, &QWidget::close);
  connect(roundTab_, &RoundSealTab::designControlsEnabled, this,
          &TFrmCorvelin::SetDesignControlsEnabled);
  connect(pgc1_, &QTabWidget::currentChanged, this, &TFrmCorvelin::TabChanged);
}

TFrmCorvelin::~TFrmCorvelin() = default;

void TFrmCorvelin::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  TabChanged(pgc1_->currentIndex());  // the first show of the round tab draws the seal
}

void TFrmCorvelin::TabChanged(int index) {
  const QSize client = index == 0 ? kRoundClientSize : kSquareClientSize;
  setFixedSize(client);
  pgc1_->resize(client.width(), client.height() - kFooterHeight);
  if (auto* footer = findChild<QWidget*>(QStringLiteral("Panel5"))) {
    footer->setGeometry(0, client.height() - kFooterHeight, client.width(), kFooterHeight);
  }
  if (index == 0) {
    roundTab_->ts1Show();
    return;
  }
#ifdef SEALMAKER_HAS_SQUARE_TAB
  static_cast<SquareSealTab*>(squareTab_)->ts2Show();
#endif
}

void TFrmCorvelin::SetDesignControlsEnabled(bool enabled) {
  for (QWidget* widget : findChildren<QWidget*>()) {
    if (widget->property(kDesignClass).isValid()) widget->setEnabled(enabled);
  }
}

}  // namespace sealmaker::app
