// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QUrl>
#include <chrono>

#include "sign/signed_content.h"
#include "sign/signing_identity.h"

namespace sealmaker::sign {

struct SignOptions {
  // An RFC 3161 time-stamping server (http or https), or empty for no timestamp. With one, the
  // signature carries a token over its value: the PAdES B-T level instead of B-B.
  QUrl timestampServer{};
  // How long the server has to answer, the whole exchange included.
  std::chrono::milliseconds timestampTimeout{30'000};
  // The most bytes the signature may take (the room the document reserved for it), or 0 for no
  // limit. A larger signature is refused, never cut.
  qsizetype maxBytes = 0;
};

// The signature of a PDF's byte ranges in the form PAdES baseline signatures take (sub-filter
// ETSI.CAdES.detached): a DER-encoded CMS SignedData, detached (the data is not inside), over
// content of type id-data with SHA-256, carrying the signer certificate and the identity's chain,
// signed by the identity's key (RSA PKCS#1 v1.5 or ECDSA, with SHA-256). Its signed attributes
// are content-type, message-digest and the ESS signing-certificate-v2 (the certificate's SHA-256
// with its issuer and serial number), which binds the signer certificate to the signature.
//
// There is no signing-time attribute: PAdES baseline signatures must not carry one, since the
// claimed signing time belongs in the signature dictionary's /M entry, which the caller writes.
// The trustworthy time is the timestamp's.
//
// With options.timestampServer, the server's token over the signature value is added as the
// unsigned attribute signature-time-stamp. A server that cannot be reached, fails, is too slow
// or answers with a token that is not over this signature value or does not carry this request's
// nonce, is a SignError naming the server; nothing is returned then.
//
// `sha256` is the SHA-256 of the signed bytes (32 bytes; otherwise SignError).
QByteArray SignDigest(const SigningIdentity& identity, const QByteArray& sha256,
                      const SignOptions& options = {});

// As SignDigest, over the bytes `content` hands over.
QByteArray SignContent(const SigningIdentity& identity, const SignedContent& content,
                       const SignOptions& options = {});

// The room a timestamp token may take: a token carries the server's certificate and often its
// chain, a few KB, rarely more.
inline constexpr qsizetype kTimestampAllowanceBytes = qsizetype{16} * 1024;

// How many bytes a signature of `identity` with `options` may take at most, for the caller to
// reserve before the document's bytes are known (a PDF's /Contents string holds twice as many
// hexadecimal digits). Signs a stand-in digest once, without a timestamp, and adds a small
// margin (ECDSA signatures vary by a few bytes), plus kTimestampAllowanceBytes when a
// timestamp server is given. Contacts no server.
qsizetype EstimateSignatureSize(const SigningIdentity& identity, const SignOptions& options = {});

// A signer ready for a document: the room its signature needs and the function that signs a
// digest, which keeps the identity alive.
struct PreparedSigner {
  qsizetype reserveBytes = 0;
  std::function<QByteArray(const QByteArray& sha256)> sign;
};
// Sizes the signature of `identity` with `options` and binds them; signing later refuses a
// signature larger than the room.
PreparedSigner PrepareSigner(std::shared_ptr<const SigningIdentity> identity, SignOptions options);

}  // namespace sealmaker::sign
