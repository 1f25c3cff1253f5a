#include "cli/command_line.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QImageWriter>
#include <exception>
#include <stdexcept>

#include "gfx/font_faces.h"
#include "picture/file_io.h"
#include "picture/seal_picture_files.h"
#include "seal/patterns/pattern_library.h"
#include "seal/patterns/pattern_sheet.h"
#include "seal/round/round_seal_renderer.h"
#include "seal/round/round_seal_settings.h"

namespace sealmaker::cli {
namespace {

const char kUsage[] =
    "usage: sealmaker render round [--set NAME=VALUE]... -o OUT.png|OUT.gif|OUT.bmp\n"
    "       sealmaker convert IN.gif|IN.jpg|IN.bmp OUT.gif|OUT.png|OUT.bmp\n"
    "       sealmaker settings round\n"
    "       sealmaker patterns [--color red|blue|green|purple] -o SHEET.png\n";

// A mistake in the command itself: exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::runtime_error Error(const QString& message) {
  return std::runtime_error(message.toStdString());
}

seal::RoundSealSettings RoundSettingsFromArguments(const QStringList& assignments) {
  seal::RoundSealSettings settings = seal::RoundSealSettings::Defaults(gfx::DefaultSealFace());
  for (const QString& assignment : assignments) {
    const qsizetype equals = assignment.indexOf(u'=');
    if (equals <= 0)
      throw UsageError("--set takes NAME=VALUE, not \"" + assignment.toStdString() + "\"");
    const QString name = assignment.left(equals);
    const seal::RoundSettingRow* row = seal::FindRoundSetting(name);
    if (row == nullptr) {
      throw Error(
          QStringLiteral("unknown setting \"%1\" (see: sealmaker settings round)").arg(name));
    }
    seal::ApplySettingText(settings, *row, assignment.mid(equals + 1));
  }
  return settings;
}

picture::Bytes EncodePng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (image.isNull() || !writer.write(image)) {
    throw Error(QStringLiteral("cannot encode the picture as PNG: %1").arg(writer.errorString()));
  }
  return picture::Bytes(bytes.begin(), bytes.end());
}

// The preview in the format the output's extension picks: the PNG as the window shows it, or
// exactly the files of "保存签章" (GIF, and the 1-bit BMP of "BMP格式").
picture::Bytes EncodeRoundOutput(const QImage& preview, gfx::ColorRef sealColor,
                                 picture::PictureFileFormat format) {
  switch (format) {
    case picture::PictureFileFormat::kGif:
      return picture::EncodeRoundSealGif(preview);
    case picture::PictureFileFormat::kBmp:
      return picture::EncodeRoundSealBmp(preview, sealColor);
    case picture::PictureFileFormat::kPng:
      break;
  }
  return EncodePng(preview);
}

int RenderRound(const QStringList& assignments, const QString& output) {
  const auto format = picture::OutputFormatForPath(output);
  if (!format) throw UsageError("the output's extension picks the format: .png, .gif or .bmp");
  const seal::RoundSealSettings settings = RoundSettingsFromArguments(assignments);
  const seal::PatternProvider& patterns = seal::PatternLibrary::Shared();
  seal::RoundSealRenderer renderer(patterns);
  renderer.RenderRoundSeal(settings);
  const picture::Bytes bytes =
      EncodeRoundOutput(renderer.Preview(), seal::RoundSealRenderer::SealColor(settings), *format);
  picture::WriteFileAtomically(output, bytes);
  return kExitDone;
}

int ListRoundSettings(QTextStream& out) {
  const seal::RoundSealSettings defaults =
      seal::RoundSealSettings::Defaults(gfx::DefaultSealFace());
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    out << row.name << '\t' << QString::fromUtf8(row.caption) << '\t'
        << seal::SettingText(defaults, row) << '\n';
  }
  out.flush();
  return kExitDone;
}

seal::PatternColor PatternColorNamed(const QString& name) {
  const std::pair<const char16_t*, seal::PatternColor> colors[] = {
      {u"red", seal::PatternColor::Red},
      {u"blue", seal::PatternColor::Blue},
      {u"green", seal::PatternColor::Green},
      {u"purple", seal::PatternColor::Purple}};
  for (const auto& [colorName, color] : colors) {
    if (name == QStringView(colorName)) return color;
  }
  throw UsageError("--color takes red, blue, green or purple, not \"" + name.toStdString() + "\"");
}

int WritePatternSheet(const QString& colorName, const QString& output) {
  if (QFileInfo(output).suffix().toLower() != u"png")
    throw UsageError("the sheet is written as .png");
  const seal::PatternColor color = PatternColorNamed(colorName);
  picture::WriteFileAtomically(output, EncodePng(seal::MakePatternSheet(color)));
  return kExitDone;
}

int Dispatch(const QStringList& arguments, QTextStream& out) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption outputOption({"o", "output"}, "output file", "OUT");
  const QCommandLineOption setOption("set", "a control's value", "NAME=VALUE");
  const QCommandLineOption colorOption("color", "pattern list colour", "COLOR", "red");
  parser.addOption(outputOption);
  parser.addOption(setOption);
  parser.addOption(colorOption);
  if (!parser.parse(QStringList{QStringLiteral("sealmaker")} + arguments)) {
    throw UsageError(parser.errorText().toStdString());
  }
  const QStringList positional = parser.positionalArguments();
  const QString command = positional.value(0);
  if (command == u"convert") {
    if (positional.size() != 3) throw UsageError("convert takes IN OUT");
    if (!picture::OutputFormatForPath(positional[2])) {
      throw UsageError("the output's extension picks the format: .gif, .png or .bmp");
    }
    picture::ConvertPictureFile(positional[1], positional[2]);
    return kExitDone;
  }
  if (command == u"patterns" && positional.size() == 1) {
    if (!parser.isSet(outputOption)) throw UsageError("patterns needs -o SHEET.png");
    return WritePatternSheet(parser.value(colorOption), parser.value(outputOption));
  }
  const QString tab = positional.value(1);
  if (positional.size() != 2 || tab != u"round") throw UsageError("unknown command");
  if (command == u"render") {
    if (!parser.isSet(outputOption)) throw UsageError("render needs -o OUT");
    return RenderRound(parser.values(setOption), parser.value(outputOption));
  }
  if (command == u"settings") return ListRoundSettings(out);
  throw UsageError("unknown command");
}

}  // namespace

int RunCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  try {
    return Dispatch(arguments, out);
  } catch (const UsageError& e) {
    err << "sealmaker: " << QString::fromUtf8(e.what()) << '\n' << kUsage;
    err.flush();
    return kExitUsage;
  } catch (const std::exception& e) {
    err << "sealmaker: " << QString::fromUtf8(e.what()) << '\n';
    err.flush();
    return kExitError;
  }
}

}  // namespace sealmaker::cli
