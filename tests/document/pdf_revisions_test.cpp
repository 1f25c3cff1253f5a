// SPDX-License-Identifier: GPL-3.0-or-later
// A document's revisions read from its cross-reference chain, on small files written byte by
// byte here: tables, streams, hybrids, and chains that loop, go forward or stop short.
#include "document/pdf_revisions.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QByteArray>
#include <map>
#include <vector>

namespace sealmaker::document {
namespace {

using Objects = std::vector<std::int64_t>;

// Writes a PDF revision by revision: objects, then a section listing those written since the
// last section, then "startxref" and (unless told not to) "%%EOF".
class RevisionWriter {
 public:
  RevisionWriter() : pdf_("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n") {}

  void Object(int number, const QByteArray& body) {
    pending_[number] = pdf_.size();
    pdf_ += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  void Raw(const QByteArray& bytes) { pdf_ += bytes; }

  // An "xref" table of the pending objects (and object 0, free, in the first), its trailer
  // holding `entries` and /Prev to the section before. Returns the table's offset.
  qsizetype Table(const QByteArray& entries = {}, bool eof = true) {
    const qsizetype at = pdf_.size();
    pdf_ += "xref\n";
    if (sections_.empty()) pdf_ += "0 1\n0000000000 65535 f \n";
    for (const auto& [number, offset] : pending_) {
      pdf_ += QByteArray::number(number) + " 1\n" +
              QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf_ += "trailer\n<< /Size 10 /Root 1 0 R " + Prev() + entries + " >>\n";
    End(at, eof);
    return at;
  }

  // A cross-reference stream (object `self`) of the pending objects, rows of /W [1 4 2]
  // (type, offset, generation), Flate-compressed with the PNG "up" predictor as writers do.
  // With `ends` false nothing follows it: a hybrid's stream, named by its table.
  qsizetype Stream(int self, const QByteArray& entries = {}, bool ends = true) {
    const qsizetype at = pdf_.size();
    pending_[self] = at;
    QByteArray rows;
    QByteArray index;
    QByteArray previous(7, '\0');
    for (const auto& [number, offset] : pending_) {
      index += QByteArray::number(number) + " 1 ";
      QByteArray row(7, '\0');
      row[0] = 1;  // type 1: stored in the file at the offset
      for (int i = 0; i < 4; ++i)
        row[1 + i] = static_cast<char>((offset >> (8 * (3 - i))) & 0xFF);
      rows += '\x02';  // the predictor's tag: "up", each byte less the one above
      for (int i = 0; i < 7; ++i)
        rows += static_cast<char>(row[i] - previous[i]);
      previous = row;
    }
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    QByteArray data(static_cast<qsizetype>(size), '\0');
    compress(reinterpret_cast<Bytef*>(data.data()), &size,
             reinterpret_cast<const Bytef*>(rows.constData()), static_cast<uLong>(rows.size()));
    data.resize(static_cast<qsizetype>(size));
    pdf_ += QByteArray::number(self) + " 0 obj\n<< /Type /XRef /Size 10 /Root 1 0 R /W [1 4 2] " +
            "/Index [" + index + "] /Filter /FlateDecode /DecodeParms << /Predictor 12 " +
            "/Columns 7 >> /Length " + QByteArray::number(data.size()) + " " +
            (ends ? Prev() : QByteArray()) + entries + " >>\nstream\n" + data +
            "\nendstream\nendobj\n";
    if (ends) {
      End(at, true);
    } else {
      pending_.clear();
    }
    return at;
  }

  const QByteArray& Bytes() const { return pdf_; }

 private:
  QByteArray Prev() const {
    return sections_.empty() ? QByteArray() : "/Prev " + QByteArray::number(sections_.back()) + " ";
  }
  void End(qsizetype at, bool eof) {
    pdf_ += "startxref\n" + QByteArray::number(at) + "\n";
    if (eof) pdf_ += "%%EOF\n";
    sections_.push_back(at);
    pending_.clear();
  }

  QByteArray pdf_;
  std::map<int, qsizetype> pending_;  // objects written since the last section, by number
  std::vector<qsizetype> sections_;
};

constexpr char kCatalog[] = "<< /Type /Catalog /Pages 2 0 R >>";
constexpr char kPages[] = "<< /Type /Pages /Kids [] /Count 0 >>";

// The original: a catalog and an empty page tree.
RevisionWriter Original() {
  RevisionWriter writer;
  writer.Object(1, kCatalog);
  writer.Object(2, kPages);
  return writer;
}

struct Expected {
  std::int64_t end;
  CrossReferenceKind kind;
  Objects inUse;
  Objects freed;
};

void ExpectRevisions(const PdfRevisions& found, const std::vector<Expected>& expected) {
  ASSERT_EQ(found.revisions.size(), expected.size());
  std::int64_t start = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const PdfRevision& revision = found.revisions[i];
    EXPECT_EQ(revision.number, static_cast<int>(i + 1));
    EXPECT_EQ(revision.start, start);
    EXPECT_EQ(revision.end, expected[i].end);
    EXPECT_EQ(revision.kind, expected[i].kind);
    EXPECT_EQ(revision.inUse, expected[i].inUse);
    EXPECT_EQ(revision.freed, expected[i].freed);
    start = revision.end;
  }
}

TEST(PdfRevisions, ReadsEachKindOfSection) {
  const auto table = CrossReferenceKind::kTable;
  const auto stream = CrossReferenceKind::kStream;
  const auto hybrid = CrossReferenceKind::kHybrid;
  struct Case {
    const char* name;
    QByteArray pdf;
    std::vector<Expected> revisions;
  };
  std::vector<Case> cases;

  RevisionWriter plain = Original();
  plain.Table();
  cases.push_back({"one table", plain.Bytes(), {{plain.Bytes().size(), table, {1, 2}, {0}}}});

  // An update that changes the catalog and adds object 3.
  RevisionWriter two = Original();
  two.Table();
  const qsizetype firstEnd = two.Bytes().size();
  two.Object(1, "<< /Type /Catalog /Pages 2 0 R /Lang (zh) >>");
  two.Object(3, "<< /Producer (update) >>");
  two.Table();
  cases.push_back({"two tables",
                   two.Bytes(),
                   {{firstEnd, table, {1, 2}, {0}}, {two.Bytes().size(), table, {1, 3}, {}}}});

  // A table, then an update listed by a compressed cross-reference stream (object 4).
  RevisionWriter streamed = Original();
  streamed.Table();
  const qsizetype tableEnd = streamed.Bytes().size();
  streamed.Object(3, "<< /Producer (update) >>");
  streamed.Stream(4);
  cases.push_back(
      {"a stream update",
       streamed.Bytes(),
       {{tableEnd, table, {1, 2}, {0}}, {streamed.Bytes().size(), stream, {3, 4}, {}}}});

  // A hybrid original: object 3 packed where only readers of streams look, the table for
  // the others, its trailer naming the stream.
  RevisionWriter mixed;
  mixed.Object(3, "<< /Producer (packed) >>");
  const qsizetype stored = mixed.Stream(5, {}, false);
  mixed.Object(1, kCatalog);
  mixed.Object(2, kPages);
  mixed.Table("/XRefStm " + QByteArray::number(stored));
  cases.push_back({"a hybrid", mixed.Bytes(), {{mixed.Bytes().size(), hybrid, {1, 2, 3, 5}, {0}}}});

  // The original ends after its "startxref" line, without "%%EOF"; an update follows.
  RevisionWriter unended = Original();
  unended.Table({}, false);
  const qsizetype unendedEnd = unended.Bytes().size();
  unended.Object(3, "<< >>");
  unended.Table();
  cases.push_back({"a revision without %%EOF",
                   unended.Bytes(),
                   {{unendedEnd, table, {1, 2}, {0}}, {unended.Bytes().size(), table, {3}, {}}}});

  // "%%EOF" on a line of its own inside a stream is data, no revision's end.
  RevisionWriter inside;
  inside.Object(1, kCatalog);
  inside.Object(2, "<< /Length 14 >>\nstream\nq\n%%EOF\nQ\n\nendstream");
  inside.Table();
  cases.push_back(
      {"%%EOF inside a stream", inside.Bytes(), {{inside.Bytes().size(), table, {1, 2}, {0}}}});

  // An update that frees object 2.
  RevisionWriter freeing = Original();
  freeing.Table();
  const qsizetype keptEnd = freeing.Bytes().size();
  const qsizetype at = freeing.Bytes().size();
  freeing.Raw("xref\n2 1\n0000000000 00001 f \ntrailer\n<< /Size 3 /Root 1 0 R /Prev " +
              QByteArray::number(freeing.Bytes().indexOf("xref")) + " >>\nstartxref\n" +
              QByteArray::number(at) + "\n%%EOF\r\n");
  cases.push_back({"an update that frees an object",
                   freeing.Bytes(),
                   {{keptEnd, table, {1, 2}, {0}}, {freeing.Bytes().size(), table, {}, {2}}}});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PdfRevisions found = ReadRevisions(c.pdf);
    EXPECT_EQ(found.damage, RevisionDamage::kNone);
    EXPECT_EQ(found.trailingBytes, 0);
    ExpectRevisions(found, c.revisions);
  }
}

// Bytes after the last revision that no section lists: an object appended without an update.
TEST(PdfRevisions, CountsBytesNoSectionDescribes) {
  RevisionWriter writer = Original();
  writer.Table();
  const qsizetype end = writer.Bytes().size();
  const QByteArray appended = "3 0 obj\n<< /Producer (appended) >>\nendobj\n";
  const PdfRevisions found = ReadRevisions(writer.Bytes() + appended);
  EXPECT_EQ(found.damage, RevisionDamage::kNone);
  ASSERT_EQ(found.revisions.size(), 1u);
  EXPECT_EQ(found.revisions[0].end, end);
  EXPECT_EQ(found.trailingBytes, appended.size());
}

// Chains that cannot be followed to their start end in a damage, keeping the revisions read.
TEST(PdfRevisions, ReportsAChainThatCannotBeFollowed) {
  // An update whose trailer holds /Prev `prev`, after an original of one table.
  const auto update = [](const QByteArray& prev) {
    RevisionWriter writer = Original();
    writer.Table();
    QByteArray pdf = writer.Bytes();
    const qsizetype at = pdf.size();
    QByteArray number = prev;
    number.replace("SELF", QByteArray::number(at));
    number.replace("AHEAD", QByteArray::number(at + 20));
    pdf += "xref\n3 1\n0000000009 00000 n \ntrailer\n<< /Size 4 /Root 1 0 R /Prev " + number +
           " >>\nstartxref\n" + QByteArray::number(at) + "\n%%EOF\n";
    return pdf;
  };
  const struct {
    const char* name;
    QByteArray pdf;
    RevisionDamage damage;
    std::size_t revisionsRead;
  } cases[] = {
      {"/Prev to itself", update("SELF"), RevisionDamage::kLoop, 1},
      {"/Prev forward", update("AHEAD"), RevisionDamage::kForward, 1},
      {"/Prev beyond the file", update("99999999"), RevisionDamage::kOutsideFile, 1},
      {"/Prev negative", update("-7"), RevisionDamage::kOutsideFile, 1},
      {"/Prev to no section", update("9"), RevisionDamage::kUnreadable, 1},
      {"/Prev too large to be a number", update("99999999999999999999999"),
       RevisionDamage::kUnreadable, 0},
      {"no startxref", "%PDF-1.7\n1 0 obj\n<< >>\nendobj\n", RevisionDamage::kNoStartxref, 0},
      {"a table listing more objects than any document",
       "%PDF-1.7\nxref\n0 99999999\n0000000000 65535 f \ntrailer\n<< >>\nstartxref\n9\n%%EOF\n",
       RevisionDamage::kTooManyEntries, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PdfRevisions found = ReadRevisions(c.pdf);
    EXPECT_EQ(found.damage, c.damage);
    EXPECT_EQ(found.revisions.size(), c.revisionsRead);
  }
}

// A loop through two sections: the original's /Prev names the update after it.
TEST(PdfRevisions, ReportsALoopThroughTwoSections) {
  QByteArray pdf = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  const qsizetype first = pdf.size();
  // The first trailer's /Prev is written once the second table's place is known, in digits
  // kept for it (zeros in front are allowed), so nothing moves.
  pdf +=
      "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \ntrailer\n<< /Size 2 /Root 1 0 R "
      "/Prev 0000 >>\nstartxref\n" +
      QByteArray::number(first) + "\n%%EOF\n";
  const qsizetype second = pdf.size();
  pdf.replace(pdf.indexOf("/Prev 0000"), 10,
              "/Prev " + QByteArray::number(second).rightJustified(4, '0'));
  pdf += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 2 /Root 1 0 R /Prev " +
         QByteArray::number(first) + " >>\nstartxref\n" + QByteArray::number(second) + "\n%%EOF\n";
  const PdfRevisions found = ReadRevisions(pdf);
  EXPECT_EQ(found.damage, RevisionDamage::kLoop);
  EXPECT_EQ(found.damageAt, second);
}

// A valid file cut at every length gives an answer, never a crash or a hang.
TEST(PdfRevisions, EveryCutOfAFileIsRead) {
  RevisionWriter writer = Original();
  writer.Table();
  writer.Object(3, "<< >>");
  writer.Stream(4);
  const QByteArray& pdf = writer.Bytes();
  for (qsizetype length = 0; length <= pdf.size(); ++length) {
    const PdfRevisions found = ReadRevisions(pdf.left(length));
    EXPECT_EQ(found.revisions.size(), length == pdf.size() ? 2u : found.revisions.size());
    for (const PdfRevision& revision : found.revisions) {
      EXPECT_LE(revision.end, length);
    }
  }
}

}  // namespace
}  // namespace sealmaker::document
