// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_messages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>
#include <functional>
#include <vector>

#include "app/error_wording.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_settings.h"

namespace sealmaker::app {
namespace {

// An English message of the program's own and its Chinese wording; \1, \2, ... in the wording
// stand for the pattern's captures (sizes, names).
struct MessageWording {
  const char* english;  // a regular expression over the whole message
  const char* chinese;
};

constexpr MessageWording kWordings[] = {
    {R"(The seal is too large to draw: (-?\d+) x (-?\d+) pixels)",
     "印章太大，无法绘制：\\1 × \\2 像素"},
    {R"(The frame is too large to draw: (-?\d+) x (-?\d+) pixels at \((-?\d+), (-?\d+)\))",
     "边框太大，无法绘制：\\1 × \\2 像素，位于 (\\3, \\4)"},
    {R"(Not enough memory for a bitmap of (\d+) x (\d+) pixels)",
     "内存不足，无法创建 \\1 × \\2 像素的位图"},
    {R"(Invalid picture size (-?\d+) x (-?\d+))", "图片尺寸无效：\\1 × \\2"},
    {R"(Picture too large: (\d+) x (\d+) pixels \(at most (\d+) pixels in either direction\))",
     "图片太大：\\1 × \\2 像素（每边最多 \\3 像素）"},
    {R"(Picture too large: (\d+) x (\d+) pixels \(at most (\d+) million pixels\))",
     "图片太大：\\1 × \\2 像素（最多 \\3 百万像素）"},
};

// The setting a message names by its readable key, as the window shows it: its caption with the
// key after it, since captions repeat ("尺寸" is the size of four texts).
QString SettingName(const QString& key) {
  QString caption;
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    if (key == QLatin1StringView(row.key)) caption = QString::fromUtf8(row.caption);
  }
  for (const seal::SquareSettingRow& row : seal::SquareSettingRows()) {
    if (caption.isEmpty() && key == QLatin1StringView(row.key)) {
      caption = QString::fromUtf8(row.caption);
    }
  }
  caption.remove(u'：').remove(u' ');
  return caption.isEmpty() ? QStringLiteral("“%1”").arg(key)
                           : QStringLiteral("“%1”（%2）").arg(caption, key);
}

// A value as the reader quotes it: the text "x", "x", or a number.
QString ValueText(const QString& value) {
  static const QRegularExpression text(QStringLiteral(R"re(^the text "(.*)"$)re"));
  static const QRegularExpression quoted(QStringLiteral(R"re(^"(.*)"$)re"));
  if (const auto m = text.match(value); m.hasMatch())
    return QStringLiteral("文字“%1”").arg(m.captured(1));
  if (const auto m = quoted.match(value); m.hasMatch())
    return QStringLiteral("“%1”").arg(m.captured(1));
  return value;
}

QString SealKind(const QString& kind) {
  return kind == u"round" ? QStringLiteral("圆形章") : QStringLiteral("方形章");
}

// What a seal file's reader says is wrong with it, as the window words it; each pattern covers
// the whole reason.
struct ReasonWording {
  const char* english;
  std::function<QString(const QRegularExpressionMatch&)> chinese;
};

const std::vector<ReasonWording>& ReasonWordings() {
  static const std::vector<ReasonWording> wordings = {
      {R"re((?:.+: )?the key "(.+)" is given more than once)re",
       [](const auto& m) { return QStringLiteral("键“%1”出现了不止一次").arg(m.captured(1)); }},
      {R"re((?:.+: )?not JSON: (.+) at byte (\d+))re",
       [](const auto& m) {
         return QStringLiteral("不是 JSON 文件：第 %1 字节处有错（%2）")
             .arg(m.captured(2), m.captured(1));
       }},
      {R"re((?:.+: )?a JSON seal file holds one object \{\.\.\.\})re",
       [](const auto&) { return QStringLiteral("JSON 印章文件应当是一个对象 {…}"); }},
      {R"re((?:.+: )?the file is a (round|square) seal's, not a (round|square) seal's)re",
       [](const auto& m) {
         return QStringLiteral("这是%1的文件，不是%2的")
             .arg(SealKind(m.captured(1)), SealKind(m.captured(2)));
       }},
      {R"re((?:.+: )?unknown setting "(.+?)"(?:; did you mean (.+?)\?)?(?: \(see: .+\))?)re",
       [](const auto& m) {
         QString text = QStringLiteral("没有名为“%1”的设置").arg(m.captured(1));
         if (m.hasCaptured(2))
           text += QStringLiteral("；是不是 %1？").arg(SettingName(m.captured(2)));
         return text;
       }},
      {R"re((?:.+: )?([a-z0-9-]+) (?:given as \S+ )?takes a whole number from (-?\d+) to (-?\d+), not (.+))re",
       [](const auto& m) {
         return QStringLiteral("%1应为 %2 到 %3 之间的整数，而不是%4")
             .arg(SettingName(m.captured(1)), m.captured(2), m.captured(3),
                  ValueText(m.captured(4)));
       }},
      {R"re((?:.+: )?([a-z0-9-]+) (?:given as \S+ )?takes true or false, not (.+))re",
       [](const auto& m) {
         return QStringLiteral("%1应为 true 或 false，而不是%2")
             .arg(SettingName(m.captured(1)), ValueText(m.captured(2)));
       }},
      {R"re((?:.+: )?([a-z0-9-]+) (?:given as \S+ )?takes a number from (\S+) to (\S+), not (.+))re",
       [](const auto& m) {
         return QStringLiteral("%1应为 %2 到 %3 之间的数，而不是%4")
             .arg(SettingName(m.captured(1)), m.captured(2), m.captured(3),
                  ValueText(m.captured(4)));
       }},
      {R"re((?:.+: )?([a-z0-9-]+) (?:given as \S+ )?takes (.+), not (.+))re",
       [](const auto& m) {
         return QStringLiteral("%1应为 %2，而不是%3")
             .arg(SettingName(m.captured(1)), m.captured(2), ValueText(m.captured(3)));
       }},
      {R"re((?:.+: )?([a-z0-9-]+) is given twice, as (.+))re",
       [](const auto& m) {
         return QStringLiteral("%1给了两次（%2）").arg(SettingName(m.captured(1)), m.captured(2));
       }},
      {R"re((?:.+: )?seal takes "round" or "square")re",
       [](const auto&) {
         return QStringLiteral("“seal”应为 \"round\"（圆形章）或 \"square\"（方形章）");
       }},
      {R"re((?:.+: )?font: no installed font family is called "(.+)")re",
       [](const auto& m) { return QStringLiteral("没有安装名为“%1”的字体").arg(m.captured(1)); }},
  };
  return wordings;
}

}  // namespace

QString TemplateReasonText(const QString& reason) {
  for (const ReasonWording& wording : ReasonWordings()) {
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QString::fromUtf8(wording.english)));
    const QRegularExpressionMatch match = pattern.match(reason);
    if (match.hasMatch()) return wording.chinese(match);
  }
  return reason;
}

QString WindowMessageText(const QString& message) {
  for (const MessageWording& wording : kWordings) {
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QString::fromUtf8(wording.english)));
    const QRegularExpressionMatch match = pattern.match(message);
    if (!match.hasMatch()) continue;
    QString text = QString::fromUtf8(wording.chinese);
    for (int i = match.lastCapturedIndex(); i >= 1; --i)
      text.replace(QStringLiteral("\\%1").arg(i), match.captured(i));
    return text;
  }
  // A seal file's value that the tab could not take, found while its values were applied.
  if (const QString reason = TemplateReasonText(message); reason != message) {
    return QStringLiteral("打开模板失败：") + reason;
  }
  return message;
}

void ShowError(WindowDialogs& dialogs, const std::exception& error) {
  dialogs.ShowMessage(WindowErrorText(error));
}

bool InstallQtTranslations(const QLocale& locale) {
  if (locale.language() != QLocale::Chinese) return false;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace sealmaker::app
