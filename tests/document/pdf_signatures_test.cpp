// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a document's signatures safely: byte ranges that overflow, run backwards, leave the
// file or miss the /Contents string; field trees far deeper than any form; values far larger
// than any signature. The documents are written here; their values are no real CMS, since
// only what the document says of them is read.
#include "document/pdf_signatures.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>

#include "document/document_error.h"
#include "document/document_limits.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::document {
namespace {

// Room for the four numbers of /ByteRange, written once the places they name are known.
const QByteArray kRangeRoom = "/ByteRange [" + QByteArray(100, ' ') + "]";

// Where a document's /Contents string stands and how long the document is.
struct Places {
  std::int64_t gapStart = 0;  // the "<" of the /Contents string
  std::int64_t gapEnd = 0;    // just past its ">"
  std::int64_t size = 0;
};
using Ranges = std::function<QByteArray(const Places&)>;

// A one-page document with one signature field whose value holds `contents` as written and
// the byte ranges that `ranges` makes of the document's places; with `update`, an update
// that changes nothing follows it.
QByteArray SignedPdf(const QByteArray& contents, const Ranges& ranges, bool update = false) {
  testing::PdfBuilder builder;
  builder.Add("<< /FT /Sig /T (Signature1) /V 2 0 R >>");
  builder.Add("<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached " + kRangeRoom +
              " /Contents " + contents + " >>");
  testing::TextPage page = testing::Page(testing::kA4Points, 0, testing::ContractLines(2));
  QByteArray pdf = testing::TextPdf({page}, builder, "/AcroForm << /Fields [1 0 R] >>");
  if (update) {
    const qsizetype last = pdf.lastIndexOf("startxref\n") + 10;
    const QByteArray prev = pdf.mid(last, pdf.indexOf('\n', last) - last);
    const qsizetype at = pdf.size();
    pdf += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 9 /Root 7 0 R /Prev " + prev +
           " >>\nstartxref\n" + QByteArray::number(at) + "\n%%EOF\n";
  }
  Places places;
  places.gapStart = pdf.indexOf("/Contents ") + 10;
  places.gapEnd = places.gapStart + contents.size();
  places.size = pdf.size();
  if (update) places.size = pdf.lastIndexOf("xref\n0 1\n");  // the first revision's end
  const QByteArray numbers = ranges(places);
  const qsizetype room = pdf.indexOf(kRangeRoom);
  pdf.replace(room, kRangeRoom.size(),
              ("/ByteRange [" + numbers + "]").leftJustified(kRangeRoom.size(), ' '));
  return pdf;
}

QByteArray Numbers(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
  return QByteArray::number(static_cast<qlonglong>(a)) + " " +
         QByteArray::number(static_cast<qlonglong>(b)) + " " +
         QByteArray::number(static_cast<qlonglong>(c)) + " " +
         QByteArray::number(static_cast<qlonglong>(d));
}

class PdfSignatures : public ::testing::Test {
 protected:
  SignedDocument Read(const QByteArray& pdf) {
    const QString path = directory_.filePath(QStringLiteral("signed.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(pdf);
    file.close();
    return ReadSignatures(path, QStringLiteral("signed.pdf"));
  }
  QTemporaryDir directory_;
};

constexpr char kValue[] = "<3082AB00>";  // the start of a CMS SignedData, padded with zeros

// Byte ranges as a hostile file writes them: each is checked without arithmetic that can
// overflow, and the gap between them must be the /Contents string itself.
TEST_F(PdfSignatures, ChecksByteRangesAgainstTheFile) {
  constexpr std::int64_t kMax = INT64_MAX;
  const struct {
    const char* name;
    QByteArray contents;
    Ranges ranges;
    bool update;
    bool valid;
    int revision;
    Coverage coverage;
  } cases[] = {
      {"around the value, to the end", kValue,
       [](const Places& p) { return Numbers(0, p.gapStart, p.gapEnd, p.size - p.gapEnd); }, false,
       true, 1, Coverage::kWhole},
      {"to the end of the first of two revisions", kValue,
       [](const Places& p) { return Numbers(0, p.gapStart, p.gapEnd, p.size - p.gapEnd); }, true,
       true, 1, Coverage::kLaterChanged},
      {"to a byte that ends no revision", kValue,
       [](const Places& p) { return Numbers(0, p.gapStart, p.gapEnd, p.size - p.gapEnd - 1); },
       false, true, 0, Coverage::kLaterChanged},
      {"lengths whose sum overflows", kValue,
       [](const Places&) { return Numbers(0, 1014, kMax, kMax); }, false, false, 0,
       Coverage::kBrokenRanges},
      {"a second range past the largest number", kValue,
       [](const Places& p) { return Numbers(0, p.gapStart, kMax, 1); }, false, false, 0,
       Coverage::kBrokenRanges},
      {"a negative length", kValue,
       [](const Places& p) { return Numbers(0, p.gapStart, p.gapEnd, -1); }, false, false, 0,
       Coverage::kBrokenRanges},
      {"a negative first length", kValue,
       [](const Places& p) { return Numbers(0, -5, p.gapEnd, p.size - p.gapEnd); }, false, false, 0,
       Coverage::kBrokenRanges},
      {"overlapping ranges", kValue,
       [](const Places& p) { return Numbers(0, p.gapEnd, p.gapStart, p.size - p.gapStart); }, false,
       false, 0, Coverage::kBrokenRanges},
      {"beyond the end", kValue,
       [](const Places& p) { return Numbers(0, p.gapStart, p.gapEnd, p.size - p.gapEnd + 1); },
       false, false, 0, Coverage::kBrokenRanges},
      {"a gap one byte later than the string", kValue,
       [](const Places& p) {
         return Numbers(0, p.gapStart + 1, p.gapEnd + 1, p.size - p.gapEnd - 1);
       },
       false, false, 0, Coverage::kBrokenRanges},
      {"a gap of the string's length two bytes before it", kValue,
       [](const Places& p) {
         return Numbers(0, p.gapStart - 2, p.gapEnd - 2, p.size - p.gapEnd + 2);
       },
       false, false, 0, Coverage::kBrokenRanges},
      {"a gap narrower than the string", kValue,
       [](const Places& p) {
         return Numbers(0, p.gapStart + 1, p.gapEnd - 1, p.size - p.gapEnd + 1);
       },
       false, false, 0, Coverage::kBrokenRanges},
      {"a value written as a literal string", "(0\\202\\253\\000)",
       [](const Places& p) { return Numbers(0, p.gapStart, p.gapEnd, p.size - p.gapEnd); }, false,
       false, 0, Coverage::kBrokenRanges},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SignedDocument document = Read(SignedPdf(c.contents, c.ranges, c.update));
    ASSERT_EQ(document.signatures.size(), 1u);
    const PdfSignature& signature = document.signatures[0];
    EXPECT_EQ(signature.value, QByteArray::fromHex("3082AB00"));
    EXPECT_EQ(signature.byteRangeValid, c.valid);
    EXPECT_EQ(signature.revision, c.revision);
    EXPECT_EQ(CoverageOf(document, signature), c.coverage);
    EXPECT_EQ(document.revisions.revisions.size(), c.update ? 2u : 1u);
    EXPECT_EQ(document.revisionEnds.size(), document.revisions.revisions.size());
  }
}

// A value far larger than any signature is refused with its size; where the byte ranges hold,
// before the value is copied out of the document.
TEST_F(PdfSignatures, RefusesAValueNoSignatureHas) {
  const QByteArray large = "<" + QByteArray(3 << 20, 'A') + ">";  // 1.5 MB of value
  const struct {
    const char* name;
    Ranges ranges;
  } cases[] = {
      {"ranges around it",
       [](const Places& p) { return Numbers(0, p.gapStart, p.gapEnd, p.size - p.gapEnd); }},
      {"ranges elsewhere", [](const Places&) { return Numbers(0, 10, 20, 30); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Read(SignedPdf(large, c.ranges));
      ADD_FAILURE() << "read";
    } catch (const DocumentError& e) {
      EXPECT_EQ(e.ErrorCode(), DocumentErrorCode::kSignatureValueTooLarge);
      EXPECT_STREQ(e.what(),
                   "the signature value of field Signature1 is 1572864 bytes, more than 1 MB; no "
                   "real signature is that large");
    }
  }
}

// A chain of `depth` fields, each the only kid of the one above it, the signature field at the
// bottom; listed in the form's /Fields from the top, or only as a widget on the page, whose
// /Parent chain leads up.
QByteArray DeepFieldTree(int depth, bool listedInForm) {
  testing::PdfBuilder builder;
  for (int level = 1; level < depth; ++level) {
    const QByteArray parent =
        level == 1 ? QByteArray() : " /Parent " + testing::PdfBuilder::Ref(level - 1);
    builder.Add("<< /T (f" + QByteArray::number(level) + ") /Kids [" +
                testing::PdfBuilder::Ref(level + 1) + "]" + parent + " >>");
  }
  builder.Add("<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] /FT /Sig /T (sig) /Parent " +
              testing::PdfBuilder::Ref(depth - 1) +
              " /V << /Type /Sig /ByteRange [0 10 20 30] /Contents <3082> >> >>");
  testing::TextPage page = testing::Page(testing::kA4Points, 0, testing::ContractLines(1));
  page.entries = "/Annots [" + testing::PdfBuilder::Ref(depth) + "]";
  return testing::TextPdf({page}, builder,
                          listedInForm ? "/AcroForm << /Fields [1 0 R] >>" : QByteArray());
}

// Full names and inherited entries are carried down the tree (or up a widget's chain once), so
// a tree far deeper than any form is read in one walk.
TEST_F(PdfSignatures, ReadsAFieldTreeOfAHundredThousandLevelsInOneWalk) {
  constexpr int kDepth = 100'000;
  for (const bool listedInForm : {true, false}) {
    SCOPED_TRACE(listedInForm ? "listed in the form" : "a widget only");
    const SignedDocument document = Read(DeepFieldTree(kDepth, listedInForm));
    ASSERT_EQ(document.signatures.size(), 1u);
    const QString& name = document.signatures[0].fieldName;
    EXPECT_TRUE(name.startsWith(QStringLiteral("f1.f2.f3."))) << name.left(40).toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".f99999.sig"))) << name.right(40).toStdString();
    EXPECT_EQ(name.count(QLatin1Char('.')), kDepth - 1);
  }
}

// A form that lists more signatures than verifying takes is refused, not verified many times.
TEST_F(PdfSignatures, RefusesMoreSignaturesThanVerifyingTakes) {
  testing::PdfBuilder builder;
  QByteArray fields;
  for (std::size_t i = 0; i <= kDocumentLimits.signatures; ++i) {
    // Each field its own value object, all alike.
    const int own = builder.Add("<< /Type /Sig /ByteRange [0 10 20 30] /Contents <3082> >>");
    fields += testing::PdfBuilder::Ref(
                  builder.Add("<< /FT /Sig /T (s" + QByteArray::number(static_cast<int>(i)) +
                              ") /V " + testing::PdfBuilder::Ref(own) + " >>")) +
              " ";
  }
  try {
    Read(testing::TextPdf({testing::Page(testing::kA4Points, 0, {})}, builder,
                          "/AcroForm << /Fields [" + fields + "] >>"));
    ADD_FAILURE() << "read";
  } catch (const DocumentError& e) {
    EXPECT_EQ(e.ErrorCode(), DocumentErrorCode::kTooManySignatures);
    EXPECT_STREQ(e.what(),
                 "signed.pdf carries more than 200 signatures, more than verifying takes");
  }
}

}  // namespace
}  // namespace sealmaker::document
