// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the round seal is saved as, pinned byte for byte: a table of seals that together use
// every element, both rings, the four colours, every centre picture, stroke-bold, the arc rider,
// ellipses and 96 to 200 DPI, each with the SHA-256 (first 16 hex digits) of its preview pixels,
// GIF, BMP, transparent PNG and SVG. The render pass may get faster; what it draws may not change.
//
// The digests hold for the fonts and the Qt of the build machines (scripts/setup-debian.sh). When
// a deliberate change of the drawing alters them, the failure message prints the new row.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "gfx/font_faces.h"
#include "picture/seal_picture_files.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;
using picture::EncodePng;
using Controls = std::vector<std::pair<const char*, const char*>>;

// The face the digests were made with; another face draws other glyphs.
const QString kDigestFace = QStringLiteral("Noto Serif CJK SC");

// Hex digests for one seal, filled by position. ActualDigests and ExpectedDigests list the same
// five in the same order, so a new or moved field has to change in both functions and in every row
// of Cases(). All five have the same type, so the compiler would not notice two of them swapped.
struct Digests {
  // Taken over the decoded pixels with their size and format, not over an encoded file, so it
  // stays the same when only an encoder changes.
  const char* preview;
  const char* gif;
  const char* bmp;
  const char* transparentPng;
  const char* svg;
};

// Filled by position from the table. Only the name reaches the failure message, and SettingsOf
// reads nothing but the controls, which is why LongRiderLinesShowThePartTheWholeLineShows can pass
// one with empty digests.
struct SealCase {
  const char* name;
  Controls controls;  // applied in order to the defaults, as --set applies them
  Digests digests;
};

// The other overloads all end here. The view borrows the bytes without copying them, so they need
// to live only for the call. SHA-256 gives 32 bytes, toHex makes 64 lowercase digits of them, and
// left(16) keeps the first 8 bytes' worth. The comparison is case-sensitive, so the tables must
// use lowercase too.
QString Digest(const char* bytes, qsizetype size) {
  return QString::fromLatin1(
      QCryptographicHash::hash(QByteArrayView(bytes, size), QCryptographicHash::Sha256)
          .toHex()
          .left(16));
}

// The element count is passed on as a byte count, which holds only while picture::Bytes has
// one-byte elements.
QString Digest(const picture::Bytes& bytes) {
  return Digest(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The length comes from size(), not from a terminating zero, so zero bytes inside the data are
// hashed like any others. constData() reads without making the array detach.
QString Digest(const QByteArray& bytes) {
  return Digest(bytes.constData(), bytes.size());
}

// The visible bytes of every row, with the size and format: row padding is not part of a picture.
QString Digest(const QImage& image) {
  QByteArray bytes;
  // The header keeps apart pictures whose pixel bytes happen to agree: 2 by 3 and 3 by 2 pixels of
  // one colour have the same bytes but begin with "2x3:" and "3x2:". The format is written as Qt's
  // enum number, so the same bytes read in another pixel format give another digest as well.
  bytes.append(QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + ':' +
               QByteArray::number(static_cast<int>(image.format())) + ':');
  // Bytes that carry pixels, as opposed to bytesPerLine(), which includes the alignment. For
  // example, 151 pixels at 24 bits are 151 * 24 / 8 = 453 bytes, while Qt aligns the scan line to
  // 456, and the 3 bytes left over have no defined content. The width is widened first so that the
  // product is not computed in int. The division is exact for depths of whole bytes.
  const qsizetype rowBytes = qsizetype{image.width()} * image.depth() / 8;
  // Rows go in from top to bottom, one after the other, so the digest depends on their order. A
  // null image has no rows and is hashed as its header alone.
  for (int y = 0; y < image.height(); ++y) {
    // constScanLine() leaves the shared pixel data alone, where scanLine() on a non-const image
    // could force a deep copy.
    bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
  }
  return Digest(bytes);
}

// Built on the first call and kept until the program ends, so the tests can hold the reference.
// The order of the rows matters to OneRendererForAllSealsDrawsEachAsAFreshOneDoes, where each row
// is drawn over what its neighbour left behind: "bare" tests what its comment says only while it
// stands directly after "everything".
const std::vector<SealCase>& Cases() {
  static const std::vector<SealCase> cases = {
      {"defaults",
       {},
       {"3614b7087d58e1a7", "5357e326a78f78d9", "d24c4c809449e65b", "6183d8e44534d1ad",
        "eaec17202fd7fc14"}},
      {"everything",
       {{"Blue", "True"},
        {"CheckBox1", "True"},
        {"CheckBox2", "True"},
        {"CheckBox3", "True"},
        {"TntCheckBox1", "True"},
        {"RadioButton2", "True"},
        {"EdtRider2", "ABC财务专用章12"},
        {"SpinEdit14", "2"},
        {"SpinEdit18", "3"}},
       {"d7b80906dbc360cd", "9252d2ab310b4ea6", "452ebb40d291c069", "5c0d4ba3b4d747a3",
        "a4bb4d4c96ee6c28"}},
      // The same size again with nothing optional: nothing of the pass before may show through.
      {"bare",
       {{"CheckBox4", "False"},
        {"EdtRider1", ""},
        {"EdtRider3", ""},
        {"EdtRider2", ""},
        {"EdtSignTitle", "印"}},
       {"9dc262a61f245775", "9cda8c6d798b6634", "6f1eae7b79d157e2", "b049eec3325fc4b8",
        "54c529849c9ebf4d"}},
      {"ellipse tilted inner text",
       {{"Green", "True"},
        {"SpinEdit4", "45"},
        {"SpinEdit5", "30"},
        {"SpinEdit13", "150"},
        {"CheckBox3", "True"},
        {"Title3", "10"},
        {"SpinEdit20", "12"},
        {"SpinEdit21", "5"},
        {"SpinEdit22", "-7"},
        {"FloatEdit1", "0.05"}},
       {"ecda3a6dd452ecd7", "0926fcbf47b309db", "9e07f899f961f7a6", "ecd3315e1be20589",
        "b6dd124622f06161"}},
      {"tall ellipse stroke-bold",
       {{"Purple", "True"},
        {"SpinEdit4", "30"},
        {"SpinEdit5", "45"},
        {"SpinEdit13", "120"},
        {"SpinEdit14", "6"},
        {"CheckBox2", "True"},
        {"SpinEdit12", "-40"}},
       {"25ea38fa3ee4c68f", "560e20380d43c870", "291440804affb831", "bc61d033775bc79e",
        "083e74e48200f7d5"}},
      {"200 dpi everything",
       {{"SpinEdit13", "200"},
        {"CheckBox1", "True"},
        {"CheckBox2", "True"},
        {"CheckBox3", "True"},
        {"TntCheckBox1", "True"},
        {"RadioButton2", "True"},
        {"SpinEdit10", "100"},
        {"SpinEdit2", "500"},
        {"SpinEdit11", "-50"}},
       {"9900f25e0fad0c06", "ee3ffc9d76b42b4a", "cb171b05ca6d9794", "c098393f22592be0",
        "7a16176889f39751"}},
      {"100 mm 200 dpi",
       {{"SpinEdit4", "100"}, {"SpinEdit5", "100"}, {"SpinEdit13", "200"}, {"CheckBox3", "True"}},
       {"06c44c6c5e2ad77a", "680068df90fc98a4", "078702f2f107843f", "1cec9b752e197653",
        "31b9b98779f43d3e"}},
      {"small seal, pattern past the edges, inverted inner ring",
       {{"SpinEdit4", "20"},
        {"SpinEdit5", "20"},
        {"SpinEdit13", "97"},
        {"EdtCenter", "100"},
        {"CheckBox3", "True"},
        {"SpinEdit26", "100"},
        {"Title", "100"}},
       {"bb98be347e30359a", "a9434fcbb235979b", "b839ba08874a6487", "5eeab53704c3f37e",
        "f8c7f2fc2b558450"}},
      {"wide glyphs, offset and thin rings",
       {{"SpinEdit6", "1"},
        {"EdtWordWidth", "0"},
        {"EdtSumAngle", "360"},
        {"FloatEdit1", "-0.3"},
        {"EdtRider1Width", "20"},
        {"EdtRider3Size", "30"},
        {"SpinEdit8", "4"},
        {"SpinEdit9", "1"},
        {"SpinEdit13", "133"}},
       {"5bd8af1e551de14e", "3aaba7084828413d", "2bc20e7003afb978", "f7db579f670f457c",
        "a9c8e5fbe3d8d19e"}},
      // Every centre picture, each in one of the four lists.
      {"pattern 0 red 110 dpi",
       {{"ComboBoxEx1", "0"}, {"SpinEdit13", "110"}},
       {"645d96a1ece499e5", "8c273eed02bd7d64", "2f3f7b30107c5dbc", "609f6d9cba9a4938",
        "cdef4e118aafd213"}},
      {"pattern 1 blue",
       {{"ComboBoxEx1", "1"}, {"Blue", "True"}},
       {"d9f3557f86b093db", "5e26376e7026f432", "536b699c33ec268c", "c174e75b6ef502e6",
        "3e0ec3b2c9b6214f"}},
      {"pattern 2 green",
       {{"ComboBoxEx1", "2"}, {"Green", "True"}},
       {"b6921174ef1b5505", "cdb035693d0ca2d2", "e581135d881c4e89", "45211b851109b8cb",
        "40e379f39e01c0ce"}},
      {"pattern 3 purple",
       {{"ComboBoxEx1", "3"}, {"Purple", "True"}},
       {"c22a1935bf282d81", "c813f36bbc2e1c4b", "8ab6404a6e27117d", "a272d628b57758f1",
        "a3e61b91def1fbae"}},
      {"pattern 4 red",
       {{"ComboBoxEx1", "4"}},
       {"e728dfae23a4c625", "ac54429255607cd5", "9c2b7fae01e384a9", "50585f4df3e52474",
        "adf77fa6bee4f780"}},
      {"pattern 5 blue",
       {{"ComboBoxEx1", "5"}, {"Blue", "True"}},
       {"2f27a46242075a35", "025294910f7752ed", "e54a45000c290b31", "2767cfab88f26f7e",
        "41f98f7e574d0e62"}},
      {"pattern 6 green",
       {{"ComboBoxEx1", "6"}, {"Green", "True"}},
       {"3504c1d469a22950", "4facb205cecd5f85", "ae25ad900f6a51b3", "194bad55d3dfb6aa",
        "1c3ae3b69d657eb6"}},
      {"pattern 7 purple",
       {{"ComboBoxEx1", "7"}, {"Purple", "True"}},
       {"0a883b7424e3be83", "0661cee711dd5481", "52607e233f3ee226", "2a82d9c4022fe9b7",
        "5ad40565dcb8246c"}},
      {"pattern 8 red",
       {{"ComboBoxEx1", "8"}},
       {"b1dc247ed8b93e1a", "7744f4d2d5e38884", "8899f58f1c39c808", "37b2dafc19c6c0de",
        "3a81aa89a6c06741"}},
      {"pattern 9 blue",
       {{"ComboBoxEx1", "9"}, {"Blue", "True"}},
       {"1c9b6b6398c33fda", "2eff6b479c6e4d87", "156a073b0b11e3e3", "abdf9bd0ba077b95",
        "3a41684668786f6a"}},
      {"pattern 10 green",
       {{"ComboBoxEx1", "10"}, {"Green", "True"}},
       {"618f563602da3224", "83a34e6b80a0b06a", "9199c9f06bada077", "0be3f4244ec3fb92",
        "e75147623a5a021c"}},
      {"pattern 11 purple",
       {{"ComboBoxEx1", "11"}, {"Purple", "True"}},
       {"3f80dcf8a2f11a51", "29c6f94eb86f2399", "bab053b2b73c57bc", "a5495081f57b6235",
        "ebbc91198007971a"}},
      {"pattern 12 red",
       {{"ComboBoxEx1", "12"}},
       {"a34db49d1bc06769", "07cc8eefa2fd3937", "daac6b8b1dd0984f", "37a455c8b562e97a",
        "517e71ed026f7385"}},
      {"pattern 13 blue",
       {{"ComboBoxEx1", "13"}, {"Blue", "True"}},
       {"650163b0392b408d", "19edabaae50f57a0", "e7953b0683e71003", "1d416607d2ee9cf4",
        "dcf3532a3ac64c89"}},
      {"pattern 14 green",
       {{"ComboBoxEx1", "14"}, {"Green", "True"}},
       {"76e32f4e95c8078c", "265a3731483c77ec", "c51e5a5e7b149660", "941cbe0fc0b4f9fe",
        "81e55d4ab0b599f5"}},
      {"pattern 15 purple",
       {{"ComboBoxEx1", "15"}, {"Purple", "True"}},
       {"d68d0854dfa53dd0", "2377d9d55ceb4b8d", "421f794f5ce73431", "f331db3338a6f011",
        "a44eb04745da4c3c"}},
      {"pattern 16 red",
       {{"ComboBoxEx1", "16"}},
       {"5c1885d725d2a055", "7886892f86199f64", "9af89a1e05758c46", "94d5c7d5925bb48b",
        "d34cdfd68ad3514a"}},
      {"pattern 17 blue",
       {{"ComboBoxEx1", "17"}, {"Blue", "True"}},
       {"2d82c46c30610e51", "c946b1da9a8e386e", "c29eb215a93d6547", "c57033c6bd4d17af",
        "804491ac4c86a5a4"}},
      {"pattern 18 green",
       {{"ComboBoxEx1", "18"}, {"Green", "True"}},
       {"3d5ee1779aee03f0", "aea26da86a66a889", "9af1915405088b7b", "0d671e29d1d0e171",
        "75d21e5b5df3ef7f"}},
      {"pattern 19 purple",
       {{"ComboBoxEx1", "19"}, {"Purple", "True"}},
       {"53ac9e86f894ec7f", "4003734a143e0b26", "ac32843bf7c68f41", "c68538a32407131f",
        "c0b3974c998817b7"}},
      {"pattern 20 red",
       {{"ComboBoxEx1", "20"}},
       {"63c2c0ae452e7679", "59172e6c7d8ef60b", "50870881f9127cd1", "42f2d16c7d7ec3b4",
        "80d8343fb362c1e2"}},
      {"pattern 21 blue",
       {{"ComboBoxEx1", "21"}, {"Blue", "True"}},
       {"5029f7ac16465804", "39eb03838bf3a683", "2359e2e6aea94531", "7be10a0d667727db",
        "ddd7b254d4544f40"}},
      {"pattern 22 green",
       {{"ComboBoxEx1", "22"}, {"Green", "True"}},
       {"cbe4ecc9cebb9611", "48aa8f8401f5b00f", "fe28db98980da16e", "2a397887599ca56c",
        "54f247b8ab03b1dc"}},
      {"pattern 23 purple",
       {{"ComboBoxEx1", "23"}, {"Purple", "True"}},
       {"d24fde98e79fce70", "242e75208b0f761f", "e17418aa1f866b8e", "e68d56d3451fbd24",
        "a0796287a5872757"}},
      // Print sizes, typed past the control's range: the working bitmap of 600 DPI is 2835 pixels
      // across, where the clear, the glyph pictures and the box filter each run over millions of
      // pixels.
      {"40 mm 190 dpi",
       {{"SpinEdit13", "190"}},
       {"5c0f387b2d7b8f76", "a061481ac02fb9aa", "b4a730277db4072a", "b3f2561e5e66bf3f",
        "ea55140fb05597c0"}},
      {"40 mm 600 dpi",
       {{"SpinEdit13", "600"}},
       {"6ae9926eb74d8490", "aa09e3170b37d261", "8fad9ea708b3b297", "6d25bfb4ea35a197",
        "c75fa88eaa574a70"}},
      {"600 dpi everything purple",
       {{"Purple", "True"},
        {"SpinEdit13", "600"},
        {"CheckBox1", "True"},
        {"CheckBox2", "True"},
        {"CheckBox3", "True"},
        {"TntCheckBox1", "True"},
        {"RadioButton2", "True"},
        {"SpinEdit14", "2"},
        {"ComboBoxEx1", "14"}},
       {"a44fdb575026f79e", "0d63ea69ada4f1fb", "2031797cb4b955be", "5fe4dd3f42feba9e",
        "4578fb9108204c5f"}},
      // The largest picture at 200 DPI, 150 pixels across.
      {"pattern 24 red 200 dpi",
       {{"ComboBoxEx1", "24"}, {"SpinEdit13", "200"}, {"EdtCenter", "75"}},
       {"746ab80c30daf446", "97476081c8c64a02", "4bb8e8ed54cb1f53", "fd749fa840eac54b",
        "21c705c1f1c76315"}},
  };
  return cases;
}

// Starts from the defaults each time, so no case inherits a control from another. Each name must
// be one that FindRoundSetting knows, since its result is dereferenced at once.
S SettingsOf(const SealCase& c) {
  S settings = S::Defaults(gfx::DefaultSealFace());
  for (const auto& [name, value] : c.controls) {
    // Control names are plain ASCII, but values may hold Chinese text, so they are decoded as
    // UTF-8. Read as Latin-1, the three bytes of "印" would become three separate characters.
    ApplySettingText(settings, *FindRoundSetting(QString::fromLatin1(name)),
                     QString::fromUtf8(value));
  }
  return settings;
}

// A new renderer for each call has no earlier pass to remember, which makes its picture the
// reference for the others. RenderRoundSeal has to come before Preview, which hands out the
// picture of that pass.
QImage FreshPreview(const S& settings) {
  RoundSealRenderer renderer(PatternLibrary::Shared());
  renderer.RenderRoundSeal(settings);
  return renderer.Preview();
}

// The first three digests come from the one preview passed in, while the transparent PNG and the
// SVG are drawn anew from the settings. This helps to read a failure: if the preview digest holds
// and the GIF digest moves, the change is in the encoding and not in the drawing. The BMP also
// depends on the seal colour, and the transparent PNG on the dpi given to its encoder.
QStringList ActualDigests(const S& settings, const QImage& preview) {
  return {Digest(preview), Digest(picture::EncodeRoundSealGif(preview)),
          Digest(picture::EncodeRoundSealBmp(preview, RoundSealRenderer::SealColor(settings))),
          Digest(EncodePng(TransparentRoundSeal(settings, PatternLibrary::Shared()),
                           settings.Spin(&S::dpi))),
          Digest(RoundSealSvg(settings, PatternLibrary::Shared()))};
}

// Same order as ActualDigests, because the two lists are compared element by element.
QStringList ExpectedDigests(const Digests& d) {
  return {QString::fromLatin1(d.preview), QString::fromLatin1(d.gif), QString::fromLatin1(d.bmp),
          QString::fromLatin1(d.transparentPng), QString::fromLatin1(d.svg)};
}

// Gives the digests as they are written in Cases(): a, b and c become {"a", "b", "c"}. The join
// supplies only the inner quotes and commas, and the two literals supply the outer ones. A row of
// LongRiderCases() holds its digests as direct fields, so there the braces must be left out when
// pasting.
QString TableRow(const QStringList& digests) {
  return QStringLiteral("{\"") + digests.join(QStringLiteral("\", \"")) + QStringLiteral("\"}");
}

TEST(RoundSealDigests, EveryFileOfEverySealIsByteForByteAsPinned) {
  // An assertion, not an expectation: with another face the glyphs differ, and the long list of
  // changed rows would hide that one cause.
  ASSERT_EQ(gfx::DefaultSealFace(), kDigestFace) << "the digests were made with this face";
  for (const SealCase& c : Cases()) {
    const S settings = SettingsOf(c);
    const QStringList actual = ActualDigests(settings, FreshPreview(settings));
    // An expectation lets the loop go on, so a single run prints the new row of every seal that
    // changed.
    EXPECT_EQ(actual, ExpectedDigests(c.digests))
        << c.name
        << "\n  (preview, GIF, BMP, transparent PNG, SVG) now: " << TableRow(actual).toStdString();
  }
}

// Rider lines wider than the seal, which are drawn in part: what shows must stand where the whole
// line puts it. Each file is pinned as the command line writes it (the preview as PNG, GIF, BMP,
// transparent PNG), from the drawing that outlined every such line whole.
struct LongRiderCase {
  const char* name;
  Controls controls;
  // Digest of the encoded PNG file, unlike Digests::preview, which is taken over the pixels. The
  // two differ even for the same picture and cannot be copied from one table to the other.
  const char* png;
  const char* gif;
  const char* bmp;
  const char* transparentPng;
};

// The case names are labels for the failure message, and the control keys decide which line is
// set: "chinese rider2 large" fills EdtRider3 and "spaced rider3 line" fills EdtRider2.
const std::vector<LongRiderCase>& LongRiderCases() {
  static const std::vector<LongRiderCase> cases = {
      {"latin rider1",
       {{"EdtRider1",
         "Seal for the finance office, seal for the finance office, seal for the finance office"}},
       "0011868c51cb9afc",
       "737ee31d31ffa1b1",
       "9e11e77c95505324",
       "5f35f7c031ff50c4"},
      {"chinese rider2 large",
       {{"EdtRider3", "北京某某科技有限公司北京某某科技有限公司北京某某科技有限公司"},
        {"EdtRider3Size", "14"}},
       "274cea8170b311ae",
       "6d8542d873cd44c3",
       "9dfdedc5edf5b439",
       "00fa5bb4ed043f0c"},
      {"spaced rider3 line",
       {{"EdtRider2", "a　　　　　　　　附　　　　　　　　"}, {"SpinEdit8", "14"}},
       "8b7646b3ae43a071",
       "21ee30d6d2102637",
       "6f797735ed5d4a02",
       "2818a8f19d782760"},
      {"ligatures wide glyphs 150 dpi",
       {{"EdtRider1", "office fifty affine, office fifty affine, office fifty affine"},
        {"EdtRider1Width", "12"},
        {"SpinEdit13", "150"}},
       "f4f6c3d1b84646d4",
       "7bc836bfa0a1597e",
       "cad9fddf8772b08a",
       "5272bc3ab145c820"},
      {"all three long, blue ellipse",
       {{"Blue", "True"},
        {"SpinEdit4", "45"},
        {"SpinEdit5", "30"},
        {"EdtRider1", "Seal for the finance office, seal for the finance office"},
        {"EdtRider3", "ABC财务专用章12ABC财务专用章12ABC财务专用章12"},
        {"EdtRider2", "e　　　　　　　　附　　　　　　　　"},
        {"SpinEdit8", "20"}},
       "6506baba59a11ce6",
       "91f2c1cbe804292b",
       "999daf5a49ebdac9",
       "f61231e979ec6d06"},
  };
  return cases;
}

TEST(RoundSealDigests, LongRiderLinesShowThePartTheWholeLineShows) {
  ASSERT_EQ(gfx::DefaultSealFace(), kDigestFace) << "the digests were made with this face";
  for (const LongRiderCase& c : LongRiderCases()) {
    // Wraps the controls in a temporary SealCase to reuse SettingsOf. Its digest pointers are
    // null, which is fine because SettingsOf does not read them.
    const S settings = SettingsOf({c.name, c.controls, {}});
    const QImage preview = FreshPreview(settings);
    // Must stay in the order of the expected list below. The preview is encoded without a dpi
    // argument and the transparent picture with one, and the pinned digests depend on both calls
    // staying that way.
    const QStringList actual = {
        Digest(EncodePng(preview)), Digest(picture::EncodeRoundSealGif(preview)),
        Digest(picture::EncodeRoundSealBmp(preview, RoundSealRenderer::SealColor(settings))),
        Digest(EncodePng(TransparentRoundSeal(settings, PatternLibrary::Shared()),
                         settings.Spin(&S::dpi)))};
    const QStringList expected = {QString::fromLatin1(c.png), QString::fromLatin1(c.gif),
                                  QString::fromLatin1(c.bmp),
                                  QString::fromLatin1(c.transparentPng)};
    EXPECT_EQ(actual, expected) << c.name << "\n  (PNG, GIF, BMP, transparent PNG) now: "
                                << TableRow(actual).toStdString();
  }
}

// The window draws every pass with one renderer, so a pass follows others of the same size and of
// other sizes, and repeats the one before when a keystroke changes nothing it shows; its picture
// must be what a fresh renderer draws.
TEST(RoundSealDigests, OneRendererForAllSealsDrawsEachAsAFreshOneDoes) {
  // Lives outside the loops on purpose: whatever it keeps from one pass is still there for the
  // next.
  RoundSealRenderer renderer(PatternLibrary::Shared());
  const std::vector<SealCase>& cases = Cases();
  // Compares with the pinned preview digest instead of drawing a second picture. The first test
  // ties that digest to a fresh renderer, so this one also holds only with kDigestFace. The
  // preview is enough here, since the GIF and BMP are made from it and the other exports do not
  // use this renderer.
  auto check = [&](const SealCase& c) {
    renderer.RenderRoundSeal(SettingsOf(c));
    EXPECT_EQ(Digest(renderer.Preview()), QString::fromLatin1(c.digests.preview)) << c.name;
  };
  for (const SealCase& c : cases) {
    // The first pass follows another seal, the second and third each follow an identical one, so
    // both a change of settings and a plain repeat are checked.
    for (int repeat = 0; repeat < 3; ++repeat)
      check(c);
  }
  // Going backwards gives each seal the other neighbour as its predecessor: "bare" follows
  // "everything" on the way forward and "ellipse tilted inner text" on the way back. Sizes change
  // in the opposite direction too, as when "40 mm 190 dpi" is drawn straight after the same seal
  // at 600 DPI.
  std::for_each(cases.rbegin(), cases.rend(), check);
}

}  // namespace
}  // namespace sealmaker::seal
