#include "cli/command_line.h"

#include "cli/batch_command.h"
#include "cli/seal_file.h"
#include "cli/stamp_command.h"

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
#include "template/square_template.h"
#include "template/template_file.h"
#include "text/excerpt.h"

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
    "       sealmaker patterns [--color red|blue|green|purple] -o SHEET.png\n"
    "       sealmaker stamp IN.pdf (-t SEAL.tpl | --shape round|square) [--set NAME=VALUE]...\n"
    "         [--page N|last|all --at X,Y] [--cross-page [--pages A-B] [--cross-y Y]]\n"
    "         [--allow-unsigning] -o OUT.pdf\n";

// What a render or template command was given.
struct SealArguments {
  QString templateFile;      // empty: none
  QStringList assignments;   // NAME=VALUE, in order
  bool transparent = false;  // --transparent: a PNG without background
};

// The round tab's controls: the defaults, then the template, then each --set in order.
seal::RoundSealSettings RoundSettings(const SealArguments& arguments) {
  return RoundSealFromArguments(TemplateFileLines(arguments.templateFile), arguments.assignments);
}

// The square tab as it is when first shown, then the template, then each --set taking effect
// as its control's change handler makes it.
void ApplySquareArguments(seal::SquareSealComposer& composer, const SealArguments& arguments) {
  StartSquareSealWith(composer, TemplateFileLines(arguments.templateFile), arguments.assignments);
}

// The seal in the format the output's extension picks: the PNG as the window shows it (or without
// background), exactly the files of "保存签章" (GIF, and the round seal's 1-bit BMP of "BMP格式"),
// or the vector drawing.
int RenderRound(const SealArguments& arguments, const QString& output) {
  const SealFile kind = SealFileForPath(output, SealShape::kRound, arguments.transparent);
  picture::WriteFileAtomically(output, RoundSealFileBytes(RoundSettings(arguments), kind));
  return kExitDone;
}

int RenderSquare(const SealArguments& arguments, const QString& output) {
  const SealFile kind = SealFileForPath(output, SealShape::kSquare, arguments.transparent);
  seal::SquareSealComposer composer(gfx::DefaultSealFace());
  ApplySquareArguments(composer, arguments);
  picture::WriteFileAtomically(output, SquareSealFileBytes(composer, kind));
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
  throw UsageError("--color takes red, blue, green or purple, not \"" +
                   text::Excerpt(name).toStdString() + "\"");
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
  if (arguments.value(0) == u"stamp") return RunStamp(arguments.mid(1), out);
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
    throw UsageError(text::Excerpt(parser.errorText(), 80).toStdString());
  }
  for (const QCommandLineOption& single : {outputOption, templateOption, colorOption, csvOption}) {
    if (parser.values(single).size() > 1) {
      const QString name = single.names().constFirst();
      throw UsageError((name.size() == 1 ? "-" : "--") + name.toStdString() +
                       " is given more than once");
    }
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
