// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Inside the document library only: this speaks qpdf's types.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QString>
#include <string>

namespace sealmaker::document {

// The encryption of an encrypted document, as the objects of an update appended to it must be
// written: each string and each stream's data encrypted with the key of the object that holds it
// (RC4 or AES, as the document's own). Cross-reference streams, the trailer and a signature's
// /Contents are never encrypted; the caller leaves them out.
class UpdateEncryption {
 public:
  // The encryption of `pdf`, which is encrypted and open (its key known). Throws DocumentError
  // (kEncryptedUnknownMethod, naming `name`) for a method it cannot write.
  UpdateEncryption(QPDF& pdf, const QString& name);

  // The value of the indirect object `object` as PDF text, its strings encrypted.
  std::string Unparse(const QPDFObjectHandle& object) const;
  // The same for `value`, a direct part of the object `owner`.
  std::string Unparse(const QPDFObjectHandle& value, QPDFObjGen owner) const;
  // A string of the object `owner`, encrypted, as PDF text (hexadecimal).
  std::string String(const std::string& plain, QPDFObjGen owner) const;
  // A stream's data, encrypted with its object's key.
  std::string StreamData(const std::string& plain, QPDFObjGen owner) const;

 private:
  std::string Encrypt(const std::string& plain, QPDFObjGen owner,
                      QPDF::encryption_method_e method) const;

  std::string key_;  // the file's key
  int v_ = 0;        // /V and /R of the encryption dictionary
  int r_ = 0;
  QPDF::encryption_method_e strings_ = QPDF::e_none;
  QPDF::encryption_method_e streams_ = QPDF::e_none;
};

}  // namespace sealmaker::document
