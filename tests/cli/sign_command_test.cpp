// SPDX-License-Identifier: GPL-3.0-or-later
// Signing with the seal as the signature's appearance, checked by Poppler's pdfsig, and the
// verify command on what it signed. Keys and certificates are made at test time.
#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QProcess>
#include <memory>

#include "sign/local_tsa.h"
#include "sign/test_pki.h"
#include "support/command_fixture.h"
#include "support/pdf_bombs.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::cli {
namespace {

using sign::testing::CertificatePem;
using sign::testing::kTestPassword;
using sign::testing::MakeIdentity;
using sign::testing::MakePkcs12;
using sign::testing::Pki;

// What pdfsig says of a document: its whole output.
QString Pdfsig(const QString& path) {
  QProcess pdfsig;
  pdfsig.start(QStringLiteral("pdfsig"), {path});
  pdfsig.waitForFinished(60'000);
  return QString::fromUtf8(pdfsig.readAllStandardOutput() + pdfsig.readAllStandardError());
}

// `pdf` encrypted with an owner password only, as a viewer opens it without one.
QByteArray Encrypted(const QByteArray& pdf) {
  QPDF plain;
  plain.processMemoryFile("plain.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
  QPDFWriter writer(plain);
  writer.setOutputMemory();
  writer.setR6EncryptionParameters("", "owner", true, true, true, true, true, true, qpdf_r3p_full,
                                   true);
  writer.write();
  std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                    static_cast<qsizetype>(buffer->getSize()));
}

class SignCommand : public testing::CommandFixture {
 protected:
  void SetUp() override {
    Write("password.txt", QByteArray(kTestPassword) + "\n");
    Write("ca.pem", CertificatePem(Pki().ca.certificate.get()));
    Write("first.p12", MakePkcs12(Pki().signer.key.get(), Pki().signer.certificate.get(),
                                  {Pki().ca.certificate.get()}));
    static const sign::testing::TestIdentity second = MakeIdentity(
        {QStringLiteral("乙公司印章"), QStringLiteral("乙公司"), sign::testing::TestKey::kEcP256},
        &Pki().ca);
    Write("second.p12",
          MakePkcs12(second.key.get(), second.certificate.get(), {Pki().ca.certificate.get()}));
  }
  int Sign(const QString& input, const QString& identity, const QString& output,
           const QStringList& placement = {"--page", "1", "--at", "100,150"}) {
    return Run(QStringList{"stamp", input, "--shape", "round", "--sign", Path(identity),
                           "--sign-password-file", Path("password.txt"), "-o", Path(output)} +
               placement);
  }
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
  EXPECT_TRUE(once.contains("Total document signed")) << once.toStdString();
  EXPECT_TRUE(once.contains("ETSI.CAdES.detached"));

  ASSERT_EQ(
      Sign(Path("first.pdf"), "second.p12", "both.pdf", {"--page", "last", "--at", "150,250"}),
      kExitDone)
      << err_.toStdString();
  const QByteArray first = Read("first.pdf");
  ASSERT_TRUE(Read("both.pdf").startsWith(first));
  const QString twice = Pdfsig(Path("both.pdf"));
  EXPECT_EQ(twice.count("Signature is Valid"), 2) << twice.toStdString();
  EXPECT_EQ(twice.count("Not total document signed"), 1) << twice.toStdString();

  ASSERT_EQ(Run({"verify", Path("both.pdf"), "--trust", Path("ca.pem")}), kExitDone);
  EXPECT_EQ(out_.count("signed bytes: intact"), 2) << out_.toStdString();
  EXPECT_TRUE(out_.contains("changed after it by later signatures only")) << out_.toStdString();
  EXPECT_EQ(out_.count("chains to a trusted certificate"), 2);
  EXPECT_TRUE(out_.contains(QStringLiteral("乙公司印章 (乙公司)")));

  // One byte changed in the first company's text.
  QByteArray changed = Read("both.pdf");
  const qsizetype clause = changed.indexOf("Clause 1");
  ASSERT_GT(clause, 0);
  changed[clause] = 'X';
  Write("changed.pdf", changed);
  const QString broken = Pdfsig(Path("changed.pdf"));
  EXPECT_EQ(broken.count("Digest Mismatch"), 2) << broken.toStdString();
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
      {"an encrypted document",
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
