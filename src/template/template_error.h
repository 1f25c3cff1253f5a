#pragma once

#include <QString>
#include <stdexcept>

namespace sealmaker::templates {

// What both tabs show when a template cannot be opened on them: it has too few lines, a boolean
// line that is no boolean, or its file cannot be read. Nothing is applied in any of these cases.
inline constexpr char kTemplateMismatchMessage[] = "打开模板失败，与此界面不匹配！";

// A template that cannot be opened, applied or saved. what() is the text the window shows in its
// message box and the command line prints (UTF-8); Reason() says in detail what went wrong (the
// file's error, the line that does not fit), empty when the message says it all.
class TemplateError : public std::runtime_error {
 public:
  explicit TemplateError(const QString& message, const QString& reason = {})
      : std::runtime_error(message.toStdString()), reason_(reason) {}

  // A template that does not fit the tab, for the reason given.
  static TemplateError Mismatch(const QString& reason) {
    return TemplateError(QString::fromUtf8(kTemplateMismatchMessage), reason);
  }

  const QString& Reason() const { return reason_; }

 private:
  QString reason_;
};

}  // namespace sealmaker::templates
