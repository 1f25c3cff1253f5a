// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/update_encryption.h"

#include <qpdf/QPDFCryptoProvider.hh>

#include <QByteArray>
#include <algorithm>
#include <memory>

#include "document/document_error.h"

namespace sealmaker::document {
namespace {

constexpr std::size_t kAesBlock = 16;

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::string Rc4(const std::string& key, const std::string& plain) {
  std::shared_ptr<QPDFCryptoImpl> crypto = QPDFCryptoProvider::getImpl();
  std::string out(plain.size(), '\0');
  crypto->RC4_init(Bytes(key), static_cast<int>(key.size()));
  crypto->RC4_process(Bytes(plain), plain.size(), reinterpret_cast<unsigned char*>(out.data()));
  crypto->RC4_finalize();
  return out;
}

// AES in CBC mode with a random initialisation vector written first and the PKCS#5 padding that
// readers strip (a whole block of it when the data fills its blocks).
std::string Aes(const std::string& key, const std::string& plain) {
  std::shared_ptr<QPDFCryptoImpl> crypto = QPDFCryptoProvider::getImpl();
  unsigned char vector[kAesBlock];
  crypto->provideRandomData(vector, kAesBlock);
  std::string out(reinterpret_cast<const char*>(vector), kAesBlock);
  std::string padded = plain;
  const std::size_t padding = kAesBlock - plain.size() % kAesBlock;
  padded.append(padding, static_cast<char>(padding));
  // The crypto provider chains the blocks through `chain`, which starts as the vector.
  unsigned char chain[kAesBlock];
  std::copy(vector, vector + kAesBlock, chain);
  crypto->rijndael_init(true, Bytes(key), key.size(), true, chain);
  unsigned char in[kAesBlock];
  unsigned char block[kAesBlock];
  for (std::size_t at = 0; at < padded.size(); at += kAesBlock) {
    std::copy(padded.begin() + static_cast<std::ptrdiff_t>(at),
              padded.begin() + static_cast<std::ptrdiff_t>(at + kAesBlock), in);
    crypto->rijndael_process(in, block);
    out.append(reinterpret_cast<const char*>(block), kAesBlock);
  }
  crypto->rijndael_finalize();
  return out;
}

bool Writable(QPDF::encryption_method_e method) {
  return method != QPDF::e_unknown;
}

}  // namespace

UpdateEncryption::UpdateEncryption(QPDF& pdf, const QString& name) {
  int permissions = 0;
  QPDF::encryption_method_e files = QPDF::e_none;
  pdf.isEncrypted(r_, permissions, v_, streams_, strings_, files);
  // Crypt filters, which name the methods, came with /V 4; before, everything is RC4, and qpdf
  // reports no method.
  if (v_ < 4) strings_ = streams_ = QPDF::e_rc4;
  key_ = pdf.getEncryptionKey();
  if (!Writable(streams_) || !Writable(strings_) || key_.empty()) {
    throw DocumentError(DocumentErrorCode::kEncryptedUnknownMethod, {name});
  }
}

std::string UpdateEncryption::Encrypt(const std::string& plain, QPDFObjGen owner,
                                      QPDF::encryption_method_e method) const {
  if (method == QPDF::e_none) return plain;  // an identity crypt filter
  const bool aes = method == QPDF::e_aes || method == QPDF::e_aesv3;
  const std::string key = QPDF::compute_data_key(key_, owner.getObj(), owner.getGen(), aes, v_, r_);
  return aes ? Aes(key, plain) : Rc4(key, plain);
}

std::string UpdateEncryption::String(const std::string& plain, QPDFObjGen owner) const {
  const std::string encrypted = Encrypt(plain, owner, strings_);
  return '<' + QByteArray::fromStdString(encrypted).toHex().toUpper().toStdString() + '>';
}

std::string UpdateEncryption::StreamData(const std::string& plain, QPDFObjGen owner) const {
  return Encrypt(plain, owner, streams_);
}

std::string UpdateEncryption::Unparse(const QPDFObjectHandle& object) const {
  return Unparse(object, object.getObjGen());
}

// Written as qpdf writes a value, apart from the strings: references stay references.
std::string UpdateEncryption::Unparse(const QPDFObjectHandle& value, QPDFObjGen owner) const {
  QPDFObjectHandle item = value;
  if (item.isString()) return String(item.getStringValue(), owner);
  if (item.isArray()) {
    std::string text = "[";
    for (QPDFObjectHandle part : item.getArrayAsVector()) {
      text += ' ' + (part.isIndirect() ? part.unparse() : Unparse(part, owner));
    }
    return text + " ]";
  }
  if (item.isDictionary()) {
    std::string text = "<<";
    for (auto [key, part] : item.getDictAsMap()) {
      if (part.isNull()) continue;  // a null entry is an absent one
      text += ' ' + QPDFObjectHandle::newName(key).unparse() + ' ' +
              (part.isIndirect() ? part.unparse() : Unparse(part, owner));
    }
    return text + " >>";
  }
  return item.isIndirect() ? item.unparseResolved() : item.unparse();
}

}  // namespace sealmaker::document
