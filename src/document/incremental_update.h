// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An update appended to a PDF document: the objects that changed or are new, a cross-reference
// section of the same kind as the document's last one, and a trailer that points back to it.
// Everything before stays byte for byte, so that signatures over the earlier revisions stay
// valid. Inside the document library only: this speaks qpdf's types.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace sealmaker::document {

// Where the update goes: after `originalLength` bytes whose last cross-reference section starts
// at `lastSection` (a table or a stream), whose objects are numbered up to `originalObjects`.
// Offsets count from the document's header, `headerOffset` bytes into the file; the offsets of
// the update are written so too.
struct UpdateBase {
  qpdf_offset_t originalLength = 0;
  qpdf_offset_t headerOffset = 0;
  bool endsWithLineEnd = true;
  qpdf_offset_t lastSection = -1;
  bool lastIsTable = true;
  int originalObjects = 0;
};

// `offset` with zeros in front to ten digits, as cross-reference tables and byte ranges that are
// filled in later write their numbers; a longer number is written whole.
std::string TenDigits(qpdf_offset_t offset);

class UpdateEncryption;

class IncrementalUpdate {
 public:
  IncrementalUpdate(QPDF& pdf, const UpdateBase& base) : pdf_(pdf), base_(base) {}

  // The objects are written encrypted as `encryption` says (which must outlive the update), the
  // text of verbatim objects apart: its caller encrypts what it must.
  void EncryptAs(const UpdateEncryption& encryption) { encryption_ = &encryption; }

  // An object of the document that changed; new objects it refers to are written with it.
  void Changed(const QPDFObjectHandle& object);
  // The indirect `object` (made by the caller, any value) written as `text` (between "obj" and
  // "endobj"): the signature dictionary, whose placeholders the caller fills in afterwards.
  void Verbatim(const QPDFObjectHandle& object, const std::string& text);

  // The update's bytes, to be appended to the document.
  std::string Write();
  // Where the text of a verbatim object starts within the update written.
  std::size_t Offset(const QPDFObjectHandle& object) const;

 private:
  void Collect(QPDFObjectHandle object);
  void CollectInside(const QPDFObjectHandle& object);
  std::string Body(QPDFObjectHandle object) const;
  std::string EncryptedBody(QPDFObjectHandle object) const;
  // An object written: its number, its generation and where it starts (from the header).
  struct Entry {
    int number;
    int generation;
    qpdf_offset_t offset;
    bool operator<(const Entry& other) const { return number < other.number; }
  };
  std::string Table(const std::vector<Entry>& entries, qpdf_offset_t at, int size) const;
  std::string Stream(const std::vector<Entry>& entries, qpdf_offset_t at, int size) const;
  std::string TrailerEntries(int size) const;

  QPDF& pdf_;
  UpdateBase base_;
  const UpdateEncryption* encryption_ = nullptr;
  std::vector<QPDFObjectHandle> objects_;  // in the order written
  std::set<QPDFObjGen> queued_;
  std::map<QPDFObjGen, std::string> verbatim_;
  std::map<QPDFObjGen, std::size_t> verbatimOffsets_;
};

}  // namespace sealmaker::document
