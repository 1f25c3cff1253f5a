// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>

namespace sealmaker::sign {

// An OCSP response is a few KB; the CRLs of large authorities run to megabytes. Anything beyond
// this is refused while it arrives.
inline constexpr qint64 kMaxRevocationReplyBytes = qint64{16} << 20;

// Fetches revocation data for the certificate named `certificate` from `url` (http only, as a
// certificate names it): a POST of the DER OCSP request `ocspRequest`, or a GET of a CRL when it
// is empty. Redirections are not followed, so that nothing is asked of a host the certificate
// does not name. A SignError naming the certificate and the server when there is no answer
// within `timeout`, an HTTP error, or more than kMaxRevocationReplyBytes. Runs a local event
// loop, so a QCoreApplication must exist.
QByteArray FetchRevocationData(const QUrl& url, const QByteArray& ocspRequest,
                               const QString& certificate, std::chrono::milliseconds timeout);

}  // namespace sealmaker::sign
