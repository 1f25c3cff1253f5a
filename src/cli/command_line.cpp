#include "cli/command_line.h"

#include "cli/batch_command.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QImageWriter>
#include <exception>
#include <stdexcept>
#include <utility>

#include "gfx/font_faces.h"
#include "picture/file_io.h"
#include "picture/seal_picture_files.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_library.h"
#include "seal/patterns/pattern_sheet.h"
#include "seal/round/round_seal_renderer.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"
#include "seal/square/square_seal_settings.h"
#include "template/round_template.h"
#include "template/square_template.h"
#include "template/template_error.h"
#include "template/template_file.h"

namespace sealmaker::cli {
namespace {

const char kUsage[] =
    "usage: sealmaker render round|square [-t FILE.tpl] [--set NAME=VALUE]... -o OUT\n"
    "         OUT: .png the preview; .gif the file of \"保存签章\"; .bmp (round) its 1-bit BMP;\n"
    "         .svg the seal as vector drawing; --transparent with .png: no background\n"
    "       sealmaker template round|square [-t IN.tpl] [--set NAME=VALUE]... -o OUT.tpl\n"
    "       sealmaker batch round|square [-t BASE.tpl] --csv ROWS.csv -o 'DIR/{NAME}.png' "
    "[--transparent]\n"
    "       sealmaker convert IN.gif|IN.jpg|IN.bmp OUT.gif|OUT.png|OUT.bmp\n"
    "       sealmaker settings round|square\n"
    "       sealmaker patterns [--color red|blue|green|purple] -o SHEET.png\n";

// A mistake in the command itself: exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::runtime_error Error(const QString& message) {
  return std::runtime_error(message.toStdString());
}

// What a render or template command was given.
struct SealArguments {
  QString templateFile;      // empty: none
  QStringList assignments;   // NAME=VALUE, in order
  bool transparent = false;  // --transparent: a PNG without background
};

// The square seal's pictures are drawn at the screen's fixed 96 pixels per inch.

std::pair<QString, QString> SplitAssignment(const QString& assignment) {
  const qsizetype equals = assignment.indexOf(u'=');
  if (equals <= 0) {
    throw UsageError("--set takes NAME=VALUE, not \"" + assignment.toStdString() + "\"");
  }
  return {assignment.left(equals), assignment.mid(equals + 1)};
}

// A template's lines; a file that does not fit the tab says why after the tab's message.
QStringList TemplateLines(const QString& path) {
  return templates::ReadTemplateFile(path);
}

std::runtime_error TemplateFailure(const templates::TemplateError& error) {
  const QString message = QString::fromUtf8(error.what());
  return Error(error.Reason().isEmpty() ? message : message + u' ' + error.Reason());
}

// The round tab's controls: the defaults, then the template, then each --set in order.
seal::RoundSealSettings RoundSettings(const SealArguments& arguments) {
  seal::RoundSealSettings settings = seal::RoundSealSettings::Defaults(gfx::DefaultSealFace());
  if (!arguments.templateFile.isEmpty()) {
    try {
      settings = templates::ApplyRoundTemplate(settings, TemplateLines(arguments.templateFile));
    } catch (const templates::TemplateError& error) {
      throw TemplateFailure(error);
    }
  }
  for (const QString& assignment : arguments.assignments) {
    const auto [name, value] = SplitAssignment(assignment);
    const seal::RoundSettingRow* row = seal::FindRoundSetting(name);
    if (row == nullptr) {
      throw Error(
          QStringLiteral("unknown setting \"%1\" (see: sealmaker settings round)").arg(name));
    }
    seal::ApplySettingText(settings, *row, value);
  }
  return settings;
}

// The square tab as it is when first shown, then the template, then each --set taking effect
// as its control's change handler makes it.
void ApplySquareArguments(seal::SquareSealComposer& composer, const SealArguments& arguments) {
  composer.ts2Show();
  if (!arguments.templateFile.isEmpty()) {
    try {
      templates::ApplySquareTemplate(composer, TemplateLines(arguments.templateFile));
    } catch (const templates::TemplateError& error) {
      throw TemplateFailure(error);
    }
  }
  for (const QString& assignment : arguments.assignments) {
    const auto [name, value] = SplitAssignment(assignment);
    if (seal::FindSquareSetting(name) == nullptr) {
      throw Error(
          QStringLiteral("unknown setting \"%1\" (see: sealmaker settings square)").arg(name));
    }
    if (!composer.SetControlText(name, value)) {
      throw Error(QStringLiteral("%1 has no item \"%2\"").arg(name, value));
    }
  }
}

bool IsSvgPath(const QString& output) {
  return QFileInfo(output).suffix().toLower() == u"svg";
}

void CheckTransparentOutput(const SealArguments& arguments, picture::PictureFileFormat format) {
  if (arguments.transparent && format != picture::PictureFileFormat::kPng) {
    throw UsageError("--transparent takes a .png output");
  }
}

// The round seal as vector drawing, its size in millimetres as typed.
int RenderRoundSvg(const SealArguments& arguments, const QString& output) {
  if (arguments.transparent) throw UsageError("--transparent takes a .png output");
  const QByteArray document = seal::RoundSealSvg(RoundSettings(arguments));
  picture::WriteFileAtomically(output, picture::Bytes(document.begin(), document.end()));
  return kExitDone;
}

picture::PictureFileFormat OutputFormat(const QString& output, bool bmpAllowed) {
  const auto format = picture::OutputFormatForPath(output);
  if (!format || (*format == picture::PictureFileFormat::kBmp && !bmpAllowed)) {
    throw UsageError(bmpAllowed ? "the output's extension picks the format: .png, .gif or .bmp"
                                : "the output's extension picks the format: .png or .gif");
  }
  return *format;
}

// The preview in the format the output's extension picks: the PNG as the window shows it, or
// exactly the files of "保存签章" (GIF, and the 1-bit BMP of "BMP格式").
int RenderRound(const SealArguments& arguments, const QString& output) {
  if (IsSvgPath(output)) return RenderRoundSvg(arguments, output);
  const picture::PictureFileFormat format = OutputFormat(output, true);
  CheckTransparentOutput(arguments, format);
  const seal::RoundSealSettings settings = RoundSettings(arguments);
  if (arguments.transparent) {
    // The same pass on a transparent working bitmap.
    picture::WriteFileAtomically(
        output, seal::EncodePng(seal::TransparentRoundSeal(settings),
                                settings.Spin(&seal::RoundSealSettings::SpinEdit13)));
    return kExitDone;
  }
  seal::RoundSealRenderer renderer(seal::PatternLibrary::Shared());
  renderer.RenderRoundSeal(settings);
  const QImage& preview = renderer.Preview();
  picture::Bytes bytes;
  switch (format) {
    case picture::PictureFileFormat::kGif:
      bytes = picture::EncodeRoundSealGif(preview);
      break;
    case picture::PictureFileFormat::kBmp:
      bytes = picture::EncodeRoundSealBmp(preview, seal::RoundSealRenderer::SealColor(settings));
      break;
    case picture::PictureFileFormat::kPng:
      bytes = seal::EncodePng(preview);
      break;
  }
  picture::WriteFileAtomically(output, bytes);
  return kExitDone;
}

int RenderSquare(const SealArguments& arguments, const QString& output) {
  if (IsSvgPath(output)) {
    if (arguments.transparent) throw UsageError("--transparent takes a .png output");
    seal::SquareSealComposer composer(gfx::DefaultSealFace());
    ApplySquareArguments(composer, arguments);
    const QByteArray document = seal::SquareSealSvg(composer);
    picture::WriteFileAtomically(output, picture::Bytes(document.begin(), document.end()));
    return kExitDone;
  }
  const picture::PictureFileFormat format = OutputFormat(output, false);
  CheckTransparentOutput(arguments, format);
  seal::SquareSealComposer composer(gfx::DefaultSealFace());
  ApplySquareArguments(composer, arguments);
  const QImage& picture = composer.Picture();
  if (arguments.transparent) {
    picture::WriteFileAtomically(
        output, seal::EncodePng(seal::TransparentSquareSeal(composer), seal::kSquareSealDpi));
    return kExitDone;
  }
  const picture::Bytes bytes = format == picture::PictureFileFormat::kGif
                                   ? picture::EncodeSquareSealGif(picture)
                                   : seal::EncodePng(picture);
  picture::WriteFileAtomically(output, bytes);
  return kExitDone;
}

int WriteTemplate(const QString& tab, const SealArguments& arguments, const QString& output) {
  QString text;
  if (tab == u"round") {
    text = templates::RoundTemplateText(RoundSettings(arguments));
  } else {
    seal::SquareSealComposer composer(gfx::DefaultSealFace());
    ApplySquareArguments(composer, arguments);
    text = templates::SquareTemplateText(composer.Settings());
  }
  templates::SaveTemplateFile(output, text);
  return kExitDone;
}

template <typename Rows, typename Settings>
void ListRows(QTextStream& out, const Rows& rows, const Settings& defaults) {
  for (const auto& row : rows) {
    out << row.name << '\t' << QString::fromUtf8(row.caption) << '\t'
        << seal::SettingText(defaults, row) << '\n';
  }
  out.flush();
}

int ListSettings(const QString& tab, QTextStream& out) {
  if (tab == u"round") {
    ListRows(out, seal::RoundSettingRows(),
             seal::RoundSealSettings::Defaults(gfx::DefaultSealFace()));
  } else {
    ListRows(out, seal::SquareSettingRows(),
             seal::SquareSealSettings::Defaults(gfx::DefaultSealFace()));
  }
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
  if (QFileInfo(output).suffix().toLower() != u"png") {
    throw UsageError("the sheet is written as .png");
  }
  const seal::PatternColor color = PatternColorNamed(colorName);
  picture::WriteFileAtomically(output, seal::EncodePng(seal::MakePatternSheet(color)));
  return kExitDone;
}

int Convert(const QStringList& positional) {
  if (positional.size() != 3) throw UsageError("convert takes IN OUT");
  if (!picture::OutputFormatForPath(positional[2])) {
    throw UsageError("the output's extension picks the format: .gif, .png or .bmp");
  }
  picture::ConvertPictureFile(positional[1], positional[2]);
  return kExitDone;
}

int Dispatch(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption outputOption({"o", "output"}, "output file", "OUT");
  const QCommandLineOption setOption("set", "a control's value", "NAME=VALUE");
  const QCommandLineOption templateOption({"t", "template"}, "template file", "FILE");
  const QCommandLineOption colorOption("color", "pattern list colour", "COLOR", "red");
  const QCommandLineOption transparentOption("transparent", "PNG without background");
  const QCommandLineOption csvOption("csv", "one seal per row", "ROWS.csv");
  parser.addOptions(
      {outputOption, setOption, templateOption, colorOption, transparentOption, csvOption});
  if (!parser.parse(QStringList{QStringLiteral("sealmaker")} + arguments)) {
    throw UsageError(parser.errorText().toStdString());
  }
  const QStringList positional = parser.positionalArguments();
  const QString command = positional.value(0);
  if (command == u"convert") return Convert(positional);
  if (command == u"patterns" && positional.size() == 1) {
    if (!parser.isSet(outputOption)) throw UsageError("patterns needs -o SHEET.png");
    return WritePatternSheet(parser.value(colorOption), parser.value(outputOption));
  }
  const QString tab = positional.value(1);
  if (positional.size() != 2 || (tab != u"round" && tab != u"square")) {
    throw UsageError("unknown command");
  }
  if (command == u"settings") return ListSettings(tab, out);
  if (command == u"batch") {
    if (!parser.isSet(csvOption) || !parser.isSet(outputOption)) {
      throw UsageError("batch needs --csv ROWS.csv and -o PATTERN");
    }
    return RunBatch(tab, parser.value(templateOption), parser.value(csvOption),
                    parser.value(outputOption), err, parser.isSet(transparentOption));
  }
  const SealArguments seal{parser.value(templateOption), parser.values(setOption),
                           parser.isSet(transparentOption)};
  if (command == u"render" || command == u"template") {
    if (!parser.isSet(outputOption)) throw UsageError(command.toStdString() + " needs -o OUT");
    const QString output = parser.value(outputOption);
    if (command == u"template") return WriteTemplate(tab, seal, output);
    return tab == u"round" ? RenderRound(seal, output) : RenderSquare(seal, output);
  }
  throw UsageError("unknown command");
}

}  // namespace

int RunCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  try {
    return Dispatch(arguments, out, err);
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
