// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/coded_error.h"

namespace sealmaker::sign {

// What can go wrong in loading a signing identity, reading a password, signing, time-stamping or
// reading a signature. A message names the file or server concerned (%1 wherever it names one)
// and never holds a password. "(OpenSSL: ...)" values are the crypto library's own reason.
#define SEALMAKER_SIGN_ERRORS(X)                                                                   \
  /* Files */                                                                                      \
  X(kCannotOpenFile, "Cannot open file \"%1\". %2") /* %2: the system's reason */                  \
  X(kCannotReadFile, "Cannot read file \"%1\". %2")                                                \
  /* Passwords */                                                                                  \
  X(kCannotOpenPasswordFile, "Cannot open password file \"%1\". %2")                               \
  X(kPasswordFileNotRegular, "Cannot read password file \"%1\": not a regular file.")              \
  X(kPasswordFileTooLarge,                                                                         \
    "Password file \"%1\" holds more than %2 bytes; it should hold the password on its first "     \
    "line.")                                                                                       \
  X(kCannotReadPasswordFile, "Cannot read password file \"%1\". %2")                               \
  X(kPasswordVariableUnset, "The environment variable %1 is not set.")                             \
  X(kPasswordVariableTooLong, "The environment variable %1 holds more than %2 bytes.")             \
  X(kPromptWithoutTerminalInput,                                                                   \
    "Cannot ask for the password: standard input is not a terminal. Give a password file, or "     \
    "set the environment variable %1.")                                                            \
  X(kPromptWithoutTerminal,                                                                        \
    "Cannot ask for the password: no terminal (%2). Give a password file, or set the "             \
    "environment variable %1.")                                                                    \
  X(kPromptCannotHide,                                                                             \
    "Cannot ask for the password: the terminal cannot hide what is typed. Give a password file, "  \
    "or set the environment variable %1.")                                                         \
  X(kPromptCannotWrite,                                                                            \
    "Cannot ask for the password: %2. Give a password file, or set the environment variable %1.")  \
  X(kCannotReadTerminal, "Cannot read the password from the terminal. %1")                         \
  X(kTypedPasswordTooLong, "The password typed is longer than %1 bytes.")                          \
  /* The signing identity (a PKCS#12 file) */                                                      \
  X(kPkcs12TooLarge, "\"%1\" is larger than %2 bytes; it is not a PKCS#12 file.")                  \
  X(kNotPkcs12, "\"%1\" is not a PKCS#12 file (.p12, .pfx).")                                      \
  X(kWrongPassword, "Wrong password for \"%1\".")                                                  \
  X(kPasswordUncheckable, "Cannot check the password of \"%1\".")                                  \
  X(kPasswordUncheckableOpenSsl, "Cannot check the password of \"%1\" (OpenSSL: %2).")             \
  X(kCannotDecrypt,                                                                                \
    "Cannot decrypt \"%1\" (wrong password, or an encryption that is not supported).")             \
  X(kCannotDecryptOpenSsl,                                                                         \
    "Cannot decrypt \"%1\" (wrong password, or an encryption that is not supported) (OpenSSL: "    \
    "%2).")                                                                                        \
  X(kNoPrivateKey, "\"%1\" holds no private key.")                                                 \
  X(kNoCertificateForKey, "\"%1\" holds no certificate for its private key.")                      \
  X(kRsaKeyTooShort,                                                                               \
    "The key in \"%1\" is an RSA key of %2 bits; signing needs at least %3 bits.")                 \
  X(kUnsupportedKey,                                                                               \
    "The key in \"%1\" is %2 (%3 bits); only RSA keys of %4 bits or more and ECDSA keys on P-256 " \
    "can sign.") /* %2: the key type's name */                                                     \
  X(kUnsupportedCurve,                                                                             \
    "The key in \"%1\" is %2 on curve %5 (%3 bits); only RSA keys of %4 bits or more and ECDSA "   \
    "keys on P-256 can sign.")                                                                     \
  X(kCertificateNotYetValid, "The certificate in \"%1\" is not valid before %2.")                  \
  X(kCertificateExpired, "The certificate in \"%1\" expired on %2.")                               \
  X(kCertificateMayNotSign,                                                                        \
    "The certificate in \"%1\" may not sign documents: its key usage allows neither digital "      \
    "signatures nor non-repudiation.")                                                             \
  /* Signing */                                                                                    \
  X(kSigningStepFailed, "Cannot sign: %1 (OpenSSL: %2).") /* %1: the step, in English */           \
  X(kDigestSize, "Cannot sign: a SHA-256 digest has %1 bytes, not %2.")                            \
  X(kSignatureBeyondRoom, "The signature takes %1 bytes, more than the %2 bytes reserved for it.") \
  /* Time stamps (%1: the server) */                                                               \
  X(kTimestampRequestFailed, "Cannot make a timestamp request (OpenSSL: %1).")                     \
  X(kServerWithoutEventLoop,                                                                       \
    "The timestamp server \"%1\" cannot be asked: the program has no event loop.")                 \
  X(kServerReplyTooLarge,                                                                          \
    "The timestamp server \"%1\" answered with more than %2 bytes; a timestamp response is a few " \
    "KB.")                                                                                         \
  X(kServerTimedOut, "The timestamp server \"%1\" did not answer within %2 seconds.")              \
  X(kServerUnreachable, "The timestamp server \"%1\" cannot be reached: %2.")                      \
  X(kServerHttpStatus, "The timestamp server \"%1\" answered with HTTP status %2.")                \
  X(kServerHttpStatusPhrase, "The timestamp server \"%1\" answered with HTTP status %2 (%3).")     \
  X(kServerNotTimestampResponse,                                                                   \
    "The timestamp server \"%1\" answered with something that is not a timestamp response.")       \
  X(kServerRefused, "The timestamp server \"%1\" refused the request (%2).") /* RFC 3161 names */  \
  X(kServerSentNoToken, "The timestamp server \"%1\" granted a timestamp but sent no token.")      \
  X(kServerTokenForOtherData,                                                                      \
    "The timestamp server \"%1\" sent a token for other data than the signature.")                 \
  X(kServerTokenNonceDiffers,                                                                      \
    "The timestamp server \"%1\" sent a token that answers another request (its nonce differs).")  \
  X(kServerTokenSignatureBroken,                                                                   \
    "The timestamp server \"%1\" sent a token whose signature does not verify.")                   \
  X(kNotTimestampToken, "The timestamp token is not a signed RFC 3161 token.")                     \
  /* Reading signatures */                                                                         \
  X(kNotCms, "The signature is not a detached CMS signature: its bytes are not a CMS structure.")  \
  X(kNotSignedData, "The signature is not a detached CMS signature: it is not SignedData.")        \
  X(kSignerCount, "The signature is not a detached CMS signature: it has %1 signers, not one.")    \
  X(kSignerCertificateMissing,                                                                     \
    "The signature is not a detached CMS signature: it does not carry its signer's certificate.")  \
  X(kDigestAlgorithmUnknown,                                                                       \
    "The signature is not a detached CMS signature: its digest algorithm is unknown.")             \
  X(kDigestUncomputable,                                                                           \
    "The signature is not a detached CMS signature: its digest cannot be computed.")               \
  X(kPemTooLarge, "\"%1\" is larger than %2 bytes; it is not a PEM certificate file.")             \
  X(kNoPemCertificate, "\"%1\" holds no PEM certificate.")                                         \
  /* Validation data for long-term signatures (%1: the certificate, by its subject) */             \
  X(kIssuerMissing,                                                                                \
    "The issuer of the certificate \"%1\" is not among the certificates the signatures carry.")    \
  X(kNoRevocationSource,                                                                           \
    "The certificate \"%1\" names no OCSP responder or CRL distribution point over HTTP, and no "  \
    "--ocsp-response or --crl file given covers it.")                                              \
  X(kCertificateRevoked,                                                                           \
    "The certificate \"%1\" was revoked on %2 (by %3): it cannot sign.") /* %3: the source */      \
  X(kRevocationWithoutEventLoop,                                                                   \
    "The revocation server \"%2\" for \"%1\" cannot be asked: the program has no event loop.")     \
  X(kRevocationUnreachable, "The revocation server \"%2\" for \"%1\" cannot be reached: %3.")      \
  X(kRevocationTimedOut,                                                                           \
    "The revocation server \"%2\" for \"%1\" did not answer within %3 seconds.")                   \
  X(kRevocationHttpStatus,                                                                         \
    "The revocation server \"%2\" for \"%1\" answered with HTTP status %3.")                       \
  X(kRevocationReplyTooLarge,                                                                      \
    "The revocation server \"%2\" for \"%1\" answered with more than %3 bytes.")                   \
  X(kRevocationUnusable,                                                                           \
    "The revocation data from \"%2\" for \"%1\" cannot be used: %3.") /* %3: why, in English */    \
  X(kRevocationFileTooLarge, "\"%1\" is larger than %2 bytes; it is not revocation data.")         \
  X(kNotOcspResponse, "\"%1\" is not an OCSP response (DER or PEM).")                              \
  X(kNotCrl, "\"%1\" is not a CRL (DER or PEM).")                                                  \
  /* PKCS#11 URIs (%1: the URI up to its query, which may hold what is not to be shown) */         \
  X(kUriMalformed, "\"%1\" is not a PKCS#11 URI of the form pkcs11:NAME=VALUE;NAME=VALUE.")        \
  X(kUriUnknownAttribute,                                                                          \
    "The PKCS#11 URI \"%1\" has the attribute \"%2\", which names no token or object here.")       \
  X(kUriAttributeTwice, "The PKCS#11 URI \"%1\" gives \"%2\" twice.")                              \
  X(kUriBadEscape, "The PKCS#11 URI \"%1\" has a bad percent escape in \"%2\".")                   \
  X(kUriBadSlotId, "The PKCS#11 URI \"%1\" has slot-id \"%2\", which is not a number.")            \
  X(kUriBadType,                                                                                   \
    "The PKCS#11 URI \"%1\" has type \"%2\"; a signer is named by its private key "                \
    "(type=private) or its certificate (type=cert).")                                              \
  X(kUriHoldsPin,                                                                                  \
    "A PKCS#11 URI may not hold the PIN (%1): other users can read a command line. Give the PIN "  \
    "in a file, in the environment variable SEALMAKER_PIN, or when asked.")                        \
  X(kUriNamesModule,                                                                               \
    "The PKCS#11 URI \"%1\" names a module to load (%2); the module is given apart "               \
    "(--pkcs11-module), never taken from a URI.")                                                  \
  /* PKCS#11 modules and tokens (%1: the module, or the token's label) */                          \
  X(kNoPkcs11Module, "No PKCS#11 module is given, and the p11-kit proxy (%1) is not installed.")   \
  X(kNoSuchModule, "The PKCS#11 module \"%1\" does not exist.")                                    \
  X(kCannotLoadModule, "Cannot load the PKCS#11 module \"%1\" (%2).")                              \
  X(kCannotListSlots, "The PKCS#11 module \"%1\" cannot list its slots (%2).")                     \
  X(kNoSuchToken,                                                                                  \
    "No token matching \"%1\" is present (PKCS#11 module \"%2\"). Is the USB key plugged in?")     \
  X(kSeveralTokens,                                                                                \
    "%3 tokens match \"%1\" (PKCS#11 module \"%2\"); name one, as token=LABEL or "                 \
    "serial=NUMBER.")                                                                              \
  X(kWrongPin, "Wrong PIN for the token \"%1\".")                                                  \
  X(kPinLocked, "The PIN of the token \"%1\" is locked; its security officer can unlock it.")      \
  X(kLoginFailed, "Cannot log in to the token \"%1\" (%2).")                                       \
  X(kCannotReadToken, "Cannot read the objects of the token \"%1\" (%2).")                         \
  X(kNothingOnToken, "The token \"%1\" holds no private key or certificate matching \"%2\".")      \
  X(kCertificateWithoutKey,                                                                        \
    "The certificate \"%2\" on the token \"%1\" has no private key beside it; it cannot sign.")    \
  X(kKeyWithoutCertificate,                                                                        \
    "The private key \"%2\" on the token \"%1\" has no certificate beside it.")                    \
  X(kSeveralKeys,                                                                                  \
    "%3 private keys on the token \"%1\" match \"%2\"; name one by its label (object=) or its "    \
    "id (id=).")
// Each X entry pairs a code with its English message, and a throw site gives the values for the
// placeholders as a list: the first fills %1, the second %2. With two signers,
// SignError(kSignerCount, {"2"}) reads "it has 2 signers, not one". The number decides, not the
// place in the sentence: kSeveralTokens prints %3 first, yet its count must come third in the
// list. Renumbering a message therefore means changing its throw sites too. Notes inside the list
// must be block comments, since a line comment would run on through the backslash and swallow the
// entries below it.
SEALMAKER_ERROR_CODES(SignErrorCode, SEALMAKER_SIGN_ERRORS)

// A failure of signing or of reading a signature; see SignErrorCode.
class SignError : public CodedErrorOf<SignErrorCode> {
 public:
  using CodedErrorOf::CodedErrorOf;
};

}  // namespace sealmaker::sign
