// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/coded_error.h"

namespace sealmaker::document {

// What keeps a document from being stamped or signed, or a seal from its place. %1 is the
// document's name wherever a message names it; counts are written with their thousands apart
// ("1,000,000"), millimetres with one decimal.
#define SEALMAKER_DOCUMENT_ERRORS(X)                                                               \
  /* Reading */                                                                                    \
  X(kNoPdfHeader, "%1 is not a readable PDF: it does not start with a PDF header")                 \
  X(kUnreadable, "%1 is not a readable PDF: %2") /* %2: what the PDF library says */               \
  X(kDamaged, "%1 is damaged: %2; a reader would have to rebuild the file to show it")             \
  X(kDamagedObject,                                                                                \
    "%1 is damaged: %2 (%3); a reader would have to rebuild the file to show it") /* %3: where */  \
  X(kNoPages, "%1 has no pages")                                                                   \
  X(kSigned, "%1 carries a digital signature; stamping would invalidate it")                       \
  X(kPasswordNeeded, "%1 is encrypted with a password that it needs to be opened")                 \
  X(kWrongPassword, "%1 is encrypted, and the password given does not open it")                    \
  X(kCannotRead, "%1 cannot be read")                                                              \
  /* Limits on what a document may expand to */                                                    \
  X(kTooManyObjects,                                                                               \
    "%1 lists more than %2 objects in its cross-reference sections, more than stamping takes")     \
  X(kCrossReferenceStreamUncounted,                                                                \
    "%1 is damaged: the cross-reference stream at byte %2 does not state how many objects it "     \
    "lists")                                                                                       \
  X(kCrossReferenceStreamTooLarge,                                                                 \
    "%1 is damaged: the cross-reference stream at byte %2 expands far beyond the objects it "      \
    "lists")                                                                                       \
  X(kObjectStreamTooLarge,                                                                         \
    "%1's object stream %2 expands to more than %3 MB, more than stamping takes")                  \
  X(kObjectStreamsTooLarge,                                                                        \
    "%1's object streams expand to more than %2 MB in all, more than stamping takes")              \
  X(kObjectStreamUndecodable, "%1's object stream %2 cannot be decoded")                           \
  X(kTooManyObjectStreamValues,                                                                    \
    "%1 packs more than %2 values into its object streams, more than stamping takes")              \
  X(kTooManyPages, "%1 has more than %2 pages, more than stamping takes")                          \
  X(kPageContentTooLarge,                                                                          \
    "the content of page %2 of %1 expands to more than %3 MB, more than stamping takes")           \
  X(kDocumentContentTooLarge,                                                                      \
    "the content of the pages of %1 up to page %2 expands to more than %3 MB, more than stamping " \
    "takes")                                                                                       \
  X(kPageContentUndecodable, "the content of page %2 of %1 cannot be decoded")                     \
  /* Comparing revisions */                                                                        \
  X(kTooLargeToCompare, "%1 is larger than %2 MB, more than comparing its revisions takes")        \
  X(kTooManyRevisions, "%1 has more than %2 revisions, more than comparing them takes")            \
  X(kTooManyObjectsToCompare,                                                                      \
    "a revision of %1 holds more than %2 objects, more than comparing revisions takes")            \
  /* Pages and places */                                                                           \
  X(kPageOutOfRange, "page %2 is out of range: %1 has %3 pages")                                   \
  X(kPageOutOfRangeOfOne, "page %2 is out of range: %1 has 1 page")                                \
  X(kPageWithoutSize, "%1 is damaged: page %2 has no size")                                        \
  X(kPageTooLarge,                                                                                 \
    "page %2 of %1 reaches coordinates beyond %3 units, which no paper needs and no seal can be "  \
    "placed on")                                                                                   \
  X(kUnplaceableUnits,                                                                             \
    "page %2 of %1 measures its units (/UserUnit) so that the seal cannot be placed with the "     \
    "numbers a PDF holds")                                                                         \
  X(kPositionOffPage, "the position %1,%2 mm is off page %3, which measures %4 x %5 mm")           \
  X(kRangeBackwards, "the page range %1-%2 runs backwards")                                        \
  X(kHeightOffPage, "the height %1 mm is off page %2, which is %3 mm high")                        \
  /* The seal */                                                                                   \
  X(kSquareSealWithoutPicture, "the square seal has no picture to draw")                           \
  X(kPdfA1Transparency,                                                                            \
    "%1 declares PDF/A-1, which allows no transparency, and this seal's centre picture leaves "    \
    "its white parts out through a transparency mask; choose no centre picture, or stamp a "       \
    "copy that is not PDF/A-1")                                                                    \
  /* Certification and signing */                                                                  \
  X(kCertifiedNoChange,                                                                            \
    "%1 is certified by its author, who allows no change to it; a seal can only be added to it "   \
    "as a signature (--sign)")                                                                     \
  X(kCertifiedNoPageChange,                                                                        \
    "%1 is certified by its author, who allows no change to its pages' content; a seal can "       \
    "only be added to it as a signature (--sign)")                                                 \
  X(kCertifiedNoWidget, "%1 is certified by its author, who allows no change to it")               \
  X(kCertifiedNoSignature,                                                                         \
    "%1 is certified by its author, who allows no change to it, not even a signature")             \
  X(kTooLargeToSign, "%1 is too large to be signed here")                                          \
  X(kSignatureBeyondRoom, "the signature is larger than the room kept for it")                     \
  /* Writing */                                                                                    \
  X(kNoLastSection, "%1 cannot take an update: its last cross-reference section cannot be found")  \
  X(kCannotWrite, "%1 cannot be written: %2") /* %2: what the PDF library says */                  \
  /* Reading signatures */                                                                         \
  X(kSignatureValueTooLarge,                                                                       \
    "the signature value of field %1 is %2 bytes, more than %3 MB; no real signature is that "     \
    "large")                                                                                       \
  X(kTooManySignatures, "%1 carries more than %2 signatures, more than verifying takes")           \
  /* Added since: pages and signing */                                                             \
  X(kPageShowsNothing,                                                                             \
    "page %2 of %1 shows nothing: its crop box lies outside its media box, so no seal placed on "  \
    "it could be seen")                                                                            \
  X(kEncryptedForbidsSigning,                                                                      \
    "%1 is encrypted with permissions that allow no annotations or form fields; a signature "      \
    "adds both")                                                                                   \
  X(kEncryptedUnknownMethod,                                                                       \
    "%1 is encrypted by a method that signing cannot write its update with")                       \
  X(kEncryptedLongTerm,                                                                            \
    "%1 is encrypted: long-term validation data (B-LT, B-LTA) is not added to encrypted "          \
    "documents yet; sign it at B-T, or decrypt it first")                                          \
  /* Picture seals */                                                                              \
  X(kPdfA1PictureSeal,                                                                             \
    "%1 declares PDF/A-1, which allows no transparency, and a picture seal lets the paper "        \
    "through by its transparency mask; stamp a copy that is not PDF/A-1")                          \
  X(kPictureSealNotPng, "\"%1\" is no PNG picture: a picture seal is a PNG with transparency")     \
  X(kPictureSealWithoutSize,                                                                       \
    "\"%1\" states no size on paper (no resolution in its PNG pHYs chunk): give its size in "      \
    "millimetres (stamp --size-mm W[xH])")                                                         \
  X(kPictureSealSize, "a picture seal's size must be above 0 and at most %2 mm, not %1")
// Turns the table above into the DocumentErrorCode codes, which the exception classes below carry
// together with the values for their message. Values fill the placeholders by position, not by
// their order in the sentence: kPageOutOfRange with "a.pdf", "9" and "3" reads "page 9 is out of
// range: a.pdf has 3 pages". Rewording a message must therefore keep its numbering, or every place
// that throws the code has to change with it. Inside the table, comments must be of the block
// kind, since the backslashes join its lines into one and a line comment would swallow all entries
// after it.
SEALMAKER_ERROR_CODES(DocumentErrorCode, SEALMAKER_DOCUMENT_ERRORS)

// A document that cannot be stamped, or a place on it that a seal cannot take.
class DocumentError : public CodedErrorOf<DocumentErrorCode> {
 public:
  using CodedErrorOf::CodedErrorOf;
};

// The document carries a digital signature that stamping would invalidate (kSigned).
class SignedDocumentError : public DocumentError {
 public:
  // Fixes the code, so the thrower gives only the name, the one value that the kSigned message
  // takes: "a.pdf" gives "a.pdf carries a digital signature; stamping would invalidate it". The
  // separate type lets a caller catch this case by itself, but its handler must stand before one
  // for DocumentError, which would otherwise take it first. Being explicit, the constructor keeps
  // a plain QString from turning into an error unnoticed.
  explicit SignedDocumentError(const QString& name)
      : DocumentError(DocumentErrorCode::kSigned, {name}) {}
};

// The document is encrypted with a password it needs to be opened, and none (kPasswordNeeded)
// or another (kWrongPassword) was given. The message never holds the password.
class PasswordError : public DocumentError {
 public:
  // The code is passed on unchecked, so keeping to the two password codes is up to the thrower.
  // Both of their messages have %1 as their only placeholder, which is why the name is enough; a
  // code whose message also uses %2, such as kDamaged, would get no value for it here. As with the
  // signed document, a handler for this type has to come before one for DocumentError. A handler
  // that needs to tell a missing password from a wrong one must look at the code, as the type is
  // the same for both.
  PasswordError(DocumentErrorCode code, const QString& name) : DocumentError(code, {name}) {}
};

}  // namespace sealmaker::document
