// SPDX-License-Identifier: GPL-3.0-or-later
// Signatures that stay checkable for years: the validation data (/DSS) after a signature, with
// OCSP responses from a local responder (openssl ocsp, started and stopped by each test) and CRLs
// from a loopback server, a document timestamp over all of it, and extend on documents signed
// before, by this program and by Poppler's pdfsig. Keys and certificates are made at test time.
#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <memory>

#include "document/dss_update.h"
#include "sign/local_crl_server.h"
#include "sign/local_ocsp.h"
#include "sign/local_tsa.h"
#include "sign/openssl_command.h"
#include "sign/test_pki.h"
#include "support/command_fixture.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::cli {
namespace {

using sign::testing::CertificatePem;
using sign::testing::kTestPassword;
using sign::testing::LocalOcspResponder;
using sign::testing::MakeIdentity;
using sign::testing::MakePkcs12;
using sign::testing::Pki;
using sign::testing::RunOpenSsl;
using sign::testing::TestIdentity;

QString Pdfsig(const QStringList& arguments) {
  QProcess pdfsig;
  pdfsig.start(QStringLiteral("pdfsig"), arguments);
  pdfsig.waitForFinished(60'000);
  return QString::fromUtf8(pdfsig.readAllStandardOutput() + pdfsig.readAllStandardError());
}

// The decoded streams of the array `key` of the catalog's /DSS in `pdf`.
QList<QByteArray> DssEntries(const QByteArray& pdf, const char* key) {
  QPDF document;
  document.processMemoryFile("dss.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
  QList<QByteArray> entries;
  QPDFObjectHandle array = document.getRoot().getKey("/DSS").getKey(key);
  for (int i = 0; array.isArray() && i < array.getArrayNItems(); ++i) {
    std::shared_ptr<Buffer> data = array.getArrayItem(i).getStreamData();
    entries << QByteArray(reinterpret_cast<const char*>(data->getBuffer()),
                          static_cast<qsizetype>(data->getSize()));
  }
  return entries;
}

std::string CatalogEntry(const QByteArray& pdf, const char* key) {
  QPDF document;
  document.processMemoryFile("catalog.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
  return document.getRoot().getKey(key).unparseResolved();
}

// The byte ranges of the last signature of `pdf`.
std::array<qsizetype, 4> LastByteRange(const QByteArray& pdf) {
  static const QRegularExpression ranges(
      QStringLiteral(R"(/ByteRange\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*\])"));
  std::array<qsizetype, 4> found{};
  for (const QRegularExpressionMatch& m : ranges.globalMatch(QString::fromLatin1(pdf))) {
    for (int i = 0; i < 4; ++i)
      found[static_cast<std::size_t>(i)] = m.captured(i + 1).toLongLong();
  }
  return found;
}

QJsonObject FirstSignatureJson(const QString& out) {
  return QJsonDocument::fromJson(out.toUtf8()).object()["signatures"].toArray().at(0).toObject();
}

class LongTerm : public testing::CommandFixture {
 protected:
  void SetUp() override {
    ocspPort_ = LocalOcspResponder::FreePort();
    const QString ocsp = QStringLiteral("http://127.0.0.1:%1/").arg(ocspPort_);
    crlServer_ = std::make_unique<sign::testing::LocalCrlServer>();
    signer_ = MakeIdentity({.commonName = QStringLiteral("长期签名人"),
                            .organization = QStringLiteral("澄岫岚垣网络科技有限责任公司"),
                            .ocspUrl = ocsp},
                           &Pki().ca);
    crlSigner_ = MakeIdentity(
        {.commonName = QStringLiteral("CRL Signer"), .crlUrl = crlServer_->Url().toString()},
        &Pki().ca);
    revoked_ =
        MakeIdentity({.commonName = QStringLiteral("Revoked Signer"), .ocspUrl = ocsp}, &Pki().ca);
    tsaIdentity_ = MakeIdentity({.commonName = QStringLiteral("Long-term TSA"),
                                 .keyUsage = "critical,digitalSignature",
                                 .extendedKeyUsage = "critical,timeStamping",
                                 .ocspUrl = ocsp},
                                &Pki().ca);
    responder_ = std::make_unique<LocalOcspResponder>(
        Pki().ca,
        QList<X509*>{signer_.certificate.get(), crlSigner_.certificate.get(),
                     tsaIdentity_.certificate.get()},
        QList<X509*>{revoked_.certificate.get()});
    responder_->Start(ocspPort_);
    tsa_ = std::make_unique<sign::testing::LocalTsa>(sign::testing::LocalTsa::Answer::kToken,
                                                     tsaIdentity_, Pki().ca);
    crlServer_->Serve(sign::testing::MakeCrl(Pki().ca, {revoked_.certificate.get()}));
    Write("password.txt", QByteArray(kTestPassword) + "\n");
    Write("ca.pem", CertificatePem(Pki().ca.certificate.get()));
    Write("signer.pem", CertificatePem(signer_.certificate.get()));
    Write("tsa.pem", CertificatePem(tsaIdentity_.certificate.get()));
    for (const auto& [name, identity] : {std::pair{"signer.p12", &signer_},
                                         {"crl.p12", &crlSigner_},
                                         {"revoked.p12", &revoked_}}) {
      Write(name, MakePkcs12(identity->key.get(), identity->certificate.get(),
                             {Pki().ca.certificate.get()}));
    }
    Write("contract.pdf",
          testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(5))}));
  }

  int Sign(const QString& identity, const QString& output, const QStringList& extra) {
    return Run(QStringList{"stamp", Path("contract.pdf"), "--shape", "round", "--page", "1", "--at",
                           "100,150", "--sign", Path(identity), "--sign-password-file",
                           Path("password.txt"), "-o", Path(output)} +
               extra);
  }
  QStringList Tsa() const { return {"--tsa", tsa_->Url().toString()}; }

  // Whether one of the OCSP responses in `pdf`'s /DSS says, by the openssl command's own
  // reading, that the certificate in `pem` is good: signed by the CA, for that certificate. The
  // nonce belonged to the request that fetched it, which the command does not have.
  bool OcspSaysGood(const QByteArray& pdf, const QString& pem) {
    for (const QByteArray& response : DssEntries(pdf, "/OCSPs")) {
      const QString file = Write("response.der", response);
      const sign::testing::CommandResult checked =
          RunOpenSsl({"ocsp", "-respin", file, "-issuer", Path("ca.pem"), "-cert", Path(pem),
                      "-CAfile", Path("ca.pem"), "-no_nonce"});
      if (checked.exitCode == 0 && checked.out.contains((Path(pem) + ": good").toUtf8()) &&
          checked.err.contains("Response verify OK")) {
        return true;
      }
    }
    return false;
  }

  int ocspPort_ = 0;
  std::unique_ptr<sign::testing::LocalCrlServer> crlServer_;
  TestIdentity signer_, crlSigner_, revoked_, tsaIdentity_;
  std::unique_ptr<LocalOcspResponder> responder_;
  std::unique_ptr<sign::testing::LocalTsa> tsa_;
};

// B-LT with the local responder: the signature's revision stays as B-T signing writes it, an
// update after it holds the chain and an OCSP response for the signer and the TSA that the
// openssl command accepts, the catalog declares ESIC, and verify takes the update for archive
// data and reports B-LT.
TEST_F(LongTerm, BLtEmbedsCheckedOcspResponsesAfterTheSignature) {
  ASSERT_EQ(Sign("signer.p12", "lt.pdf", Tsa() + QStringList{"--level", "B-LT"}), kExitDone)
      << err_.toStdString();
  const QByteArray lt = Read("lt.pdf");
  EXPECT_TRUE(OcspSaysGood(lt, "signer.pem"));
  EXPECT_TRUE(OcspSaysGood(lt, "tsa.pem"));
  const QList<QByteArray> certificates = DssEntries(lt, "/Certs");
  EXPECT_TRUE(certificates.contains(sign::testing::CertificateDer(Pki().ca.certificate.get())));
  EXPECT_TRUE(certificates.contains(sign::testing::CertificateDer(signer_.certificate.get())));
  EXPECT_EQ(CatalogEntry(lt, "/Extensions"),
            "<< /ESIC << /BaseVersion /1.7 /ExtensionLevel 1 >> >>");
  EXPECT_TRUE(DssEntries(lt, "/CRLs").isEmpty());

  // The signature covers its own revision, which Poppler still finds valid.
  const QString report = Pdfsig({Path("lt.pdf")});
  EXPECT_TRUE(report.contains("Signature is Valid")) << report.toStdString();
  EXPECT_TRUE(report.contains("Not total document signed")) << report.toStdString();

  ASSERT_EQ(Run({"verify", Path("lt.pdf"), "--trust", Path("ca.pem")}), kExitDone)
      << out_.toStdString();
  EXPECT_TRUE(out_.contains("adds validation data for the signatures (/DSS) (allowed)"))
      << out_.toStdString();
  EXPECT_TRUE(out_.contains("revocation: good at")) << out_.toStdString();
  EXPECT_TRUE(out_.contains("(OCSP for 1, CRL for 0)")) << out_.toStdString();
  EXPECT_TRUE(out_.contains("level: B-LT")) << out_.toStdString();
  ASSERT_EQ(Run({"verify", Path("lt.pdf"), "--json"}), kExitDone);
  const QJsonObject json = FirstSignatureJson(out_);
  EXPECT_EQ(json["level"], QJsonValue("B-LT"));
  EXPECT_EQ(json["revocation"].toObject()["state"], QJsonValue("good"));
}

// A signer whose certificate names only a CRL distribution point: the list is fetched from the
// loopback server once, checked, and embedded; verify reads it at the timestamp's time.
TEST_F(LongTerm, BLtEmbedsTheIssuersCrl) {
  ASSERT_EQ(Sign("crl.p12", "lt.pdf", Tsa() + QStringList{"--level", "B-LT"}), kExitDone)
      << err_.toStdString();
  EXPECT_EQ(crlServer_->RequestsSeen(), 1);
  const QByteArray lt = Read("lt.pdf");
  ASSERT_EQ(DssEntries(lt, "/CRLs").size(), 1);
  const QString crl = Write("embedded.crl", DssEntries(lt, "/CRLs").first());
  const sign::testing::CommandResult checked =
      RunOpenSsl({"crl", "-inform", "DER", "-in", crl, "-CAfile", Path("ca.pem"), "-noout"});
  EXPECT_TRUE(checked.err.contains("verify OK")) << checked.err.toStdString();
  ASSERT_EQ(Run({"verify", Path("lt.pdf"), "--trust", Path("ca.pem")}), kExitDone)
      << out_.toStdString();
  EXPECT_TRUE(out_.contains("(OCSP for 0, CRL for 1)")) << out_.toStdString();
  EXPECT_TRUE(out_.contains("level: B-LT")) << out_.toStdString();
}

// What cannot be shown good refuses the signature, and nothing is written: a certificate the
// responder or the CRL says is revoked, a responder nobody answers on.
TEST_F(LongTerm, ARevokedOrUncheckableSignerIsRefused) {
  const int deadPort = LocalOcspResponder::FreePort();
  const TestIdentity unreachable =
      MakeIdentity({.commonName = QStringLiteral("Unreachable Signer"),
                    .ocspUrl = QStringLiteral("http://127.0.0.1:%1/").arg(deadPort)},
                   &Pki().ca);
  Write("unreachable.p12", MakePkcs12(unreachable.key.get(), unreachable.certificate.get(),
                                      {Pki().ca.certificate.get()}));
  const TestIdentity listed = MakeIdentity(
      {.commonName = QStringLiteral("Listed Signer"), .crlUrl = crlServer_->Url().toString()},
      &Pki().ca);
  Write("listed.p12",
        MakePkcs12(listed.key.get(), listed.certificate.get(), {Pki().ca.certificate.get()}));
  const TestIdentity bare = MakeIdentity({.commonName = QStringLiteral("Bare Signer")}, &Pki().ca);
  Write("bare.p12",
        MakePkcs12(bare.key.get(), bare.certificate.get(), {Pki().ca.certificate.get()}));
  const struct {
    const char* identity;
    const char* message;
  } cases[] = {
      {"revoked.p12", "The certificate \"Revoked Signer\" was revoked on "},
      {"unreachable.p12", "for \"Unreachable Signer\" cannot be reached"},
      {"listed.p12", "The certificate \"Listed Signer\" was revoked on "},
      {"bare.p12", "The certificate \"Bare Signer\" names no OCSP responder or CRL distribution"},
  };
  crlServer_->Serve(sign::testing::MakeCrl(Pki().ca, {listed.certificate.get()}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identity);
    EXPECT_EQ(Sign(c.identity, "refused.pdf", Tsa() + QStringList{"--level", "B-LT"}), kExitError);
    EXPECT_TRUE(err_.contains(QLatin1StringView(c.message))) << err_.toStdString();
    EXPECT_FALSE(QFile::exists(Path("refused.pdf")));
  }
}

// Offline signing: the responses and lists given as files are checked and embedded, and no
// server is asked; data that speaks for another certificate does not count.
TEST_F(LongTerm, OfflineSigningTakesTheGivenResponsesAndLists) {
  // Fetched ahead, as an offline signer would, with the openssl command.
  const auto fetch = [&](const QString& pem, const QString& out) {
    const sign::testing::CommandResult fetched =
        RunOpenSsl({"ocsp", "-issuer", Path("ca.pem"), "-cert", Path(pem), "-url",
                    responder_->Url().toString(), "-respout", Path(out), "-noverify"});
    ASSERT_EQ(fetched.exitCode, 0) << fetched.err.toStdString();
  };
  fetch("signer.pem", "signer.ocsp");
  fetch("tsa.pem", "tsa.ocsp");
  Write("ca.crl", sign::testing::MakeCrl(Pki().ca, {}));
  responder_.reset();  // from here on, nobody answers
  ASSERT_EQ(Sign("signer.p12", "offline.pdf",
                 Tsa() + QStringList{"--level", "B-LT", "--ocsp-response", Path("signer.ocsp"),
                                     "--crl", Path("ca.crl")}),
            kExitDone)
      << err_.toStdString();
  const QByteArray offline = Read("offline.pdf");
  EXPECT_TRUE(OcspSaysGood(offline, "signer.pem"));
  // The TSA's certificate is covered by the CA's list, given too.
  EXPECT_EQ(DssEntries(offline, "/CRLs").size(), 1);
  EXPECT_EQ(crlServer_->RequestsSeen(), 0);
  ASSERT_EQ(Run({"verify", Path("offline.pdf"), "--trust", Path("ca.pem")}), kExitDone)
      << out_.toStdString();
  EXPECT_TRUE(out_.contains("level: B-LT")) << out_.toStdString();

  // The TSA's response alone speaks for the TSA only: the signer is left uncovered, and its
  // responder is gone.
  EXPECT_EQ(Sign("signer.p12", "refused.pdf",
                 Tsa() + QStringList{"--level", "B-LT", "--ocsp-response", Path("tsa.ocsp")}),
            kExitError);
  EXPECT_TRUE(err_.contains("cannot be reached")) << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("refused.pdf")));
  // Files that are not of their kind are named.
  EXPECT_EQ(Sign("signer.p12", "refused.pdf",
                 Tsa() + QStringList{"--level", "B-LT", "--crl", Path("signer.ocsp")}),
            kExitError);
  EXPECT_TRUE(err_.contains("is not a CRL")) << err_.toStdString();
}

// B-LTA: a document timestamp over everything, the validation data included, as the last
// revision; the openssl command accepts its token over the bytes around it.
TEST_F(LongTerm, BLtaEndsInADocumentTimestampOverTheValidationData) {
  ASSERT_EQ(Sign("signer.p12", "lta.pdf", Tsa() + QStringList{"--level", "B-LTA"}), kExitDone)
      << err_.toStdString();
  const QByteArray lta = Read("lta.pdf");
  const std::array<qsizetype, 4> range = LastByteRange(lta);
  ASSERT_EQ(range[2] + range[3], lta.size());
  const QByteArray value = QByteArray::fromHex(lta.mid(range[1] + 1, range[2] - range[1] - 2));
  Write("token.der", value);
  Write("covered.bin", lta.left(range[1]) + lta.mid(range[2]));
  const sign::testing::CommandResult verified =
      RunOpenSsl({"ts", "-verify", "-data", Path("covered.bin"), "-in", Path("token.der"),
                  "-token_in", "-CAfile", Path("ca.pem")});
  EXPECT_TRUE(verified.out.contains("Verification: OK"))
      << verified.out.toStdString() << verified.err.toStdString();
  EXPECT_TRUE(lta.left(range[1]).contains("/DSS"));

  ASSERT_EQ(Run({"verify", Path("lta.pdf"), "--trust", Path("ca.pem")}), kExitDone)
      << out_.toStdString();
  EXPECT_TRUE(out_.contains("document timestamp: ")) << out_.toStdString();
  EXPECT_TRUE(out_.contains("by Long-term TSA, intact")) << out_.toStdString();
  EXPECT_TRUE(out_.contains("level: B-LTA")) << out_.toStdString();
  const QString report = Pdfsig({Path("lta.pdf")});
  EXPECT_EQ(report.count("Signature is Valid"), 1) << report.toStdString();
}

// extend on a document this program signed at B-T: the same validation data after it, then a
// document timestamp; a document without a signature has nothing to extend.
TEST_F(LongTerm, ExtendRaisesAnEarlierSignature) {
  ASSERT_EQ(Sign("signer.p12", "bt.pdf", Tsa()), kExitDone) << err_.toStdString();
  ASSERT_EQ(Run({"extend", Path("bt.pdf"), "--level", "B-LTA", "--tsa", tsa_->Url().toString(),
                 "-o", Path("extended.pdf")}),
            kExitDone)
      << err_.toStdString();
  const QByteArray bt = Read("bt.pdf");
  const QByteArray extended = Read("extended.pdf");
  EXPECT_TRUE(extended.startsWith(bt));
  EXPECT_TRUE(OcspSaysGood(extended, "signer.pem"));
  ASSERT_EQ(Run({"verify", Path("extended.pdf"), "--trust", Path("ca.pem")}), kExitDone)
      << out_.toStdString();
  EXPECT_TRUE(out_.contains("level: B-LTA")) << out_.toStdString();

  EXPECT_EQ(Run({"extend", Path("contract.pdf"), "--level", "B-LT", "-o", Path("none.pdf")}),
            kExitError);
  EXPECT_TRUE(err_.contains("contract.pdf carries no signature to extend")) << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("none.pdf")));
  EXPECT_EQ(Run({"extend", Path("bt.pdf"), "--level", "B-LTA", "-o", Path("none.pdf")}),
            kExitUsage);
  EXPECT_TRUE(err_.contains("--level B-LTA needs --tsa URL")) << err_.toStdString();
}

// extend on a document Poppler's pdfsig signed (with the NSS database it signs from): its
// signature carries no root, which --chain gives; the validation data for its signer is found
// through its AIA, and verify finds it good.
TEST_F(LongTerm, ExtendTakesADocumentSignedByPdfsig) {
  const QString nss = QStringLiteral("sql:") + Path("nss");
  QDir().mkpath(Path("nss"));
  const auto run = [](const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60'000);
    return process.exitCode() == 0 && process.exitStatus() == QProcess::NormalExit;
  };
  ASSERT_TRUE(run("certutil", {"-N", "-d", nss, "--empty-password"}));
  ASSERT_TRUE(run("pk12util", {"-i", Path("signer.p12"), "-d", nss, "-W", kTestPassword}));
  const QString signedByPdfsig = Pdfsig({"-add-signature", "-nssdir", nss, "-nick", "test signer",
                                         Path("contract.pdf"), Path("pdfsig.pdf")});
  ASSERT_TRUE(QFile::exists(Path("pdfsig.pdf"))) << signedByPdfsig.toStdString();
  EXPECT_EQ(Run({"extend", Path("pdfsig.pdf"), "--level", "B-LT", "-o", Path("extended.pdf")}),
            kExitError);
  EXPECT_TRUE(err_.contains("The issuer of the certificate \"长期签名人\" is not among"))
      << err_.toStdString();
  ASSERT_EQ(Run({"extend", Path("pdfsig.pdf"), "--level", "B-LT", "--chain", Path("ca.pem"), "-o",
                 Path("extended.pdf")}),
            kExitDone)
      << err_.toStdString();
  const QByteArray extended = Read("extended.pdf");
  EXPECT_TRUE(extended.startsWith(Read("pdfsig.pdf")));
  EXPECT_TRUE(OcspSaysGood(extended, "signer.pem"));
  EXPECT_TRUE(Pdfsig({Path("extended.pdf")}).contains("Signature is Valid"));
  ASSERT_EQ(Run({"verify", Path("extended.pdf"), "--trust", Path("ca.pem")}), kExitDone)
      << out_.toStdString();
  EXPECT_TRUE(out_.contains("revocation: good at")) << out_.toStdString();
}

// verify reads the /DSS whoever wrote it: a response that says revoked before the signing time
// breaks the signature; data for another certificate, or from another authority, leaves the
// revocation unshown (and the level at B-T) without breaking it.
TEST_F(LongTerm, VerifyJudgesTheEmbeddedRevocationData) {
  // B-T asks no responder, so a revoked certificate still signs.
  ASSERT_EQ(Sign("revoked.p12", "bt.pdf", Tsa()), kExitDone) << err_.toStdString();
  Write("revoked.pem", CertificatePem(revoked_.certificate.get()));
  for (const char* pem : {"revoked.pem", "signer.pem"}) {
    const sign::testing::CommandResult fetched = RunOpenSsl(
        {"ocsp", "-issuer", Path("ca.pem"), "-cert", Path(pem), "-url",
         responder_->Url().toString(), "-respout", Path(QString(pem) + ".ocsp"), "-noverify"});
    ASSERT_EQ(fetched.exitCode, 0) << fetched.err.toStdString();
  }
  const QByteArray ca = sign::testing::CertificateDer(Pki().ca.certificate.get());
  const struct {
    const char* name;
    document::ValidationData data;
    int exit;
    const char* revocation;
    const char* level;
  } cases[] = {
      {"revoked by its responder",
       {{ca}, {Read("revoked.pem.ocsp")}, {}},
       kExitError,
       "revocation: REVOKED at",
       "level: B-T"},
      {"listed by its issuer",
       {{ca}, {}, {sign::testing::MakeCrl(Pki().ca, {revoked_.certificate.get()})}},
       kExitError,
       "revocation: REVOKED at",
       "level: B-T"},
      {"a response for another certificate",
       {{ca}, {Read("signer.pem.ocsp")}, {}},
       kExitDone,
       "no OCSP response or CRL in the document speaks for it",
       "level: B-T"},
      {"another authority's list",
       {{ca}, {}, {sign::testing::MakeCrl(Pki().strangerCa, {})}},
       kExitDone,
       "no OCSP response or CRL in the document speaks for it",
       "level: B-T"},
      {"its issuer's list, expired before the signing time",
       {{ca}, {}, {sign::testing::MakeCrl(Pki().ca, {}, -1)}},
       kExitDone,
       "its CRL: it was not current at that time",
       "level: B-T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("judged.pdf", document::AppendValidationData(Read("bt.pdf"), "bt.pdf", c.data));
    EXPECT_EQ(Run({"verify", Path("judged.pdf"), "--trust", Path("ca.pem")}), c.exit)
        << out_.toStdString();
    EXPECT_TRUE(out_.contains(QLatin1StringView(c.revocation))) << out_.toStdString();
    EXPECT_TRUE(out_.contains(QLatin1StringView(c.level))) << out_.toStdString();
    EXPECT_TRUE(out_.contains("(/DSS) (allowed)")) << out_.toStdString();
  }
}

}  // namespace
}  // namespace sealmaker::cli
