// SPDX-License-Identifier: GPL-3.0-or-later
// Signing documents whose structure the plain contracts of the other signing tests lack: forms
// that ask readers to make their appearances, bytes before the header, odd page trees, objects of
// other generations, pages that show nothing, and encrypted documents. Each signed result must be
// one that Poppler's pdfsig calls valid, that qpdf --check finds undamaged and whose seal shows.
#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sign/test_pki.h"
#include "support/command_fixture.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::cli {
namespace {

using sign::testing::kTestPassword;
using sign::testing::MakePkcs12;
using sign::testing::Pki;
using testing::PdfBuilder;

struct Finished {
  int status = -1;
  QString output;  // standard output and error together
};

Finished RunProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  process.waitForFinished(120'000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAll())};
}

// The objects of a hand-made document, each with its number and generation.
struct NumberedObject {
  int number;
  int generation;
  QByteArray body;
};

// A document of `objects` whose catalog is `root`, with a cross-reference table or an
// uncompressed cross-reference stream (rows of 1 + 4 + 2 bytes); `trailerEntries` go into its
// trailer. Generations are written as given, in the objects and in their entries.
QByteArray HandMadePdf(const std::vector<NumberedObject>& objects, const QByteArray& root,
                       bool stream, const QByteArray& trailerEntries = {}) {
  QByteArray pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
  int size = 1;
  std::vector<qsizetype> offsets;
  for (const NumberedObject& object : objects) {
    offsets.push_back(pdf.size());
    pdf += QByteArray::number(object.number) + ' ' + QByteArray::number(object.generation) +
           " obj\n" + object.body + "\nendobj\n";
    size = std::max(size, object.number + 1);
  }
  // Every number below `size` is listed: the ones not given as free.
  const auto entryOf = [&](int number) -> const NumberedObject* {
    for (const NumberedObject& object : objects) {
      if (object.number == number) return &object;
    }
    return nullptr;
  };
  const qsizetype at = pdf.size();
  const auto offsetOf = [&](const NumberedObject* object) {
    return offsets[static_cast<std::size_t>(object - objects.data())];
  };
  if (!stream) {
    pdf += "xref\n0 " + QByteArray::number(size) + "\n";
    for (int number = 0; number < size; ++number) {
      const NumberedObject* object = entryOf(number);
      pdf += object == nullptr
                 ? QByteArray("0000000000 65535 f \n")
                 : QByteArray::number(offsetOf(object)).rightJustified(10, '0') + ' ' +
                       QByteArray::number(object->generation).rightJustified(5, '0') + " n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(size) + " /Root " + root + ' ' +
           trailerEntries + " >>\nstartxref\n" + QByteArray::number(at) + "\n%%EOF\n";
    return pdf;
  }
  QByteArray rows;
  const auto row = [&rows](int type, qsizetype field2, int field3) {
    rows += static_cast<char>(type);
    for (int shift = 24; shift >= 0; shift -= 8)
      rows += static_cast<char>(field2 >> shift);
    rows += static_cast<char>(field3 >> 8);
    rows += static_cast<char>(field3);
  };
  for (int number = 0; number <= size; ++number) {
    const NumberedObject* object = entryOf(number);
    if (number == size) {
      row(1, at, 0);  // the cross-reference stream itself
    } else if (object == nullptr) {
      row(0, 0, number == 0 ? 0xFFFF : 0);
    } else {
      row(1, offsetOf(object), object->generation);
    }
  }
  pdf += QByteArray::number(size) + " 0 obj\n<< /Type /XRef /Size " + QByteArray::number(size + 1) +
         " /W [1 4 2] /Root " + root + ' ' + trailerEntries + " /Length " +
         QByteArray::number(rows.size()) + " >>\nstream\n" + rows +
         "\nendstream\nendobj\nstartxref\n" + QByteArray::number(at) + "\n%%EOF\n";
  return pdf;
}

// A page's content: a line of text, so that the page is not blank.
const QByteArray kText = "BT /F1 11 Tf 40 780 Td (Clause 1: the parties agree.) Tj ET";
const QByteArray kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// `pdf` encrypted as `configure` sets the writer, with an owner password.
QByteArray Encrypted(const QByteArray& pdf, const std::function<void(QPDFWriter&)>& configure) {
  QPDF plain;
  plain.processMemoryFile("plain.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
  QPDFWriter writer(plain);
  writer.setOutputMemory();
  configure(writer);
  writer.write();
  std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                    static_cast<qsizetype>(buffer->getSize()));
}

class SignFixtures : public testing::CommandFixture {
 protected:
  void SetUp() override {
    Write("password.txt", QByteArray(kTestPassword) + "\n");
    Write("first.p12", MakePkcs12(Pki().signer.key.get(), Pki().signer.certificate.get(),
                                  {Pki().ca.certificate.get()}));
  }

  // Signs `input` with the seal centred at `atMm` on `page`; `more` are further options.
  int Sign(const QString& input, const QString& output, const QString& page = "1",
           const QString& atMm = "100,150", const QStringList& more = {}) {
    return Run(QStringList{"stamp", input, "--shape", "round", "--page", page, "--at", atMm,
                           "--sign", Path("first.p12"), "--sign-password-file",
                           Path("password.txt"), "-o", Path(output)} +
               more);
  }

  // What is wrong with the signed document `name`: every signature pdfsig calls valid, qpdf
  // --check finding no damage, mutool (when `mutool`) reading it without a repair. Empty when all
  // is well.
  std::string Problems(const QString& name, int signatures = 1, bool mutool = true) {
    QString problems;
    const Finished pdfsig = RunProgram("pdfsig", {Path(name)});
    if (pdfsig.output.count("Signature is Valid") != signatures ||
        pdfsig.output.contains("Digest Mismatch")) {
      problems += "pdfsig: " + pdfsig.output;
    }
    const Finished qpdf = RunProgram("qpdf", {"--check", Path(name)});
    if (qpdf.status != 0 || !qpdf.output.contains("No syntax or stream encoding errors")) {
      problems += "qpdf --check: " + qpdf.output;
    }
    const Finished info = mutool ? RunProgram("mutool", {"info", Path(name)}) : Finished{0, {}};
    if (info.status != 0 || info.output.contains("error") || info.output.contains("warning")) {
      problems += "mutool info: " + info.output;
    }
    return problems.toStdString();
  }

  // How many pixels of seal red Poppler draws on page `page` (from 1) of `name`, within 15 mm of
  // `centreMm` from the page's top-left corner, rendered at 36 pixels an inch.
  int InkAround(const QString& name, int page, const QPointF& centreMm) {
    const QString prefix = Path("render");
    const Finished render =
        RunProgram("pdftoppm", {"-r", "36", "-f", QString::number(page), "-l",
                                QString::number(page), "-singlefile", "-png", Path(name), prefix});
    EXPECT_EQ(render.status, 0) << render.output.toStdString();
    const QImage image(prefix + ".png");
    const double pixelsPerMm = 36 / 25.4;
    const QRect around(static_cast<int>((centreMm.x() - 15) * pixelsPerMm),
                       static_cast<int>((centreMm.y() - 15) * pixelsPerMm),
                       static_cast<int>(30 * pixelsPerMm), static_cast<int>(30 * pixelsPerMm));
    int red = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
      for (int x = around.left(); x <= around.right(); ++x) {
        if (!image.valid(x, y)) continue;
        const QColor pixel = image.pixelColor(x, y);
        if (pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110) ++red;
      }
    }
    return red;
  }

  // The seal's round of red covers far more than this at 36 pixels an inch.
  static constexpr int kInk = 50;
};

// A form that asks readers to make its fields' appearances (/NeedAppearances true) would have
// Poppler make the signature widget's too, which drops the seal: the signing revision takes
// the request back, and the seal shows.
TEST_F(SignFixtures, AFormThatAsksForAppearancesShowsTheSeal) {
  const struct {
    const char* name;
    QByteArray catalogEntries;
    PdfBuilder builder;
  } cases[] = {
      {"the form in the catalog", "/AcroForm << /Fields [] /NeedAppearances true >>", {}},
      {"the form an object of its own", "/AcroForm 1 0 R",
       [] {
         PdfBuilder builder;
         builder.Add("<< /Fields [] /NeedAppearances true /DA (/Helv 0 Tf 0 g) >>");
         return builder;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString input =
        Write("form.pdf",
              testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(3))},
                               c.builder, c.catalogEntries));
    ASSERT_EQ(Sign(input, "signed.pdf"), kExitDone) << err_.toStdString();
    EXPECT_EQ(Problems("signed.pdf"), "");
    EXPECT_GT(InkAround("signed.pdf", 1, {100, 150}), kInk);
  }
}

// Bytes before "%PDF-": the document's offsets count from its header, and so do the update's.
// The signature covers the file from its first byte. (mutool repairs every file with bytes
// before its header, the unsigned ones too: it is not asked here.)
TEST_F(SignFixtures, BytesBeforeTheHeaderKeepTheOffsetsRight) {
  QByteArray comments;
  while (comments.size() < 656 - 40)
    comments += "% a comment line before the header\n";
  comments += QByteArray(656 - comments.size() - 1, '%') + '\n';
  ASSERT_EQ(comments.size(), 656);
  const struct {
    const char* name;
    QByteArray before;
    QByteArray version;
  } cases[] = {
      {"656 bytes of comments, PDF 2.0", comments, "%PDF-2.0"},
      {"14 bytes of junk", QByteArray("\x01\x02junk bytes\r\n", 14), "%PDF-1.4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray pdf =
        testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(3))});
    pdf.replace(0, 8, c.version);
    const QString input = Write("preceded.pdf", c.before + pdf);
    ASSERT_EQ(Sign(input, "signed.pdf"), kExitDone) << err_.toStdString();
    EXPECT_EQ(Problems("signed.pdf", 1, false), "");
    EXPECT_TRUE(
        RunProgram("pdfsig", {Path("signed.pdf")}).output.contains("Total document signed"));
    EXPECT_GT(InkAround("signed.pdf", 1, {100, 150}), kInk);
    // A second signature on the first.
    ASSERT_EQ(Sign(Path("signed.pdf"), "twice.pdf", "1", "60,60"), kExitDone) << err_.toStdString();
    EXPECT_EQ(Problems("twice.pdf", 2, false), "");
  }
}

// A page listed twice in the page tree, and page dictionaries written in /Kids: the seal goes
// on the page the tree shows at the place asked for, and only there.
TEST_F(SignFixtures, PagesListedTwiceOrWrittenInTheTreeShowTheSeal) {
  const QByteArray page =
      "/Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R "
      "/Resources << /Font << /F1 4 0 R >> >>";
  const struct {
    const char* name;
    QByteArray kids;
    int count;
    int sealed;  // the page that takes the seal, from 1
  } cases[] = {
      {"listed twice, the second", "[5 0 R 5 0 R]", 2, 2},
      {"listed twice, the first", "[5 0 R 5 0 R]", 2, 1},
      {"written in /Kids", "[<< " + page + " >> 5 0 R]", 2, 1},
      {"written in /Kids, after a page", "[5 0 R << " + page + " >>]", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PdfBuilder builder;
    builder.Add("<< /Type /Catalog /Pages 2 0 R >>");
    builder.Add("<< /Type /Pages /Kids " + c.kids + " /Count " + QByteArray::number(c.count) +
                " >>");
    builder.Add(PdfBuilder::Stream(kText));
    builder.Add(kFont);
    builder.Add("<< " + page + " >>");
    const QString input = Write("tree.pdf", builder.Build(1));
    ASSERT_EQ(Sign(input, "signed.pdf", QString::number(c.sealed)), kExitDone)
        << err_.toStdString();
    EXPECT_EQ(Problems("signed.pdf"), "");
    for (int shown = 1; shown <= c.count; ++shown) {
      SCOPED_TRACE(shown);
      const int ink = InkAround("signed.pdf", shown, {100, 150});
      if (shown == c.sealed) {
        EXPECT_GT(ink, kInk);
      } else {
        EXPECT_EQ(ink, 0);
      }
    }
  }
}

// Objects of generations other than 0: the update writes each with its own generation, and its
// cross-reference section says the same.
TEST_F(SignFixtures, ObjectsOfOtherGenerationsKeepTheirGeneration) {
  const std::vector<NumberedObject> objects = {
      {1, 9, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, 0, "<< /Type /Pages /Kids [5 3 R] /Count 1 >>"},
      {3, 0, PdfBuilder::Stream(kText)},
      {4, 0, kFont},
      {5, 3,
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R "
       "/Resources << /Font << /F1 4 0 R >> >> >>"},
  };
  for (const bool stream : {false, true}) {
    SCOPED_TRACE(stream ? "cross-reference stream" : "cross-reference table");
    const QString input = Write("generations.pdf", HandMadePdf(objects, "1 9 R", stream));
    ASSERT_EQ(Sign(input, "signed.pdf"), kExitDone) << err_.toStdString();
    EXPECT_EQ(Problems("signed.pdf"), "");
    EXPECT_GT(InkAround("signed.pdf", 1, {100, 150}), kInk);
    const QByteArray update = Read("signed.pdf").mid(Read("generations.pdf").size());
    EXPECT_TRUE(update.contains("1 9 obj")) << update.left(2000).toStdString();
    EXPECT_TRUE(update.contains("5 3 obj")) << update.left(2000).toStdString();
  }
}

// A page whose crop box lies outside its media box shows nothing (Poppler draws it 1 x 1
// pixel): a seal there would be invisible, and it is refused, signed or not.
TEST_F(SignFixtures, ASealOnAPageThatShowsNothingIsRefused) {
  testing::TextPage shown = testing::Page(testing::kA4Points, 0, testing::ContractLines(3));
  testing::TextPage nothing = shown;
  nothing.cropBox = QRectF(1000, 1000, 200, 200);
  const QString input = Write("cropped.pdf", testing::TextPdf({shown, nothing}));
  const QString message = QStringLiteral(
      "page 2 of cropped.pdf shows nothing: its crop box lies outside its media box, so no seal "
      "placed on it could be seen");
  ASSERT_EQ(Sign(input, "signed.pdf", "2"), kExitError);
  EXPECT_TRUE(err_.contains(message)) << err_.toStdString();
  EXPECT_EQ(Run({"stamp", input, "--shape", "round", "--page", "2", "--at", "100,150", "-o",
                 Path("stamped.pdf")}),
            kExitError);
  EXPECT_TRUE(err_.contains(message)) << err_.toStdString();
  EXPECT_EQ(Run({"stamp", input, "--shape", "round", "--cross-page", "-o", Path("cross.pdf")}),
            kExitError);
  EXPECT_TRUE(err_.contains(message)) << err_.toStdString();
  // The page that shows takes its seal.
  ASSERT_EQ(Sign(input, "signed.pdf", "1"), kExitDone) << err_.toStdString();
  EXPECT_EQ(Problems("signed.pdf"), "");
}

// Encrypted documents that open without a password are signed by an update encrypted as the
// document is: its strings and streams with the document's key, the
// signature's value alone left as it is. A second signature follows on the first.
TEST_F(SignFixtures, EncryptedDocumentsAreSignedEncrypted) {
  const QByteArray plain =
      testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(3))});
  const struct {
    const char* name;
    std::function<void(QPDFWriter&)> encrypt;
  } cases[] = {
      {"RC4, 40 bits",
       [](QPDFWriter& w) {
         w.setR2EncryptionParametersInsecure("", "owner", true, true, true, true);
       }},
      {"RC4, 128 bits",
       [](QPDFWriter& w) {
         w.setR3EncryptionParametersInsecure("", "owner", true, true, true, true, true, true,
                                             qpdf_r3p_full);
       }},
      {"AES, 128 bits",
       [](QPDFWriter& w) {
         w.setR4EncryptionParametersInsecure("", "owner", true, true, true, true, true, true,
                                             qpdf_r3p_full, true, true);
       }},
      {"AES, 128 bits, metadata in the clear",
       [](QPDFWriter& w) {
         w.setR4EncryptionParametersInsecure("", "owner", true, true, true, true, true, true,
                                             qpdf_r3p_full, false, true);
       }},
      {"AES, 256 bits",
       [](QPDFWriter& w) {
         w.setR6EncryptionParameters("", "owner", true, true, true, true, true, true, qpdf_r3p_full,
                                     true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString input = Write("encrypted.pdf", Encrypted(plain, c.encrypt));
    const QStringList reason = {"--reason", QStringLiteral("合同签署")};
    ASSERT_EQ(Sign(input, "signed.pdf", "1", "100,150", reason), kExitDone) << err_.toStdString();
    EXPECT_EQ(Problems("signed.pdf"), "");
    EXPECT_GT(InkAround("signed.pdf", 1, {100, 150}), kInk);
    // qpdf decrypts what the update holds into what was written.
    const QByteArray signedPdf = Read("signed.pdf");
    QPDF read;
    read.processMemoryFile("signed.pdf", signedPdf.constData(),
                           static_cast<std::size_t>(signedPdf.size()));
    EXPECT_TRUE(read.isEncrypted());
    QPDFObjectHandle field = read.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayItem(0);
    EXPECT_EQ(field.getKey("/T").getUTF8Value(), "Seal1");
    EXPECT_EQ(field.getKey("/V").getKey("/Reason").getUTF8Value(), "合同签署");
    EXPECT_FALSE(signedPdf.contains("Seal1"));  // written encrypted
    EXPECT_FALSE(signedPdf.contains("/Seal Do"));
    // A second company signs the signed, encrypted document.
    ASSERT_EQ(Sign(Path("signed.pdf"), "twice.pdf", "1", "60,60"), kExitDone) << err_.toStdString();
    EXPECT_EQ(Problems("twice.pdf", 2), "");
    EXPECT_GT(InkAround("twice.pdf", 1, {60, 60}), kInk);
    EXPECT_EQ(Run({"verify", Path("twice.pdf")}), kExitDone) << out_.toStdString();
  }
}

// A document opened only with its user password is signed with it, and signed again: the check
// of its earlier signatures before the second reads its revisions with the same password.
TEST_F(SignFixtures, ADocumentOpenedWithAUserPasswordIsSignedTwice) {
  const QByteArray plain =
      testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(3))});
  Write("user.txt", "user secret\n");
  const QString input =
      Write("locked.pdf", Encrypted(plain, [](QPDFWriter& w) {
              w.setR6EncryptionParameters("user secret", "owner", true, true, true, true, true,
                                          true, qpdf_r3p_full, true);
            }));
  const QStringList password = {"--password-file", Path("user.txt")};
  ASSERT_EQ(Sign(input, "signed.pdf", "1", "100,150", password), kExitDone) << err_.toStdString();
  ASSERT_EQ(Sign(Path("signed.pdf"), "twice.pdf", "1", "60,60", password), kExitDone)
      << err_.toStdString();
  EXPECT_FALSE(err_.contains("warning")) << err_.toStdString();
  QProcess check;
  check.start(QStringLiteral("qpdf"), {"--password=user secret", "--check", Path("twice.pdf")});
  ASSERT_TRUE(check.waitForFinished(60'000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

// The document's permissions hold: one that allows no annotations (which a signature's field
// and widget are) is not signed.
TEST_F(SignFixtures, EncryptedDocumentsThatForbidAnnotationsAreNotSigned) {
  const QByteArray plain =
      testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(3))});
  const struct {
    const char* name;
    std::function<void(QPDFWriter&)> encrypt;
  } cases[] = {
      {"RC4, 40 bits",
       [](QPDFWriter& w) {
         w.setR2EncryptionParametersInsecure("", "owner", true, true, true, false);
       }},
      {"AES, 256 bits",
       [](QPDFWriter& w) {
         w.setR6EncryptionParameters("", "owner", true, true, true, false, true, true,
                                     qpdf_r3p_full, true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString input = Write("locked.pdf", Encrypted(plain, c.encrypt));
    EXPECT_EQ(Sign(input, "signed.pdf"), kExitError);
    EXPECT_TRUE(err_.contains(
        "locked.pdf is encrypted with permissions that allow no annotations or form fields; "
        "a signature adds both"))
        << err_.toStdString();
    EXPECT_FALSE(QFile::exists(Path("signed.pdf")));
  }
}

}  // namespace
}  // namespace sealmaker::cli
