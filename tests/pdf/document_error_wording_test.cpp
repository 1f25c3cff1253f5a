// SPDX-License-Identifier: GPL-3.0-or-later
// The window words every document and signing error in Chinese, from its code and values.
#include "pdf/document_error_wording.h"

#include <gtest/gtest.h>

#include <QString>

namespace sealmaker::pdf {
namespace {

// Every code of `Code`'s list has a Chinese wording that uses no value its English text lacks:
// a %N beyond them would show as it stands.
template <typename Code>
void ExpectEveryCodeWorded() {
  for (const Code code : AllCodes(Code{})) {
    const QString english = QString::fromUtf8(ErrorFormat(code));
    const QString chinese = QString::fromUtf8(ChineseWording(code));
    SCOPED_TRACE(english.toStdString());
    EXPECT_FALSE(chinese.isEmpty());
    EXPECT_LE(PlaceholderCount(chinese), PlaceholderCount(english));
  }
}

TEST(DocumentErrorWording, EveryDocumentCodeHasItsChineseWording) {
  ExpectEveryCodeWorded<document::DocumentErrorCode>();
}

TEST(DocumentErrorWording, EverySigningCodeHasItsChineseWording) {
  ExpectEveryCodeWorded<sign::SignErrorCode>();
}

}  // namespace
}  // namespace sealmaker::pdf
