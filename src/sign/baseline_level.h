// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace sealmaker::sign {

// The PAdES baseline level a signature reaches.
enum class BaselineLevel {
  kNone,  // a CMS signature without the ESS signing-certificate-v2 attribute
  kB,     // B-B: signing-certificate-v2 names the signer certificate
  kT,     // B-T: B-B with a timestamp token over the signature value that holds
  kLt,    // B-LT: B-T in a document whose /DSS shows its certificates unrevoked at that time
  kLta,   // B-LTA: in a document whose validation data (/DSS) a document timestamp covers
};

// "B-B", "B-T", "B-LT", "B-LTA", or "none".
QString LevelName(BaselineLevel level);

// What the document around a signature adds to the level of its own attributes.
struct ArchiveFacts {
  // A later document timestamp that holds covers the signature's revision.
  bool coveredByDocumentTimestamp = false;
  // The catalog of the revision that timestamp covers (its own or an earlier one) has a /DSS.
  bool dssCovered = false;
  // The document's /DSS holds revocation data that shows each certificate of the signer's chain
  // unrevoked at the signing time.
  bool revocationShown = false;
};

// The level of a signature whose attributes reach `own`, in its document: B-LT when it reaches
// B-T and the document's validation data shows its certificates unrevoked; B-LTA when a document
// timestamp that holds covers both it and the document's validation data. A document timestamp
// proves the signature existed at its time as a signature timestamp would, so a B-B signature
// covered that way reaches B-LTA too; a signature that names no signer certificate stays "none",
// since nothing later can bind it to its certificate.
BaselineLevel LevelInDocument(BaselineLevel own, const ArchiveFacts& facts);

}  // namespace sealmaker::sign
