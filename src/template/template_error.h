// SPDX-License-Identifier: GPL-3.0-or-later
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

// A value holding a character that code page 936 lacks: a template keeps its values in that code
// page, where the character would become "?". what() names the setting by its readable name:
// "text cannot be stored in a template: 𠀀 is outside code page 936".
class UnstorableCharacterError : public TemplateError {
 public:
  UnstorableCharacterError(const QString& setting, const QString& caption, char32_t character)
      : TemplateError(QStringLiteral("%1 cannot be stored in a template: %2 is outside code page "
                                     "936")
                          .arg(setting, QString::fromUcs4(&character, 1))),
        caption_(caption),
        character_(character) {}

  // The caption of the setting's control in the window ("印章正文：").
  const QString& Caption() const { return caption_; }
  // The character, as text.
  QString Character() const { return QString::fromUcs4(&character_, 1); }

 private:
  QString caption_;
  char32_t character_;
};

}  // namespace sealmaker::templates
