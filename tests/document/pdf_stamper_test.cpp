// Reading documents that are not whole: each is refused with a DocumentError, never a crash or
// another kind of failure, and nothing is stamped on a document a reader could only repair.
#include "document/pdf_stamper.h"

#include <gtest/gtest.h>

#include <functional>

#include "document/seal_pdf.h"
#include "gfx/font_faces.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::document {
namespace {

QByteArray TwoPages() {
  return testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(4)),
                           testing::Page(testing::kLetterPoints, 90, testing::ContractLines(4))});
}

// Stamps page 1 of `pdf`; true when it was stamped, false when it was refused.
bool Stamped(const QByteArray& pdf, std::string* message = nullptr) {
  static const SealPdf seal =
      RoundSealPdf(seal::RoundSealSettings::Defaults(gfx::DefaultSealFace()));
  try {
    PdfStamper stamper(pdf, QStringLiteral("doc.pdf"), false);
    stamper.PlaceSeal(seal, 0, QPointF(50, 50));
    stamper.Write();
    return true;
  } catch (const DocumentError& e) {
    if (message != nullptr) *message = e.what();
    return false;
  }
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
      {"a stream's length wrong",
       [](QByteArray pdf) { return pdf.replace("/Length ", "/Length 1"); }},
      {"no cross-reference table", [](QByteArray pdf) { return pdf.left(pdf.indexOf("xref\n")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message;
    EXPECT_FALSE(Stamped(c.damage(TwoPages()), &message));
    EXPECT_NE(message.find("damaged"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace sealmaker::document
