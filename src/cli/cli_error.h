// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/coded_error.h"

namespace sealmaker::cli {

// The command line's own errors. Only the command line meets them, so they have no Chinese
// wording: each is English only. The usage codes (a mistake in the command itself, exit status 2)
// come first, then the errors of a command that was understood (exit status 1).
//
// The commands of the PDF module (stamp, verify) have their codes here too, English only like
// the rest, though their code lives in src/pdf: RunCommand knows a usage mistake by its type,
// UsageError, which is a CliError, and answers it with the command's usage and exit status 2. A
// list of the module's own would need a second usage type that RunCommand also catches, for
// nothing the command line does differently; and the module takes this layer from the program
// that loads it, so the codes cost it nothing.
#define SEALMAKER_CLI_ERRORS(X)                                                                    \
  /* usage */                                                                                      \
  X(kParserRefused, "%1") /* QCommandLineParser's own text */                                      \
  X(kOptionTwice, "%1 is given more than once")                                                    \
  X(kUnknownCommand, "unknown command \"%1\"; try %2")                                             \
  X(kUnknownCommandNear, "unknown command \"%1\"; did you mean %2?")                               \
  X(kUnknownOption, "unknown option \"%1\"; before a command only --help and --version are taken") \
  X(kHelpTakesOne, "help takes one command, as: sealmaker help render")                            \
  X(kTabNeeded, "%1 takes round or square")                                                        \
  X(kOutputNeeded, "%1 needs -o OUT")                                                              \
  X(kTemplateFormat, "template writes %1, not %2")                                                 \
  X(kBatchNeeds, "batch needs --csv ROWS.csv and -o PATTERN")                                      \
  X(kBatchToStandardOutput,                                                                        \
    "a batch writes one file per row, which standard output (-o -) cannot take")                   \
  X(kShardTakes,                                                                                   \
    "--shard takes K/N (shard K, 0 to N-1, of N), or N with JOB_COMPLETION_INDEX set, "            \
    "not \"%1\"")                                                                                  \
  X(kShardNeedsIndex,                                                                              \
    "--shard %1 takes K from JOB_COMPLETION_INDEX, which is not set; give --shard K/%1")           \
  X(kShardIndexOutOfRange, "JOB_COMPLETION_INDEX is %1, which names no shard of --shard %2")       \
  X(kConvertTakes, "convert takes IN OUT")                                                         \
  X(kPatternsTakeNoTab, "patterns takes no tab")                                                   \
  X(kPatternsNeedOutput, "patterns needs -o SHEET.png")                                            \
  X(kSheetIsPng, "the sheet is written as .png")                                                   \
  X(kColorTakes, "--color takes red, blue, green or purple, not \"%1\"")                           \
  X(kSetTakesAssignment, "--set takes NAME=VALUE, not \"%1\"")                                     \
  X(kFormatTakes, "--format takes %1, not \"%2\"")                                                 \
  X(kFormatDisagrees, "the output %1 ends in .%2, but --format says %3")                           \
  X(kStandardOutputNeedsFormat, "-o - (standard output) needs --format %1")                        \
  X(kTransparentTakes, "--transparent takes a %1 output")                                          \
  X(kDpiTakes, "--dpi takes a whole number from 72 to 1200, not \"%1\"")                           \
  X(kSealWrittenAs, "the %1 seal is written as %2, not %3")                                        \
  X(kExtensionPicksFormat, "the output's extension picks the format: %1")                          \
  X(kPatternBrace, "the output name has a \"{\" without \"}\"")                                    \
  X(kPatternEmptyBraces, "the output name's {...} must hold a column name")                        \
  X(kPatternNoColumn,                                                                              \
    "the output name has no {COLUMN}, so every row would write the same file; name a column "      \
    "of the CSV file, as -o 'seals/{seal-name}.png'")                                              \
  /* usage: stamp and verify */                                                                    \
  X(kTakesOneDocument, "%1 takes one IN.pdf")                                                      \
  X(kStampNeedsOutput, "stamp needs -o OUT.pdf")                                                   \
  X(kStampWritesPdf, "stamp writes pdf, not %1")                                                   \
  X(kStampNeedsSeal, "stamp needs -t SEAL or --shape")                                             \
  X(kStampNeedsPlace, "stamp needs --page N --at X,Y, --at-text TEXT or --cross-page")             \
  X(kPageAndAtTogether, "--page and --at go together")                                             \
  X(kCrossPageOptionsAlone, "--pages and --cross-y belong to --cross-page")                        \
  X(kShapeTakes, "--shape takes round or square, not \"%1\"")                                      \
  X(kMillimetresTaken, "%1 takes a number of millimetres, not \"%2\"")                             \
  X(kPageNumbersTaken, "%1 takes page numbers from 1, not \"%2\"")                                 \
  X(kPositionTakes, "%1 takes X,Y in millimetres, not \"%2\"")                                     \
  X(kPagesTakes, "--pages takes A-B, not \"%1\"")                                                  \
  X(kSigningOptionAlone, "%1 belongs to --sign") /* %1: the option, as --reason */                 \
  X(kTsaTakes, "--tsa takes an http or https URL")                                                 \
  X(kInkTakes, "--ink takes multiply or normal, not \"%1\"")                                       \
  X(kOpacityTakes, "--opacity takes a percentage from 1 to 100, not \"%1\"")                       \
  X(kLevelTakes, "--level takes B-B, B-T, B-LT or B-LTA, not \"%1\"")                              \
  X(kLevelNeedsTsa, "--level %1 needs --tsa URL")                                                  \
  X(kRevocationFilesNeedLevel, "%1 belongs to --level B-LT or B-LTA")                              \
  X(kExtendNeedsOutput, "extend needs -o OUT.pdf")                                                 \
  X(kExtendLevel, "extend takes --level B-LT or B-LTA")                                            \
  X(kModuleWithoutToken, "--pkcs11-module belongs to --sign pkcs11:... (a key on a USB key)")      \
  /* errors */                                                                                     \
  X(kNoSuchSealFile, "cannot read %1: no such file")                                               \
  X(kNothingToExtend, "%1 carries no signature to extend")                                         \
  X(kTemplateRefused, "%1")       /* the template's message as it stands (its cause) */            \
  X(kTemplateDoesNotFit, "%1 %2") /* the template's message, then why (its cause) */               \
  X(kNoOutputFolder, "the output folder \"%1\" does not exist")                                    \
  X(kLinkedFolder, "the folder \"%1\" is a symbolic link; a batch does not write through links")   \
  X(kColumnEmpty, "{%1} is empty, so the row has no file name")                                    \
  X(kColumnHoldsPath, "{%1} value \"%2\" holds \"/\" or \"..\"; a file name cannot")               \
  X(kColumnHoldsControl, "{%1} value \"%2\" holds a control character; a file name cannot")        \
  X(kUnknownColumn,                                                                                \
    "the CSV file's first row names \"%1\", no setting%2 (see: sealmaker settings %3)")            \
  X(kColumnTwice, "the CSV file's first row names \"%1\" twice")                                   \
  X(kSettingTwice, "the CSV file's first row names %1 twice, as %2 and %3")                        \
  X(kNoColumnForName, "the output name's {%1} is no column of the CSV file")                       \
  X(kFieldCount, "%1 fields where the first row has %2")                                           \
  X(kAlreadyWritten, "%1 was already written by row %2")                                           \
  X(kNamedInOtherShard, "%1 is also the name of row %2, which shard %3 writes")                    \
  X(kNoSealRows, "the CSV file needs a first row of setting names and a row for each seal")        \
  /* errors: stamp; the last two say what their cause says, then how to go on */                   \
  X(kNotASealFile, "%1 is neither a round nor a square seal's; give --shape")                      \
  X(kOutputIsInput,                                                                                \
    "the output %1 is the input document, which stamping never changes; name another file")        \
  X(kSignedDocument, "%1 (--allow-unsigning stamps it all the same)")                              \
  X(kPasswordNotGiven, "%1 (give it as the first line of a file: --password-file FILE)")           \
  X(kExtractTakes, "extract takes one SCAN and -o 'OUT/{n}.png'")                                  \
  X(kExtractWritesPng, "extract writes .png pictures, not \"%1\"")                                 \
  X(kInkColorTakes, "--color takes red, blue or auto, not \"%1\"")                                 \
  X(kPositiveNumberTaken, "%1 takes a number above 0, not \"%2\"")                                 \
  X(kDpiOrDiameter, "--dpi and --diameter-mm say the same; give one")                              \
  X(kSealsNeedNumber, "%1 seals found; the output name needs {n} to name each")                    \
  /* placement: page lists, keywords, cross-page options */                                        \
  X(kPageFromEndOutOfRange, "page -%1 (from the end) is out of range: %2 has %3 pages")            \
  X(kPageRangeBackwards, "the page range %1-%2 runs backwards in %3")                              \
  X(kNoPageListed, "--page \"%1\" names no page of %2, which ends at page %3")                     \
  X(kAtOrAtText, "--at and --at-text are two ways to place the seal; give one")                    \
  X(kKeywordOptionsAlone, "--match and --offset belong to --at-text")                              \
  X(kAtTextEmpty, "--at-text needs a text that is not only spaces")                                \
  X(kMatchTakes, "--match takes first, last, all or a number from 1, not \"%1\"")                  \
  X(kTextNotFound, "the text “%1” was not found on %2 of %3%4") /* %4: the pages without text */   \
  X(kTextFoundFewer, "the text “%1” was found %2 times on %3 of %4, so there is no occurrence %5") \
  X(kCrossOptionAlone, "%1 belongs to --cross-page")                                               \
  X(kCrossEdgeTakes, "--cross-edge takes right, left, top or bottom, not \"%1\"")                  \
  X(kCrossPlaceAcrossEdge,                                                                         \
    "%1 has no meaning along the %2 edge, which sets it; the seal's centre along it is %3")        \
  X(kCrossMaxTakes, "--cross-max takes a number of pages from 2, not \"%1\"")                      \
  X(kCrossPageOnOnePage, "%1 has one page, which takes no cross-page seal (--cross-required)")     \
  X(kNoSealToSign,                                                                                 \
    "%1 has one page, which takes no cross-page seal, so --sign has no seal to sign with; "        \
    "place one with --page or --at-text")                                                          \
  X(kStripTooNarrow,                                                                               \
    "a cross-page seal over %1 pages is cut into strips %2 mm wide, narrower than the %3 mm "      \
    "a strip needs to be seen; --cross-max %4 or fewer gives each seal fewer pages")               \
  /* many documents */                                                                             \
  X(kManyDocumentsNeedName,                                                                        \
    "several documents need an output name with {name} in it, as -o 'stamped/{name}-盖章.pdf'")    \
  X(kManyDocumentsStandardStream,                                                                  \
    "several documents are read from files and written to files, not standard input or output")    \
  X(kOutputsCollide, "%1 and %2 would both be written to %3")                                      \
  X(kOutputOverInput, "%1 would be written to %2, over %3, which is stamped")                      \
  X(kManySignNeedsPassword,                                                                        \
    "signing several documents needs the password from --sign-password-file or "                   \
    "SEALMAKER_P12_PASSWORD, not a prompt for each")                                               \
  X(kNoJobRows,                                                                                    \
    "the jobs file needs a first row of column names, input among them, and a row for each "       \
    "document")                                                                                    \
  X(kUnknownJobColumn,                                                                             \
    "the jobs file's first row names \"%1\", which is none of input, output, seal, page, at, "     \
    "at-text, match, offset")                                                                      \
  X(kJobRow, "the jobs file's row %1: %2") /* %2: what is wrong with it */                         \
  X(kJobsAndDocuments, "--jobs lists the documents; give no IN.pdf beside it")                     \
  /* picture seals */                                                                              \
  X(kSealPictureAlone, "--seal-picture is the seal: give it without -t and --shape")               \
  X(kSizeMmAlone, "--size-mm is a picture seal's size: give it with --seal-picture or -t")         \
  X(kSizeMmTakes, "--size-mm takes W or WxH in millimetres, not \"%1\"")                           \
  X(kPictureOutsideFolder,                                                                         \
    "%1: the picture \"%2\" is not in the seal file's folder; a seal file names its picture by "   \
    "a path within its own folder")                                                                \
  X(kExtractPageOfPdf, "--page is a page of a PDF document; %1 is a picture")                      \
  X(kPdfPageUnreadable, "cannot draw \"%1\" as a PDF document")                                    \
  X(kNoSuchPage, "\"%1\" has %2 pages, no page %3")
SEALMAKER_ERROR_CODES(CliErrorCode, SEALMAKER_CLI_ERRORS)

// A command that fails: exit status 1.
using CliError = CodedErrorOf<CliErrorCode>;

// A mistake in the command itself: exit status 2 for a single command.
class UsageError : public CliError {
 public:
  using CliError::CliError;
};

}  // namespace sealmaker::cli
