// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include "cli/batch_command.h"
#include "cli/command_files.h"
#include "cli/command_options.h"
#include "cli/extract_command.h"
#include "cli/help_text.h"
#include "cli/seal_file.h"
#include "pdf/pdf_features.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QStringDecoder>
#include <exception>
#include <stdexcept>
#include <utility>

#include "gfx/font_faces.h"
#include "picture/file_io.h"
#include "picture/seal_picture_files.h"
#include "seal/export/output_formats.h"
#include "seal/patterns/pattern_library.h"
#include "seal/patterns/pattern_sheet.h"
#include "seal/round/round_seal_notes.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"
#include "seal/square/square_seal_settings.h"
#include "template/round_template.h"
#include "template/seal_json.h"
#include "template/setting_names.h"
#include "template/square_template.h"
#include "template/template_file.h"
#include "template/template_keeping.h"
#include "text/excerpt.h"
#include "text/name_choices.h"
#include "text/number_parsing.h"

namespace sealmaker::cli {
namespace {

// A list of formats as the help writes it: "png|gif" after `prefix` ("OUT.") for each.
QString Choices(const QList<const seal::OutputFormatRow*>& formats, const QString& prefix = {}) {
  QStringList choices;
  for (const QString& extension : seal::Extensions(formats))
    choices.append(prefix + extension);
  return choices.join(u'|');
}

// ".png, .gif, .bmp (round) or .svg": the formats seals are written in, each that only the round
// seal is written in marked so.
QStringList SealExtensionsByShape() {
  QStringList named;
  for (const seal::OutputFormatRow* format : seal::AnySealFormats()) {
    named.append(
        u'.' + QLatin1StringView(format->extension) +
        (format->DrawsSeal(seal::SealShape::kSquare) ? QString() : QStringLiteral(" (round)")));
  }
  return named;
}

// Each command's usage, as its help starts and as a mistake in it is answered; "\n" starts a
// further line, which is indented under the command.
QString RenderUsage() {
  return QStringLiteral(
             "sealmaker render round|square [-t SEAL] [--set NAME=VALUE]... -o OUT\n"
             "  [--format %1] [--transparent] [--dpi N] [--verbose]")
      .arg(Choices(seal::AnySealFormats()));
}
QString TemplateUsage() {
  const QList<const seal::OutputFormatRow*> formats =
      seal::FormatsOfKind(seal::OutputKind::kSettings);
  return QStringLiteral(
             "sealmaker template round|square [-t SEAL] [--set NAME=VALUE]...\n"
             "  -o %1 [--format %2]")
      .arg(Choices(formats, QStringLiteral("OUT.")), Choices(formats));
}
QString BatchUsage() {
  return QStringLiteral(
      "sealmaker batch round|square [-t SEAL] --csv ROWS.csv|-\n"
      "  -o 'DIR/{NAME}.png' [--transparent] [--quiet] [--verbose]\n"
      "  [--shard K/N|N]");
}
QString ConvertUsage() {
  return QStringLiteral("sealmaker convert IN.gif|IN.jpg|IN.bmp %1")
      .arg(Choices(seal::ConvertFormats(), QStringLiteral("OUT.")));
}
QString SettingsUsage() {
  return QStringLiteral("sealmaker settings round|square");
}
QString PatternsUsage() {
  return QStringLiteral("sealmaker patterns [--color red|blue|green|purple] -o SHEET.png|-");
}
QString HelpUsage() {
  return QStringLiteral("sealmaker help [COMMAND]");
}
QString StampUsage() {
  return QString::fromUtf8(pdf::kStampUsage);
}
QString VerifyUsage() {
  return QString::fromUtf8(pdf::kVerifyUsage);
}
QString ExtendUsage() {
  return QString::fromUtf8(pdf::kExtendUsage);
}
// Without a command that the program knows.
const char kProgramUsage[] = "sealmaker COMMAND [OPTIONS] | --help | --version";

QString ProgramHelp() {
  return QStringLiteral(
             "Usage: sealmaker [FILE | COMMAND [OPTIONS]]\n"
             "Draws official seals. Without a command it opens the window, with the FILE\n"
             "given: a template (.tpl) or JSON seal file on its tab, a PDF document on the\n"
             "document tab. With a command it runs headless.\n"
             "\n"
             "Commands:\n"
             "  render     draw one seal as %1\n"
             "  template   write a seal's settings as a template (.tpl) or a JSON seal file\n"
             "  batch      draw one seal per row of a CSV file\n"
             "  stamp      stamp a seal on the pages of a PDF document\n"
             "  convert    convert a GIF, JPEG or BMP picture to %2\n"
             "  extract    lift the seals from a scan or photo as transparent PNG pictures\n"
             "  settings   list a tab's settings: name, control, caption, default, values\n"
             "  patterns   draw the sheet of centre pictures in one colour\n"
             "  verify     list a PDF's signatures and whether each holds\n"
             "  extend     add validation data and a document timestamp to a signed PDF\n"
             "  help       show a command's options: sealmaker help COMMAND\n"
             "\n"
             "Options:\n"
             "  -h, --help  this help\n"
             "  --version   the program's version\n"
             "\n"
             "Settings take readable names (--set dpi=150, --set color=blue) or the window's\n"
             "control names (--set SpinEdit13=150); `sealmaker settings round` lists them. A\n"
             "seal file given with -t is a template (.tpl) or a JSON object of readable names\n"
             "(.json). A file name of - is standard input or output (-o - --format png).\n"
             "\n"
             "Report bugs to: <https://sealmaker.org/issues>\n"
             "Seal Maker home page: <https://sealmaker.org/>\n")
      .arg(text::Alternatives(SealExtensionsByShape()),
           text::Alternatives(seal::Extensions(seal::ConvertFormats(), true)));
}

// The version as GNU programs give it: the name and version first, which scripts read, then the
// copyright, the licence and the absence of a warranty, which help2man makes sections of.
QString VersionText() {
  return QStringLiteral(
      "sealmaker " SEALMAKER_VERSION
      "\n"
      "Copyright (C) 2026 Sealmaker Developers\n"
      "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n");
}

// What render's help says each format's file of a seal is: ".png the preview ..., .gif ...".
QString SealFileDescriptions() {
  QStringList described;
  const QStringList extensions = SealExtensionsByShape();
  const QList<const seal::OutputFormatRow*> formats = seal::AnySealFormats();
  for (qsizetype i = 0; i < formats.size(); ++i) {
    described.append(extensions[i] + u' ' + QString::fromUtf8(formats[i]->sealDescription));
  }
  return described.join(QStringLiteral(", "));
}

// Shared by render, template and batch, so that their help tells of -t in the same words.
const QString kSealFileDescription =
    QStringLiteral("the seal to start from: a template (.tpl) or a JSON seal file (.json)");
const QString kSetDescription =
    QStringLiteral("a setting's value, by its readable name or its control's name; repeatable");

// The tab a command names after its own name.
templates::SealTab TabOf(const QStringList& positional, const char* command) {
  if (positional.size() == 1 && positional[0] == u"round") return templates::SealTab::kRound;
  if (positional.size() == 1 && positional[0] == u"square") return templates::SealTab::kSquare;
  throw UsageError(CliErrorCode::kTabNeeded, {QString::fromLatin1(command)});
}

// What a render or template command was given.
struct SealArguments {
  templates::SealTab tab = templates::SealTab::kRound;
  QString sealFile;          // -t: empty: none
  QStringList assignments;   // NAME=VALUE, in order
  bool transparent = false;  // --transparent: a PNG without background
  bool verbose = false;      // --verbose: say what the layout changed
  QString output;            // "-": standard output
  QString format;            // --format: empty: the output's extension picks it
  std::int32_t dpi = 0;      // --dpi: 0: the seal's own
};

// What render and template differ in among the options they share.
struct SealCommand {
  const char* name = nullptr;
  QList<const seal::OutputFormatRow*> formats;  // what --format takes
  bool transparent = false;                     // whether --transparent is taken
  bool verbose = false;                         // whether --verbose is taken
  bool dpi = false;                             // whether --dpi is taken
};

// The square tab as it is when first shown, then the seal file, then each --set taking effect
// as its control's change handler makes it.
void ApplySquareArguments(seal::SquareSealComposer& composer, const SealArguments& arguments) {
  // Changes the composer in place and returns nothing: the caller reads the result from the same
  // composer afterwards. The seal file is read before the first assignment is applied.
  StartSquareSealWith(composer, ReadSealFile(arguments.sealFile), arguments.assignments);
}

// The options render and template share; returns false after printing the help.
bool ParseSealArguments(const QStringList& arguments, CommandOptions& options,
                        const SealCommand& command, SealArguments& seal, QTextStream& out) {
  const QCommandLineOption outputOption({"o", "output"}, "the file to write; - for standard output",
                                        "OUT");
  const QCommandLineOption templateOption({"t", "template"}, kSealFileDescription, "SEAL");
  const QCommandLineOption setOption("set", kSetDescription, "NAME=VALUE");
  const QCommandLineOption formatOption(
      "format",
      QStringLiteral("the output's format where its name gives none: %1")
          .arg(text::Alternatives(seal::Extensions(command.formats))),
      "FORMAT");
  const QCommandLineOption transparentOption("transparent", "a .png without background");
  const QCommandLineOption verboseOption(
      "verbose", "say on standard error what fitting the arc texts changed");
  const QCommandLineOption dpiOption(
      "dpi", "pixels per inch of this output (72..1200), over the seal's own dpi setting", "N");
  options.Add({outputOption, templateOption, setOption, formatOption});
  if (command.transparent) options.Add({transparentOption});
  if (command.verbose) options.Add({verboseOption});
  if (command.dpi) options.Add({dpiOption});
  options.AddPositional(QStringLiteral("round|square"), QStringLiteral("the seal's tab"));
  const QCommandLineParser& parser = options.Parser();
  const bool parsed =
      command.dpi
          ? options.Parse(arguments, {outputOption, templateOption, formatOption, dpiOption}, out)
          : options.Parse(arguments, {outputOption, templateOption, formatOption}, out);
  if (!parsed) return false;
  seal.tab = TabOf(parser.positionalArguments(), command.name);
  if (!parser.isSet(outputOption))
    throw UsageError(CliErrorCode::kOutputNeeded, {QString::fromLatin1(command.name)});
  seal.sealFile = parser.value(templateOption);
  seal.assignments = parser.values(setOption);
  if (command.dpi && parser.isSet(dpiOption)) {
    // Both seals have a dpi setting; --dpi is that setting given last, for this output only.
    const QString dpi = parser.value(dpiOption);
    const std::optional<std::int32_t> value = text::ParseWholeNumber(dpi);
    if (!value || *value < 72 || *value > 1200) throw UsageError(CliErrorCode::kDpiTakes, {dpi});
    seal.dpi = *value;
    // The square seal's dpi setting takes the whole range: it is that setting given last. The
    // round seal's stays in its tab's range; it is drawn at --dpi for this output only.
    if (seal.tab == templates::SealTab::kSquare) {
      seal.assignments.append(QStringLiteral("dpi=") + QString::number(*value));
    }
  }
  seal.transparent = command.transparent && parser.isSet(transparentOption);
  seal.verbose = command.verbose && parser.isSet(verboseOption);
  seal.output = parser.value(outputOption);
  seal.format = parser.value(formatOption);
  return true;
}

// What the round seal's pass says on standard error: the characters its faces lack always, as a
// warning (the seal is drawn, but not as asked), and what the fit changed with --verbose.
void PrintRoundSealNotes(const seal::RoundSealSettings& settings, bool verbose, QTextStream& err) {
  const seal::RoundSealNotes notes = seal::NotesOfPass(settings, seal::PatternLibrary::Shared());
  for (const QString& line : seal::CommandLineNoteLines(notes, verbose))
    err << "sealmaker: " << line << '\n';
  err.flush();
}

// The seal's file bytes in the format --format or the output's extension picks.
picture::Bytes SealBytes(const SealArguments& seal, QTextStream& err) {
  if (seal.tab == templates::SealTab::kRound) {
    const SealOutput output =
        SealOutputFor(seal.output, seal.format, seal::SealShape::kRound, seal.transparent);
    seal::RoundSealSettings settings =
        RoundSealFromArguments(ReadSealFile(seal.sealFile), seal.assignments);
    settings.outputDpi = seal.dpi;
    picture::Bytes bytes = RoundSealFileBytes(settings, output);
    PrintRoundSealNotes(settings, seal.verbose, err);
    return bytes;
  }
  const SealOutput output =
      SealOutputFor(seal.output, seal.format, seal::SealShape::kSquare, seal.transparent);
  seal::SquareSealComposer composer(gfx::DefaultSealFace());
  ApplySquareArguments(composer, seal);
  return SquareSealFileBytes(composer, output);
}

// The seal in the format the output's extension picks: the PNG as the window shows it (or without
// background), exactly the files of "保存签章" (GIF, and the round seal's 1-bit BMP of "BMP格式"),
// or the vector drawing.
int Render(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  CommandOptions options(
      RenderUsage(),
      QStringLiteral("Draws one seal: the tab's defaults, then the seal file, then each --set in "
                     "order. The output's extension (or --format) picks the file: %1. -o - writes "
                     "the file to standard output; --format says which.")
          .arg(SealFileDescriptions()));
  SealArguments seal;
  if (!ParseSealArguments(arguments, options, {"render", seal::AnySealFormats(), true, true, true},
                          seal, out)) {
    return kExitDone;
  }
  WriteOutput(seal.output, SealBytes(seal, err));
  return kExitDone;
}

// Whether a template command writes a JSON seal file: --format json, or an output ending in .json
// without --format; anything else is a template, as "保存模板" writes any name.
bool WritesJson(const SealArguments& seal) {
  const QString format = OutputFormat(seal.output, seal.format);
  const QList<const seal::OutputFormatRow*> settingsFormats =
      seal::FormatsOfKind(seal::OutputKind::kSettings);
  if (!seal.format.isEmpty() && !seal::Extensions(settingsFormats).contains(format)) {
    throw UsageError(CliErrorCode::kTemplateFormat,
                     {text::Alternatives(seal::Extensions(settingsFormats)), format});
  }
  return templates::IsSealJsonFile(u'.' + format);
}

// A template file (.tpl, or any other name) as "保存模板" writes it, or a JSON seal file (.json).
int WriteTemplate(const QStringList& arguments, QTextStream& out, QTextStream&) {
  CommandOptions options(
      TemplateUsage(),
      QStringLiteral("Writes a seal's settings: a .json output (or --format json) as a JSON seal "
                     "file of every setting by its readable name, any other as the template "
                     "\"保存模板\" writes. -o - writes to standard output."));
  SealArguments seal;
  if (!ParseSealArguments(arguments, options,
                          {"template", seal::FormatsOfKind(seal::OutputKind::kSettings), false},
                          seal, out)) {
    return kExitDone;
  }
  const bool json = WritesJson(seal);
  QByteArray bytes;
  if (seal.tab == templates::SealTab::kRound) {
    const seal::RoundSealSettings settings =
        RoundSealFromArguments(ReadSealFile(seal.sealFile), seal.assignments);
    if (!json) templates::RequireKeptByTemplates(settings);
    bytes = json ? templates::SealJsonText(settings)
                 : templates::EncodeTemplateFile(templates::RoundTemplateText(settings));
  } else {
    seal::SquareSealComposer composer(gfx::DefaultSealFace());
    ApplySquareArguments(composer, seal);
    // The frame as drawn, so that the file gives back the seal rendered.
    const seal::SquareSealSettings drawn = composer.SettingsAsDrawn();
    if (!json) templates::RequireKeptByTemplates(drawn);
    bytes = json ? templates::SealJsonText(drawn)
                 : templates::EncodeTemplateFile(templates::SquareTemplateText(drawn));
  }
  WriteOutput(seal.output, bytes);
  return kExitDone;
}

int Batch(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  CommandOptions options(
      BatchUsage(),
      QStringLiteral(
          "Draws one seal per row of a CSV file (- reads it from standard input). Its first row "
          "names settings (as --set does); each row below draws a seal from the seal file and "
          "the row's values and writes it to the output with each {NAME} replaced by the row's "
          "value of that column. Progress goes to standard error, one line per file."));
  const QCommandLineOption outputOption({"o", "output"}, "the files to write, with {NAME}s",
                                        "PATTERN");
  const QCommandLineOption templateOption({"t", "template"}, kSealFileDescription, "SEAL");
  const QCommandLineOption csvOption("csv", "one seal per row; - for standard input", "ROWS.csv");
  const QCommandLineOption transparentOption("transparent", ".png files without background");
  const QCommandLineOption quietOption({"q", "quiet"}, "no progress lines, only errors");
  const QCommandLineOption verboseOption(
      "verbose", "say on standard error what fitting each round seal's arc texts changed");
  const QCommandLineOption shardOption(
      "shard",
      "write only shard K (0 to N-1) of N: row i below the names is shard (i-1) mod N's; N alone "
      "takes K from JOB_COMPLETION_INDEX",
      "K/N");
  options.Add({outputOption, templateOption, csvOption, transparentOption, quietOption,
               verboseOption, shardOption});
  options.AddPositional(QStringLiteral("round|square"), QStringLiteral("the seals' tab"));
  const QCommandLineParser& parser = options.Parser();
  if (!options.Parse(arguments, {outputOption, templateOption, csvOption, shardOption}, out))
    return kExitDone;
  BatchRequest request;
  request.tab = TabOf(parser.positionalArguments(), "batch");
  if (!parser.isSet(csvOption) || !parser.isSet(outputOption)) {
    throw UsageError(CliErrorCode::kBatchNeeds);
  }
  request.sealFile = parser.value(templateOption);
  request.csvPath = parser.value(csvOption);
  request.outputPattern = parser.value(outputOption);
  request.transparent = parser.isSet(transparentOption);
  request.quiet = parser.isSet(quietOption);
  request.verbose = parser.isSet(verboseOption);
  if (parser.isSet(shardOption)) {
    const QByteArray index = qgetenv("JOB_COMPLETION_INDEX");
    request.shard =
        ParseShard(parser.value(shardOption), qEnvironmentVariableIsSet("JOB_COMPLETION_INDEX")
                                                  ? QString::fromLocal8Bit(index)
                                                  : QString());
  }
  return RunBatch(request, err);
}

int Convert(const QStringList& arguments, QTextStream& out, QTextStream&) {
  CommandOptions options(
      ConvertUsage(),
      QStringLiteral("Converts a picture as \"导入图片\" reads it to the format the output's "
                     "extension picks."));
  options.AddPositional(QStringLiteral("IN"), QStringLiteral("the picture"));
  options.AddPositional(QStringLiteral("OUT"), QStringLiteral("the file to write"));
  if (!options.Parse(arguments, {}, out)) return kExitDone;
  const QStringList positional = options.Parser().positionalArguments();
  if (positional.size() != 2) throw UsageError(CliErrorCode::kConvertTakes);
  const seal::OutputFormatRow* format = seal::OutputFormatOfPath(positional[1]);
  if (format == nullptr || !format->picture) {
    throw UsageError(CliErrorCode::kExtensionPicksFormat,
                     {text::Alternatives(seal::Extensions(seal::ConvertFormats(), true))});
  }
  seal::ConvertPictureFile(positional[0], positional[1]);
  return kExitDone;
}

// One line per setting: readable name, control names, captions, default, allowed values.
template <typename Settings>
void ListSettings(QTextStream& out, templates::SealTab tab, const Settings& defaults) {
  // Each setting makes one line of five columns. Lists inside a column are joined with "|", which
  // keeps the tab character free to separate the columns.
  for (const templates::NamedSetting& setting : templates::NamedSettings(tab)) {
    out << setting.name << '\t' << setting.controls.join(u'|') << '\t'
        << setting.captions.join(u'|') << '\t' << templates::ReadableValue(defaults, setting)
        << '\t' << templates::AllowedValues(setting) << '\n';
  }
  // Pushes out what the stream still buffers before the exit status is returned.
  out.flush();
}

int Settings(const QStringList& arguments, QTextStream& out, QTextStream&) {
  CommandOptions options(
      SettingsUsage(),
      QStringLiteral("Lists the tab's settings, one per line, tab-separated: the readable name, "
                     "the window's control names, their captions, the default and the allowed "
                     "values. --set, the batch CSV and JSON seal files take either name."));
  options.AddPositional(QStringLiteral("round|square"), QStringLiteral("the tab"));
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
  throw UsageError(CliErrorCode::kColorTakes, {text::Excerpt(name)});
}

int Patterns(const QStringList& arguments, QTextStream& out, QTextStream&) {
  CommandOptions options(PatternsUsage(),
                         QStringLiteral("Draws the 25 centre pictures of one colour's list on "
                                        "one sheet, numbered as the pattern setting takes them."));
  const QCommandLineOption outputOption({"o", "output"},
                                        "the sheet to write; - for standard output", "SHEET.png");
  const QCommandLineOption colorOption("color", "the list's colour (default: red)", "COLOR", "red");
  const QCommandLineOption formatOption("format", "the sheet's format: png, the only one",
                                        "FORMAT");
  options.Add({outputOption, colorOption, formatOption});
  if (!options.Parse(arguments, {outputOption, colorOption, formatOption}, out)) return kExitDone;
  const QCommandLineParser& parser = options.Parser();
  if (!parser.positionalArguments().isEmpty()) throw UsageError(CliErrorCode::kPatternsTakeNoTab);
  if (!parser.isSet(outputOption)) throw UsageError(CliErrorCode::kPatternsNeedOutput);
  const QString output = parser.value(outputOption);
  const QString format = OutputFormat(output, parser.value(formatOption));
  // Standard output gets the one format the sheet has without being told.
  if (format != u"png" && !(format.isEmpty() && IsStandardStream(output))) {
    throw UsageError(CliErrorCode::kSheetIsPng);
  }
  const seal::PatternColor color = PatternColorNamed(parser.value(colorOption));
  WriteOutput(output,
              picture::EncodePng(seal::MakePatternSheet(seal::PatternLibrary::Shared(), color)));
  return kExitDone;
}

using CommandFunction = int (*)(const QStringList&, QTextStream&, QTextStream&);

// stamp, verify and extend are the PDF part's, loaded for them alone; verify and extend from a
// module of their own without Poppler, which they do not use.
int Stamp(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  // The arguments go on unparsed, including the lone --help that Help() passes, so the options of
  // this command are not handled here.
  return pdf::Pdf().stamp(arguments, out, err);
}

// Declared ahead because of a circle: kCommands holds a pointer to Help(), and Help() looks its
// argument up in kCommands.
int Help(const QStringList& arguments, QTextStream& out, QTextStream& err);

int Verify(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  return pdf::Verification().verify(arguments, out, err);
}

int Extend(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  return pdf::Verification().extend(arguments, out, err);
}

struct Command {
  const char16_t* name;
  QString (*usage)();
  CommandFunction run;
};

constexpr Command kCommands[] = {
    {u"render", RenderUsage, Render},
    {u"template", TemplateUsage, WriteTemplate},
    {u"batch", BatchUsage, Batch},
    {u"stamp", StampUsage, Stamp},
    {u"convert", ConvertUsage, Convert},
    {u"extract", ExtractUsage, ExtractSeals},
    {u"settings", SettingsUsage, Settings},
    {u"patterns", PatternsUsage, Patterns},
    {u"verify", VerifyUsage, Verify},
    {u"extend", ExtendUsage, Extend},
    {u"help", HelpUsage, Help},
};

// The pointer leads into the constant table, so it stays valid for the whole run and nobody frees
// it. Null means that no command has this exact, lowercase name; an empty name matches none.
const Command* FindCommand(const QString& name) {
  for (const Command& command : kCommands) {
    if (name == QStringView(command.name)) return &command;
  }
  return nullptr;
}

// A first word that names no command: the commands near it, or all of them when none is near.
UsageError UnknownCommand(const QString& name) {
  text::NearestNames near(name);
  QStringList all;
  for (const Command& command : kCommands) {
    const QString commandName = QString::fromUtf16(command.name);
    near.Offer(commandName, text::EditDistance(name, commandName, near.Limit()));
    all.append(commandName);
  }
  const QStringList nearest = near.Names();
  if (nearest.isEmpty()) {
    return UsageError(CliErrorCode::kUnknownCommand,
                      {text::Excerpt(name), text::Alternatives(all)});
  }
  return UsageError(CliErrorCode::kUnknownCommandNear,
                    {text::Excerpt(name), text::Alternatives(nearest)});
}

// Flushes so that the text is out before the status is returned; the status lets callers return
// the call directly.
int PrintText(QTextStream& out, const QString& text) {
  out << text;
  out.flush();
  return kExitDone;
}

int Help(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  if (arguments.isEmpty() || arguments == QStringList{QStringLiteral("--help")} ||
      arguments == QStringList{QStringLiteral("-h")}) {
    return PrintText(out, ProgramHelp());
  }
  if (arguments.size() > 1) throw UsageError(CliErrorCode::kHelpTakesOne);
  const Command* command = FindCommand(arguments[0]);
  if (command == nullptr) throw UnknownCommand(arguments[0]);
  return command->run({QStringLiteral("--help")}, out, err);
}

}  // namespace

// A word with a leading dash counts even when it is no known option, so a misspelt --versoin gets
// an error message instead of being opened as a file.
bool NamesCommand(const QString& first) {
  return first.startsWith(u'-') || FindCommand(first) != nullptr;
}

bool DrawsNothing(const QString& first) {
  const Command* command = FindCommand(first);
  return command != nullptr && (command->run == Verify || command->run == Extend);
}

namespace {

int Dispatch(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  const QString first = arguments.value(0);
  if (first == u"--help" || first == u"-h") return PrintText(out, ProgramHelp());
  if (first == u"--version") {
    return PrintText(out, VersionText());
  }
  if (first.startsWith(u'-')) {
    throw UsageError(CliErrorCode::kUnknownOption, {text::Excerpt(first)});
  }
  const Command* command = FindCommand(first);
  if (command == nullptr) throw UnknownCommand(first);
  return command->run(arguments.mid(1), out, err);
}

// A mistake in the command line: what is wrong, then the usage of the command it was given to
// (or of the program, when it names none), and where its options are told.
void PrintUsageError(QTextStream& err, const UsageError& error, const QStringList& arguments) {
  const Command* command = FindCommand(arguments.value(0));
  err << "sealmaker: " << QString::fromUtf8(error.what()) << '\n'
      << UsageText(QStringLiteral("usage: "),
                   command != nullptr ? command->usage() : QString::fromUtf8(kProgramUsage))
      << "see: sealmaker help"
      << (command != nullptr && command->run != Help ? u' ' + QString::fromUtf16(command->name)
                                                     : QString())
      << '\n';
  err.flush();
}

}  // namespace

QString NonUtf8ArgumentMessage(int argc, const char* const* argv) {
  // Starts at 1 because argv[0] is the program's own name, and stops at the first bad argument.
  for (int i = 1; i < argc; ++i) {
    const QByteArrayView argument(argv[i]);
    // A new decoder for each argument, so that no error or half-read character carries over from
    // the one before.
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded = decoder.decode(argument);  // sets hasError()
    if (!decoder.hasError()) continue;
    // The bytes outside ASCII shown as \xFF, since they are no text.
    QString shown;
    // Goes byte by byte through the whole argument: the bytes 61 D5 E2 are shown as a\xD5\xE2.
    // Valid characters outside ASCII in the same argument are shown as bytes too. Values from 0x80
    // up have two hex digits, so no padding is needed.
    for (const char byte : argument) {
      // char may be signed, and then the byte 0xD5 would be -43, pass the test for less than 0x80
      // and be taken for ASCII.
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
    // Commands report failure by throwing, and the handlers below turn that into a status: a
    // UsageError gives 2 with the usage, another exception gives 1 with its message alone. A
    // status that a command returns itself, such as the one from RunBatch(), passes through
    // unchanged.
    return Dispatch(arguments, out, err);
  } catch (const UsageError& e) {
    PrintUsageError(err, e, arguments);
    return kExitUsage;
  } catch (const std::exception& e) {
    // Messages are held as UTF-8, as toStdString() writes them, so they are read back the same
    // way.
    err << "sealmaker: " << QString::fromUtf8(e.what()) << '\n';
    err.flush();
    return kExitError;
  }
}

}  // namespace sealmaker::cli
