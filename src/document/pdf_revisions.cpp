// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/pdf_revisions.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/FileInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "document/document_limits.h"
#include "document/pdf_checks.h"

namespace sealmaker::document {
namespace {

// No token of a cross-reference section is longer; a longer one is not such a section.
constexpr std::size_t kLongestToken = 256;
// "startxref" is looked for backwards from the end in pieces of this many bytes.
constexpr qpdf_offset_t kTailPiece = 1 << 16;
// The widest field of a cross-reference stream row that means something: 8 bytes of offset.
constexpr long long kWidestField = 8;

// A damage found while reading the chain: stops the walk, keeps what was read.
struct Damage {
  RevisionDamage what;
  std::int64_t at;
};

// A revision as its section describes it, before it is placed among the others.
struct Section {
  PdfRevision revision;
  QPDFObjectHandle trailer;  // a table's trailer or a stream's dictionary
};

class ChainReader {
 public:
  explicit ChainReader(std::shared_ptr<InputSource> input) : input_(std::move(input)) {
    scratch_.emptyPDF();
    scratch_.setSuppressWarnings(true);
    input_->seek(0, SEEK_END);
    size_ = input_->tell();
  }

  PdfRevisions Read() {
    PdfRevisions result;
    try {
      Walk(result);
    } catch (const Damage& damage) {
      result.damage = damage.what;
      result.damageAt = damage.at;
    }
    // Found last to first; numbered and placed in file order.
    std::reverse(result.revisions.begin(), result.revisions.end());
    std::int64_t start = 0;
    for (std::size_t i = 0; i < result.revisions.size(); ++i) {
      PdfRevision& revision = result.revisions[i];
      revision.number = static_cast<int>(i + 1);
      revision.start = start;
      start = revision.end;
    }
    if (!result.revisions.empty()) result.trailingBytes = size_ - result.revisions.back().end;
    return result;
  }

 private:
  void Walk(PdfRevisions& result) {
    std::int64_t offset = LastStartxref();
    std::set<std::int64_t> seen;
    bool linearizedJoined = false;
    std::int64_t before = size_;  // each section must start before the one naming it
    for (;;) {
      if (offset < 0 || offset >= size_) throw Damage{RevisionDamage::kOutsideFile, offset};
      if (seen.count(offset) != 0) throw Damage{RevisionDamage::kLoop, offset};
      if (offset >= before) {
        // A linearized file's first section, near its start, names the main one after it: the
        // two are one revision, its only forward step.
        if (linearizedJoined || result.revisions.empty() || !Linearized()) {
          throw Damage{RevisionDamage::kForward, offset};
        }
        linearizedJoined = true;
        seen.insert(offset);
        Section main = ReadSection(offset, true);
        PdfRevision& first = result.revisions.back();
        first.kind = main.revision.kind;
        first.end = std::max(first.end, main.revision.end);
        first.inUse.insert(first.inUse.end(), main.revision.inUse.begin(),
                           main.revision.inUse.end());
        first.freed.insert(first.freed.end(), main.revision.freed.begin(),
                           main.revision.freed.end());
        if (result.revisions.size() > 1 &&
            first.end > result.revisions[result.revisions.size() - 2].section) {
          throw Damage{RevisionDamage::kOverlapping, offset};
        }
        if (!Prev(main.trailer, offset)) return;
        continue;
      }
      seen.insert(offset);
      if (result.revisions.size() >= static_cast<std::size_t>(kMaxRevisions)) {
        throw Damage{RevisionDamage::kTooManyRevisions, offset};
      }
      Section section = ReadSection(offset, true);
      if (!result.revisions.empty() && section.revision.end > result.revisions.back().section) {
        throw Damage{RevisionDamage::kOverlapping, offset};
      }
      result.revisions.push_back(std::move(section.revision));
      before = offset;
      if (!Prev(section.trailer, offset)) return;
    }
  }

  // The offset /Prev of `trailer` names, into `next`; false when there is none.
  static bool Prev(QPDFObjectHandle trailer, std::int64_t& next) {
    QPDFObjectHandle prev = trailer.getKey("/Prev");
    if (!prev.isInteger()) return false;
    next = prev.getIntValue();
    return true;
  }

  // Whether the file's first object is a linearization dictionary.
  bool Linearized() {
    input_->seek(0, SEEK_SET);
    // The header line, then "N G obj".
    input_->findAndSkipNextEOL();
    for (;;) {
      const QPDFTokenizer::Token token = Token();
      if (token.getType() == QPDFTokenizer::tt_integer) break;
      if (token.getType() == QPDFTokenizer::tt_eof || input_->tell() > 1024) return false;
    }
    if (Token().getType() != QPDFTokenizer::tt_integer || !Token().isWord("obj")) return false;
    QPDFObjectHandle dictionary = Parse();
    return dictionary.isDictionary() && dictionary.hasKey("/Linearized");
  }

  // The number after the last "startxref" of the file.
  std::int64_t LastStartxref() {
    const std::string keyword = "startxref";
    for (qpdf_offset_t end = size_; end > 0;) {
      const qpdf_offset_t from = std::max<qpdf_offset_t>(0, end - kTailPiece);
      // Pieces overlap by the keyword's length, so that none is cut unseen.
      const qpdf_offset_t to = std::min<qpdf_offset_t>(size_, end + 16);
      std::string piece(static_cast<std::size_t>(to - from), '\0');
      input_->seek(from, SEEK_SET);
      piece.resize(input_->read(piece.data(), piece.size()));
      const std::size_t at = piece.rfind(keyword);
      if (at != std::string::npos) {
        input_->seek(from + static_cast<qpdf_offset_t>(at + keyword.size()), SEEK_SET);
        const QPDFTokenizer::Token number = Token();
        if (number.getType() != QPDFTokenizer::tt_integer) break;
        return Integer(number);
      }
      end = from;
    }
    throw Damage{RevisionDamage::kNoStartxref, -1};
  }

  static std::int64_t Integer(const QPDFTokenizer::Token& token) {
    try {
      return std::stoll(token.getValue());
    } catch (const std::out_of_range&) {
      return -1;
    }
  }

  QPDFTokenizer::Token Token() { return tokenizer_.readToken(input_, "", true, kLongestToken); }

  QPDFObjectHandle Parse() {
    bool empty = false;
    try {
      return QPDFObjectHandle::parse(input_, "", tokenizer_, empty, nullptr, &scratch_);
    } catch (const std::exception&) {
      return {};
    }
  }

  // The section at `offset`, its end found from what follows it; with `hybrid`, a table's
  // /XRefStm is read into it.
  Section ReadSection(std::int64_t offset, bool hybrid) {
    input_->seek(offset, SEEK_SET);
    const QPDFTokenizer::Token first = Token();
    Section section;
    section.revision.section = input_->getLastOffset();
    if (first.isWord("xref")) {
      section.trailer = Table(section.revision);
    } else if (first.getType() == QPDFTokenizer::tt_integer &&
               Token().getType() == QPDFTokenizer::tt_integer && Token().isWord("obj")) {
      section.revision.kind = CrossReferenceKind::kStream;
      section.trailer = Stream(section.revision, offset);
    }
    if (!section.trailer.isDictionary()) throw Damage{RevisionDamage::kUnreadable, offset};
    section.revision.end = End();
    QPDFObjectHandle stream = section.trailer.getKey("/XRefStm");
    if (hybrid && section.revision.kind == CrossReferenceKind::kTable && stream.isInteger()) {
      const std::int64_t at = stream.getIntValue();
      if (at < 0 || at >= size_) throw Damage{RevisionDamage::kOutsideFile, at};
      if (at >= section.revision.section) throw Damage{RevisionDamage::kForward, at};
      PdfRevision& revision = section.revision;
      const Section extra = ReadSection(at, false);
      if (extra.revision.kind != CrossReferenceKind::kStream) {
        throw Damage{RevisionDamage::kUnreadable, at};
      }
      revision.kind = CrossReferenceKind::kHybrid;
      revision.streamSection = extra.revision.section;
      revision.inUse.insert(revision.inUse.end(), extra.revision.inUse.begin(),
                            extra.revision.inUse.end());
      revision.freed.insert(revision.freed.end(), extra.revision.freed.begin(),
                            extra.revision.freed.end());
    }
    return section;
  }

  // Where the revision whose section was just read ends: after "startxref N" and the "%%EOF"
  // line that follows, as far as they are there.
  std::int64_t End() {
    std::int64_t end = input_->tell();
    if (!Token().isWord("startxref")) return end;
    if (Token().getType() != QPDFTokenizer::tt_integer) return end;
    end = SkipLineEnd(input_->tell());
    const std::string marker = "%%EOF";
    // The tokenizer skips comments, so "%%EOF" is read as bytes after any blank space.
    std::int64_t at = end;
    char ch = 0;
    input_->seek(at, SEEK_SET);
    while (input_->read(&ch, 1) == 1 && (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n')) {
      ++at;
    }
    std::string found(marker.size(), '\0');
    input_->seek(at, SEEK_SET);
    found.resize(input_->read(found.data(), found.size()));
    if (found != marker) return end;
    return SkipLineEnd(at + static_cast<std::int64_t>(marker.size()));
  }

  // `at` moved past up to two CR or LF bytes: a line's end as writers put it.
  std::int64_t SkipLineEnd(std::int64_t at) {
    input_->seek(at, SEEK_SET);
    char ends[2];
    const std::size_t got = input_->read(ends, sizeof ends);
    for (std::size_t i = 0; i < got && (ends[i] == '\r' || ends[i] == '\n'); ++i)
      ++at;
    return at;
  }

  void Count(std::size_t entries, std::int64_t offset) {
    if (entries > kDocumentLimits.objects - entries_) {
      throw Damage{RevisionDamage::kTooManyEntries, offset};
    }
    entries_ += entries;
  }

  QPDFObjectHandle Table(PdfRevision& revision) {
    for (;;) {
      const QPDFTokenizer::Token token = Token();
      if (token.isWord("trailer")) return Parse();
      if (token.getType() != QPDFTokenizer::tt_integer) return {};
      const QPDFTokenizer::Token count = Token();
      if (count.getType() != QPDFTokenizer::tt_integer) return {};
      const std::int64_t firstObject = Integer(token);
      const std::int64_t entries = Integer(count);
      if (firstObject < 0 || entries < 0 || firstObject > INT64_MAX - entries) return {};
      Count(static_cast<std::size_t>(entries), revision.section);
      for (std::int64_t i = 0; i < entries; ++i) {
        // offset, generation, and n or f
        if (Token().getType() != QPDFTokenizer::tt_integer ||
            Token().getType() != QPDFTokenizer::tt_integer) {
          return {};
        }
        const QPDFTokenizer::Token kind = Token();
        if (kind.isWord("n")) {
          revision.inUse.push_back(firstObject + i);
        } else if (kind.isWord("f")) {
          revision.freed.push_back(firstObject + i);
        } else {
          return {};
        }
      }
    }
  }

  // A cross-reference stream's dictionary, its rows read into `revision`; null when it is none.
  QPDFObjectHandle Stream(PdfRevision& revision, std::int64_t offset) {
    QPDFObjectHandle dictionary = Parse();
    if (!dictionary.isDictionary() || !dictionary.getKey("/Type").isNameAndEquals("/XRef")) {
      return {};
    }
    // Rows: /W gives the width of each of the three fields, /Index the runs of objects.
    QPDFObjectHandle w = dictionary.getKey("/W");
    if (!w.isArray() || w.getArrayNItems() != 3) return {};
    long long widths[3];
    std::size_t rowBytes = 0;
    for (int i = 0; i < 3; ++i) {
      QPDFObjectHandle width = w.getArrayItem(i);
      if (!width.isInteger() || width.getIntValue() < 0 || width.getIntValue() > kWidestField) {
        return {};
      }
      widths[i] = width.getIntValue();
      rowBytes += static_cast<std::size_t>(widths[i]);
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    QPDFObjectHandle index = dictionary.getKey("/Index");
    QPDFObjectHandle size = dictionary.getKey("/Size");
    if (index.isArray()) {
      if (index.getArrayNItems() % 2 != 0) return {};
      for (int i = 0; i + 1 < index.getArrayNItems(); i += 2) {
        if (!index.getArrayItem(i).isInteger() || !index.getArrayItem(i + 1).isInteger()) return {};
        runs.emplace_back(index.getArrayItem(i).getIntValue(),
                          index.getArrayItem(i + 1).getIntValue());
      }
    } else if (size.isInteger()) {
      runs.emplace_back(0, size.getIntValue());
    } else {
      return {};
    }
    std::size_t rows = 0;
    for (const auto& [first, count] : runs) {
      if (first < 0 || count < 0 || first > INT64_MAX - count) return {};
      Count(static_cast<std::size_t>(count), offset);
      rows += static_cast<std::size_t>(count);
    }
    const std::string data = Data(dictionary, rows * rowBytes);
    if (data.size() < rows * rowBytes) return {};
    std::size_t at = 0;
    const auto field = [&](long long width) {
      std::int64_t value = 0;
      for (long long i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(data[at++]);
      return value;
    };
    for (const auto& [first, count] : runs) {
      for (std::int64_t i = 0; i < count; ++i) {
        // A missing type field means type 1, an object stored in the file.
        const std::int64_t type = widths[0] == 0 ? 1 : field(widths[0]);
        field(widths[1]);
        field(widths[2]);
        (type == 0 ? revision.freed : revision.inUse).push_back(first + i);
      }
    }
    return dictionary;
  }

  // The decoded data of the stream whose dictionary was just read, no more than `needed` bytes
  // and a little (a row of padding, a trailing newline) beyond; empty when it cannot be read.
  std::string Data(QPDFObjectHandle dictionary, std::size_t needed) {
    if (!Token().isWord("stream")) return {};
    char ch = 0;
    if (input_->read(&ch, 1) == 1 && ch == '\r' && (input_->read(&ch, 1) != 1 || ch != '\n')) {
      input_->unreadCh(ch);
    }
    QPDFObjectHandle length = dictionary.getKey("/Length");
    const qpdf_offset_t from = input_->tell();
    if (!length.isInteger() || length.getIntValue() < 0 || length.getIntValue() > size_ - from) {
      return {};
    }
    std::string raw(static_cast<std::size_t>(length.getIntValue()), '\0');
    raw.resize(input_->read(raw.data(), raw.size()));
    // Past the data: "endstream" and "endobj", where the revision's end is looked for.
    for (int i = 0; i < 2; ++i) {
      const qpdf_offset_t before = input_->tell();
      const QPDFTokenizer::Token token = Token();
      if (!token.isWord("endstream") && !token.isWord("endobj")) {
        input_->seek(before, SEEK_SET);
        break;
      }
    }
    const qpdf_offset_t after = input_->tell();
    QPDFObjectHandle copy = dictionary.shallowCopy();
    copy.removeKey("/Length");
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&scratch_, raw);
    stream.replaceDict(copy);
    const std::size_t most = std::min(kDocumentLimits.objectStreamBytes, needed + 1024);
    DecodedStream decoded;
    try {
      decoded = DecodeWithin(stream, most);
    } catch (const std::exception&) {
      decoded.outcome = Decoding::kUndecodable;
    }
    input_->seek(after, SEEK_SET);
    return decoded.outcome == Decoding::kDecoded ? std::move(decoded.bytes) : std::string();
  }

  std::shared_ptr<InputSource> input_;
  std::int64_t size_ = 0;
  QPDFTokenizer tokenizer_;
  QPDF scratch_;  // holds what parsed dictionaries refer to, and decodes streams; never resolved
  std::size_t entries_ = 0;
};

}  // namespace

PdfRevisions ReadRevisions(const QByteArray& pdf) {
  // The buffer only borrows the bytes, which outlive the reader.
  Buffer buffer(reinterpret_cast<unsigned char*>(const_cast<char*>(pdf.constData())),
                static_cast<std::size_t>(pdf.size()));
  return ChainReader(std::make_shared<BufferInputSource>("document", &buffer)).Read();
}

PdfRevisions ReadRevisions(const QString& path) {
  std::shared_ptr<InputSource> input;
  try {
    input = std::make_shared<FileInputSource>(QFile::encodeName(path).constData());
  } catch (const std::exception&) {
    PdfRevisions unreadable;
    unreadable.damage = RevisionDamage::kNoStartxref;
    return unreadable;
  }
  return ChainReader(std::move(input)).Read();
}

}  // namespace sealmaker::document
