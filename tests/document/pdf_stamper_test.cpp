// SPDX-License-Identifier: GPL-3.0-or-later
// Reading documents that are not whole: each is refused with a DocumentError, never a crash or
// another kind of failure, and nothing is stamped on a document a reader could only repair.
#include "document/pdf_stamper.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QCryptographicHash>
#include <QRegularExpression>
#include <functional>
#include <set>

#include "document/seal_pdf.h"
#include "gfx/font_faces.h"
#include "seal/patterns/pattern_library.h"
#include "support/pdf_bombs.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::document {
namespace {

QByteArray TwoPages() {
  return testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(4)),
                           testing::Page(testing::kLetterPoints, 90, testing::ContractLines(4))});
}

const SealPdf& DefaultSeal() {
  static const SealPdf seal = RoundSealPdf(
      seal::RoundSealSettings::Defaults(gfx::DefaultSealFace()), seal::PatternLibrary::Shared());
  return seal;
}

// Stamps page 1 of `pdf`; true when it was stamped, false when it was refused.
bool Stamped(const QByteArray& pdf, std::string* message = nullptr, QByteArray* stamped = nullptr,
             QStringList* flaws = nullptr) {
  try {
    PdfStamper stamper(pdf, QStringLiteral("doc.pdf"), false);
    stamper.PlaceSeal(DefaultSeal(), 0, QPointF(50, 50));
    const QByteArray written = stamper.Write();
    if (stamped != nullptr) *stamped = written;
    if (flaws != nullptr) *flaws = stamper.Flaws();
    return true;
  } catch (const DocumentError& e) {
    if (message != nullptr) *message = e.what();
    return false;
  }
}

// `pdf` with the number after the first `key` replaced by `value`.
QByteArray WithNumber(QByteArray pdf, const QByteArray& key, const QByteArray& value) {
  const qsizetype start = pdf.indexOf(key) + key.size();
  qsizetype end = start;
  while (end < pdf.size() && std::isdigit(static_cast<unsigned char>(pdf[end])) != 0)
    ++end;
  return pdf.replace(start, end - start, value);
}

TEST(PdfStamper, DocumentCutAtAnyLengthIsRefused) {
  const QByteArray whole = TwoPages();
  ASSERT_TRUE(Stamped(whole));
  // Every 7th length up to the end of the cross-reference table's offset, and each of the last
  // 40 before it: a cut into the offset points elsewhere, which only repair could mend. Without
  // just its last line, "%%EOF", the document is whole.
  const qsizetype offsetEnd = whole.lastIndexOf("\n%%EOF");
  for (qsizetype length = 0; length < offsetEnd; length += length < offsetEnd - 40 ? 7 : 1) {
    EXPECT_FALSE(Stamped(whole.left(length))) << length;
  }
}

TEST(PdfStamper, DamageThatOnlyRepairCouldMendIsRefused) {
  struct Case {
    const char* name;
    std::function<QByteArray(QByteArray)> damage;
  };
  const Case cases[] = {
      {"an object moved", [](QByteArray pdf) { return pdf.insert(pdf.indexOf("3 0 obj"), "   "); }},
      {"no cross-reference table", [](QByteArray pdf) { return pdf.left(pdf.indexOf("xref\n")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message;
    EXPECT_FALSE(Stamped(c.damage(TwoPages()), &message));
    EXPECT_NE(message.find("damaged"), std::string::npos) << message;
  }
}

// `pdf` with its first stream's /Length three less, written with as many digits: the stream then
// ends inside its last operator, not in the line end before "endstream".
QByteArray ShorterLength(const QByteArray& pdf) {
  const qsizetype at = pdf.indexOf("/Length ") + 8;
  qsizetype end = at;
  while (std::isdigit(static_cast<unsigned char>(pdf[end])) != 0)
    ++end;
  const QByteArray shorter =
      QByteArray::number(pdf.mid(at, end - at).toInt() - 3).rightJustified(end - at, '0');
  return QByteArray(pdf).replace(at, end - at, shorter);
}

TEST(PdfStamper, FlawsThatReadersOverlookAreStampedAndNamed) {
  const auto withCatalog = [](const QByteArray& entries) {
    return testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(4)),
                             testing::Page(testing::kLetterPoints, 90, testing::ContractLines(4))},
                            {}, entries);
  };
  const auto beforeTable = [](const QByteArray& blank) {
    QByteArray pdf = TwoPages();
    return pdf.insert(pdf.indexOf("xref\n"), blank);
  };
  struct Case {
    const char* name;
    QByteArray pdf;
    const char* words;     // what the flaw is called
    bool written = false;  // whether the stamped document keeps it
  };
  const Case cases[] = {
      {"the trailer's /Size too small", WithNumber(TwoPages(), "/Size ", "3"),
       "the trailer's /Size is not one more than the highest object number"},
      {"a key twice in a dictionary", withCatalog("/Type /Catalog"),
       "a dictionary repeats the key /Type"},
      {"an /ID that is no array", TwoPages().replace("/Root", "/ID 5 /Root"),
       "the trailer's /ID is not an array of two strings"},
      {"an /ID of one string", TwoPages().replace("/Root", "/ID [(a)] /Root"),
       "the trailer's /ID is not an array of two strings"},
      {"a # in a name that starts no character code", withCatalog("/Mark#Z 1"),
       "a name holds a # that starts no character code", true},
      {"blank lines before the cross-reference table", beforeTable("\n\n\n\n"),
       "the cross-reference table starts after whitespace where the file says it starts"},
      {"spaces and a carriage return before the cross-reference table", beforeTable(" \r\n  "),
       "the cross-reference table starts after whitespace where the file says it starts"},
      // Same-length edits: every offset stays.
      {"a stream's /Length wrong", ShorterLength(TwoPages()),
       "a stream's /Length is missing or wrong"},
      {"a stream without /Length", TwoPages().replace(TwoPages().indexOf("/Length "), 2, "/Q"),
       "a stream's /Length is missing or wrong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message;
    QByteArray stamped;
    QStringList flaws;
    ASSERT_TRUE(Stamped(c.pdf, &message, &stamped, &flaws)) << message;
    EXPECT_EQ(flaws.size(), 1) << flaws.join('|').toStdString();
    EXPECT_TRUE(flaws.join('|').contains(QString::fromUtf8(c.words)))
        << flaws.join('|').toStdString();
    // What was written is whole: read again, it has no other flaw, and it still has both pages.
    PdfStamper again(stamped, QStringLiteral("stamped.pdf"), false);
    EXPECT_EQ(again.Flaws().join('|').contains(QString::fromUtf8(c.words)), c.written);
    EXPECT_EQ(again.Flaws().size(), c.written ? 1 : 0) << again.Flaws().join('|').toStdString();
    EXPECT_EQ(again.PageCount(), 2);
  }
}

// A document of one text page whose catalog holds `catalogEntries` and whose page holds
// `pageEntries`, with `extra` objects numbered from 1.
QByteArray FormDocument(const std::vector<QByteArray>& extra, const QByteArray& catalogEntries,
                        const QByteArray& pageEntries = {}) {
  testing::PdfBuilder builder;
  for (const QByteArray& object : extra)
    builder.Add(object);
  testing::TextPage page = testing::Page(testing::kA4Points, 0, testing::ContractLines(3));
  page.entries = pageEntries;
  return testing::TextPdf({page}, builder, catalogEntries);
}

constexpr char kSignatureValue[] =
    "/V << /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached "
    "/ByteRange [0 10 20 30] /Contents <3082> >>";

TEST(PdfStamper, SignaturesAreFoundHoweverTheFormIsLinked) {
  struct Case {
    const char* name;
    QByteArray pdf;
    bool signedDocument;
  };
  // A field that lists itself twice as a kid: 2^n paths through n levels, one object.
  const QByteArray selfListing = FormDocument({"<< /T (loop) /Kids [1 0 R 1 0 R] >>"},
                                              "/AcroForm << /Fields [1 0 R 1 0 R] >>");
  // A chain of 40 fields, the signed one at the bottom.
  std::vector<QByteArray> chain;
  for (int level = 1; level < 40; ++level) {
    chain.push_back("<< /T (f" + QByteArray::number(level) + ") /Kids [" +
                    testing::PdfBuilder::Ref(level + 1) + "] >>");
  }
  chain.push_back(QByteArray("<< /T (signed) /FT /Sig ") + kSignatureValue + " >>");
  // One unnamed field shared by 2,000 entries of /Fields and by itself.
  const QByteArray shared =
      FormDocument({"<< /FT /Tx /Kids [1 0 R] >>"},
                   "/AcroForm << /Fields [" + QByteArray("1 0 R ").repeated(2000) + "] >>");
  const QByteArray widget =
      "/Type /Annot /Subtype /Widget /Rect [100 100 200 150] /F 4 /FT /Sig /T (Signature1) ";
  const Case cases[] = {
      {"a field that lists itself", selfListing, false},
      {"a signature forty fields down", FormDocument(chain, "/AcroForm << /Fields [1 0 R] >>"),
       true},
      {"one field listed 2,000 times", shared, false},
      {"a signature widget only among the page's annotations",
       FormDocument({"<< " + widget + kSignatureValue + " >>"}, "", "/Annots [1 0 R]"), true},
      {"an annotation whose parent field is signed",
       FormDocument({"<< /FT /Sig /T (parent) " + QByteArray(kSignatureValue) + " >>",
                     "<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] /Parent 1 0 R >>"},
                    "", "/Annots [2 0 R]"),
       true},
      {"an empty signature field",
       FormDocument({"<< " + widget + " >>"}, "/AcroForm << /Fields [1 0 R] >>", "/Annots [1 0 R]"),
       false},
      {"a usage-rights signature", FormDocument({}, "/Perms << /UR3 << /Type /Sig >> >>"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool refusedAsSigned = false;
    try {
      PdfStamper stamper(c.pdf, QStringLiteral("doc.pdf"), false);
      stamper.PlaceSeal(DefaultSeal(), 0, QPointF(50, 50));
      stamper.Write();
    } catch (const SignedDocumentError&) {
      refusedAsSigned = true;
    }
    EXPECT_EQ(refusedAsSigned, c.signedDocument);
  }
}

// A document of `pages` pages, each its own object, that share one content stream.
QByteArray ManyPages(int pages) {
  testing::PdfBuilder builder;
  const int font = builder.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int content =
      builder.Add(testing::PdfBuilder::Stream("BT /F1 11 Tf 40 800 Td (Clause) Tj ET"));
  const int tree = builder.Reserve();
  QByteArray kids;
  for (int i = 0; i < pages; ++i) {
    kids += testing::PdfBuilder::Ref(
                builder.Add("<< /Type /Page /Parent " + testing::PdfBuilder::Ref(tree) +
                            " /MediaBox [0 0 595 842] /Resources << /Font << /F1 " +
                            testing::PdfBuilder::Ref(font) + " >> >> /Contents " +
                            testing::PdfBuilder::Ref(content) + " >>")) +
            ' ';
  }
  builder.Set(tree,
              "<< /Type /Pages /Count " + QByteArray::number(pages) + " /Kids [" + kids + "] >>");
  return builder.Build(
      builder.Add("<< /Type /Catalog /Pages " + testing::PdfBuilder::Ref(tree) + " >>"));
}

TEST(PdfStamper, DocumentsThatExpandBeyondTheLimitsAreRefused) {
  using testing::PackedPdf;
  const QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R >>";
  const QByteArray onePage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>";  // object 3
  // A million kids, packed into a few kilobytes.
  PackedPdf millionKids;
  millionKids.plain = {catalog};
  millionKids.packed = {
      "<< /Type /Pages /Count 1000000 /Kids [" + QByteArray("3 0 R ").repeated(1'000'000) + "] >>",
      onePage};
  // An object stream of one 40 MB string.
  PackedPdf bigString;
  bigString.plain = {catalog, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>", onePage};
  bigString.packed = {"(x)"};
  bigString.objectStream = testing::DeflatedRepeat(std::size_t{40} << 20, ' ');
  // One page listed 100,001 times.
  testing::PdfBuilder pageTree;
  pageTree.Add(catalog);
  pageTree.Add("<< /Type /Pages /Count 100001 /Kids [" + QByteArray("3 0 R ").repeated(100'001) +
               "] >>");
  pageTree.Add(onePage);
  // A page whose content streams decode to 300 MB.
  testing::PdfBuilder content;
  content.Add(catalog);
  content.Add("<< /Type /Pages /Count 1 /Kids [3 0 R] >>");
  content.Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents [4 0 R 4 0 R] >>");
  const QByteArray zeros = testing::DeflatedRepeat(std::size_t{150} << 20, ' ');
  content.Add("<< /Length " + QByteArray::number(zeros.size()) +
              " /Filter /FlateDecode >>\nstream\n" + zeros + "\nendstream");
  struct Case {
    const char* name;
    QByteArray pdf;
    const char* words;
  };
  const Case cases[] = {
      {"a million kids in an object stream", millionKids.Build(),
       "packs more than 1,000,000 values into its object streams"},
      {"an object stream of 40 MB", bigString.Build(), "expands to more than 32 MB"},
      {"100,001 pages", pageTree.Build(1), "has more than 100,000 pages"},
      {"a cross-reference stream of ten million entries",
       testing::CrossReferenceStreamPdf(10'000'000, 3, 30'000'000),
       "lists more than 1,000,000 objects"},
      {"a cross-reference stream far longer than its entries",
       testing::CrossReferenceStreamPdf(3, 3, 20'000'000),
       "expands far beyond the objects it lists"},
      {"page content of 300 MB", content.Build(1), "expands to more than 256 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message;
    EXPECT_FALSE(Stamped(c.pdf, &message));
    EXPECT_NE(message.find(c.words), std::string::npos) << message;
  }
  // A long contract is far within them.
  std::string message;
  QByteArray stamped;
  const QByteArray contract = ManyPages(10'000);
  ASSERT_TRUE(Stamped(contract, &message, &stamped)) << message;
  EXPECT_EQ(PdfStamper(stamped, QStringLiteral("stamped.pdf"), false).PageCount(), 10'000);
}

// The stamped document as qpdf reads it.
struct Reread {
  explicit Reread(const QByteArray& bytes, const char* password = nullptr)
      : data(bytes.toStdString()) {
    pdf.processMemoryFile("stamped.pdf", data.data(), data.size(), password);
    pages = QPDFPageDocumentHelper(pdf).getAllPages();
  }
  // The forms that page `index` draws, by name.
  std::map<std::string, QPDFObjectHandle> Forms(int index) {
    return pages[static_cast<std::size_t>(index)]
        .getAttribute("/Resources", false)
        .getKey("/XObject")
        .getDictAsMap();
  }
  std::string data;
  QPDF pdf;
  std::vector<QPDFPageObjectHelper> pages;
};

TEST(PdfStamper, OneSealFormServesEveryPageAndSharedResourcesStay) {
  // Five pages that share their resources dictionary (with a font in it) and their content.
  const QByteArray document = ManyPages(5);
  PdfStamper stamper(document, QStringLiteral("doc.pdf"), false);
  for (int page = 0; page < 5; ++page)
    stamper.PlaceSeal(DefaultSeal(), page, QPointF(50, 50));
  stamper.PlaceCrossPageSeal(DefaultSeal(), 0, 4, 100);
  Reread stamped(stamper.Write());

  std::set<QPDFObjGen> sealForms, pageForms;
  for (int page = 0; page < 5; ++page) {
    SCOPED_TRACE(page);
    auto forms = stamped.Forms(page);
    // The page's content, its seal and its strip of the cross-page seal.
    ASSERT_EQ(forms.size(), 3u);
    pageForms.insert(forms.at("/Page").getObjGen());
    sealForms.insert(forms.at("/Seal1").getObjGen());
    sealForms.insert(forms.at("/Seal2").getObjGen());
    // The font is where it was: in the resources of the page's content; and still in the page's
    // own, which readers lend to annotations that have none.
    EXPECT_TRUE(forms.at("/Page").getDict().getKey("/Resources").getKey("/Font").hasKey("/F1"));
    EXPECT_TRUE(stamped.pages[static_cast<std::size_t>(page)]
                    .getAttribute("/Resources", false)
                    .getKey("/Font")
                    .hasKey("/F1"));
  }
  EXPECT_EQ(sealForms.size(), 1u);
  EXPECT_EQ(pageForms.size(), 1u);
  // Nothing was added to the resources the pages shared.
  QPDFObjectHandle shared = stamped.Forms(0).at("/Page").getDict().getKey("/Resources");
  EXPECT_EQ(shared.getKeys(), std::set<std::string>{"/Font"});
  // The stamped file grows by one seal, not five.
  PdfStamper once(document, QStringLiteral("doc.pdf"), false);
  once.PlaceSeal(DefaultSeal(), 0, QPointF(50, 50));
  EXPECT_LT(stamped.data.size(), once.Write().size() + 2'000);
}

TEST(PdfStamper, PdfA1GetsNoTransparency) {
  SealPdf masked = DefaultSeal();
  masked.softMasks.push_back({"M1", "0 0 10 10 re f", QRectF(0, 0, 10, 10)});
  const auto declaring = [](const QByteArray& part) {
    const QByteArray xmp =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/'"
        " pdfaid:part='" +
        part + "' pdfaid:conformance='B'/></rdf:RDF></x:xmpmeta>";
    testing::PdfBuilder builder;
    builder.Add(testing::PdfBuilder::Stream(xmp, "/Type /Metadata /Subtype /XML"));
    return testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(2))},
                            builder, "/Metadata 1 0 R");
  };
  struct Case {
    const char* name;
    QByteArray pdf;
    const SealPdf* seal;
    bool stamped;
  };
  const Case cases[] = {
      {"PDF/A-1 and a masked centre picture", declaring("1"), &masked, false},
      {"PDF/A-1 and a seal without masks", declaring("1"), &DefaultSeal(), true},
      {"PDF/A-2 and a masked centre picture", declaring("2"), &masked, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfStamper stamper(c.pdf, QStringLiteral("doc.pdf"), false);
    try {
      stamper.PlaceSeal(*c.seal, 0, QPointF(50, 50));
      stamper.Write();
      EXPECT_TRUE(c.stamped);
    } catch (const DocumentError& e) {
      EXPECT_FALSE(c.stamped);
      EXPECT_NE(std::string(e.what()).find("declares PDF/A-1, which allows no transparency"),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(PdfStamper, PagesWhoseNumbersAPdfCannotHoldAreRefused) {
  struct Case {
    const char* name;
    QByteArray mediaBox;
    QByteArray userUnit;
    bool stamped;
  };
  const Case cases[] = {
      {"a media box of 10^30 units", "[0 0 1000000000000000000000000000000.0 1000]", "", false},
      {"a media box far to the left", "[-5000000 0 -4999000 1000]", "", false},
      {"a unit of a billionth", "[0 0 595 842]", "/UserUnit 0.000000001", false},
      {"the largest paper", "[0 0 14400 14400]", "", true},
      {"a unit of 75,000 points", "[0 0 595 842]", "/UserUnit 75000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::PdfBuilder builder;
    builder.Add("<< /Type /Catalog /Pages 2 0 R >>");
    builder.Add("<< /Type /Pages /Count 1 /Kids [3 0 R] >>");
    builder.Add("<< /Type /Page /Parent 2 0 R /MediaBox " + c.mediaBox + " " + c.userUnit + " >>");
    std::string message;
    QByteArray stamped;
    EXPECT_EQ(Stamped(builder.Build(1), &message, &stamped), c.stamped) << message;
    if (!c.stamped) continue;
    // Every number of the new content is a plain real with a whole part of a few digits.
    Reread reread(stamped);
    std::shared_ptr<Buffer> content =
        reread.pages[0].getObjectHandle().getKey("/Contents").getStreamData(qpdf_dl_generalized);
    const QString operators =
        QString::fromLatin1(reinterpret_cast<const char*>(content->getBuffer()),
                            static_cast<qsizetype>(content->getSize()));
    EXPECT_FALSE(operators.contains(QRegularExpression(QStringLiteral("(^|[^.0-9])[0-9]{8,}"))))
        << operators.toStdString();
  }
}

// A signed document is stamped by an update appended to it: its own bytes stay as they were,
// with a cross-reference section of the kind its last one is.
TEST(PdfStamper, ASignedDocumentIsStampedByAnUpdate) {
  const QByteArray field = QByteArray("<< /FT /Sig /T (Signature1) ") + kSignatureValue + " >>";
  testing::PackedPdf packed;
  packed.plain = {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>",
                  "<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                  testing::PdfBuilder::Stream("0 0 m 100 100 l S")};
  packed.packed = {field};
  struct Case {
    const char* name;
    QByteArray pdf;
    const char* section;  // how the update's cross-references begin
  };
  const Case cases[] = {
      {"a table", FormDocument({field}, "/AcroForm << /Fields [1 0 R] >>"), "\nxref\n0 1\n"},
      {"a stream", packed.Build(), "/Type /XRef"},
      {"a table, no line end at the end",
       FormDocument({field}, "/AcroForm << /Fields [1 0 R] >>").chopped(1), "\nxref\n0 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfStamper stamper(c.pdf, QStringLiteral("signed.pdf"), true);
    stamper.PlaceSeal(DefaultSeal(), 0, QPointF(50, 50));
    const QByteArray stamped = stamper.Write();
    ASSERT_TRUE(stamped.startsWith(c.pdf));
    const QByteArray update = stamped.mid(c.pdf.size());
    EXPECT_TRUE(update.contains(c.section)) << update.right(400).toStdString();
    // The update is whole: read again, nothing is flawed, the page draws its content and the seal.
    PdfStamper again(stamped, QStringLiteral("stamped.pdf"), true);
    EXPECT_EQ(again.Flaws(), QStringList());
    Reread reread(stamped);
    EXPECT_TRUE(reread.pdf.getWarnings().empty());
    const auto forms = reread.Forms(0);
    EXPECT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms.count("/Seal1"), 1u);
  }
}

// Signing puts the seal in one signature field's widgets, one a page, and signs the bytes around
// the signature: the stamper hands over their digest and keeps what it is given.
TEST(PdfStamper, SigningMakesOneFieldWhoseWidgetsCarryTheSeal) {
  const QByteArray document = ManyPages(3);
  PdfStamper stamper(document, QStringLiteral("contract.pdf"), false);
  QByteArray digest;
  SignatureRequest request;
  request.reason = QStringLiteral("合同盖章");
  request.time = QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
  request.reserveBytes = 64;
  request.sign = [&digest](const QByteArray& sha256) {
    digest = sha256;
    return QByteArray(40, '\x5A');
  };
  stamper.Sign(request);
  stamper.PlaceSeal(DefaultSeal(), 0, QPointF(50, 50));
  stamper.PlaceCrossPageSeal(DefaultSeal(), 0, 2, 100);
  const QByteArray signedPdf = stamper.Write();
  ASSERT_TRUE(signedPdf.startsWith(document));

  // The byte ranges cover the file but the signature's hexadecimal string.
  static const QRegularExpression ranges(QStringLiteral(R"(/ByteRange \[0 (\d+) (\d+) (\d+)\])"));
  const QRegularExpressionMatch match = ranges.match(QString::fromLatin1(signedPdf));
  ASSERT_TRUE(match.hasMatch());
  const qsizetype gap = match.captured(1).toLongLong();
  const qsizetype after = match.captured(2).toLongLong();
  EXPECT_EQ(after + match.captured(3).toLongLong(), signedPdf.size());
  EXPECT_EQ(signedPdf.mid(gap, after - gap),
            '<' + QByteArray(40, '\x5A').toHex().toUpper() + QByteArray(48, '0') + '>');
  EXPECT_EQ(digest, QCryptographicHash::hash(signedPdf.left(gap) + signedPdf.mid(after),
                                             QCryptographicHash::Sha256));

  // One field, four widgets (the seal and three strips), each page's annotation; no page
  // content changed.
  Reread reread(signedPdf);
  QPDFObjectHandle fields = reread.pdf.getRoot().getKey("/AcroForm").getKey("/Fields");
  ASSERT_EQ(fields.getArrayNItems(), 1);
  QPDFObjectHandle field = fields.getArrayItem(0);
  EXPECT_EQ(field.getKey("/FT").getName(), "/Sig");
  EXPECT_EQ(field.getKey("/Kids").getArrayNItems(), 4);
  EXPECT_EQ(reread.pdf.getRoot().getKey("/AcroForm").getKey("/SigFlags").getIntValue(), 3);
  EXPECT_EQ(field.getKey("/V").getKey("/SubFilter").getName(), "/ETSI.CAdES.detached");
  EXPECT_EQ(field.getKey("/V").getKey("/Reason").getUTF8Value(), "合同盖章");
  const int annotations[] = {2, 1, 1};
  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ(reread.pages[page].getObjectHandle().getKey("/Annots").getArrayNItems(),
              annotations[page]);
    EXPECT_FALSE(reread.Forms(page).count("/Seal1")) << page;
  }
}

TEST(PdfStamper, ACertifiedDocumentTakesWhatItsLevelAllows) {
  struct Case {
    int level;
    bool stamped;  // page content
    bool signed_;  // a signature with the seal
  };
  const Case cases[] = {{1, false, false}, {2, false, true}, {3, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const QByteArray certified =
        FormDocument({},
                     "/Perms << /DocMDP << /Type /Sig /Reference [<< /TransformMethod /DocMDP "
                     "/TransformParams << /P " +
                         QByteArray::number(c.level) + " >> >>] >> >>");
    std::string message;
    EXPECT_EQ(Stamped(certified, &message), c.stamped);
    bool signedOk = true;
    try {
      PdfStamper stamper(certified, QStringLiteral("certified.pdf"), true);
      SignatureRequest request;
      request.reserveBytes = 16;
      request.sign = [](const QByteArray&) { return QByteArray(8, 'x'); };
      stamper.Sign(request);
      stamper.PlaceSeal(DefaultSeal(), 0, QPointF(50, 50));
      stamper.Write();
    } catch (const DocumentError& e) {
      signedOk = false;
      EXPECT_NE(std::string(e.what()).find("certified"), std::string::npos) << e.what();
    }
    EXPECT_EQ(signedOk, c.signed_);
  }
}

// How a test document is encrypted: the algorithm's revision and its two passwords.
struct Encryption {
  int revision;  // 3: RC4, 4: AES-128, 6: AES-256
  const char* user;
  const char* owner;
};

// `pdf` encrypted as `encryption` says, allowing printing only, as a document whose author
// keeps changes to themselves would be.
QByteArray Encrypted(const QByteArray& pdf, const Encryption& encryption) {
  QPDF plain;
  plain.processMemoryFile("plain.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
  QPDFWriter writer(plain);
  writer.setOutputMemory();
  const char* user = encryption.user;
  const char* owner = encryption.owner;
  switch (encryption.revision) {
    case 3:
      writer.setR3EncryptionParametersInsecure(user, owner, false, false, false, false, false,
                                               false, qpdf_r3p_full);
      break;
    case 4:
      writer.setR4EncryptionParametersInsecure(user, owner, false, false, false, false, false,
                                               false, qpdf_r3p_full, true, true);
      break;
    default:
      writer.setR6EncryptionParameters(user, owner, false, false, false, false, false, false,
                                       qpdf_r3p_full, true);
  }
  writer.write();
  const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                    static_cast<qsizetype>(buffer->getSize()));
}

// The revision and permission bits of an encrypted document; {0, 0} when it is not encrypted.
std::pair<int, int> RevisionAndPermissions(QPDF& pdf) {
  int revision = 0;
  int permissions = 0;
  if (!pdf.isEncrypted(revision, permissions)) return {0, 0};
  return {revision, permissions};
}

// An encrypted document opens as a viewer opens it: without a password when only its owner has
// one, else with its user or owner password. The stamped document keeps its encryption, its
// passwords and its permissions.
TEST(PdfStamper, EncryptedDocumentsOpenAsViewersOpenThemAndStayEncrypted) {
  const QByteArray plain = TwoPages();
  struct Case {
    Encryption encryption;
    const char* password;  // what the stamper is given
  };
  const Case cases[] = {
      {{3, "", "owner"}, ""},
      {{4, "", "owner"}, ""},
      {{6, "", "owner"}, ""},
      {{6, "secret", "owner"}, "secret"},
      {{4, "secret", "owner"}, "secret"},
      {{6, "secret", "owner"}, "owner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "R" << c.encryption.revision << " user \""
                                      << c.encryption.user << "\" given \"" << c.password << '"');
    const QByteArray encrypted = Encrypted(plain, c.encryption);
    PdfStamper stamper(encrypted, QStringLiteral("locked.pdf"), false, c.password);
    stamper.PlaceSeal(DefaultSeal(), 0, QPointF(50, 50));
    const QByteArray stamped = stamper.Write();

    Reread original(encrypted, c.password);
    Reread reread(stamped, c.password);
    EXPECT_EQ(RevisionAndPermissions(reread.pdf), RevisionAndPermissions(original.pdf));
    EXPECT_EQ(reread.Forms(0).count("/Seal1"), 1u);
    // Whoever could not open the document before cannot open the stamped one either.
    if (*c.encryption.user != '\0') {
      QPDF withoutPassword;
      const std::string data = stamped.toStdString();
      EXPECT_THROW(withoutPassword.processMemoryFile("stamped.pdf", data.data(), data.size()),
                   QPDFExc);
    }
  }
}

TEST(PdfStamper, EncryptedDocumentsThatCannotBeStampedAreRefused) {
  const QByteArray locked = Encrypted(TwoPages(), {6, "secret", "owner"});
  const QByteArray signedAndLocked =
      Encrypted(FormDocument({QByteArray("<< /FT /Sig /T (Signature1) ") + kSignatureValue + " >>"},
                             "/AcroForm << /Fields [1 0 R] >>"),
                {6, "", "owner"});
  struct Case {
    const char* name;
    QByteArray pdf;
    const char* password;
    const char* message;
    bool passwordError;
  };
  const Case cases[] = {
      {"no password", locked, "",
       "locked.pdf is encrypted with a password that it needs to be opened", true},
      {"a wrong password", locked, "wrong-guess",
       "locked.pdf is encrypted, and the password given does not open it", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      PdfStamper stamper(c.pdf, QStringLiteral("locked.pdf"), true, c.password);
      ADD_FAILURE() << "stamped";
    } catch (const PasswordError& e) {
      EXPECT_TRUE(c.passwordError);
      EXPECT_STREQ(e.what(), c.message);
    } catch (const DocumentError& e) {
      EXPECT_FALSE(c.passwordError);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // A signed, encrypted document is no refusal any more: its update is encrypted as it is.
  PdfStamper signedStamper(signedAndLocked, QStringLiteral("locked.pdf"), true);
  EXPECT_TRUE(signedStamper.CarriesSignature());
}

}  // namespace
}  // namespace sealmaker::document
