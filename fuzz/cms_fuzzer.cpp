// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a signature value (/Contents, DER of a CMS SignedData) as verify checks it,
// against fixed signed bytes and no trusted certificates.
#include "sign/signature_verifier.h"
#include "sign/signed_content.h"
#include "text_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sealmaker;
  const QByteArray cms(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // ContentOf keeps a reference to its bytes, which must outlive it.
  static const QByteArray signedBytes = QByteArrayLiteral("%PDF-1.7 signed");
  static const sign::SignedContent content = sign::ContentOf(signedBytes);
  fuzz::ReadOrRefuse([&] { sign::VerifySignature(cms, content); });
  return 0;
}
