#include "cli/command_line.h"

#include "cli/batch_command.h"
#include "cli/command_options.h"
#include "cli/seal_file.h"
#include "cli/stamp_command.h"
#include "cli/verify_command.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QStringDecoder>
#include <exception>
#include <stdexcept>
#include <utility>

#include "gfx/font_faces.h"
#include "picture/file_io.h"
#include "picture/seal_picture_files.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_sheet.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"
#include "seal/square/square_seal_settings.h"
#include "template/round_template.h"
#include "template/seal_json.h"
#include "template/setting_names.h"
#include "template/square_template.h"
#include "template/template_file.h"
#include "text/excerpt.h"

namespace sealmaker::cli {
namespace {

const char kUsage[] =
    "usage: sealmaker render round|square [-t SEAL.tpl|SEAL.json] [--set NAME=VALUE]... -o OUT\n"
    "       sealmaker template round|square [-t SEAL] [--set NAME=VALUE]... -o OUT.tpl|OUT.json\n"
    "       sealmaker batch round|square [-t SEAL] --csv ROWS.csv -o 'DIR/{NAME}.png' "
    "[--transparent]\n"
    "       sealmaker stamp IN.pdf (-t SEAL | --shape round|square) [--set NAME=VALUE]...\n"
    "         [--page N|last|all --at X,Y] [--cross-page [--pages A-B] [--cross-y Y]]\n"
    "         [--allow-unsigning] -o OUT.pdf\n"
    "       sealmaker convert IN.gif|IN.jpg|IN.bmp OUT.gif|OUT.png|OUT.bmp\n"
    "       sealmaker settings round|square\n"
    "       sealmaker patterns [--color red|blue|green|purple] -o SHEET.png\n"
    "       sealmaker help [COMMAND] | --help | --version\n";

const char kHelp[] =
    "Usage: sealmaker [COMMAND [OPTIONS]]\n"
    "Draws official seals. Without a command it opens the window; with one it runs headless.\n"
    "\n"
    "Commands:\n"
    "  render     draw one seal as .png, .gif, .bmp (round) or .svg\n"
    "  template   write a seal's settings as a template (.tpl) or a JSON seal file (.json)\n"
    "  batch      draw one seal per row of a CSV file\n"
    "  stamp      stamp a seal on the pages of a PDF document\n"
    "  convert    convert a GIF, JPEG or BMP picture to .gif, .png or .bmp\n"
    "  settings   list a tab's settings: name, control, caption, default, allowed values\n"
    "  patterns   draw the sheet of centre pictures in one colour\n"
    "  help       show a command's options: sealmaker help COMMAND\n"
    "\n"
    "Options:\n"
    "  -h, --help  this help\n"
    "  --version   the program's version\n"
    "\n"
    "Settings take readable names (--set dpi=150, --set color=blue) or the window's control\n"
    "names (--set SpinEdit13=150); `sealmaker settings round` lists them. A seal file given\n"
    "with -t is a template (.tpl) or a JSON object of readable names (.json).\n";

const QString kSealFileDescription =
    QStringLiteral("the seal to start from: a template (.tpl) or a JSON seal file (.json)");
const QString kSetDescription =
    QStringLiteral("a setting's value, by its readable name or its control's name; repeatable");

// The tab a command names after its own name.
templates::SealTab TabOf(const QStringList& positional, const char* command) {
  if (positional.size() == 1 && positional[0] == u"round") return templates::SealTab::kRound;
  if (positional.size() == 1 && positional[0] == u"square") return templates::SealTab::kSquare;
  throw UsageError(std::string(command) + " takes round or square");
}

// What a render or template command was given.
struct SealArguments {
  templates::SealTab tab = templates::SealTab::kRound;
  QString sealFile;          // -t: empty: none
  QStringList assignments;   // NAME=VALUE, in order
  bool transparent = false;  // --transparent: a PNG without background
  QString output;
};

// The square tab as it is when first shown, then the seal file, then each --set taking effect
// as its control's change handler makes it.
void ApplySquareArguments(seal::SquareSealComposer& composer, const SealArguments& arguments) {
  StartSquareSealWith(composer, ReadSealFile(arguments.sealFile), arguments.assignments);
}

// The options render and template share; returns false after printing the help.
bool ParseSealArguments(const QStringList& arguments, CommandOptions& options, const char* command,
                        bool withTransparent, SealArguments& seal, QTextStream& out) {
  const QCommandLineOption outputOption({"o", "output"}, "the file to write", "OUT");
  const QCommandLineOption templateOption({"t", "template"}, kSealFileDescription, "SEAL");
  const QCommandLineOption setOption("set", kSetDescription, "NAME=VALUE");
  const QCommandLineOption transparentOption("transparent", "a .png without background");
  QCommandLineParser& parser = options.Parser();
  parser.addOptions({outputOption, templateOption, setOption});
  if (withTransparent) parser.addOption(transparentOption);
  parser.addPositionalArgument(QStringLiteral("round|square"), QStringLiteral("the seal's tab"));
  if (!options.Parse(arguments, {outputOption, templateOption}, out)) return false;
  seal.tab = TabOf(parser.positionalArguments(), command);
  if (!parser.isSet(outputOption)) throw UsageError(std::string(command) + " needs -o OUT");
  seal.sealFile = parser.value(templateOption);
  seal.assignments = parser.values(setOption);
  seal.transparent = withTransparent && parser.isSet(transparentOption);
  seal.output = parser.value(outputOption);
  return true;
}

// The seal in the format the output's extension picks: the PNG as the window shows it (or without
// background), exactly the files of "保存签章" (GIF, and the round seal's 1-bit BMP of "BMP格式"),
// or the vector drawing.
int Render(const QStringList& arguments, QTextStream& out, QTextStream&) {
  CommandOptions options(
      "sealmaker render round|square [-t SEAL] [--set NAME=VALUE]... [--transparent] -o OUT",
      QStringLiteral(
          "Draws one seal: the tab's defaults, then the seal file, then each --set in order. The "
          "output's extension picks the file: .png the preview as the window shows it (without "
          "background with --transparent), .gif the file of \"保存签章\", .bmp (round) its 1-bit "
          "BMP of \"BMP格式\", .svg the seal as vector drawing at its size in millimetres."));
  SealArguments seal;
  if (!ParseSealArguments(arguments, options, "render", true, seal, out)) return kExitDone;
  if (seal.tab == templates::SealTab::kRound) {
    const SealFile kind = SealFileForPath(seal.output, SealShape::kRound, seal.transparent);
    picture::WriteFileAtomically(
        seal.output,
        RoundSealFileBytes(RoundSealFromArguments(ReadSealFile(seal.sealFile), seal.assignments),
                           kind));
    return kExitDone;
  }
  const SealFile kind = SealFileForPath(seal.output, SealShape::kSquare, seal.transparent);
  seal::SquareSealComposer composer(gfx::DefaultSealFace());
  ApplySquareArguments(composer, seal);
  picture::WriteFileAtomically(seal.output, SquareSealFileBytes(composer, kind));
  return kExitDone;
}

// A template file (.tpl, or any other name) as "保存模板" writes it, or a JSON seal file (.json).
int WriteTemplate(const QStringList& arguments, QTextStream& out, QTextStream&) {
  CommandOptions options(
      "sealmaker template round|square [-t SEAL] [--set NAME=VALUE]... -o OUT.tpl|OUT.json",
      QStringLiteral("Writes a seal's settings: a .json output as a JSON seal file of every "
                     "setting by its readable name, any other as the template \"保存模板\" "
                     "writes."));
  SealArguments seal;
  if (!ParseSealArguments(arguments, options, "template", false, seal, out)) return kExitDone;
  const bool json = templates::IsSealJsonFile(seal.output);
  if (seal.tab == templates::SealTab::kRound) {
    const seal::RoundSealSettings settings =
        RoundSealFromArguments(ReadSealFile(seal.sealFile), seal.assignments);
    if (json) {
      templates::SaveSettingsFile(seal.output, templates::SealJsonText(settings));
    } else {
      templates::SaveTemplateFile(seal.output, templates::RoundTemplateText(settings));
    }
    return kExitDone;
  }
  seal::SquareSealComposer composer(gfx::DefaultSealFace());
  ApplySquareArguments(composer, seal);
  if (json) {
    templates::SaveSettingsFile(seal.output, templates::SealJsonText(composer.Settings()));
  } else {
    templates::SaveTemplateFile(seal.output, templates::SquareTemplateText(composer.Settings()));
  }
  return kExitDone;
}

int Batch(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  CommandOptions options(
      "sealmaker batch round|square [-t SEAL] --csv ROWS.csv -o 'DIR/{NAME}.png' [--transparent]",
      QStringLiteral(
          "Draws one seal per row of a CSV file. Its first row names settings (as --set does); "
          "each row below draws a seal from the seal file and the row's values and writes it to "
          "the output with each {NAME} replaced by the row's value of that column."));
  const QCommandLineOption outputOption({"o", "output"}, "the files to write, with {NAME}s",
                                        "PATTERN");
  const QCommandLineOption templateOption({"t", "template"}, kSealFileDescription, "SEAL");
  const QCommandLineOption csvOption("csv", "one seal per row", "ROWS.csv");
  const QCommandLineOption transparentOption("transparent", ".png files without background");
  QCommandLineParser& parser = options.Parser();
  parser.addOptions({outputOption, templateOption, csvOption, transparentOption});
  parser.addPositionalArgument(QStringLiteral("round|square"), QStringLiteral("the seals' tab"));
  if (!options.Parse(arguments, {outputOption, templateOption, csvOption}, out)) return kExitDone;
  const templates::SealTab tab = TabOf(parser.positionalArguments(), "batch");
  if (!parser.isSet(csvOption) || !parser.isSet(outputOption)) {
    throw UsageError("batch needs --csv ROWS.csv and -o PATTERN");
  }
  return RunBatch(tab, parser.value(templateOption), parser.value(csvOption),
                  parser.value(outputOption), err, parser.isSet(transparentOption));
}

int Convert(const QStringList& arguments, QTextStream& out, QTextStream&) {
  CommandOptions options(
      "sealmaker convert IN.gif|IN.jpg|IN.bmp OUT.gif|OUT.png|OUT.bmp",
      QStringLiteral("Converts a picture as \"导入图片\" reads it to the format the output's "
                     "extension picks."));
  options.Parser().addPositionalArgument(QStringLiteral("IN"), QStringLiteral("the picture"));
  options.Parser().addPositionalArgument(QStringLiteral("OUT"),
                                         QStringLiteral("the file to write"));
  if (!options.Parse(arguments, {}, out)) return kExitDone;
  const QStringList positional = options.Parser().positionalArguments();
  if (positional.size() != 2) throw UsageError("convert takes IN OUT");
  if (!picture::OutputFormatForPath(positional[1])) {
    throw UsageError("the output's extension picks the format: .gif, .png or .bmp");
  }
  picture::ConvertPictureFile(positional[0], positional[1]);
  return kExitDone;
}

// One line per setting: readable name, control names, captions, default, allowed values.
template <typename Settings>
void ListSettings(QTextStream& out, templates::SealTab tab, const Settings& defaults) {
  for (const templates::NamedSetting& setting : templates::NamedSettings(tab)) {
    out << setting.name << '\t' << setting.controls.join(u'|') << '\t'
        << setting.captions.join(u'|') << '\t' << templates::ReadableValue(defaults, setting)
        << '\t' << templates::AllowedValues(setting) << '\n';
  }
  out.flush();
}

int Settings(const QStringList& arguments, QTextStream& out, QTextStream&) {
  CommandOptions options(
      "sealmaker settings round|square",
      QStringLiteral("Lists the tab's settings, one per line, tab-separated: the readable name, "
                     "the window's control names, their captions, the default and the allowed "
                     "values. --set, the batch CSV and JSON seal files take either name."));
  options.Parser().addPositionalArgument(QStringLiteral("round|square"), QStringLiteral("the tab"));
  if (!options.Parse(arguments, {}, out)) return kExitDone;
  if (TabOf(options.Parser().positionalArguments(), "settings") == templates::SealTab::kRound) {
    ListSettings(out, templates::SealTab::kRound,
                 seal::RoundSealSettings::Defaults(gfx::DefaultSealFace()));
  } else {
    ListSettings(out, templates::SealTab::kSquare,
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
  throw UsageError("--color takes red, blue, green or purple, not \"" +
                   text::Excerpt(name).toStdString() + "\"");
}

int Patterns(const QStringList& arguments, QTextStream& out, QTextStream&) {
  CommandOptions options("sealmaker patterns [--color red|blue|green|purple] -o SHEET.png",
                         QStringLiteral("Draws the 25 centre pictures of one colour's list on "
                                        "one sheet, numbered as the pattern setting takes them."));
  const QCommandLineOption outputOption({"o", "output"}, "the sheet to write", "SHEET.png");
  const QCommandLineOption colorOption("color", "the list's colour (default: red)", "COLOR", "red");
  options.Parser().addOptions({outputOption, colorOption});
  if (!options.Parse(arguments, {outputOption, colorOption}, out)) return kExitDone;
  if (!options.Parser().positionalArguments().isEmpty()) throw UsageError("patterns takes no tab");
  if (!options.Parser().isSet(outputOption)) throw UsageError("patterns needs -o SHEET.png");
  const QString output = options.Parser().value(outputOption);
  if (QFileInfo(output).suffix().toLower() != u"png") {
    throw UsageError("the sheet is written as .png");
  }
  const seal::PatternColor color = PatternColorNamed(options.Parser().value(colorOption));
  picture::WriteFileAtomically(output, seal::EncodePng(seal::MakePatternSheet(color)));
  return kExitDone;
}

using CommandFunction = int (*)(const QStringList&, QTextStream&, QTextStream&);

int Stamp(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  return RunStamp(arguments, out, err);
}

int Verify(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  return RunVerify(arguments, out, err);
}

struct Command {
  const char16_t* name;
  CommandFunction run;
};

constexpr Command kCommands[] = {
    {u"render", Render},     {u"template", WriteTemplate}, {u"batch", Batch},
    {u"stamp", Stamp},       {u"convert", Convert},        {u"settings", Settings},
    {u"patterns", Patterns}, {u"verify", Verify},
};

const Command* FindCommand(const QString& name) {
  for (const Command& command : kCommands) {
    if (name == QStringView(command.name)) return &command;
  }
  return nullptr;
}

int PrintText(QTextStream& out, const QString& text) {
  out << text;
  out.flush();
  return kExitDone;
}

int Dispatch(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  const QString first = arguments.value(0);
  if (first == u"--help" || first == u"-h") return PrintText(out, QString::fromUtf8(kHelp));
  if (first == u"--version") {
    return PrintText(out, QStringLiteral("sealmaker " SEALMAKER_VERSION "\n"));
  }
  if (first == u"help") {
    if (arguments.size() == 1) return PrintText(out, QString::fromUtf8(kHelp));
    const Command* command = FindCommand(arguments[1]);
    if (command == nullptr || arguments.size() > 2) {
      throw UsageError("help takes one command, as: sealmaker help render");
    }
    return command->run({QStringLiteral("--help")}, out, err);
  }
  const Command* command = FindCommand(first);
  if (command == nullptr) throw UsageError("unknown command");
  return command->run(arguments.mid(1), out, err);
}

}  // namespace

QString NonUtf8ArgumentMessage(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArrayView argument(argv[i]);
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded = decoder.decode(argument);  // sets hasError()
    if (!decoder.hasError()) continue;
    // The bytes outside ASCII shown as \xFF, since they are no text.
    QString shown;
    for (const char byte : argument) {
      const auto value = static_cast<unsigned char>(byte);
      shown += value < 0x80 ? QString(QChar(value))
                            : QStringLiteral("\\x") + QString::number(value, 16).toUpper();
    }
    return QStringLiteral(
               "the argument \"%1\" is not UTF-8 text; file names and values must be UTF-8")
        .arg(text::Excerpt(shown));
  }
  return {};
}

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
