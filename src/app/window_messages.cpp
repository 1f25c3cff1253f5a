#include "app/window_messages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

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
};

}  // namespace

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
  return message;
}

void ShowError(WindowDialogs& dialogs, const std::exception& error) {
  dialogs.ShowMessage(WindowMessageText(QString::fromUtf8(error.what())));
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
