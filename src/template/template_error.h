// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

#include "text/coded_error.h"

namespace sealmaker::templates {

// What both tabs show when a template cannot be opened on them: it has too few lines, a boolean
// line that is no boolean, or its file cannot be read. Nothing is applied in any of these cases.
inline constexpr char kTemplateMismatchMessage[] = "打开模板失败，与此界面不匹配！";

// What goes wrong with a template or a seal file. kMismatch is the seal maker's own message,
// which the command line prints too, followed by its reason (the error's cause): one of the line
// codes, or the file's error. Where a code's text holds another error's text (%2 of kLineRefused,
// kSealFileRefused, %1 of kFileFailed), that error is its cause as well.
#define SEALMAKER_TEMPLATE_ERRORS(X)                                                               \
  X(kMismatch, "打开模板失败，与此界面不匹配！")                                                   \
  X(kTooFewLines, "The template has %1 lines; a %2 template has %3.")                              \
  X(kRoundLinesOnSquare,                                                                           \
    "The template has %1 lines, as a round template has; a square template has %2.")               \
  X(kLineRefused, "Line %1: %2")                                                                   \
  X(kSealFileRefused, "%1: %2") /* the seal file's name, what in it the tab does not take */       \
  X(kFileFailed, "%1")          /* a seal file that cannot be read or written: the file's error */ \
  X(kUnstorableCharacter, "%1 cannot be stored in a template: %2 is outside code page 936")
SEALMAKER_ERROR_CODES(TemplateErrorCode, SEALMAKER_TEMPLATE_ERRORS)

// A template that cannot be opened, applied or saved. Reason() says in detail what went wrong
// (the file's error, the line that does not fit): the text of its cause, empty when the message
// says it all.
class TemplateError : public CodedErrorOf<TemplateErrorCode> {
 public:
  using CodedErrorOf::CodedErrorOf;

  // A template that does not fit the tab, for the reason given.
  template <typename Reason>
  static TemplateError Mismatch(const Reason& reason) {
    return TemplateError(TemplateErrorCode::kMismatch, {}, std::make_shared<Reason>(reason));
  }

  // `cause`, an error of a file or of a seal file's values, with its text as this error's
  // `code` says.
  template <typename Cause>
  static TemplateError Because(TemplateErrorCode code, QStringList values, const Cause& cause) {
    values.append(QString::fromUtf8(cause.what()));
    return TemplateError(code, std::move(values), std::make_shared<Cause>(cause));
  }

  QString Reason() const { return Cause() ? QString::fromUtf8(Cause()->what()) : QString(); }
};

// A value holding a character that code page 936 lacks: a template keeps its values in that code
// page, where the character would become "?". what() names the setting by its readable name:
// "text cannot be stored in a template: 𠀀 is outside code page 936".
class UnstorableCharacterError : public TemplateError {
 public:
  UnstorableCharacterError(const QString& setting, const QString& caption, char32_t character)
      : TemplateError(TemplateErrorCode::kUnstorableCharacter,
                      {setting, QString::fromUcs4(&character, 1)}),
        caption_(caption) {}

  // The caption of the setting's control in the window ("印章正文："): a readable name is the
  // same on both tabs, their captions are not.
  const QString& Caption() const { return caption_; }
  // The character, as text.
  QString Character() const { return Values().value(1); }

 private:
  QString caption_;
};

}  // namespace sealmaker::templates
