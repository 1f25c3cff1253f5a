// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QUrl>
#include <chrono>

namespace sealmaker::sign {

// A server's answer is a token of a few KB; anything far larger is refused while it arrives.
inline constexpr qint64 kMaxTimestampReplyBytes = 1 << 20;

// Asks the RFC 3161 time-stamping server `server` for a token over `stampedData` (a signature
// value) by HTTP POST: a request with the SHA-256 of `stampedData`, a fresh random nonce and
// the server's certificate asked for. Returns the token's DER (a CMS ContentInfo) once checked:
// the status is granted, the token's imprint is the hash of `stampedData`, its nonce is this
// request's and its own signature verifies. Anything else is a SignError naming the server
// (without any user name or password its URL holds): no answer within `timeout`, an HTTP
// error, a reply that is not a timestamp response, a refusal (with the server's reason).
// Runs a local event loop, so a QCoreApplication must exist.
QByteArray FetchTimestampToken(const QByteArray& stampedData, const QUrl& server,
                               std::chrono::milliseconds timeout);

}  // namespace sealmaker::sign
