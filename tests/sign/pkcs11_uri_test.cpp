// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/pkcs11_uri.h"

#include <gtest/gtest.h>

#include "sign/sign_error.h"

namespace sealmaker::sign {
namespace {

// What a URI names, attribute by attribute, once its escapes are decoded.
TEST(Pkcs11Uri, ReadsEveryAttributeDecoded) {
  const struct {
    const char* uri;
    std::vector<std::pair<const char*, QByteArray>> values;
  } cases[] = {
      {"pkcs11:", {{"token", {}}}},
      {"pkcs11:token=Test%20UKey;object=signer",
       {{"token", "Test UKey"}, {"object", "signer"}, {"id", {}}}},
      // As p11tool writes them: the id wholly escaped, the type last.
      {"pkcs11:model=SoftHSM%20v2;manufacturer=SoftHSM%20project;serial=3db10f6af5a770f0;"
       "token=Test%20UKey;id=%01%a0;object=signer;type=private",
       {{"model", "SoftHSM v2"},
        {"manufacturer", "SoftHSM project"},
        {"serial", "3db10f6af5a770f0"},
        {"id", QByteArray("\x01\xa0", 2)},
        {"type", "private"}}},
      // The scheme in any case; a label in UTF-8, escaped or not; "=" inside a value.
      {"PKCS11:token=%E7%94%B2%E5%85%AC%E5%8F%B8;object=a=b",
       {{"token", "甲公司"}, {"object", "a=b"}}},
      {"pkcs11:token=甲公司", {{"token", "甲公司"}}},
      {"pkcs11:id=", {{"id", QByteArray("")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    ASSERT_TRUE(Pkcs11Uri::Names(QString::fromUtf8(c.uri)));
    const Pkcs11Uri uri = Pkcs11Uri::Parse(QString::fromUtf8(c.uri));
    for (const auto& [name, value] : c.values) {
      SCOPED_TRACE(name);
      const std::optional<QByteArray> read = uri.Value(name);
      if (value.isNull()) {
        EXPECT_FALSE(read.has_value());
        EXPECT_TRUE(uri.Allows(name, "anything"));
      } else {
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, value);
        EXPECT_TRUE(uri.Allows(name, value));
        EXPECT_FALSE(uri.Allows(name, value + "x"));
      }
    }
  }
  EXPECT_EQ(Pkcs11Uri::Parse("pkcs11:slot-id=42").SlotId(), 42UL);
  EXPECT_FALSE(Pkcs11Uri::Parse("pkcs11:token=a").SlotId().has_value());
  EXPECT_FALSE(Pkcs11Uri::Names("pkcs11"));
  EXPECT_FALSE(Pkcs11Uri::Names("signer.p12"));
}

// A URI that would name more than it says, or less, is refused with the reason, never read in
// part.
TEST(Pkcs11Uri, RefusesWhatItCannotReadExactly) {
  const struct {
    const char* uri;
    SignErrorCode code;
  } cases[] = {
      {"pkcs11:token", SignErrorCode::kUriMalformed},
      {"pkcs11:=x", SignErrorCode::kUriMalformed},
      {"pkcs11:token=a;", SignErrorCode::kUriMalformed},
      {"pkcs11:token=a?", SignErrorCode::kUriMalformed},
      {"pkcs11:tokn=a", SignErrorCode::kUriUnknownAttribute},
      {"pkcs11:library-version=1.0", SignErrorCode::kUriUnknownAttribute},
      {"pkcs11:token=a?x-vendor=1", SignErrorCode::kUriUnknownAttribute},
      {"pkcs11:token=a;Token=b", SignErrorCode::kUriAttributeTwice},
      {"pkcs11:token=a%2", SignErrorCode::kUriBadEscape},
      {"pkcs11:token=a%zz", SignErrorCode::kUriBadEscape},
      {"pkcs11:slot-id=-1", SignErrorCode::kUriBadSlotId},
      {"pkcs11:slot-id=0x10", SignErrorCode::kUriBadSlotId},
      {"pkcs11:slot-id=99999999999999999999999", SignErrorCode::kUriBadSlotId},
      {"pkcs11:type=public", SignErrorCode::kUriBadType},
      {"pkcs11:token=a?module-path=/tmp/evil.so", SignErrorCode::kUriNamesModule},
      {"pkcs11:token=a?module-name=evil", SignErrorCode::kUriNamesModule},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    try {
      Pkcs11Uri::Parse(QString::fromUtf8(c.uri));
      ADD_FAILURE() << "read";
    } catch (const SignError& e) {
      EXPECT_EQ(e.ErrorCode(), c.code) << e.what();
    }
  }
}

// A PIN in the URI is refused whatever else is wrong with it, and no message shows it: the
// message names the URI only up to its query.
TEST(Pkcs11Uri, APinInTheUriIsRefusedAndNeverShown) {
  const char* cases[] = {
      "pkcs11:token=a?pin-value=secret-4711",
      "pkcs11:token=a?module-path=/x.so&pin-value=secret-4711",
      "pkcs11:tokn=a?pin-value=secret-4711",
      "pkcs11:token=a?PIN-VALUE=secret-4711",
      "pkcs11:token=a?pin%2Dvalue=secret-4711",
      "pkcs11:token=a?pin-source=file:/tmp/secret-4711",
      "pkcs11:token=a%2?pin-value=secret-4711",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    try {
      Pkcs11Uri::Parse(QString::fromUtf8(text));
      ADD_FAILURE() << "read";
    } catch (const SignError& e) {
      EXPECT_EQ(e.ErrorCode(), SignErrorCode::kUriHoldsPin) << e.what();
      EXPECT_EQ(std::string(e.what()).find("secret-4711"), std::string::npos) << e.what();
    }
  }
  try {
    Pkcs11Uri::Parse("pkcs11:tokn=a?x=secret-4711");
    ADD_FAILURE() << "read";
  } catch (const SignError& e) {
    EXPECT_EQ(std::string(e.what()).find("secret-4711"), std::string::npos) << e.what();
  }
}

// The URI written for a listed certificate reads back as the same token and object, whatever
// bytes its label and id hold.
TEST(Pkcs11Uri, AWrittenUriReadsBackAsItsObject) {
  const struct {
    QByteArray token, serial, id, label;
  } cases[] = {
      {"Test UKey", "3db10f6af5a770f0", QByteArray("\x01", 1), "signer"},
      {"a;b?c%d=e&f", "", QByteArray("\0\xff;", 3), "x"},
      {"甲公司 UKey", "1", {}, "签章 证书;1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token.toStdString());
    const QString text = Pkcs11Uri::ForObject(c.token, c.serial, c.id, c.label);
    const Pkcs11Uri uri = Pkcs11Uri::Parse(text);
    EXPECT_EQ(uri.Value("token"), c.token) << text.toStdString();
    EXPECT_EQ(uri.Value("serial"), c.serial.isEmpty() ? std::nullopt : std::optional(c.serial));
    if (c.id.isEmpty()) {
      EXPECT_EQ(uri.Value("object"), c.label);
    } else {
      EXPECT_EQ(uri.Value("id"), c.id);
      EXPECT_FALSE(uri.Value("object").has_value());
    }
  }
}

}  // namespace
}  // namespace sealmaker::sign
