// SPDX-License-Identifier: GPL-3.0-or-later
// What later revisions of a signed contract change, each revision built at test time: the
// contract signed by the stamper with a real signature, then a revision appended by the
// incremental writer (or, to point an object back into the signed bytes, by hand).
#include "document/revision_changes.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "document/document_error.h"
#include "document/incremental_update.h"
#include "document/pdf_stamper.h"
#include "document/seal_pdf.h"
#include "gfx/font_faces.h"
#include "seal/patterns/pattern_library.h"
#include "sign/cms_signer.h"
#include "sign/secret_text.h"
#include "sign/signing_identity.h"
#include "sign/test_pki.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::document {

// A change as a failing test shows it: its words.
void PrintTo(const RevisionChange& change, std::ostream* out) {
  *out << ChangeText(change).toStdString() << (change.allowed ? " (allowed)" : "");
}

namespace {

// The static is built on the first call and shared by the later ones, so the round seal is
// rendered only once for all the tests that sign.
const SealPdf& DefaultSeal() {
  static const SealPdf seal = RoundSealPdf(
      seal::RoundSealSettings::Defaults(gfx::DefaultSealFace()), seal::PatternLibrary::Shared());
  return seal;
}

// The test signer's signature, made as the stamp command makes it.
SignatureRequest Request() {
  using namespace sign::testing;
  // The test signer's key and certificate are packed into a PKCS#12 file, with the test CA's
  // certificate beside them, and read back through FromPkcs12. The static keeps the resulting
  // identity, so repeated requests share it instead of unpacking the file again.
  static const std::shared_ptr<const sign::SigningIdentity> identity = [] {
    const QByteArray pkcs12 = MakePkcs12(Pki().signer.key.get(), Pki().signer.certificate.get(),
                                         {Pki().ca.certificate.get()});
    // The range stops one short of sizeof, because the array's closing zero byte is not part of
    // the password.
    std::vector<char> password(kTestPassword, kTestPassword + sizeof kTestPassword - 1);
    return std::make_shared<const sign::SigningIdentity>(sign::SigningIdentity::FromPkcs12(
        pkcs12, sign::SecretText(std::move(password)), QStringLiteral("signer.p12")));
  }();
  // A fresh signer for each request: its `sign` callable is moved into the request below, so a
  // signer kept in a static would be empty the second time.
  sign::PreparedSigner signer = sign::PrepareSigner(identity, {});
  SignatureRequest request;
  request.time = QDateTime::currentDateTimeUtc();
  request.reserveBytes = signer.reserveBytes;
  request.sign = std::move(signer.sign);
  return request;
}

// `pdf` signed with the seal on page 1, or across all its pages.
QByteArray Signed(const QByteArray& pdf, bool crossPage = false) {
  PdfStamper stamper(pdf, QStringLiteral("contract.pdf"), true);
  stamper.Sign(Request());
  if (crossPage) {
    // Page indexes count from zero here, so 0 to PageCount() - 1 covers the whole document, while
    // the expected changes further down count pages from 1.
    stamper.PlaceCrossPageSeal(DefaultSeal(), 0, stamper.PageCount() - 1, 80);
  } else {
    stamper.PlaceSeal(DefaultSeal(), 0, QPointF(100, 150));
  }
  return stamper.Write();
}

// Where the last cross-reference section of `pdf` starts: the number after its last startxref.
qpdf_offset_t LastSection(const QByteArray& pdf) {
  // Adding 9 steps over the word itself, and the text up to the next "%%EOF" is trimmed of its
  // line ends: "startxref\n1234\n%%EOF" gives 1234. The input must hold both markers; searching
  // from the end makes the newest revision's number win.
  const qsizetype at = pdf.lastIndexOf("startxref") + 9;
  return pdf.mid(at, pdf.indexOf("%%EOF", at) - at).trimmed().toLongLong();
}

// `pdf` with a revision appended by the incremental writer, after `edit` changed its objects.
using Edit = std::function<void(QPDF&, IncrementalUpdate&)>;
// The result is the old bytes, untouched, followed by what the writer returns, so offsets into
// `pdf` hold in the result too and earlier signatures still cover the same bytes. An edit alters
// the qpdf objects in memory and passes the existing ones it altered to Changed; new objects
// reached from those are mostly not passed, though the /Info case does so.
QByteArray Appended(const QByteArray& pdf, const Edit& edit) {
  QPDF document;
  // qpdf reads objects from this buffer as they are needed rather than copying it, so `pdf` has to
  // outlive `document`. As a parameter it does.
  document.processMemoryFile("signed.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
  UpdateBase base;
  base.originalLength = pdf.size();
  base.endsWithLineEnd = pdf.endsWith('\n');
  base.lastSection = LastSection(pdf);
  // A classic cross-reference table begins with the word "xref"; a cross-reference stream begins
  // with an object header such as "12 0 obj". Four bytes at the section's offset are enough to
  // tell them apart.
  base.lastIsTable = pdf.mid(base.lastSection, 4) == "xref";
  // Counted before `edit` runs, because objects the edit creates raise the count and would then
  // pass for original ones.
  base.originalObjects = static_cast<int>(document.getObjectCount());
  IncrementalUpdate update(document, base);
  edit(document, update);
  return pdf + QByteArray::fromStdString(update.Write());
}

// The handle refers to the object inside `pdf`, so replacing a key on it changes the document
// itself. The page must exist: at(0) throws on a document without pages.
QPDFObjectHandle FirstPage(QPDF& pdf) {
  return QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
}

// Adds `annotation` to page 1, whichever way the page holds its annotations.
void AddAnnotation(QPDF& pdf, IncrementalUpdate& update, const QPDFObjectHandle& annotation) {
  QPDFObjectHandle page = FirstPage(pdf);
  // A page without annotations gets a direct array, which is then part of the page's own body.
  if (!page.getKey("/Annots").isArray()) page.replaceKey("/Annots", QPDFObjectHandle::newArray());
  page.getKey("/Annots").appendItem(annotation);
  // The object to write again is the one whose body holds the list. An indirect array has a body
  // of its own and the page stays as it was; a direct array is written inside the page dictionary,
  // so the page has to be reported instead.
  update.Changed(page.getKey("/Annots").isIndirect() ? page.getKey("/Annots") : page);
}

// A signature field on page 1 as another signing program writes it: a field merged with its
// widget, its value a dictionary of `type` (/Sig or /DocTimeStamp), with `entries` added.
void AddSignatureField(QPDF& pdf, IncrementalUpdate& update, const std::string& name,
                       const std::string& type, const std::string& entries = {}) {
  // The two kinds of value differ in /Type alone, so the cases that pass /Sig and /DocTimeStamp
  // show that this entry separates an added signature from a document timestamp.
  QPDFObjectHandle value = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type " + type +
      " /Filter /Adobe.PPKLite /SubFilter /ETSI.RFC3161 /ByteRange [0 1 2 3] /Contents <3000> >>"));
  // `entries` lands inside the field dictionary, which is how the field lock test gives its signer
  // a /Lock. The empty /Rect makes the widget invisible, so the page gains an annotation but shows
  // nothing new.
  QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /FT /Sig /T (" + name + ") /Type /Annot /Subtype /Widget /Rect [0 0 0 0] /F 4 " +
      entries + " >>"));
  // /V and /P are set as handles after parsing, since text parsed without a document cannot refer
  // to indirect objects.
  field.replaceKey("/V", value);
  field.replaceKey("/P", FirstPage(pdf));
  QPDFObjectHandle root = pdf.getRoot();
  if (!root.getKey("/AcroForm").isDictionary()) {
    root.replaceKey("/AcroForm", QPDFObjectHandle::parse("<< /Fields [] >>"));
  }
  // One object serves as field and widget, so it is listed twice: here among the form's fields
  // and, through AddAnnotation, among the annotations of page 1.
  root.getKey("/AcroForm").getKey("/Fields").appendItem(field);
  // The value combines two flag bits of the PDF standard: 1, the document has signatures, and 2,
  // it should be saved only by appending.
  root.getKey("/AcroForm").replaceKey("/SigFlags", QPDFObjectHandle::newInteger(3));
  // Reporting the catalog is enough because MakeContract writes /AcroForm and its /Fields directly
  // into it. If either became an indirect object, that object would have to be reported as well.
  update.Changed(root);
  AddAnnotation(pdf, update, field);
}

// A two-page contract with a text field "amount" (object 1) and an empty signature field "Buyer"
// (object 2) on page 1, whose first content stream (object 5) has a second body written, unseen
// by the cross-reference table, before the table: the bait of a document prepared to be changed
// after signing. `catalog` goes into the catalog.
struct Contract {
  QByteArray pdf;
  // Offset of the "5 0 obj" header of the second body. It stays usable in the signed file only
  // while signing leaves the contract's bytes in place and appends after them.
  qpdf_offset_t hiddenBody = 0;
};
Contract MakeContract(const QByteArray& catalog = {}) {
  testing::PdfBuilder builder;
  // The order of the Add calls sets the object numbers: this field becomes 1 and the next one 2.
  // The tests fetch both by number, and /Fields and /Annots refer to them the same way, so a new
  // object must not be added in front.
  builder.Add("<< /FT /Tx /T (amount) >>");
  builder.Add(
      "<< /FT /Sig /T (Buyer) /Type /Annot /Subtype /Widget /Rect [300 100 400 150] /F 4 "
      "/P 6 0 R >>");
  testing::TextPage page = testing::Page(testing::kA4Points, 0, testing::ContractLines(5));
  page.entries = "/Annots [2 0 R]";
  QByteArray pdf =
      testing::TextPdf({page, testing::Page(testing::kA4Points, 0, testing::ContractLines(5))},
                       builder, "/AcroForm << /Fields [1 0 R 2 0 R] >> " + catalog);
  EXPECT_TRUE(pdf.contains("6 0 obj\n<< /Type /Page"));  // the numbers the objects above assume
  const QByteArray text = "BT /F1 11 Tf 40 700 Td (Clause 1: the buyer pays 1,000,000.) Tj ET";
  // A complete object with the same number as the page's real content stream. No cross-reference
  // entry leads to it, so readers that follow the table go on using the first body.
  const QByteArray hidden = "5 0 obj\n" + testing::PdfBuilder::Stream(text) + "\nendobj\n";
  // The search includes the line end before "xref", so that the tail of "startxref" cannot match;
  // adding 1 then points at the "x".
  const qsizetype table = pdf.lastIndexOf("\nxref\n") + 1;
  const qpdf_offset_t section = LastSection(pdf);
  // Inserting right before the table leaves the offsets of the objects ahead of it valid. Only the
  // table itself moves, by the length of the insert: with the table at 9000 and 150 bytes
  // inserted, the hidden body starts at 9000 and startxref must become 9150.
  pdf.insert(table, hidden);
  pdf.replace(pdf.lastIndexOf("startxref\n"), pdf.size(),
              "startxref\n" + QByteArray::number(section + hidden.size()) + "\n%%EOF\n");
  // `table` was taken before the insert, so it is now the position of the hidden body's first
  // byte.
  return {pdf, table};
}

// `pdf` with a revision, written by hand, whose only entry gives object `number` the body at
// `offset`.
QByteArray Repointed(const QByteArray& pdf, int number, qpdf_offset_t offset) {
  // The document is opened only to copy /Size and /Root from its trailer. Neither changes, because
  // the new section adds no object and merely overrides one entry.
  QPDF document;
  document.processMemoryFile("signed.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
  QPDFObjectHandle trailer = document.getTrailer();
  // The section starts exactly where the old file ends, so startxref is pdf.size(), and /Prev
  // leads to the older sections for the other objects. For object 5 at offset 9000 the entry reads
  // "5 1" and then "0000009000 00000 n "; table entries have a fixed width, hence TenDigits and
  // the space before the line end.
  const QByteArray section =
      "xref\n0 1\n0000000000 65535 f \n" + QByteArray::number(number) + " 1\n" +
      QByteArray::fromStdString(TenDigits(offset)) + " 00000 n \ntrailer\n<< /Size " +
      QByteArray::number(trailer.getKey("/Size").getIntValueAsInt()) + " /Root " +
      QByteArray::fromStdString(trailer.getKey("/Root").unparse()) + " /Prev " +
      QByteArray::number(LastSection(pdf)) + " >>\nstartxref\n" + QByteArray::number(pdf.size()) +
      "\n%%EOF\n";
  return pdf + section;
}

// Where the revisions of `pdf` end: after each "%%EOF" line.
std::vector<std::int64_t> Ends(const QByteArray& pdf) {
  std::vector<std::int64_t> ends;
  for (qsizetype at = pdf.indexOf("%%EOF"); at >= 0; at = pdf.indexOf("%%EOF", at + 1)) {
    // The marker is five bytes long, and a newline after it belongs to the same revision: a marker
    // at 100 ends at 106 with a newline and at 105 without. Each occurrence counts, so a fixture
    // must not contain the marker inside a stream.
    ends.push_back(at + 5 + (pdf.mid(at + 5, 1) == "\n" ? 1 : 0));
  }
  return ends;
}

// Each test gets its own temporary directory, removed with the fixture, because CompareRevisions
// takes a file path and the PDFs are built in memory.
class RevisionChanges : public ::testing::Test {
 protected:
  // The same file name is used for each call, and Truncate drops what an earlier, longer case left
  // behind. The revision ends are computed from the same bytes that are written.
  std::vector<RevisionReport> Compare(const QByteArray& pdf,
                                      const RevisionLimits& limits = kRevisionLimits) {
    const QString path = dir_.filePath(QStringLiteral("document.pdf"));
    QFile file(path);
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(pdf);
    // Closed before the comparison so that buffered bytes are on disk when the file is read by its
    // path.
    file.close();
    return CompareRevisions(path, Ends(pdf), QStringLiteral("document.pdf"), limits);
  }
  QTemporaryDir dir_;
};

// The defaults fit a change tied to no page, name, object or restriction. Page 0 means no page;
// actual pages count from 1.
RevisionChange Change(ChangeKind kind, bool allowed, int page = 0, const QString& detail = {},
                      int object = 0, Restriction restriction = Restriction::kNone) {
  return {kind, allowed, page, detail, object, restriction};
}

// Printed when a comparison of changes fails, so the message shows the words of the whole report.
std::string Lines(const RevisionReport& report) {
  std::string lines;
  for (const RevisionChange& change : report.changes)
    lines += RevisionChangeLine(report, change).toStdString() + '\n';
  return lines;
}

// Each later revision of a signed contract, with what it changes and its words. The first
// revision is the contract, the second its signature, the third the case's.
TEST_F(RevisionChanges, EachLaterRevisionOfASignedContractIsNamed) {
  const Contract contract = MakeContract();
  // Already two revisions, the contract and Seal1's signature. Each case adds exactly one more to
  // these bytes, so the cases do not affect one another.
  const QByteArray signedPdf = Signed(contract.pdf);
  struct Case {
    const char* name;
    QByteArray pdf;
    std::vector<RevisionChange> changes;
    const char* line;  // the words of the first change
  };
  const Case cases[] = {
      {"the page's content replaced",
       Appended(signedPdf,
                [](QPDF& pdf, IncrementalUpdate& update) {
                  QPDFObjectHandle page = FirstPage(pdf);
                  // The page is pointed at a new stream and the old one is left alone, so the
                  // altered object is the page dictionary.
                  page.replaceKey("/Contents",
                                  QPDFObjectHandle::newStream(&pdf, "BT (void) Tj ET"));
                  update.Changed(page);
                }),
       {Change(ChangeKind::kPageContent, false, 1)},
       "revision 3, unsigned, changes the content of page 1"},
      {"a FreeText annotation added",
       Appended(signedPdf,
                [](QPDF& pdf, IncrementalUpdate& update) {
                  AddAnnotation(pdf, update,
                                pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                    "<< /Type /Annot /Subtype /FreeText /Rect [40 600 300 640] "
                                    "/Contents (Price: 1) /DA (/Helv 12 Tf 0 g) >>")));
                }),
       {Change(ChangeKind::kAnnotationAdded, false, 1, "FreeText")},
       "revision 3, unsigned, adds a FreeText annotation on page 1"},
      {"the content re-pointed to a body written before signing",
       Repointed(signedPdf, 5, contract.hiddenBody),
       {Change(ChangeKind::kObjectRepointed, false, 1, {}, 5)},
       "revision 3, unsigned, gives object 5 (part of page 1) another body, written earlier in "
       "the file"},
      {"a form field filled",
       Appended(signedPdf,
                [](QPDF& pdf, IncrementalUpdate& update) {
                  // Object 1 is the text field "amount" of MakeContract.
                  QPDFObjectHandle field = pdf.getObject(1, 0);
                  field.replaceKey("/V", QPDFObjectHandle::newString("1,000,000"));
                  update.Changed(field);
                }),
       {Change(ChangeKind::kFormFieldFilled, false, 0, "amount")},
       "revision 3, unsigned, fills the form field amount"},
      {"only /Info updated",
       Appended(signedPdf,
                [](QPDF& pdf, IncrementalUpdate& update) {
                  QPDFObjectHandle info = pdf.makeIndirectObject(
                      QPDFObjectHandle::parse("<< /Title (Another contract) >>"));
                  // The trailer is not an object that could be reported; only the new /Info
                  // dictionary is passed to Changed below.
                  pdf.getTrailer().replaceKey("/Info", info);
                  update.Changed(info);
                }),
       {Change(ChangeKind::kDocumentInformation, false)},
       "revision 3, unsigned, changes the document information (metadata only)"},
      {"the catalog replaced without the signature field",
       Appended(signedPdf,
                [](QPDF& pdf, IncrementalUpdate& update) {
                  QPDFObjectHandle page = FirstPage(pdf);
                  const auto array = [&pdf](std::vector<int> numbers) {
                    QPDFObjectHandle items = QPDFObjectHandle::newArray();
                    for (const int number : numbers)
                      items.appendItem(pdf.getObject(number, 0));
                    return items;
                  };
                  // Both lists are rebuilt from the contract's own objects, 1 and 2, which leaves
                  // out whatever signing added. Page 1 thereby loses the seal's widget and the
                  // form loses the field Seal1, hence two expected changes, the annotation first.
                  page.replaceKey("/Annots", array({2}));
                  pdf.getRoot().getKey("/AcroForm").replaceKey("/Fields", array({1, 2}));
                  update.Changed(pdf.getRoot());
                  update.Changed(page);
                }),
       {Change(ChangeKind::kAnnotationRemoved, false, 1, "Widget"),
        Change(ChangeKind::kCatalogReplaced, false, 0, "Seal1")},
       "revision 3, unsigned, removes a Widget annotation from page 1"},
      {"a second signature by the stamper",
       Signed(signedPdf),
       {Change(ChangeKind::kSignatureAdded, true, 0, "Seal2")},
       "revision 3, signed by Seal2, adds the signature Seal2"},
      {"a cross-page seal signature",
       Signed(signedPdf, true),
       {Change(ChangeKind::kSignatureAdded, true, 0, "Seal2")},
       "revision 3, signed by Seal2, adds the signature Seal2"},
      {"validation data added",
       Appended(signedPdf,
                [](QPDF& pdf, IncrementalUpdate& update) {
                  QPDFObjectHandle store = QPDFObjectHandle::newDictionary();
                  QPDFObjectHandle certificates = QPDFObjectHandle::newArray();
                  certificates.appendItem(QPDFObjectHandle::newStream(&pdf, "0\x82"));
                  store.replaceKey("/Certs", certificates);
                  // The store hangs from the catalog, so the catalog is rewritten here too, but
                  // with its fields intact. The case expects this to be allowed, unlike the one
                  // that drops Seal1.
                  pdf.getRoot().replaceKey("/DSS", pdf.makeIndirectObject(store));
                  update.Changed(pdf.getRoot());
                }),
       {Change(ChangeKind::kValidationData, true)},
       "revision 3, unsigned, adds validation data for the signatures (/DSS)"},
      {"the empty signature field signed",
       Appended(signedPdf,
                [](QPDF& pdf, IncrementalUpdate& update) {
                  // Object 2, "Buyer", exists since the first revision. Giving it a value is
                  // reported as filling a field, not as adding a signature.
                  QPDFObjectHandle field = pdf.getObject(2, 0);
                  field.replaceKey("/V", pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                             "<< /Type /Sig /Contents <3000> >>")));
                  update.Changed(field);
                }),
       {Change(ChangeKind::kSignatureFilled, true, 0, "Buyer")},
       "revision 3, signed by Buyer, signs the empty signature field Buyer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<RevisionReport> reports = Compare(c.pdf);
    // Fatal, because the checks below index the three reports.
    ASSERT_EQ(reports.size(), 3u);
    // The first revision has no earlier one to be compared with.
    EXPECT_TRUE(reports[0].changes.empty());
    EXPECT_EQ(reports[1].changes,
              std::vector<RevisionChange>{Change(ChangeKind::kSignatureAdded, true, 0, "Seal1")})
        << Lines(reports[1]);
    EXPECT_FALSE(reports[2].damaged);
    EXPECT_EQ(reports[2].changes, c.changes) << Lines(reports[2]);
    ASSERT_FALSE(reports[2].changes.empty());
    EXPECT_EQ(RevisionChangeLine(reports[2], reports[2].changes[0]).toStdString(), c.line);
    // The first change can speak for the whole case because no case mixes allowed and refused
    // changes. A new case that mixes them would need this computed over all its changes.
    const bool allowed = c.changes[0].allowed;
    // Counting starts at the end of Seal1's revision, so only the third revision decides the
    // answer.
    EXPECT_EQ(OnlyAllowedAfter(reports, reports[1].end), allowed);
  }
}

// What a certification or a field lock of an earlier signature leaves a co-signer: at level 1
// no signature, yet the archive's document timestamp.
TEST_F(RevisionChanges, CertificationAndFieldLocksCutWhatMayBeAdded) {
  // The certification is written straight into the catalog, with `level` as /P of the DocMDP
  // parameters. It is there from revision 1, so the cases built on it have two revisions.
  const auto certified = [](int level) {
    return MakeContract(
               "/Perms << /DocMDP << /Type /Sig /Reference [<< /TransformMethod /DocMDP "
               "/TransformParams << /P " +
               QByteArray::number(level) + " >> >>] >> >>")
        .pdf;
  };
  // Adds a new field with its value, whereas `fillBuyer` below signs a field that is already
  // there. Level 1 has to refuse both, and they are reported as different kinds.
  const Edit sign = [](QPDF& pdf, IncrementalUpdate& update) {
    AddSignatureField(pdf, update, "Second", "/Sig");
  };
  const Edit fillBuyer = [](QPDF& pdf, IncrementalUpdate& update) {
    QPDFObjectHandle field = pdf.getObject(2, 0);
    field.replaceKey("/V", pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Sig >>")));
    update.Changed(field);
  };
  // Seller signs in revision 2 with a lock that names only Buyer. Filling Buyer then makes
  // revision 3, and the refusal comes from the lock, as this contract has no certification.
  const QByteArray locking = Appended(MakeContract().pdf, [](QPDF& pdf, IncrementalUpdate& update) {
    AddSignatureField(pdf, update, "Seller", "/Sig",
                      "/Lock << /Type /SigFieldLock /Action /Include /Fields [(Buyer)] >>");
  });
  struct Case {
    const char* name;
    QByteArray pdf;
    RevisionChange change;  // of the last revision
    const char* line;
  };
  const Case cases[] = {
      {"a signature at level 1", Appended(certified(1), sign),
       Change(ChangeKind::kSignatureAdded, false, 0, "Second", 0, Restriction::kCertification),
       "revision 2, signed by Second, adds the signature Second, which the document's "
       "certification does not allow"},
      {"an empty field signed at level 1", Appended(certified(1), fillBuyer),
       Change(ChangeKind::kSignatureFilled, false, 0, "Buyer", 0, Restriction::kCertification),
       "revision 2, signed by Buyer, signs the empty signature field Buyer, which the "
       "document's certification does not allow"},
      {"a document timestamp at level 1",
       Appended(certified(1),
                [](QPDF& pdf, IncrementalUpdate& update) {
                  AddSignatureField(pdf, update, "Archive", "/DocTimeStamp");
                }),
       Change(ChangeKind::kDocumentTimestamp, true, 0, "Archive"),
       "revision 2, signed by Archive, adds a document timestamp (Archive)"},
      {"a signature at level 2", Appended(certified(2), sign),
       Change(ChangeKind::kSignatureAdded, true, 0, "Second"),
       "revision 2, signed by Second, adds the signature Second"},
      {"a field another signature locks", Appended(locking, fillBuyer),
       Change(ChangeKind::kSignatureFilled, false, 0, "Buyer", 0, Restriction::kFieldLock),
       "revision 3, signed by Buyer, signs the empty signature field Buyer, which an earlier "
       "signature's field lock does not allow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<RevisionReport> reports = Compare(c.pdf);
    ASSERT_FALSE(reports.empty());
    // The number of revisions differs between the cases, two with a certification and three with
    // the lock, so the last report is taken instead of a fixed index.
    const RevisionReport& last = reports.back();
    EXPECT_EQ(last.changes, std::vector<RevisionChange>{c.change}) << Lines(last);
    ASSERT_FALSE(last.changes.empty());
    EXPECT_EQ(RevisionChangeLine(last, last.changes[0]).toStdString(), c.line);
  }
}

// A revision qpdf could read only by rebuilding its cross-reference table is damaged, and said
// so; the one after it is compared with the last revision read.
TEST_F(RevisionChanges, ARevisionThatNeedsRepairIsDamaged) {
  const QByteArray signedPdf = Signed(MakeContract().pdf);
  QByteArray broken = Appended(signedPdf, [](QPDF& pdf, IncrementalUpdate& update) {
    QPDFObjectHandle field = pdf.getObject(1, 0);
    field.replaceKey("/V", QPDFObjectHandle::newString("1"));
    update.Changed(field);
  });
  // The last section's offset moved off its table.
  const qsizetype at = broken.lastIndexOf("startxref\n") + 10;
  // Only the number on the line after "startxref" is replaced. Moved on by 7, say from 12000 to
  // 12007, it points inside the table, past the word "xref", so qpdf finds no section there.
  broken.replace(at, broken.indexOf('\n', at) - at, QByteArray::number(LastSection(broken) + 7));
  const std::vector<RevisionReport> reports = Compare(broken);
  ASSERT_EQ(reports.size(), 3u);
  // The wrong offset lies beyond the end of the second revision, so reading the file up to that
  // end is not affected.
  EXPECT_FALSE(reports[1].damaged);
  EXPECT_TRUE(reports[2].damaged);
  // A damaged revision must not pass as one that makes only allowed changes.
  EXPECT_FALSE(OnlyAllowedAfter(reports, reports[1].end));
}

// Limits are refusals before the work, with their codes.
TEST_F(RevisionChanges, LimitsAreRefusals) {
  const QByteArray signedPdf = Signed(MakeContract().pdf);
  // Each case lowers one limit and keeps the others at their defaults, so the error code shows
  // which limit refused. The signed contract has two revisions against a limit of 1, and more than
  // five objects, since its first page alone is object 6.
  const struct {
    const char* name;
    RevisionLimits limits;
    DocumentErrorCode code;
  } cases[] = {
      {"revisions",
       {kRevisionLimits.fileBytes, 1, kRevisionLimits.objectsPerRevision},
       DocumentErrorCode::kTooManyRevisions},
      {"bytes",
       {1000, kRevisionLimits.revisions, kRevisionLimits.objectsPerRevision},
       DocumentErrorCode::kTooLargeToCompare},
      {"objects",
       {kRevisionLimits.fileBytes, kRevisionLimits.revisions, 5},
       DocumentErrorCode::kTooManyObjectsToCompare},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Compare(signedPdf, c.limits);
      // Reached only if Compare returns; without it a limit that is no longer enforced would let
      // the test pass.
      ADD_FAILURE() << "not refused";
    } catch (const DocumentError& e) {
      EXPECT_EQ(e.ErrorCode(), c.code) << e.what();
    }
  }
}

}  // namespace
}  // namespace sealmaker::document
