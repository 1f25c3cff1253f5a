// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "app/window_dialogs.h"

namespace sealmaker::testing {

// Answers the window's file dialogs from a script (a name, or a null QString for a cancel) and
// keeps every request and message, so that tests drive saving and importing without real dialogs.
class ScriptedDialogs final : public app::WindowDialogs {
 public:
  std::optional<QString> AskSaveFileName(const app::FileDialogRequest& request) override {
    return Answer(request);
  }
  std::optional<QString> AskOpenFileName(const app::FileDialogRequest& request) override {
    return Answer(request);
  }
  std::optional<Choice> AskSaveFileAndType(const app::FileDialogRequest& request) override {
    const std::optional<QString> name = Answer(request);
    if (!name) return std::nullopt;
    return Choice{*name, chosenFilter};
  }
  void ShowMessage(const QString& text) override { messages << text; }
  bool AskYesNo(const QString& question) override {
    questions << question;
    if (yesNoAnswers.empty()) return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
  }

  std::optional<int> AskWholeNumber(const QString& question, int value, int, int) override {
    numberQuestions << question;
    if (numberAnswers.empty()) return value;
    const std::optional<int> answer = numberAnswers.front();
    numberAnswers.pop_front();
    return answer;
  }

  std::optional<QString> AskPassword(const QString& question) override {
    passwordQuestions << question;
    if (passwords.empty()) return std::nullopt;
    const std::optional<QString> answer = passwords.front();
    passwords.pop_front();
    return answer;
  }

  int chosenFilter = 0;  // the filter entry AskSaveFileAndType reports as chosen
  // Answers of AskPassword: nothing cancels; no answer left cancels too.
  std::deque<std::optional<QString>> passwords;
  QStringList passwordQuestions;
  // Answers of AskWholeNumber: nothing cancels; no answer left takes the value offered.
  std::deque<std::optional<int>> numberAnswers;
  QStringList numberQuestions;

  std::deque<QString> answers;  // a null QString cancels; no answer left cancels too
  std::vector<app::FileDialogRequest> requests;
  QStringList messages;
  std::deque<bool> yesNoAnswers;  // no answer left is 否
  QStringList questions;

 private:
  std::optional<QString> Answer(const app::FileDialogRequest& request) {
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    const QString answer = answers.front();
    answers.pop_front();
    if (answer.isNull()) return std::nullopt;
    return answer;
  }
};

}  // namespace sealmaker::testing
