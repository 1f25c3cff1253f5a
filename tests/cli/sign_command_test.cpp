// SPDX-License-Identifier: GPL-3.0-or-later
// Signing with the seal as the signature's appearance, checked by Poppler's pdfsig, and the
// verify command on what it signed. Keys and certificates are made at test time.
#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>
#include <functional>
#include <map>
#include <memory>

#include "document/incremental_update.h"
#include "sign/cms_signer.h"
#include "sign/local_tsa.h"
#include "sign/openssl_command.h"
#include "sign/secret_text.h"
#include "sign/signing_identity.h"
#include "sign/test_pki.h"
#include "sign/token_maker.h"
#include "support/command_fixture.h"
#include "support/pdf_bombs.h"
#include "support/pdf_fixtures.h"
#include "support/written_pdf.h"

namespace sealmaker::cli {
namespace {

using sign::testing::CertificateDer;
using sign::testing::CertificatePem;
using sign::testing::kTestPassword;
using sign::testing::MakeIdentity;
using sign::testing::MakePkcs12;
using sign::testing::Pki;

// What pdfsig says of a document: its whole output.
QString Pdfsig(const QString& path) {
  // Neither the exit status nor the result of the wait is looked at: when pdfsig cannot be started
  // or runs past 60 seconds, the text is empty or partial. A caller therefore needs at least one
  // check for words that must be there, since a count of 0 also holds for empty text.
  QProcess pdfsig;
  pdfsig.start(QStringLiteral("pdfsig"), {path});
  pdfsig.waitForFinished(60'000);
  return QString::fromUtf8(pdfsig.readAllStandardOutput() + pdfsig.readAllStandardError());
}

// `pdf` encrypted with an owner password only, as a viewer opens it without one, with
// permissions that allow no annotations or form fields (which a signature adds).
QByteArray Encrypted(const QByteArray& pdf) {
  QPDF plain;
  plain.processMemoryFile("plain.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
  QPDFWriter writer(plain);
  writer.setOutputMemory();
  writer.setR6EncryptionParameters("", "owner", true, true, true, false, true, true, qpdf_r3p_full,
                                   true);
  writer.write();
  std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                    static_cast<qsizetype>(buffer->getSize()));
}

// Where the value of the last signature of `pdf` sits: the hexadecimal digits between its byte
// ranges' gap's "<" and ">".
struct ValueSlot {
  qsizetype start = 0;
  qsizetype size = 0;
};
ValueSlot LastValueSlot(const QByteArray& pdf) {
  static const QRegularExpression ranges(
      QStringLiteral(R"(/ByteRange\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*\])"));
  ValueSlot slot;
  for (const QRegularExpressionMatch& m : ranges.globalMatch(QString::fromLatin1(pdf))) {
    slot.start = m.captured(2).toLongLong() + 1;
    slot.size = m.captured(3).toLongLong() - 1 - slot.start;
  }
  return slot;
}

// The value of the last signature of `pdf`, its padding with it.
QByteArray LastValue(const QByteArray& pdf) {
  const ValueSlot slot = LastValueSlot(pdf);
  return QByteArray::fromHex(pdf.mid(slot.start, slot.size));
}

// The size of the DER element at the start of `der` (its header and its content), which the
// zeros that pad a signature value follow.
qsizetype DerSize(const QByteArray& der) {
  const auto byte = [&der](qsizetype i) { return static_cast<unsigned char>(der.at(i)); };
  if (der.size() < 2) return der.size();
  if (byte(1) < 0x80) return 2 + byte(1);
  const int count = byte(1) & 0x7F;
  qsizetype length = 0;
  for (int i = 0; i < count; ++i)
    length = length * 256 + byte(2 + i);
  return 2 + count + length;
}

// `pdf` with the value of its last signature replaced by `value`, padded with zeros to the room
// it had; the signed bytes around it stay as they are.
QByteArray WithLastValue(QByteArray pdf, const QByteArray& value) {
  const ValueSlot slot = LastValueSlot(pdf);
  QByteArray hex = value.toHex().toUpper();
  EXPECT_LE(hex.size(), slot.size) << "the new value does not fit";
  hex.resize(slot.size, '0');
  pdf.replace(slot.start, slot.size, hex);
  return pdf;
}

// Where an update appended to `pdf`, read as `document`, goes.
document::UpdateBase BaseOf(const QByteArray& pdf, QPDF& document) {
  const qsizetype startxref = pdf.lastIndexOf("startxref");
  document::UpdateBase base;
  base.originalLength = pdf.size();
  base.endsWithLineEnd = pdf.endsWith('\n') || pdf.endsWith('\r');
  base.lastSection =
      pdf.mid(startxref + 9, 24).trimmed().split('\n').first().trimmed().toLongLong();
  base.lastIsTable = pdf.mid(base.lastSection, 4) == "xref";
  base.originalObjects = static_cast<int>(document.getObjectCount());
  return base;
}

// `pdf` with a revision appended that `edit` makes: what an attacker appends after a signature.
using Edit = std::function<void(QPDF& document, document::IncrementalUpdate& update)>;
QByteArray Revised(const QByteArray& pdf, const Edit& edit) {
  QPDF document;
  document.processMemoryFile("signed.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
  document::IncrementalUpdate update(document, BaseOf(pdf, document));
  edit(document, update);
  return pdf + QByteArray::fromStdString(update.Write());
}

QPDFObjectHandle FirstPage(QPDF& document) {
  return document.getRoot().getKey("/Pages").getKey("/Kids").getArrayItem(0);
}

// Makes a signature's value (a CMS signature or a timestamp token) over the bytes it covers.
using Stamper = std::function<QByteArray(const QByteArray&)>;

// A signed revision as another program appends it: a signature field of its own (an invisible
// widget on the first page) whose value dictionary has `valueEntries` and whose /Contents is
// `sign`'s value over the byte ranges; `alsoChanges` changes more in the same revision (what an
// impostor slips in beside a signature), and `certifies` makes it the document's certification
// (/Perms /DocMDP).
struct SignedRevision {
  std::string valueEntries;
  std::string fieldName;
  Stamper sign;
  Edit alsoChanges{};
  bool certifies = false;
};

// The array `key` of `holder`, made when absent; the object the update must write for it.
QPDFObjectHandle AppendTo(QPDFObjectHandle holder, const char* key, const QPDFObjectHandle& item) {
  QPDFObjectHandle items = holder.getKey(key);
  if (!items.isArray()) {
    items = QPDFObjectHandle::newArray();
    holder.replaceKey(key, items);
  }
  items.appendItem(item);
  return items.isIndirect() ? items : holder;
}

QByteArray WithSignedRevision(const QByteArray& pdf, const SignedRevision& revision) {
  QPDF document;
  document.processMemoryFile("signed.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
  document::IncrementalUpdate update(document, BaseOf(pdf, document));

  constexpr qsizetype kValueRoom = 8192;
  const std::string placeholder = "[0 0000000000 0000000000 0000000000]";
  QPDFObjectHandle value = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
  update.Verbatim(value, "<< " + revision.valueEntries + " /ByteRange " + placeholder +
                             " /Contents <" + std::string(kValueRoom * 2, '0') + "> >>");
  QPDFObjectHandle page = FirstPage(document);
  QPDFObjectHandle field = document.makeIndirectObject(
      QPDFObjectHandle::parse("<< /FT /Sig /T (" + revision.fieldName +
                              ") /Type /Annot /Subtype /Widget /Rect [0 0 0 0] /F 132 >>"));
  field.replaceKey("/V", value);
  field.replaceKey("/P", page);
  update.Changed(AppendTo(page, "/Annots", field));
  QPDFObjectHandle root = document.getRoot();
  if (!root.getKey("/AcroForm").isDictionary()) {
    root.replaceKey("/AcroForm", QPDFObjectHandle::newDictionary());
    update.Changed(root);
  }
  QPDFObjectHandle form = root.getKey("/AcroForm");
  form.replaceKey("/SigFlags", QPDFObjectHandle::newInteger(3));
  const QPDFObjectHandle fields = AppendTo(form, "/Fields", field);
  update.Changed(fields.isIndirect() ? fields : form.isIndirect() ? form : root);
  if (revision.certifies) {
    root.replaceKey("/Perms", QPDFObjectHandle::newDictionary({{"/DocMDP", value}}));
    update.Changed(root);
  }
  if (revision.alsoChanges) revision.alsoChanges(document, update);
  std::string bytes = update.Write();

  // The byte ranges around the value, then the value over them.
  const std::size_t at = update.Offset(value);
  const std::size_t contents = bytes.find("/Contents <", at) + 10;
  const std::size_t contentsEnd = bytes.find('>', contents) + 1;
  const qsizetype gap = pdf.size() + static_cast<qsizetype>(contents);
  const qsizetype after = pdf.size() + static_cast<qsizetype>(contentsEnd);
  const qsizetype total = pdf.size() + static_cast<qsizetype>(bytes.size());
  const std::string ranges = "[0 " + document::TenDigits(gap) + ' ' + document::TenDigits(after) +
                             ' ' + document::TenDigits(total - after) + ']';
  EXPECT_EQ(ranges.size(), placeholder.size());
  bytes.replace(bytes.find(placeholder, at), ranges.size(), ranges);
  const QByteArray appended = QByteArray::fromStdString(bytes);
  const QByteArray signature = revision.sign(pdf + appended.left(static_cast<qsizetype>(contents)) +
                                             appended.mid(static_cast<qsizetype>(contentsEnd)));
  const QByteArray hex = signature.toHex().toUpper();
  EXPECT_LE(hex.size(), kValueRoom * 2);
  bytes.replace(contents + 1, static_cast<std::size_t>(hex.size()), hex.toStdString());
  return pdf + QByteArray::fromStdString(bytes);
}

// `pdf` with a revision appended that holds a document timestamp, `stamp`'s token over the byte
// ranges; with `dss`, the same revision gives the catalog a /DSS holding the test CA's
// certificate, as an archive adds validation data before it stamps.
QByteArray WithDocumentTimestamp(const QByteArray& pdf, bool dss, const Stamper& stamp) {
  SignedRevision revision{"/Type /DocTimeStamp /Filter /Adobe.PPKLite /SubFilter /ETSI.RFC3161",
                          "DocumentTimestamp1", stamp};
  if (dss) {
    revision.alsoChanges = [](QPDF& document, document::IncrementalUpdate& update) {
      QPDFObjectHandle certificate =
          document.newStream(CertificateDer(Pki().ca.certificate.get()).toStdString());
      QPDFObjectHandle root = document.getRoot();
      root.replaceKey("/DSS", QPDFObjectHandle::newDictionary(
                                  {{"/Certs", QPDFObjectHandle::newArray({certificate})}}));
      update.Changed(root);
    };
  }
  return WithSignedRevision(pdf, revision);
}

// `identity`'s CMS signature (PAdES, detached) over the bytes.
Stamper SignedBy(const sign::testing::TestIdentity& identity) {
  return [&identity](const QByteArray& bytes) {
    const QByteArray pkcs12 =
        MakePkcs12(identity.key.get(), identity.certificate.get(), {Pki().ca.certificate.get()});
    const sign::SigningIdentity signer = sign::SigningIdentity::FromPkcs12(
        pkcs12,
        sign::SecretText(
            std::vector<char>(kTestPassword, kTestPassword + sizeof kTestPassword - 1)),
        QStringLiteral("signer"));
    return sign::SignDigest(signer, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
  };
}

// The value entries of a PAdES signature; certifying at DocMDP `level` when one is given.
std::string SignatureEntries(int level = 0) {
  std::string entries = "/Type /Sig /Filter /Adobe.PPKLite /SubFilter /ETSI.CAdES.detached";
  if (level != 0) {
    entries +=
        " /Reference [<< /Type /SigRef /TransformMethod /DocMDP /TransformParams << /Type "
        "/TransformParams /P " +
        std::to_string(level) + " /V /1.2 >> >>]";
  }
  return entries;
}

// The signatures of verify's --json output.
QJsonArray VerifyJson(const QString& out) {
  return QJsonDocument::fromJson(out.toUtf8()).object()["signatures"].toArray();
}

// Gives each test a password file, the CA certificate for --trust and two PKCS#12 identities that
// share that password and CA, so one trusted certificate covers both signers.
class SignCommand : public testing::CommandFixture {
 protected:
  void SetUp() override {
    // The line break ends the password and is no part of it; signing with this file works only if
    // the command strips it.
    Write("password.txt", QByteArray(kTestPassword) + "\n");
    Write("ca.pem", CertificatePem(Pki().ca.certificate.get()));
    Write("first.p12", MakePkcs12(Pki().signer.key.get(), Pki().signer.certificate.get(),
                                  {Pki().ca.certificate.get()}));
    // Static, so the second company's key and certificate are made once for the whole run, though
    // SetUp comes before each test. The name and organization given here are what the verify
    // output is searched for later.
    static const sign::testing::TestIdentity second = MakeIdentity(
        {QStringLiteral("乙公司印章"), QStringLiteral("乙公司"), sign::testing::TestKey::kEcP256},
        &Pki().ca);
    Write("second.p12",
          MakePkcs12(second.key.get(), second.certificate.get(), {Pki().ca.certificate.get()}));
  }
  // `input` is passed on as it is, while `identity` and `output` are bare names resolved with
  // Path(); to sign an earlier output, wrap its name in Path() first. `placement` replaces the
  // default as a whole, so {"--cross-page"} leaves no --page or --at behind.
  int Sign(const QString& input, const QString& identity, const QString& output,
           const QStringList& placement = {"--page", "1", "--at", "100,150"}) {
    return Run(QStringList{"stamp", input, "--shape", "round", "--sign", Path(identity),
                           "--sign-password-file", Path("password.txt"), "-o", Path(output)} +
               placement);
  }
  // The default of three pages is what the cross-page test counts on for its three strips.
  QString Contract(const QString& name, int pages = 3) {
    return Write(name,
                 testing::TextPdf(std::vector<testing::TextPage>(
                     pages, testing::Page(testing::kA4Points, 0, testing::ContractLines(5)))));
  }
};

// A second company signs the first company's output: both signatures hold, the first for its
// revision; a byte changed in what the first signed breaks it.
TEST_F(SignCommand, TwoCompaniesSignOneContract) {
  const QString contract = Contract("contract.pdf");
  ASSERT_EQ(Sign(contract, "first.p12", "first.pdf"), kExitDone) << err_.toStdString();
  const QString once = Pdfsig(Path("first.pdf"));
  EXPECT_TRUE(once.contains("Signature is Valid")) << once.toStdString();
  // The capital T matters: pdfsig's opposite answer, "Not total document signed", does not match
  // this text.
  EXPECT_TRUE(once.contains("Total document signed")) << once.toStdString();
  EXPECT_TRUE(once.contains("ETSI.CAdES.detached"));

  ASSERT_EQ(
      Sign(Path("first.pdf"), "second.p12", "both.pdf", {"--page", "last", "--at", "150,250"}),
      kExitDone)
      << err_.toStdString();
  const QByteArray first = Read("first.pdf");
  // The second signature must be appended: the first one's digest covers these very bytes, so
  // rewriting any of them would break it.
  ASSERT_TRUE(Read("both.pdf").startsWith(first));
  const QString twice = Pdfsig(Path("both.pdf"));
  EXPECT_EQ(twice.count("Signature is Valid"), 2) << twice.toStdString();
  // Only the first signature stops short of the end of the file; the second covers the first
  // revision and its own addition.
  EXPECT_EQ(twice.count("Not total document signed"), 1) << twice.toStdString();

  ASSERT_EQ(Run({"verify", Path("both.pdf"), "--trust", Path("ca.pem")}), kExitDone);
  EXPECT_EQ(out_.count("signed bytes: intact"), 2) << out_.toStdString();
  EXPECT_TRUE(out_.contains("changed after it by later signatures only")) << out_.toStdString();
  EXPECT_EQ(out_.count("chains to a trusted certificate"), 2);
  EXPECT_TRUE(out_.contains(QStringLiteral("乙公司印章 (乙公司)")));

  // One byte changed in the first company's text.
  QByteArray changed = Read("both.pdf");
  // The first match lies in the part taken over from first.pdf, so both signatures cover it.
  // Replacing one byte by another ("Clause 1" becomes "Xlause 1") keeps the length, and with it
  // all offsets and byte ranges, so that only the digests stop matching.
  const qsizetype clause = changed.indexOf("Clause 1");
  ASSERT_GT(clause, 0);
  changed[clause] = 'X';
  Write("changed.pdf", changed);
  const QString broken = Pdfsig(Path("changed.pdf"));
  EXPECT_EQ(broken.count("Digest Mismatch"), 2) << broken.toStdString();
  // The missing --trust is not what makes this fail: verify without it still exits with kExitDone
  // for an intact document, as the test of stamping a signed document shows.
  EXPECT_EQ(Run({"verify", Path("changed.pdf")}), kExitError);
  EXPECT_TRUE(out_.contains("signed bytes: NOT intact")) << out_.toStdString();
}

// The cross-page seal signs as one field whose widgets are the strips, one a page.
TEST_F(SignCommand, TheCrossPageStripsAreWidgetsOfOneField) {
  ASSERT_EQ(Sign(Contract("contract.pdf"), "first.p12", "cross.pdf", {"--cross-page"}), kExitDone)
      << err_.toStdString();
  const QString report = Pdfsig(Path("cross.pdf"));
  EXPECT_GE(report.count("Signature is Valid"), 1) << report.toStdString();
  EXPECT_EQ(report.count("Digest Mismatch"), 0);
  const QByteArray signedPdf = Read("cross.pdf");
  const std::string data = signedPdf.toStdString();
  QPDF pdf;
  pdf.processMemoryFile("cross.pdf", data.data(), data.size());
  QPDFObjectHandle fields = pdf.getRoot().getKey("/AcroForm").getKey("/Fields");
  ASSERT_EQ(fields.getArrayNItems(), 1);
  EXPECT_EQ(fields.getArrayItem(0).getKey("/Kids").getArrayNItems(), 3);
  EXPECT_EQ(signedPdf.count("/ByteRange"), 1);
  // Honest use: a cross-page seal's signature holds, and a second company may sign after it.
  EXPECT_EQ(Run({"verify", Path("cross.pdf"), "--trust", Path("ca.pem")}), kExitDone)
      << out_.toStdString();
  ASSERT_EQ(Sign(Path("cross.pdf"), "second.p12", "both.pdf", {"--page", "1", "--at", "150,250"}),
            kExitDone);
  EXPECT_EQ(Run({"verify", Path("both.pdf"), "--trust", Path("ca.pem")}), kExitDone)
      << out_.toStdString();
}

// Every place of the text --match all picks is a widget of one signature, as --page all's pages
// are: one value to check, however many places the contract asks for the seal.
TEST_F(SignCommand, EachOccurrenceOfTheTextIsAWidgetOfOneSignature) {
  testing::WrittenPage first;
  first.runs = {{QStringLiteral("甲方（盖章）："), {30, 150}},
                {QStringLiteral("甲方（盖章）："), {30, 250}}};
  testing::WrittenPage second;
  second.runs = {{QStringLiteral("甲方（盖章）："), {110, 100}}};
  const QString contract =
      Write("contract.pdf", testing::WrittenPdf({first, second, testing::WrittenPage()}).Bytes());
  ASSERT_EQ(
      Sign(contract, "first.p12", "signed.pdf", {"--at-text", "甲方(盖章)", "--match", "all"}),
      kExitDone)
      << err_.toStdString();
  // pdfsig lists each widget of the field; all of them are the one signature's.
  const QString report = Pdfsig(Path("signed.pdf"));
  EXPECT_EQ(report.count("Signature Field Name: Seal1"), 3) << report.toStdString();
  EXPECT_EQ(report.count("Signature is Valid"), 3) << report.toStdString();
  const QByteArray signedPdf = Read("signed.pdf");
  EXPECT_EQ(signedPdf.count("/ByteRange"), 1);
  const std::string data = signedPdf.toStdString();
  QPDF pdf;
  pdf.processMemoryFile("signed.pdf", data.data(), data.size());
  QPDFObjectHandle fields = pdf.getRoot().getKey("/AcroForm").getKey("/Fields");
  ASSERT_EQ(fields.getArrayNItems(), 1);
  QPDFObjectHandle widgets = fields.getArrayItem(0).getKey("/Kids");
  ASSERT_EQ(widgets.getArrayNItems(), 3);
  // Two on the first page, one on the second, none on the third.
  const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
  std::vector<int> perPage(pages.size());
  for (int i = 0; i < widgets.getArrayNItems(); ++i) {
    for (std::size_t p = 0; p < pages.size(); ++p) {
      if (widgets.getArrayItem(i).getKey("/P").isSameObjectAs(pages[p])) ++perPage[p];
    }
  }
  EXPECT_EQ(perPage, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(Run({"verify", Path("signed.pdf"), "--trust", Path("ca.pem")}), kExitDone)
      << out_.toStdString();
}

// A one-page document takes no cross-page seal; signed with nothing else placed, it would be
// written without a signature, so it is refused instead.
TEST_F(SignCommand, AOnePageDocumentWithOnlyACrossPageSealIsNotSigned) {
  ASSERT_EQ(Sign(Contract("letter.pdf", 1), "first.p12", "letter-signed.pdf", {"--cross-page"}),
            kExitError);
  EXPECT_TRUE(
      err_.contains("letter.pdf has one page, which takes no cross-page seal, so --sign "
                    "has no seal to sign with"))
      << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("letter-signed.pdf")));
  // With a seal of its own the page is signed, and the cross-page seal skipped with a note.
  ASSERT_EQ(Sign(Path("letter.pdf"), "first.p12", "letter-signed.pdf",
                 {"--cross-page", "--page", "1", "--at", "100,150"}),
            kExitDone)
      << err_.toStdString();
  EXPECT_TRUE(err_.contains("note: letter.pdf has one page")) << err_.toStdString();
  EXPECT_EQ(Pdfsig(Path("letter-signed.pdf")).count("Signature is Valid"), 1);
}

// A signed document stamped afterwards (with consent) keeps its signature valid, whichever kind
// of cross-reference section it ends with.
TEST_F(SignCommand, StampingASignedDocumentKeepsItsSignature) {
  testing::PackedPdf packed;
  packed.plain = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                  testing::PdfBuilder::Stream("0 0 m 100 100 l S")};
  packed.packed = {"<< /Producer (test) >>"};
  const struct {
    const char* name;
    QString input;
  } cases[] = {{"table", Contract("table.pdf", 1)},
               {"stream", Write("stream.pdf", packed.Build())}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Sign(c.input, "first.p12", "signed.pdf"), kExitDone) << err_.toStdString();
    ASSERT_EQ(Run({"stamp", Path("signed.pdf"), "--shape", "square", "--page", "1", "--at", "50,50",
                   "--allow-unsigning", "-o", Path("stamped.pdf")}),
              kExitDone)
        << err_.toStdString();
    const QString report = Pdfsig(Path("stamped.pdf"));
    EXPECT_TRUE(report.contains("Signature is Valid")) << report.toStdString();
    EXPECT_TRUE(report.contains("Not total document signed")) << report.toStdString();
    // The seal stamped after the signature changes the page it signed: no longer a pass.
    EXPECT_EQ(Run({"verify", Path("stamped.pdf")}), kExitError);
    EXPECT_TRUE(out_.contains("revision 3, unsigned, changes the content of page 1 (NOT allowed)"))
        << out_.toStdString();
  }
}

// --tsa: the signature carries a time-stamping server's token over its value (B-T), which
// pdfsig and verify read; a server that fails leaves nothing written.
TEST_F(SignCommand, ATimestampServerStampsTheSignature) {
  const QString contract = Contract("contract.pdf", 1);
  sign::testing::LocalTsa tsa(sign::testing::LocalTsa::Answer::kToken);
  ASSERT_EQ(Run({"stamp", contract, "--shape", "round", "--page", "1", "--at", "100,150", "--sign",
                 Path("first.p12"), "--sign-password-file", Path("password.txt"), "--tsa",
                 tsa.Url().toString(), "-o", Path("stamped.pdf")}),
            kExitDone)
      << err_.toStdString();
  EXPECT_EQ(tsa.RequestsSeen(), 1);
  EXPECT_TRUE(Pdfsig(Path("stamped.pdf")).contains("Signature is Valid"));
  ASSERT_EQ(Run({"verify", Path("stamped.pdf"), "--trust", Path("ca.pem")}), kExitDone);
  EXPECT_TRUE(out_.contains("level: B-T")) << out_.toStdString();
  EXPECT_FALSE(out_.contains("timestamp: none"));

  // Apart from the output name, only the server differs from the run that succeeded, so the error
  // comes from its answer. The new name makes the file's absence meaningful.
  sign::testing::LocalTsa failing(sign::testing::LocalTsa::Answer::kHttp500);
  EXPECT_EQ(Run({"stamp", contract, "--shape", "round", "--page", "1", "--at", "100,150", "--sign",
                 Path("first.p12"), "--sign-password-file", Path("password.txt"), "--tsa",
                 failing.Url().toString(), "-o", Path("failed.pdf")}),
            kExitError);
  EXPECT_FALSE(QFile::exists(Path("failed.pdf")));
}

// The exit status is the verdict: a document without a signature proves nothing, and with
// --trust a signer that does not chain to a trusted certificate does not hold.
TEST_F(SignCommand, VerifyPassesOnlySignedDocumentsWhoseSignersAreTrusted) {
  const QString contract = Contract("contract.pdf", 1);
  ASSERT_EQ(Sign(contract, "first.p12", "signed.pdf"), kExitDone) << err_.toStdString();
  const sign::testing::TestIdentity stranger =
      MakeIdentity({.commonName = QStringLiteral("Another CA"),
                    .keyUsage = "critical,keyCertSign",
                    .authority = true});
  Write("stranger.pem", CertificatePem(stranger.certificate.get()));
  const struct {
    const char* name;
    QStringList arguments;
    int status;
    const char* says;
  } kCases[] = {
      {"unsigned", {"verify", contract}, kExitError, "no signatures"},
      {"trust not asked", {"verify", Path("signed.pdf")}, kExitDone, "not checked (no --trust)"},
      {"trusted",
       {"verify", Path("signed.pdf"), "--trust", Path("ca.pem")},
       kExitDone,
       "chains to a trusted certificate"},
      {"another authority",
       {"verify", Path("signed.pdf"), "--trust", Path("stranger.pem")},
       kExitError,
       "does not chain to a trusted certificate"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.arguments), c.status) << out_.toStdString();
    EXPECT_TRUE(out_.contains(QString::fromUtf8(c.says))) << out_.toStdString();
  }
}

// An update appended without a cross-reference of its own (an incremental saving attack that
// counts on a reader repairing the file) is no revision the signature could speak for.
TEST_F(SignCommand, BytesAppendedWithoutACrossReferenceFailTheDocument) {
  ASSERT_EQ(Sign(Contract("contract.pdf", 1), "first.p12", "signed.pdf"), kExitDone)
      << err_.toStdString();
  const QByteArray appended =
      "4 0 obj\n<< /Length 30 >>\nstream\nBT /F1 24 Tf (pay 1,000,000) Tj ET\nendstream\nendobj\n";
  Write("appended.pdf", Read("signed.pdf") + appended);
  EXPECT_EQ(Run({"verify", Path("appended.pdf")}), kExitError);
  EXPECT_TRUE(out_.contains(QStringLiteral("document: %1 bytes after the last revision belong to "
                                           "no revision")
                                .arg(appended.size())))
      << out_.toStdString();
}

// A token shows as its time only when it holds: one from a made-up server (anyone can run one,
// with any clock) fails against --trust, one copied from another signature fails always, and
// neither makes B-T. The token is an unsigned attribute: the signature itself stays intact.
TEST_F(SignCommand, ATimestampThatFailsIsShownAsFailing) {
  sign::testing::LocalTsa tsa(sign::testing::LocalTsa::Answer::kToken);
  const auto signWithTsa = [&](const QString& input, const QString& output) {
    return Run({"stamp", input, "--shape", "round", "--page", "1", "--at", "100,150", "--sign",
                Path("first.p12"), "--sign-password-file", Path("password.txt"), "--tsa",
                tsa.Url().toString(), "-o", Path(output)});
  };
  ASSERT_EQ(signWithTsa(Contract("contract.pdf", 1), "stamped.pdf"), kExitDone)
      << err_.toStdString();
  ASSERT_EQ(signWithTsa(Contract("other.pdf", 2), "other-signed.pdf"), kExitDone)
      << err_.toStdString();
  const QByteArray stamped = Read("stamped.pdf");
  const QByteArray cms = LastValue(stamped);
  const QByteArray forged = sign::testing::MakeTimestampToken(
      Pki().strangerTsa, {Pki().strangerCa.certificate.get()}, sign::testing::SignatureValueOf(cms),
      QDateTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc()));
  Write("forged.pdf", WithLastValue(stamped, sign::testing::WithTimestampToken(cms, forged)));
  const QByteArray copied = sign::testing::TimestampTokenOf(LastValue(Read("other-signed.pdf")));
  Write("copied.pdf", WithLastValue(stamped, sign::testing::WithTimestampToken(cms, copied)));
  EXPECT_TRUE(Pdfsig(Path("forged.pdf")).contains("Signature is Valid"));

  const struct {
    const char* file;
    bool trust;
    const char* problem;  // empty: the timestamp holds
    const char* level;
  } cases[] = {
      {"stamped.pdf", false, "", "level: B-T"},
      {"stamped.pdf", true, "", "level: B-T"},
      {"forged.pdf", false, "", "level: B-T"},  // nothing to tell the made-up server by
      {"forged.pdf", true, "its server does not chain to a trusted certificate", "level: B-B"},
      {"copied.pdf", false, "its imprint is not of this signature's value", "level: B-B"},
      {"copied.pdf", true, "its imprint is not of this signature's value", "level: B-B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.trust ? " --trust" : ""));
    QStringList arguments{"verify", Path(c.file)};
    if (c.trust) arguments += {"--trust", Path("ca.pem")};
    EXPECT_EQ(Run(arguments), kExitDone) << out_.toStdString();
    EXPECT_TRUE(out_.contains("signed bytes: intact")) << out_.toStdString();
    EXPECT_TRUE(out_.contains(QLatin1StringView(c.level))) << out_.toStdString();
    const bool holds = *c.problem == '\0';
    EXPECT_EQ(out_.contains(", NOT valid: "), !holds) << out_.toStdString();
    if (!holds) {
      EXPECT_TRUE(out_.contains(QLatin1StringView(c.problem))) << out_.toStdString();
    }

    ASSERT_EQ(Run(arguments + QStringList{"--json"}), kExitDone);
    const QJsonValue timestamp = VerifyJson(out_).at(0).toObject().value("timestamp");
    if (holds) {
      EXPECT_TRUE(timestamp.isString()) << out_.toStdString();
    } else {
      EXPECT_EQ(timestamp.toObject().value("valid"), QJsonValue(false)) << out_.toStdString();
      EXPECT_TRUE(
          timestamp.toObject().value("problem").toString().contains(QLatin1StringView(c.problem)));
      EXPECT_TRUE(timestamp.toObject().value("time").isString());
    }
  }
}

// A document timestamp appended to a signed document (as an archive does, here with the local
// server's token) is verified as the bare token over its byte ranges that it is; the signature
// before it reaches B-LTA when the timestamp also covers a /DSS. A timestamp over other bytes, or
// from a made-up server against --trust, proves nothing.
TEST_F(SignCommand, ADocumentTimestampCoversTheSignaturesBeforeIt) {
  ASSERT_EQ(Sign(Contract("contract.pdf", 1), "first.p12", "signed.pdf"), kExitDone)
      << err_.toStdString();
  sign::testing::LocalTsa tsa(sign::testing::LocalTsa::Answer::kToken);
  const Stamper local = [&](const QByteArray& bytes) { return tsa.TokenFor(bytes); };
  const Stamper stale = [&](const QByteArray& bytes) { return tsa.TokenFor(bytes.left(100)); };
  const Stamper madeUp = [](const QByteArray& bytes) {
    return sign::testing::MakeTimestampToken(Pki().strangerTsa,
                                             {Pki().strangerCa.certificate.get()}, bytes,
                                             QDateTime::currentDateTimeUtc());
  };
  const struct {
    const char* name;
    bool dss;
    const Stamper* stamp;
    int exit;
    const char* timestamp;  // the line that shows the document timestamp
    const char* level;      // the signature's
  } cases[] = {
      {"with /DSS", true, &local, kExitDone, "by Sealmaker Test TSA, intact", "level: B-LTA"},
      {"without /DSS", false, &local, kExitDone, "by Sealmaker Test TSA, intact", "level: B-B"},
      {"over other bytes", true, &stale, kExitError,
       "NOT valid: its imprint is not of the signed bytes", "level: B-B"},
      // A document timestamp is a signature of the document too: with --trust, its server must
      // chain to a trusted certificate, and the signature before it stands on it.
      {"from a made-up server", true, &madeUp, kExitError,
       "by Made-up TSA, NOT valid: its server does not chain to a trusted certificate",
       "level: B-B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("archived.pdf", WithDocumentTimestamp(Read("signed.pdf"), c.dss, *c.stamp));
    EXPECT_EQ(Run({"verify", Path("archived.pdf"), "--trust", Path("ca.pem")}), c.exit)
        << out_.toStdString();
    EXPECT_TRUE(out_.contains(QLatin1StringView(c.timestamp))) << out_.toStdString();
    EXPECT_TRUE(out_.contains(QLatin1StringView(c.level))) << out_.toStdString();
    EXPECT_TRUE(out_.contains(c.exit == kExitDone
                                  ? "the revisions after it only add what co-signers and "
                                    "archives add (allowed)"
                                  : "a later signature does not hold"))
        << out_.toStdString();
    EXPECT_EQ(out_.count("  level: "), 1) << "a document timestamp has no level of its own";
  }

  Write("archived.pdf", WithDocumentTimestamp(Read("signed.pdf"), true, local));
  ASSERT_EQ(Run({"verify", Path("archived.pdf"), "--trust", Path("ca.pem")}), kExitDone);
  EXPECT_EQ(out_.count("signed bytes: intact"), 2) << out_.toStdString();
  EXPECT_EQ(out_.count("chains to a trusted certificate"), 2) << out_.toStdString();
  ASSERT_EQ(Run({"verify", Path("archived.pdf"), "--json"}), kExitDone);
  const QJsonObject archive = VerifyJson(out_).at(1).toObject();
  EXPECT_EQ(archive.value("subFilter"), QJsonValue("ETSI.RFC3161"));
  EXPECT_EQ(archive.value("documentTimestamp").toObject().value("valid"), QJsonValue(true));
  EXPECT_EQ(VerifyJson(out_).at(0).toObject().value("level"), QJsonValue("B-LTA"));
  // Poppler finds the document timestamp and the whole document under it, but validates no
  // token of this kind ("Unable to validate this type of signature"), so the openssl command
  // checks it: the token over the bytes around it, from a server the test CA vouches for.
  const QString report = Pdfsig(Path("archived.pdf"));
  EXPECT_EQ(report.count("Signature is Valid"), 1) << report.toStdString();
  EXPECT_TRUE(report.contains("Signer Certificate Common Name: Sealmaker Test TSA"));
  EXPECT_TRUE(report.contains("Total document signed")) << report.toStdString();
  const QByteArray archived = Read("archived.pdf");
  const ValueSlot slot = LastValueSlot(archived);
  const QByteArray token = LastValue(archived);
  const QByteArray around =
      archived.left(slot.start - 1) + archived.mid(slot.start + slot.size + 1);
  const sign::testing::CommandResult checked = sign::testing::RunOpenSsl(
      {"ts", "-verify", "-data", Write("around.bin", around), "-in",
       Write("token.der", token.left(DerSize(token))), "-token_in", "-CAfile", Path("ca.pem")});
  EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
  EXPECT_TRUE(checked.out.contains("Verification: OK"));
}

// Revisions appended after a signature, as the published incremental saving and shadow attacks
// append them: each changes what the signed contract shows, and verify names the change and
// fails. pdfsig, which checks only the signed bytes, finds every one of them valid.
TEST_F(SignCommand, EveryChangeAfterASignatureIsNamedAndFails) {
  ASSERT_EQ(Sign(Contract("contract.pdf", 1), "first.p12", "signed.pdf"), kExitDone)
      << err_.toStdString();
  const QByteArray pdf = Read("signed.pdf");
  const struct {
    const char* name;
    Edit edit;
    const char* says;
  } kCases[] = {
      {"content replaced",
       [](QPDF& document, document::IncrementalUpdate& update) {
         QPDFObjectHandle page = FirstPage(document);
         page.replaceKey("/Contents", document.newStream("BT /F1 24 Tf 72 700 Td (pay 1,000,000 "
                                                         "CNY to Company M) Tj ET"));
         update.Changed(page);
       },
       "revision 3, unsigned, changes the content of page 1 (NOT allowed)"},
      {"annotation overlay",
       [](QPDF& document, document::IncrementalUpdate& update) {
         QPDFObjectHandle page = FirstPage(document);
         QPDFObjectHandle note = document.makeIndirectObject(
             QPDFObjectHandle::parse("<< /Type /Annot /Subtype /FreeText /Rect [72 600 500 700] "
                                     "/Contents (pay 1,000,000 CNY) /DA (/Helv 24 Tf 0 g) >>"));
         QPDFObjectHandle annotations = page.getKey("/Annots");
         annotations.appendItem(note);
         update.Changed(annotations.isIndirect() ? annotations : page);
       },
       "revision 3, unsigned, adds a FreeText annotation on page 1 (NOT allowed)"},
      {"document information",
       [](QPDF& document, document::IncrementalUpdate& update) {
         QPDFObjectHandle info = document.getTrailer().getKey("/Info");
         if (!info.isDictionary()) {
           info = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
           document.getTrailer().replaceKey("/Info", info);
         }
         info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString("another contract"));
         update.Changed(info);
       },
       "changes the document information"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Write("attacked.pdf", Revised(pdf, c.edit));
    EXPECT_EQ(Run({"verify", Path("attacked.pdf")}), kExitError) << out_.toStdString();
    EXPECT_TRUE(out_.contains(QLatin1StringView(c.says))) << out_.toStdString();
    EXPECT_TRUE(out_.contains("verdict: does NOT hold")) << out_.toStdString();
    EXPECT_TRUE(Pdfsig(Path("attacked.pdf")).contains("Signature is Valid"));
  }
  // The same update without its "%%EOF" line is a revision all the same: the chain says so.
  QByteArray unended = Revised(pdf, kCases[0].edit);
  unended.truncate(unended.lastIndexOf("%%EOF"));
  Write("attacked.pdf", unended);
  EXPECT_EQ(Run({"verify", Path("attacked.pdf")}), kExitError);
  EXPECT_TRUE(out_.contains(QLatin1StringView(kCases[0].says))) << out_.toStdString();
}

// `pdf` with its (one) signature's /ByteRange array written as `ranges` in the same number of
// bytes, padded with spaces, so that nothing else of the file moves.
QByteArray WithByteRange(QByteArray pdf, const QByteArray& ranges) {
  const qsizetype at = pdf.indexOf("/ByteRange [") + 11;
  const qsizetype end = pdf.indexOf(']', at) + 1;
  EXPECT_LE(ranges.size(), end - at);
  pdf.replace(at, end - at, ranges.leftJustified(end - at, ' '));
  return pdf;
}

// Universal signature forgery and signature wrapping: a signature dictionary whose byte ranges
// or value are not a signature's over the document. Each is refused as not intact, exit 1.
TEST_F(SignCommand, ForgedByteRangesAndValuesAreNotIntact) {
  ASSERT_EQ(Sign(Contract("contract.pdf", 1), "first.p12", "signed.pdf"), kExitDone);
  ASSERT_EQ(Sign(Contract("other.pdf", 2), "second.p12", "other-signed.pdf"), kExitDone);
  const QByteArray pdf = Read("signed.pdf");
  const qsizetype gap = pdf.indexOf("/Contents <") + 10;  // the "<" of the value
  const qsizetype after = pdf.indexOf('>', gap) + 1;
  const QByteArray size = QByteArray::number(pdf.size());
  const QByteArray a = QByteArray::number(gap);
  const QByteArray b = QByteArray::number(after);
  const QByteArray rest = QByteArray::number(pdf.size() - after);
  // Signature wrapping: the second signed part moved behind bytes put in after the value, the
  // ranges re-pointed so that they still skip exactly the new gap.
  const QByteArray injected = "\n9 0 obj (pay 1,000,000) endobj\n";
  QByteArray wrapped = pdf.left(after) + injected + pdf.mid(after);
  wrapped = WithByteRange(
      wrapped, "[0 " + a + " " + QByteArray::number(after + injected.size()) + " " + rest + "]");
  QByteArray copied = pdf;
  const QByteArray other = Read("other-signed.pdf");
  const qsizetype otherGap = other.indexOf("/Contents <") + 11;
  copied.replace(gap + 1, after - gap - 2, other.mid(otherGap, after - gap - 2));
  QByteArray zeroed = pdf;
  zeroed.replace(gap + 1, after - gap - 2, QByteArray(after - gap - 2, '0'));
  QByteArray missing = pdf;
  missing.replace(missing.indexOf("/ByteRange"), 10, "/ByteRangX");
  const struct {
    const char* name;
    QByteArray pdf;
  } kCases[] = {
      {"missing /ByteRange", missing},
      {"empty /ByteRange", WithByteRange(pdf, "[]")},
      {"null /ByteRange", WithByteRange(pdf, "null")},
      {"negative length", WithByteRange(pdf, "[0 -" + a + " " + b + " " + rest + "]")},
      {"overlapping ranges", WithByteRange(pdf, "[0 " + b + " " + a + " " + rest + "]")},
      {"beyond the end", WithByteRange(pdf, "[0 " + a + " " + b + " " + size + "]")},
      {"the overflowing range", WithByteRange(pdf, "[0 1 9223372036854775807 9]")},
      {"value of zeros", zeroed},
      {"value copied from another signature", copied},
      {"second part moved (wrapping)", wrapped},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Write("forged.pdf", c.pdf);
    EXPECT_EQ(Run({"verify", Path("forged.pdf")}), kExitError) << out_.toStdString();
    EXPECT_FALSE(out_.contains("signed bytes: intact")) << out_.toStdString();
    EXPECT_FALSE(out_.contains("verdict: holds")) << out_.toStdString();
  }
}

// Signature stripping: a revision that takes the signature field out of the form and the page
// leaves a document that shows no signature; verify says it was signed and is no longer.
TEST_F(SignCommand, AStrippedSignatureIsReported) {
  ASSERT_EQ(Sign(Contract("contract.pdf", 1), "first.p12", "signed.pdf"), kExitDone)
      << err_.toStdString();
  Write("stripped.pdf",
        Revised(Read("signed.pdf"), [](QPDF& document, document::IncrementalUpdate& update) {
          QPDFObjectHandle root = document.getRoot();
          root.removeKey("/AcroForm");
          update.Changed(root);
          QPDFObjectHandle page = FirstPage(document);
          page.removeKey("/Annots");
          update.Changed(page);
        }));
  EXPECT_EQ(Run({"verify", Path("stripped.pdf")}), kExitError);
  EXPECT_TRUE(out_.contains("no signatures")) << out_.toStdString();
  EXPECT_TRUE(out_.contains("Seal1")) << out_.toStdString();
}

// An honest second signer after an unsigned revision that changed the page does not make that
// change a co-signer's: the first signature fails, naming the unsigned revision.
TEST_F(SignCommand, ASignatureAfterAnUnsignedChangeDoesNotCoverIt) {
  ASSERT_EQ(Sign(Contract("contract.pdf", 1), "first.p12", "signed.pdf"), kExitDone)
      << err_.toStdString();
  Write("changed.pdf",
        Revised(Read("signed.pdf"), [](QPDF& document, document::IncrementalUpdate& update) {
          QPDFObjectHandle page = FirstPage(document);
          page.replaceKey("/Contents", document.newStream("BT /F1 24 Tf (pay 1,000,000) Tj ET"));
          update.Changed(page);
        }));
  ASSERT_EQ(Sign(Path("changed.pdf"), "second.p12", "cosigned.pdf",
                 {"--page", "1", "--at", "150,250", "--allow-unsigning"}),
            kExitDone)
      << err_.toStdString();
  // Said before the second signature is added.
  EXPECT_TRUE(
      err_.contains("sealmaker: warning: changed.pdf: signature Seal1 no longer holds: "
                    "revision 3, unsigned, changes the content of page 1; signing it all "
                    "the same"))
      << err_.toStdString();
  EXPECT_EQ(Run({"verify", Path("cosigned.pdf"), "--trust", Path("ca.pem")}), kExitError);
  EXPECT_TRUE(out_.contains("revision 3, unsigned, changes the content of page 1 (NOT allowed)"))
      << out_.toStdString();
  EXPECT_EQ(out_.count("verdict: holds"), 1) << out_.toStdString();  // the second signer's own

  // The same document read from standard input is warned of as well.
  QProcess program;
  program.setStandardInputFile(Path("changed.pdf"));
  program.setStandardOutputFile(Path("piped.pdf"));
  program.start(
      QStringLiteral(SEALMAKER_BINARY),
      {"stamp", "-", "--shape", "round", "--sign", Path("second.p12"), "--sign-password-file",
       Path("password.txt"), "-o", "-", "--page", "1", "--at", "150,250", "--allow-unsigning"});
  ASSERT_TRUE(program.waitForFinished(60'000));
  const QString warned = QString::fromUtf8(program.readAllStandardError());
  EXPECT_EQ(program.exitCode(), kExitDone) << warned.toStdString();
  EXPECT_TRUE(
      warned.contains("sealmaker: warning: standard input: signature Seal1 no longer "
                      "holds: revision 3, unsigned, changes the content of page 1"))
      << warned.toStdString();
  EXPECT_EQ(Pdfsig(Path("piped.pdf")).count("Signature is Valid"), 2);
}

// A signed revision is a co-signer's only when it adds nothing but its signature: an impostor's
// self-signed 甲公司, and a second company the test CA vouches for, each signing a revision that
// also rewrites page 1, leave the first signature failing, the change named with its signer.
TEST_F(SignCommand, ASignedRevisionThatAlsoChangesThePageIsNotACoSigners) {
  ASSERT_EQ(Sign(Contract("contract.pdf", 1), "first.p12", "signed.pdf"), kExitDone)
      << err_.toStdString();
  static const sign::testing::TestIdentity impostor =
      MakeIdentity({QStringLiteral("甲公司印章"), QStringLiteral("甲公司")});
  static const sign::testing::TestIdentity company =
      MakeIdentity({QStringLiteral("乙公司印章"), QStringLiteral("乙公司")}, &Pki().ca);
  const Edit rewrite = [](QPDF& document, document::IncrementalUpdate& update) {
    QPDFObjectHandle page = FirstPage(document);
    page.replaceKey("/Contents", document.newStream("BT /F1 24 Tf 72 700 Td (pay 1,000,000 CNY "
                                                    "to Company M) Tj ET"));
    update.Changed(page);
  };
  const struct {
    const char* name;
    const sign::testing::TestIdentity* signer;
  } kCases[] = {{"a self-signed impostor", &impostor}, {"a trusted second company", &company}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Write("attacked.pdf", WithSignedRevision(Read("signed.pdf"), {SignatureEntries(), "Seal2",
                                                                  SignedBy(*c.signer), rewrite}));
    EXPECT_EQ(Run({"verify", Path("attacked.pdf"), "--trust", Path("ca.pem")}), kExitError);
    EXPECT_TRUE(
        out_.contains("revision 3, signed by Seal2, changes the content of page 1 (NOT "
                      "allowed)"))
        << out_.toStdString();
    // The first signature's bytes are intact, as pdfsig sees them; its verdict is not.
    EXPECT_TRUE(out_.contains("signed bytes: intact")) << out_.toStdString();
    EXPECT_TRUE(Pdfsig(Path("attacked.pdf")).contains("Signature is Valid"));
  }
}

// A document certified to allow no change takes no further signature: the program refuses to
// add one, and one added by another program fails the certification. A certification that allows
// form filling and signing (level 2) takes a second company's signature, and both hold.
TEST_F(SignCommand, ACertificationDecidesWhetherASecondSignatureMayFollow) {
  Contract("contract.pdf", 1);
  const QByteArray contract = Read("contract.pdf");
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    Write("certified.pdf",
          WithSignedRevision(
              contract, {SignatureEntries(level), "Certified", SignedBy(Pki().signer), {}, true}));
    ASSERT_EQ(Run({"verify", Path("certified.pdf"), "--trust", Path("ca.pem")}), kExitDone)
        << out_.toStdString();
    const int signedAgain = Sign(Path("certified.pdf"), "second.p12", "cosigned.pdf",
                                 {"--page", "1", "--at", "150,250"});
    if (level == 1) {
      EXPECT_NE(signedAgain, kExitDone);
      EXPECT_FALSE(QFile::exists(Path("cosigned.pdf")));
      static const sign::testing::TestIdentity company =
          MakeIdentity({QStringLiteral("乙公司印章"), QStringLiteral("乙公司")}, &Pki().ca);
      Write("cosigned.pdf", WithSignedRevision(Read("certified.pdf"),
                                               {SignatureEntries(), "Seal2", SignedBy(company)}));
      EXPECT_EQ(Run({"verify", Path("cosigned.pdf"), "--trust", Path("ca.pem")}), kExitError);
      EXPECT_TRUE(out_.contains("which the document's certification does not allow"))
          << out_.toStdString();
    } else {
      ASSERT_EQ(signedAgain, kExitDone) << err_.toStdString();
      EXPECT_EQ(Run({"verify", Path("cosigned.pdf"), "--trust", Path("ca.pem")}), kExitDone)
          << out_.toStdString();
      EXPECT_EQ(out_.count("verdict: holds"), 2) << out_.toStdString();
    }
    QFile::remove(Path("cosigned.pdf"));
  }
}

// `pdf` with an update of only a cross-reference section: each of `bodies` (an object number and
// the offset of a body of it written earlier in the file) re-pointed, and the trailer's /Root
// moved to `root` when given. No object is written: the shadow attacks need none.
QByteArray WithCrossReferenceOnly(const QByteArray& pdf, const std::map<int, qsizetype>& bodies,
                                  int root = 0) {
  QPDF document;
  document.processMemoryFile("signed.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
  const document::UpdateBase base = BaseOf(pdf, document);
  QByteArray section = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
  const qsizetype at = pdf.size() + section.size();
  // The free head of the list, as every section carries it.
  section += "xref\n0 1\n0000000000 65535 f \n";
  for (const auto& [number, offset] : bodies) {
    section += QByteArray::number(number) + " 1\n" +
               QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  }
  const QByteArray rootRef =
      root != 0 ? QByteArray::number(root) + " 0 R"
                : QByteArray::fromStdString(document.getTrailer().getKey("/Root").unparse());
  section += "trailer\n<< /Size " +
             QByteArray::number(document.getTrailer().getKey("/Size").getIntValue()) + " /Root " +
             rootRef + " /Prev " + QByteArray::number(base.lastSection) + " >>\nstartxref\n" +
             QByteArray::number(at) + "\n%%EOF\n";
  return pdf + section;
}

// Where the first body of object `number` written at or after `from` starts.
qsizetype BodyOffset(const QByteArray& pdf, int number, qsizetype from) {
  return pdf.indexOf("\n" + QByteArray::number(number) + " 0 obj", from) + 1;
}

// Shadow attacks: the author prepares the contract before it is signed with content that the
// signed version does not show, and an update after the signature shows it. Hide: a white cover
// over "pay 1,000,000" whose object is re-pointed to its earlier, empty body, in an update of
// nothing but a cross-reference section. Replace: the page's font swapped for one written before
// signing. Hide-and-replace: the catalog pointed to a page tree written before signing, or the
// trailer to a whole other catalog. Each fails and says what it did; pdfsig finds each valid
// where the signature is still in the document shown.
TEST_F(SignCommand, ShadowedContentShownAfterTheSignatureIsNamed) {
  Contract("contract.pdf", 1);
  const QByteArray contract = Read("contract.pdf");
  const int next = [&contract] {
    QPDF document;
    document.processMemoryFile("c.pdf", contract.constData(),
                               static_cast<std::size_t>(contract.size()));
    return static_cast<int>(document.getObjectCount()) + 1;
  }();
  // Hide: revision 2 writes the cover empty, revision 3 white; the contract is signed over both.
  const int cover = next + 1;  // after the hidden text's stream
  QByteArray hide = Revised(contract, [](QPDF& document, document::IncrementalUpdate& update) {
    QPDFObjectHandle page = FirstPage(document);
    QPDFObjectHandle hidden = document.newStream("BT /F1 24 Tf 72 600 Td (pay 1,000,000) Tj ET");
    QPDFObjectHandle blank = document.newStream("");
    page.replaceKey("/Contents",
                    QPDFObjectHandle::newArray({page.getKey("/Contents"), hidden, blank}));
    update.Changed(page);
  });
  const qsizetype emptyCover = BodyOffset(hide, cover, contract.size());
  hide = Revised(hide, [cover](QPDF& document, document::IncrementalUpdate& update) {
    QPDFObjectHandle body = document.getObjectByID(cover, 0);
    body.replaceStreamData("1 g 60 590 480 40 re f", QPDFObjectHandle::newNull(),
                           QPDFObjectHandle::newNull());
    update.Changed(body);
  });
  // Replace: a second font, written but used by no page.
  int courier = 0;
  const QByteArray replace =
      Revised(contract, [&courier](QPDF& document, document::IncrementalUpdate& update) {
        QPDFObjectHandle font = document.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"));
        courier = font.getObjectID();
        update.Changed(font);
      });
  // Hide-and-replace: a page tree of its own, with a page of its own, and a catalog over it.
  int otherPages = 0;
  int otherCatalog = 0;
  const QByteArray hideAndReplace = Revised(
      contract, [&otherPages, &otherCatalog](QPDF& document, document::IncrementalUpdate& update) {
        QPDFObjectHandle pages = document.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Pages /Count 1 /Kids [] >>"));
        QPDFObjectHandle page = document.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>"));
        page.replaceKey("/Parent", pages);
        page.replaceKey("/Contents",
                        document.newStream("BT /F1 24 Tf 72 700 Td (pay 1,000,000) Tj ET"));
        pages.getKey("/Kids").appendItem(page);
        QPDFObjectHandle catalog =
            document.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Catalog >>"));
        catalog.replaceKey("/Pages", pages);
        otherPages = pages.getObjectID();
        otherCatalog = catalog.getObjectID();
        update.Changed(catalog);
      });

  const struct {
    const char* name;
    QByteArray prepared;
    std::function<QByteArray(const QByteArray& signedPdf)> attack;
    QString says;
    bool signatureShown = true;  // whether the document shown still has the signature
  } kCases[] = {
      {"hide", hide,
       [&](const QByteArray& signedPdf) {
         return WithCrossReferenceOnly(signedPdf, {{cover, emptyCover}});
       },
       QStringLiteral(
           "revision 5, unsigned, gives object %1 (part of page 1) another body, written "
           "earlier in the file")
           .arg(cover)},
      {"replace", replace,
       [&](const QByteArray& signedPdf) {
         return Revised(signedPdf, [&](QPDF& document, document::IncrementalUpdate& update) {
           QPDFObjectHandle page = FirstPage(document);
           QPDFObjectHandle resources = page.getKey("/Resources");
           resources.getKey("/Font").replaceKey("/F1", document.getObjectByID(courier, 0));
           update.Changed(resources.isIndirect() ? resources : page);
         });
       },
       QStringLiteral("revision 4, unsigned, changes the fonts, images or forms of page 1")},
      {"hide and replace: the pages", hideAndReplace,
       [&](const QByteArray& signedPdf) {
         return Revised(signedPdf, [&](QPDF& document, document::IncrementalUpdate& update) {
           QPDFObjectHandle root = document.getRoot();
           root.replaceKey("/Pages", document.getObjectByID(otherPages, 0));
           update.Changed(root);
         });
       },
       QStringLiteral("revision 4, unsigned, changes the pages: adds, removes or reorders them")},
      // The whole catalog moved, in nothing but a cross-reference section: the signature goes
      // with the old one, and is missed.
      {"hide and replace: the catalog", hideAndReplace,
       [&](const QByteArray& signedPdf) {
         return WithCrossReferenceOnly(signedPdf, {}, otherCatalog);
       },
       QStringLiteral("revision 4, unsigned, replaces the catalog: the signature field Seal1 is no "
                      "longer in the document"),
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Write("prepared.pdf", c.prepared);
    ASSERT_EQ(Sign(Path("prepared.pdf"), "first.p12", "signed.pdf"), kExitDone)
        << err_.toStdString();
    Write("attacked.pdf", c.attack(Read("signed.pdf")));
    EXPECT_EQ(Run({"verify", Path("attacked.pdf"), "--trust", Path("ca.pem")}), kExitError);
    EXPECT_TRUE(out_.contains(c.says)) << out_.toStdString() << err_.toStdString();
    EXPECT_TRUE(out_.contains(c.signatureShown ? "verdict: does NOT hold" : "no signatures"))
        << out_.toStdString();
    EXPECT_EQ(Pdfsig(Path("attacked.pdf")).contains("Signature is Valid"), c.signatureShown);
  }
}

// Honest use: three companies sign one after another, each over what the others signed.
TEST_F(SignCommand, ThreeSignersOneAfterAnotherAllHold) {
  ASSERT_EQ(Sign(Contract("contract.pdf", 2), "first.p12", "one.pdf"), kExitDone);
  ASSERT_EQ(Sign(Path("one.pdf"), "second.p12", "two.pdf", {"--page", "1", "--at", "150,250"}),
            kExitDone);
  ASSERT_EQ(Sign(Path("two.pdf"), "first.p12", "three.pdf", {"--page", "last", "--at", "50,250"}),
            kExitDone);
  EXPECT_EQ(Run({"verify", Path("three.pdf"), "--trust", Path("ca.pem")}), kExitDone)
      << out_.toStdString();
  EXPECT_EQ(out_.count("verdict: holds"), 3) << out_.toStdString();
  EXPECT_EQ(Pdfsig(Path("three.pdf")).count("Signature is Valid"), 3);
}

TEST_F(SignCommand, RefusalsWriteNothingAndNeverShowThePassword) {
  const QString contract = Contract("contract.pdf", 1);
  Write("wrong.txt", "not the password\n");
  Write("garbage.p12", "this is no PKCS#12 file");
  const QString certified = Write(
      "certified.pdf",
      testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(2))}, {},
                       "/Perms << /DocMDP << /Type /Sig /Reference [<< /TransformMethod /DocMDP "
                       "/TransformParams << /P 1 >> >>] >> >>"));
  const struct {
    const char* name;
    QStringList arguments;
    const char* message;
  } cases[] = {
      {"a wrong password",
       {contract, "--sign", Path("first.p12"), "--sign-password-file", Path("wrong.txt")},
       "password"},
      {"no PKCS#12 file",
       {contract, "--sign", Path("garbage.p12"), "--sign-password-file", Path("password.txt")},
       "PKCS#12"},
      {"an encrypted document that allows no annotations",
       {Write("encrypted.pdf", Encrypted(Read("contract.pdf"))), "--sign", Path("first.p12"),
        "--sign-password-file", Path("password.txt")},
       "encrypted"},
      {"a certified document that allows no change",
       {certified, "--sign", Path("first.p12"), "--sign-password-file", Path("password.txt")},
       "certified"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(QStringList{"stamp", "--shape", "round", "--page", "1", "--at", "50,50", "-o",
                              Path("out.pdf")} +
                  c.arguments),
              kExitError);
    EXPECT_TRUE(err_.contains(QLatin1StringView(c.message))) << err_.toStdString();
    EXPECT_FALSE(err_.contains(QLatin1StringView(kTestPassword)));
    EXPECT_FALSE(QFile::exists(Path("out.pdf")));
  }
  // Signed: the password is in no output either.
  ASSERT_EQ(Sign(contract, "first.p12", "signed.pdf"), kExitDone);
  EXPECT_FALSE(Read("signed.pdf").contains(kTestPassword));
  EXPECT_FALSE(err_.contains(QLatin1StringView(kTestPassword)));
}

}  // namespace
}  // namespace sealmaker::cli
