// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/incremental_update.h"

#include <qpdf/Buffer.hh>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <algorithm>
#include <utility>

#include "document/update_encryption.h"

namespace sealmaker::document {
namespace {

// A string of `bytes` in hexadecimal, as PDF writes it: <...>.
std::string Hex(const QByteArray& bytes) {
  return '<' + bytes.toHex().toUpper().toStdString() + '>';
}

}  // namespace

std::string TenDigits(qpdf_offset_t offset) {
  std::string digits = std::to_string(offset);
  return std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}

void IncrementalUpdate::Changed(const QPDFObjectHandle& object) {
  if (object.isIndirect()) Collect(object);
}

void IncrementalUpdate::Verbatim(const QPDFObjectHandle& object, const std::string& text) {
  verbatim_[object.getObjGen()] = text;
  Collect(object);
}

// Queues `object` to be written, then the new objects it refers to.
void IncrementalUpdate::Collect(QPDFObjectHandle object) {
  if (!queued_.insert(object.getObjGen()).second) return;
  objects_.push_back(object);
  if (verbatim_.count(object.getObjGen()) == 0) {
    CollectInside(object.isStream() ? object.getDict() : object);
  }
}

// The new objects referred to inside `object`, at any depth of its direct parts. Objects of the
// document as it was are not written again unless they changed.
void IncrementalUpdate::CollectInside(const QPDFObjectHandle& object) {
  std::vector<QPDFObjectHandle> pending{object};
  while (!pending.empty()) {
    QPDFObjectHandle item = pending.back();
    pending.pop_back();
    std::vector<QPDFObjectHandle> parts;
    if (item.isArray()) parts = item.getArrayAsVector();
    if (item.isDictionary()) {
      for (auto& [key, value] : item.getDictAsMap())
        parts.push_back(value);
    }
    for (QPDFObjectHandle& part : parts) {
      if (part.isIndirect()) {
        if (part.getObjectID() > base_.originalObjects) Collect(part);
      } else {
        pending.push_back(part);
      }
    }
  }
}

std::string IncrementalUpdate::Body(QPDFObjectHandle object) const {
  if (const auto found = verbatim_.find(object.getObjGen()); found != verbatim_.end()) {
    return found->second;
  }
  if (encryption_ != nullptr) return EncryptedBody(object);
  if (!object.isStream()) return object.unparseResolved();
  // The stream as it is stored: its filters stay, its length is what is written.
  std::shared_ptr<Buffer> raw = object.getRawStreamData();
  QPDFObjectHandle dictionary = object.getDict().shallowCopy();
  dictionary.replaceKey("/Length",
                        QPDFObjectHandle::newInteger(static_cast<long long>(raw->getSize())));
  return dictionary.unparse() + "\nstream\n" +
         std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()) +
         "\nendstream";
}

// As Body, each string and the stream's data encrypted with the object's key. qpdf hands out
// a stream's data decrypted, with its filters still applied.
std::string IncrementalUpdate::EncryptedBody(QPDFObjectHandle object) const {
  if (!object.isStream()) return encryption_->Unparse(object);
  std::shared_ptr<Buffer> raw = object.getRawStreamData();
  const std::string data = encryption_->StreamData(
      std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()),
      object.getObjGen());
  QPDFObjectHandle dictionary = object.getDict().shallowCopy();
  dictionary.replaceKey("/Length",
                        QPDFObjectHandle::newInteger(static_cast<long long>(data.size())));
  return encryption_->Unparse(dictionary, object.getObjGen()) + "\nstream\n" + data + "\nendstream";
}

std::string IncrementalUpdate::TrailerEntries(int size) const {
  QPDFObjectHandle trailer = pdf_.getTrailer();
  std::string entries = "/Size " + std::to_string(size) + " /Prev " +
                        std::to_string(base_.lastSection) + " /Root " +
                        trailer.getKey("/Root").unparse();
  if (trailer.getKey("/Info").isIndirect())
    entries += " /Info " + trailer.getKey("/Info").unparse();
  // An encrypted document's update is encrypted as the document is: readers find how in the
  // newest trailer.
  QPDFObjectHandle encrypt = trailer.getKey("/Encrypt");
  if (encrypt.isDictionary()) entries += " /Encrypt " + encrypt.unparse();
  // The first identifier stays the document's; the second is new with each revision.
  QPDFObjectHandle id = trailer.getKey("/ID");
  const QByteArray stamp =
      QCryptographicHash::hash(QByteArray::number(base_.originalLength) + ' ' +
                                   QByteArray::number(QDateTime::currentMSecsSinceEpoch()),
                               QCryptographicHash::Md5);
  const std::string first =
      id.isArray() && id.getArrayNItems() == 2 && id.getArrayItem(0).isString()
          ? id.getArrayItem(0).unparse()
          : Hex(stamp);
  entries += " /ID [" + first + ' ' + Hex(stamp) + ']';
  return entries;
}

// A cross-reference table of the new entries, one subsection for each run of numbers.
std::string IncrementalUpdate::Table(const std::vector<Entry>& entries, qpdf_offset_t at,
                                     int size) const {
  std::string table = "xref\n0 1\n0000000000 65535 f \n";
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i + 1;
    while (end < entries.size() && entries[end].number == entries[end - 1].number + 1)
      ++end;
    table += std::to_string(entries[i].number) + ' ' + std::to_string(end - i) + '\n';
    for (; i < end; ++i) {
      const std::string generation = std::to_string(entries[i].generation);
      table += TenDigits(entries[i].offset) + ' ' +
               std::string(generation.size() < 5 ? 5 - generation.size() : 0, '0') + generation +
               " n \n";
    }
  }
  return table + "trailer\n<< " + TrailerEntries(size) + " >>\nstartxref\n" + std::to_string(at) +
         "\n%%EOF\n";
}

// A cross-reference stream of the new entries, itself among them. A generation takes one byte,
// or two when one needs them (generations go up to 65,535).
std::string IncrementalUpdate::Stream(const std::vector<Entry>& entries, qpdf_offset_t at,
                                      int size) const {
  const int self = size - 1;
  std::vector<Entry> all = entries;
  all.push_back({self, 0, at});
  int generationBytes = 1;
  for (const Entry& entry : all) {
    if (entry.generation > 0xFF) generationBytes = 2;
  }
  std::string index;
  std::string rows;
  for (std::size_t i = 0; i < all.size();) {
    std::size_t end = i + 1;
    while (end < all.size() && all[end].number == all[end - 1].number + 1)
      ++end;
    index += std::to_string(all[i].number) + ' ' + std::to_string(end - i) + ' ';
    for (; i < end; ++i) {
      rows += '\1';
      for (int shift = 56; shift >= 0; shift -= 8) {
        rows += static_cast<char>((static_cast<unsigned long long>(all[i].offset) >> shift) & 0xFF);
      }
      for (int shift = 8 * (generationBytes - 1); shift >= 0; shift -= 8) {
        rows += static_cast<char>((all[i].generation >> shift) & 0xFF);
      }
    }
  }
  return std::to_string(self) + " 0 obj\n<< /Type /XRef /W [1 8 " +
         std::to_string(generationBytes) + "] /Index [" + index + "] " + TrailerEntries(size) +
         " /Length " + std::to_string(rows.size()) + " >>\nstream\n" + rows +
         "\nendstream\nendobj\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
}

std::string IncrementalUpdate::Write() {
  std::string update = base_.endsWithLineEnd ? "" : "\n";
  // Offsets count from the header, like the document's own.
  const qpdf_offset_t start = base_.originalLength - base_.headerOffset;
  std::vector<Entry> entries;
  verbatimOffsets_.clear();
  for (QPDFObjectHandle& object : objects_) {
    const qpdf_offset_t offset = start + static_cast<qpdf_offset_t>(update.size());
    entries.push_back({object.getObjectID(), object.getGeneration(), offset});
    update += std::to_string(object.getObjectID()) + ' ' + std::to_string(object.getGeneration()) +
              " obj\n";
    if (verbatim_.count(object.getObjGen()) != 0) {
      verbatimOffsets_[object.getObjGen()] = update.size();
    }
    update += Body(object) + "\nendobj\n";
  }
  std::sort(entries.begin(), entries.end());
  const qpdf_offset_t at = start + static_cast<qpdf_offset_t>(update.size());
  // The highest number the file holds: the document's own, or a new object's. Objects qpdf made
  // but nobody refers to are not written and count for nothing.
  QPDFObjectHandle size = pdf_.getTrailer().getKey("/Size");
  const int highest = std::max(size.isInteger() ? size.getIntValueAsInt() - 1 : 0,
                               entries.empty() ? 0 : entries.back().number);
  if (base_.lastIsTable) return update + Table(entries, at, highest + 1);
  return update + Stream(entries, at, highest + 2);
}

std::size_t IncrementalUpdate::Offset(const QPDFObjectHandle& object) const {
  return verbatimOffsets_.at(object.getObjGen());
}

}  // namespace sealmaker::document
