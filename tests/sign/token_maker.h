// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Timestamp tokens made in the test itself, with any server's key and any time: what a forger
// who runs a server of their own can make, which the local server (openssl ts, the current time)
// cannot.

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include "test_pki.h"

namespace sealmaker::sign::testing {

// A token (DER of the CMS ContentInfo) over the SHA-256 of `stamped`, signed by `server` (its
// certificate must allow time-stamping), dated `time`, carrying `server`'s certificate and
// `chain`.
QByteArray MakeTimestampToken(const TestIdentity& server, const QList<X509*>& chain,
                              const QByteArray& stamped, const QDateTime& time);

// `cms` (DER of a CMS signature of one signer) with `token` as its only signature-time-stamp
// token: an unsigned attribute, so the signature itself still verifies.
QByteArray WithTimestampToken(const QByteArray& cms, const QByteArray& token);

// The signature value of `cms` (DER of a CMS signature of one signer), and its attached token
// (empty when it has none).
QByteArray SignatureValueOf(const QByteArray& cms);
QByteArray TimestampTokenOf(const QByteArray& cms);

}  // namespace sealmaker::sign::testing
