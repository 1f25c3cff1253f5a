// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/pdf_checks.h"

#include <zlib.h>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <QRegularExpression>
#include <QString>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "document/document_error.h"

namespace sealmaker::document {
namespace {

// No token of a cross-reference section is longer; a longer one is not such a section.
constexpr std::size_t kLongestToken = 256;

// A count with its thousands apart: "1,000,000".
QString Count(std::size_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t at = digits.size(); at > 3; at -= 3)
    digits.insert(at - 3, 1, ',');
  return QString::fromStdString(digits);
}

QString Name(const std::string& name) {
  return QString::fromStdString(name);
}

// Collects decoded bytes up to a limit; beyond it, stops the decoding by throwing and remembers
// why, since qpdf reports a failing pipeline only as a failed decoding.
class BoundedCollector : public Pipeline {
 public:
  explicit BoundedCollector(std::size_t maxBytes)
      : Pipeline("bounded collector", nullptr), maxBytes_(maxBytes) {}
  void write(unsigned char const* data, size_t length) override {
    if (length > maxBytes_ - bytes_.size()) {
      exceeded_ = true;
      throw std::length_error("decoded data beyond its limit");
    }
    bytes_.append(reinterpret_cast<const char*>(data), length);
  }
  void finish() override {}
  bool Exceeded() const { return exceeded_; }
  std::string& Bytes() { return bytes_; }

 private:
  std::size_t maxBytes_;
  std::string bytes_;
  bool exceeded_ = false;
};

// An input with a few of its bytes replaced.
class MendedInputSource : public InputSource {
 public:
  MendedInputSource(std::shared_ptr<InputSource> input, qpdf_offset_t at, std::string bytes)
      : input_(std::move(input)), at_(at), bytes_(std::move(bytes)) {}
  qpdf_offset_t findAndSkipNextEOL() override { return input_->findAndSkipNextEOL(); }
  std::string const& getName() const override { return input_->getName(); }
  qpdf_offset_t tell() override { return input_->tell(); }
  void seek(qpdf_offset_t offset, int whence) override { input_->seek(offset, whence); }
  void rewind() override { input_->rewind(); }
  void unreadCh(char ch) override { input_->unreadCh(ch); }
  size_t read(char* into, size_t length) override {
    const qpdf_offset_t from = input_->tell();
    const size_t got = input_->read(into, length);
    setLastOffset(input_->getLastOffset());
    const qpdf_offset_t to = from + static_cast<qpdf_offset_t>(got);
    const qpdf_offset_t end = at_ + static_cast<qpdf_offset_t>(bytes_.size());
    for (qpdf_offset_t i = std::max(from, at_); i < std::min(to, end); ++i) {
      into[i - from] = bytes_[static_cast<std::size_t>(i - at_)];
    }
    return got;
  }

 private:
  std::shared_ptr<InputSource> input_;
  qpdf_offset_t at_;
  std::string bytes_;
};

// --- cross-reference sections -------------------------------------------------------------------

class CrossReferenceScan {
 public:
  CrossReferenceScan(std::shared_ptr<InputSource> input, std::string name,
                     const DocumentLimits& limits)
      : input_(std::move(input)), name_(std::move(name)), limits_(limits) {
    scratch_.emptyPDF();
    scratch_.setSuppressWarnings(true);
  }

  // Where the digits of the last section's offset stand, and the offset of the table they should
  // name; both -1 when they name it.
  qpdf_offset_t offsetDigits = -1;
  std::size_t offsetWidth = 0;
  qpdf_offset_t tableStart = -1;
  // Where the last section starts (mended), and whether it is a table.
  qpdf_offset_t lastSection = -1;
  bool lastIsTable = false;

  void Run() {
    const qpdf_offset_t start = LastSectionOffset();
    if (start < 0) return;
    input_->seek(start, SEEK_SET);
    lastSection = start;
    if (Next().isWord("xref")) {
      lastIsTable = true;
      if (input_->getLastOffset() != start) tableStart = lastSection = input_->getLastOffset();
    }
    std::vector<qpdf_offset_t> pending{start};
    std::set<qpdf_offset_t> seen;
    while (!pending.empty()) {
      const qpdf_offset_t offset = pending.back();
      pending.pop_back();
      if (offset < 0 || !seen.insert(offset).second) continue;
      QPDFObjectHandle trailer = Section(offset);
      if (!trailer.isDictionary()) continue;
      for (const char* key : {"/Prev", "/XRefStm"}) {
        QPDFObjectHandle next = trailer.getKey(key);
        if (next.isInteger()) pending.push_back(next.getIntValue());
      }
    }
  }

 private:
  // The offset that "startxref" at the end of the file gives; -1 when there is none.
  qpdf_offset_t LastSectionOffset() {
    input_->seek(0, SEEK_END);
    const qpdf_offset_t end = input_->tell();
    const qpdf_offset_t from = end > 1024 ? end - 1024 : 0;
    input_->seek(from, SEEK_SET);
    std::string tail(static_cast<std::size_t>(end - from), '\0');
    tail.resize(input_->read(tail.data(), tail.size()));
    const std::size_t keyword = tail.rfind("startxref");
    if (keyword == std::string::npos) return -1;
    input_->seek(from + static_cast<qpdf_offset_t>(keyword + 9), SEEK_SET);
    const QPDFTokenizer::Token offset = Next();
    if (offset.getType() != QPDFTokenizer::tt_integer) return -1;
    offsetDigits = input_->getLastOffset();
    offsetWidth = offset.getValue().size();
    return std::stoll(offset.getValue());
  }

  QPDFTokenizer::Token Next() { return tokenizer_.readToken(input_, name_, true, kLongestToken); }

  // The trailer of the section at `offset`: a table's trailer dictionary or a stream's own.
  QPDFObjectHandle Section(qpdf_offset_t offset) {
    input_->seek(offset, SEEK_SET);
    const QPDFTokenizer::Token first = Next();
    if (first.isWord("xref")) return Table();
    if (first.getType() != QPDFTokenizer::tt_integer) return {};
    if (Next().getType() != QPDFTokenizer::tt_integer || !Next().isWord("obj")) return {};
    return Stream(offset);
  }

  void AddEntries(long long count) {
    if (count < 0) return;
    entries_ += static_cast<std::size_t>(count);
    if (entries_ > limits_.objects) {
      throw DocumentError(DocumentErrorCode::kTooManyObjects,
                          {Name(name_), Count(limits_.objects)});
    }
  }

  QPDFObjectHandle Table() {
    for (;;) {
      const QPDFTokenizer::Token token = Next();
      if (token.isWord("trailer")) return ParseObject();
      if (token.getType() != QPDFTokenizer::tt_integer) return {};
      const QPDFTokenizer::Token count = Next();
      if (count.getType() != QPDFTokenizer::tt_integer) return {};
      const long long entries = std::stoll(count.getValue());
      AddEntries(entries);
      for (long long i = 0; i < entries; ++i) {
        // offset, generation, and n or f
        if (Next().getType() != QPDFTokenizer::tt_integer ||
            Next().getType() != QPDFTokenizer::tt_integer ||
            Next().getType() != QPDFTokenizer::tt_word) {
          return {};
        }
      }
    }
  }

  QPDFObjectHandle ParseObject() {
    bool empty = false;
    try {
      return QPDFObjectHandle::parse(input_, name_, tokenizer_, empty, nullptr, &scratch_);
    } catch (const std::exception&) {
      return {};  // qpdf reads it again and says what is wrong
    }
  }

  QPDFObjectHandle Stream(qpdf_offset_t offset) {
    QPDFObjectHandle dictionary = ParseObject();
    if (!dictionary.isDictionary() || !dictionary.getKey("/Type").isNameAndEquals("/XRef")) {
      return {};
    }
    const std::size_t before = entries_;
    QPDFObjectHandle index = dictionary.getKey("/Index");
    QPDFObjectHandle size = dictionary.getKey("/Size");
    if (index.isArray()) {
      for (int i = 1; i < index.getArrayNItems(); i += 2) {
        QPDFObjectHandle count = index.getArrayItem(i);
        if (!count.isInteger()) IndirectSize(offset);
        AddEntries(count.getIntValue());
      }
    } else if (size.isInteger()) {
      AddEntries(size.getIntValue());
    } else {
      IndirectSize(offset);
    }
    CheckStreamData(dictionary, entries_ - before, offset);
    return dictionary;
  }

  [[noreturn]] void IndirectSize(qpdf_offset_t offset) {
    throw DocumentError(DocumentErrorCode::kCrossReferenceStreamUncounted,
                        {Name(name_), Count(static_cast<std::size_t>(offset))});
  }

  // A Flate-compressed cross-reference stream may decode to no more than its entries need: qpdf
  // decodes it whole before it checks the size.
  void CheckStreamData(QPDFObjectHandle dictionary, std::size_t entries, qpdf_offset_t offset) {
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1) filter = filter.getArrayItem(0);
    if (!filter.isNameAndEquals("/FlateDecode")) return;
    std::size_t rowBytes = 1;  // the predictor's tag byte
    QPDFObjectHandle widths = dictionary.getKey("/W");
    if (!widths.isArray()) return;
    for (QPDFObjectHandle& width : widths.getArrayAsVector()) {
      if (!width.isInteger() || width.getIntValue() < 0 || width.getIntValue() > 16) return;
      rowBytes += static_cast<std::size_t>(width.getIntValue());
    }
    if (!Next().isWord("stream")) return;
    char end = 0;
    if (input_->read(&end, 1) == 1 && end == '\r' && (input_->read(&end, 1) != 1 || end != '\n')) {
      input_->unreadCh(end);
    }
    const std::size_t most = std::min(limits_.objectStreamBytes, entries * rowBytes + 1024);
    if (InflatedBeyond(most)) {
      throw DocumentError(DocumentErrorCode::kCrossReferenceStreamTooLarge,
                          {Name(name_), Count(static_cast<std::size_t>(offset))});
    }
  }

  // Whether the zlib data at the input's position inflates to more than `most` bytes.
  bool InflatedBeyond(std::size_t most) {
    z_stream zip{};
    if (inflateInit(&zip) != Z_OK) return false;
    unsigned char in[16384];
    unsigned char out[65536];
    std::size_t produced = 0;
    int status = Z_OK;
    while (status == Z_OK && produced <= most) {
      if (zip.avail_in == 0) {
        zip.avail_in = static_cast<uInt>(input_->read(reinterpret_cast<char*>(in), sizeof in));
        zip.next_in = in;
        if (zip.avail_in == 0) break;
      }
      zip.next_out = out;
      zip.avail_out = sizeof out;
      status = inflate(&zip, Z_NO_FLUSH);
      produced += sizeof out - zip.avail_out;
    }
    inflateEnd(&zip);
    return produced > most;
  }

  std::shared_ptr<InputSource> input_;
  std::string name_;
  const DocumentLimits& limits_;
  QPDFTokenizer tokenizer_;
  QPDF scratch_;  // holds the references that parsed dictionaries make; never resolved
  std::size_t entries_ = 0;
};

// --- signatures ---------------------------------------------------------------------------------

// Walks objects once each, by their object numbers; direct objects cannot loop.
class OnceEach {
 public:
  bool First(const QPDFObjectHandle& object) {
    return !object.isIndirect() || seen_.insert(object.getObjGen()).second;
  }

 private:
  std::set<QPDFObjGen> seen_;
};

bool IsSignature(const std::string& type, QPDFObjectHandle value) {
  return type == "/Sig" && value.isDictionary();
}

// A signature field holding a signature in the field tree under /AcroForm /Fields; the field
// type is inherited down the tree.
bool FieldTreeHoldsSignature(QPDFObjectHandle fields) {
  std::vector<std::pair<QPDFObjectHandle, std::string>> pending;
  for (QPDFObjectHandle& field : fields.getArrayAsVector())
    pending.emplace_back(field, "");
  OnceEach walk;
  while (!pending.empty()) {
    auto [field, type] = pending.back();
    pending.pop_back();
    if (!field.isDictionary() || !walk.First(field)) continue;
    QPDFObjectHandle ownType = field.getKey("/FT");
    if (ownType.isName()) type = ownType.getName();
    if (IsSignature(type, field.getKey("/V"))) return true;
    QPDFObjectHandle kids = field.getKey("/Kids");
    if (!kids.isArray()) continue;
    for (QPDFObjectHandle& kid : kids.getArrayAsVector())
      pending.emplace_back(kid, type);
  }
  return false;
}

// A widget on a page whose field (itself or up its /Parent chain) is a signature field holding
// a signature, whether or not /AcroForm lists it: readers find signatures there too.
bool WidgetHoldsSignature(const QPDFObjectHandle& annotation) {
  std::string type;
  QPDFObjectHandle value;
  OnceEach walk;
  for (QPDFObjectHandle node = annotation; node.isDictionary() && walk.First(node);
       node = node.getKey("/Parent")) {
    if (type.empty() && node.getKey("/FT").isName()) type = node.getKey("/FT").getName();
    if (!value.isDictionary() && node.getKey("/V").isDictionary()) value = node.getKey("/V");
  }
  return IsSignature(type, value);
}

}  // namespace

CrossReferences CheckCrossReferences(const std::shared_ptr<InputSource>& input,
                                     const std::string& name, const DocumentLimits& limits) {
  CrossReferenceScan scan(input, name, limits);
  scan.Run();
  input->seek(0, SEEK_SET);
  CrossReferences found{input, scan.lastSection, scan.lastIsTable};
  if (scan.tableStart < 0) return found;
  // The mended offset is written with the same number of digits (zeros in front are allowed),
  // so that nothing else moves.
  std::string digits = std::to_string(scan.tableStart);
  if (digits.size() > scan.offsetWidth) {
    found.lastSection = -1;
    return found;
  }
  digits.insert(0, scan.offsetWidth - digits.size(), '0');
  found.input = std::make_shared<MendedInputSource>(input, scan.offsetDigits, digits);
  return found;
}

DecodedStream DecodeWithin(QPDFObjectHandle& stream, std::size_t maxBytes) {
  BoundedCollector collector(maxBytes);
  const bool decoded = stream.pipeStreamData(&collector, 0, qpdf_dl_specialized, true);
  if (collector.Exceeded()) return {{}, Decoding::kTooLarge};
  if (!decoded) return {{}, Decoding::kUndecodable};
  return {std::move(collector.Bytes()), Decoding::kDecoded};
}

void CheckObjectStreams(QPDF& pdf, const std::string& name, const DocumentLimits& limits) {
  std::set<int> streams;
  for (const auto& [object, entry] : pdf.getXRefTable()) {
    if (entry.getType() == 2) streams.insert(entry.getObjStreamNumber());
  }
  std::size_t tokens = 0;
  std::size_t bytes = 0;
  for (const int number : streams) {
    QPDFObjectHandle stream = pdf.getObjectByID(number, 0);
    if (!stream.isStream()) continue;  // qpdf says what is wrong when it needs the objects
    const std::string what = name + "'s object stream " + std::to_string(number);
    DecodedStream decoded = DecodeWithin(stream, limits.objectStreamBytes);
    if (decoded.outcome == Decoding::kTooLarge) {
      throw DocumentError(
          DocumentErrorCode::kObjectStreamTooLarge,
          {Name(name), QString::number(number), Count(limits.objectStreamBytes >> 20)});
    }
    if (decoded.outcome == Decoding::kUndecodable) {
      throw DocumentError(DocumentErrorCode::kObjectStreamUndecodable,
                          {Name(name), QString::number(number)});
    }
    bytes += decoded.bytes.size();
    if (bytes > limits.objectStreamsBytes) {
      throw DocumentError(DocumentErrorCode::kObjectStreamsTooLarge,
                          {Name(name), Count(limits.objectStreamsBytes >> 20)});
    }
    auto data = std::make_shared<std::string>(std::move(decoded.bytes));
    auto input = std::make_shared<BufferInputSource>(what, *data);
    QPDFTokenizer tokenizer;
    const auto end = static_cast<qpdf_offset_t>(data->size());
    for (;;) {
      const qpdf_offset_t before = input->tell();
      // At the end the tokenizer may report a bad token rather than the end.
      if (before >= end) break;
      const QPDFTokenizer::Token token = tokenizer.readToken(input, what, true, kLongestToken);
      if (token.getType() == QPDFTokenizer::tt_eof) break;
      // After a token it cannot read, the tokenizer may stay where it was or even step back:
      // counting moves on past it.
      if (input->tell() <= before) input->seek(before + 1, SEEK_SET);
      if (++tokens > limits.objectStreamTokens) {
        throw DocumentError(DocumentErrorCode::kTooManyObjectStreamValues,
                            {Name(name), Count(limits.objectStreamTokens)});
      }
    }
  }
}

void CheckPageCount(QPDF& pdf, const std::string& name, const DocumentLimits& limits) {
  // Leaves under each node, found depth first without recursion: a tree may be deep or loop.
  struct Node {
    QPDFObjectHandle object;
    std::vector<QPDFObjectHandle> kids;
    std::size_t next = 0;
    std::size_t pages = 0;
  };
  std::map<QPDFObjGen, std::size_t> counted;  // pages under a node already walked
  std::set<QPDFObjGen> open;                  // nodes on the path: a kid among them is a loop
  const auto tooMany = [&] {
    return DocumentError(DocumentErrorCode::kTooManyPages, {Name(name), Count(limits.pages)});
  };
  QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
  if (!root.isDictionary()) return;
  std::vector<Node> path;
  const auto enter = [&](QPDFObjectHandle node) -> std::size_t {
    // Returns the pages of a node known at once; pushes an inner node still to walk.
    if (!node.isDictionary()) return 0;
    if (node.isIndirect()) {
      if (const auto found = counted.find(node.getObjGen()); found != counted.end()) {
        return found->second;
      }
      if (open.count(node.getObjGen()) != 0) return 0;
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) return 1;
    if (node.isIndirect()) open.insert(node.getObjGen());
    path.push_back({node, kids.getArrayAsVector()});
    return 0;
  };
  const auto add = [&](std::size_t& sum, std::size_t pages) {
    sum += pages;
    if (sum > limits.pages) throw tooMany();
  };
  std::size_t total = 0;
  add(total, enter(root));
  while (!path.empty()) {
    if (path.back().next < path.back().kids.size()) {
      Node& top = path.back();
      const QPDFObjectHandle kid = top.kids[top.next++];
      // A kid known at once counts for `top`, which entering an inner kid would move.
      if (const std::size_t pages = enter(kid); pages > 0) add(path.back().pages, pages);
      continue;
    }
    Node done = std::move(path.back());
    path.pop_back();
    if (done.object.isIndirect()) {
      open.erase(done.object.getObjGen());
      counted[done.object.getObjGen()] = done.pages;
    }
    add(path.empty() ? total : path.back().pages, done.pages);
  }
}

bool CarriesSignature(QPDF& pdf, const std::vector<QPDFPageObjectHelper>& pages) {
  QPDFObjectHandle root = pdf.getRoot();
  if (root.getKey("/Perms").isDictionary()) return true;
  // Asking a non-dictionary for a key would count as a warning about the document.
  QPDFObjectHandle form = root.getKey("/AcroForm");
  if (form.isDictionary() && form.getKey("/Fields").isArray() &&
      FieldTreeHoldsSignature(form.getKey("/Fields"))) {
    return true;
  }
  for (QPDFPageObjectHelper page : pages) {
    QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
    if (!annotations.isArray()) continue;
    for (QPDFObjectHandle& annotation : annotations.getArrayAsVector()) {
      if (WidgetHoldsSignature(annotation)) return true;
    }
  }
  return false;
}

bool DeclaresPdfA1(QPDF& pdf) {
  QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
  if (!metadata.isStream()) return false;
  const DecodedStream decoded = DecodeWithin(metadata, std::size_t{4} << 20);
  // Metadata no reader can read declares nothing.
  if (decoded.outcome != Decoding::kDecoded) return false;
  const std::string& xml = decoded.bytes;
  // pdfaid:part as an element or as an attribute of rdf:Description.
  static const QRegularExpression part(
      QStringLiteral(R"(pdfaid:part\s*(?:>\s*|=\s*["']\s*)1\s*[<"'])"));
  return part.match(QString::fromUtf8(xml.data(), static_cast<qsizetype>(xml.size()))).hasMatch();
}

// A stream whose /Length is missing or wrong: readers look for "endstream" as qpdf does.
bool IsStreamLength(const std::string& detail) {
  for (const char* marker : {"lacks /Length", "stream length", "expected endstream"}) {
    if (detail.find(marker) != std::string::npos) return true;
  }
  return false;
}

bool IsRepair(const QPDFExc& warning) {
  const std::string& detail = warning.getMessageDetail();
  if (IsStreamLength(detail)) return false;
  for (const char* repair : {"damaged", "reconstruct", "recover", "expected ", "unable to find",
                             "xref not found", "loop detected"}) {
    if (detail.find(repair) != std::string::npos) return true;
  }
  return false;
}

std::string FlawText(const QPDFExc& warning) {
  const std::string& detail = warning.getMessageDetail();
  const std::string where = warning.getObject().empty()
                                ? std::string()
                                : std::string(" (").append(warning.getObject()) + ')';
  const auto has = [&detail](const char* text) { return detail.find(text) != std::string::npos; };
  if (has("duplicated key")) {
    const std::size_t key = detail.find('/');
    const std::string name =
        key == std::string::npos
            ? std::string()
            : std::string(" ").append(detail, key, detail.find(';', key) - key);
    return "a dictionary repeats the key" + name + where + "; readers take its last value";
  }
  if (has("stray #")) return "a name holds a # that starts no character code" + where;
  if (IsStreamLength(detail)) {
    return "a stream's /Length is missing or wrong" + where + "; readers find where it ends";
  }
  if (has("reported number of objects")) {
    return "the trailer's /Size is not one more than the highest object number";
  }
  if (has("whitespace seen before xref")) {
    return "the cross-reference table starts after whitespace where the file says it starts";
  }
  return detail + where;
}

}  // namespace sealmaker::document
