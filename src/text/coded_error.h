// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <concepts>
#include <memory>
#include <stdexcept>
#include <type_traits>

// The errors a user meets. Each layer names what can go wrong in one list of codes, each code
// with its English text, where %1, %2, ... stand for the values the error carries:
//
//   #define SEALMAKER_PICTURE_ERRORS(X) X(kTooLarge, "Picture too large: %1 x %2 pixels") ...
//   SEALMAKER_ERROR_CODES(PictureErrorCode, SEALMAKER_PICTURE_ERRORS)
//   using PictureError = CodedErrorOf<PictureErrorCode>;
//
// The command line prints the English text made from the code and the values; the window words
// the same code and values in Chinese from its one table. No message is recognised by its text.
namespace sealmaker {

// Makes `format`'s %1 ... %9 into `values`' texts in one pass, so that a value holding "%2" (a
// file's name) stays as it is. A placeholder without a value is left as it stands.
QString FillPlaceholders(const QString& format, const QStringList& values);

// The number of the highest placeholder %N in `format`: how many values its text needs.
int PlaceholderCount(const QString& format);

// The base of every coded error: its values and the English text made from them, and the error
// it reports as its reason (a seal file's value that did not fit), if any.
class CodedError : public std::runtime_error {
 public:
  const QStringList& Values() const { return values_; }
  const CodedError* Cause() const { return cause_.get(); }
  std::shared_ptr<const CodedError> SharedCause() const { return cause_; }

 protected:
  // `format`: the English text with its placeholders (UTF-8).
  CodedError(const char* format, QStringList values, std::shared_ptr<const CodedError> cause)
      : std::runtime_error(FillPlaceholders(QString::fromUtf8(format), values).toStdString()),
        values_(std::move(values)),
        cause_(std::move(cause)) {}

 private:
  QStringList values_;
  std::shared_ptr<const CodedError> cause_;
};

// What a layer's list of codes gives: the code's English text (ErrorFormat) and every code in
// order (AllCodes), found by argument-dependent lookup on the code's enum.
template <typename CodeEnum>
concept ErrorCodeEnum = std::is_enum_v<CodeEnum> && requires(CodeEnum code) {
  { ErrorFormat(code) } -> std::same_as<const char*>;
};

// One layer's errors: a code of `CodeEnum` and its values.
template <ErrorCodeEnum CodeEnum>
class CodedErrorOf : public CodedError {
 public:
  using Code = CodeEnum;

  explicit CodedErrorOf(CodeEnum code, QStringList values = {},
                        std::shared_ptr<const CodedError> cause = {})
      : CodedError(ErrorFormat(code), std::move(values), std::move(cause)), code_(code) {}

  CodeEnum ErrorCode() const { return code_; }

 private:
  CodeEnum code_;
};

}  // namespace sealmaker

#define SEALMAKER_ERROR_ENUMERATOR_(name, english) name,
#define SEALMAKER_ERROR_FORMAT_CASE_(name, english) \
  case Enum::name:                                  \
    return english;
#define SEALMAKER_ERROR_LIST_ENTRY_(name, english) Enum::name,

// Declares `enum class EnumName` with the codes of LIST, its ErrorFormat and its AllCodes, in the
// namespace where it stands.
#define SEALMAKER_ERROR_CODES(EnumName, LIST)                            \
  enum class EnumName { LIST(SEALMAKER_ERROR_ENUMERATOR_) };             \
  constexpr const char* ErrorFormat(EnumName code) {                     \
    using Enum = EnumName;                                               \
    switch (code) { LIST(SEALMAKER_ERROR_FORMAT_CASE_) }                 \
    return "";                                                           \
  }                                                                      \
  constexpr auto AllCodes(EnumName) {                                    \
    using Enum = EnumName;                                               \
    return std::to_array<EnumName>({LIST(SEALMAKER_ERROR_LIST_ENTRY_)}); \
  }
