// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/gif_stream_reader.h"

#include "picture/gif_block_writer.h"
#include "picture/gif_format.h"
#include "picture/gif_stream_state.h"
#include "picture/picture_error.h"

#include <QChar>
#include <algorithm>

namespace sealmaker::picture {
namespace {

// Parses a GIF stream from reader_ into image_, copying the compressed pixels without decoding
// them. ReadGifStream drives it: header, screen descriptor, then one block after another, with the
// byte that starts the next block always read ahead and handed on in `block`. Extensions are
// collected until an image follows and then belong to that frame; comments that no image follows
// go to the shared data. The methods share the position of reader_, so they work only in the order
// of the file. A code stream that is cut short marks its frame damaged instead of failing the
// read.
bool EqualsIgnoringCase(ByteView bytes, const char* text) {
  // Only the length of `bytes` bounds the loop, so `text` must be at least as long.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (QChar::toLower(char16_t{bytes[i]}) !=
        QChar::toLower(char16_t(static_cast<unsigned char>(text[i])))) {
      return false;
    }
  }
  return true;
}

Bytes ToBytes(ByteView view) {
  return Bytes(view.begin(), view.end());
}

TGIFPalette ReadColorTable(ByteReader& reader, int count) {
  // Three bytes per entry: the callers pass 2 to 256 entries, thus 6 to 768 bytes.
  const ByteView table = reader.ReadExact(static_cast<std::size_t>(count) * 3);
  TGIFPalette palette;
  palette.count = count;
  for (int i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * 3;
    palette.entries[static_cast<std::size_t>(i)] = {table[at], table[at + 1], table[at + 2]};
  }
  return palette;
}

// The key colour, delay and disposal of a frame from its graphic control extensions, in order.
void ApplyGraphicControls(TGIFFrame& frame) {
  // Reset first, because the loop below only ever raises the delay.
  frame.FDelayMs = 0;
  for (const TExtension& extension : frame.FExtensionList) {
    if (extension.FBlockKind != TExtension::kGraphicControl) continue;
    const Bytes& fixed = extension.FFixedPart;
    const std::uint8_t flags = fixed[1];
    // The low byte comes first: 0x2C, 0x01 is 300 hundredths, stored below as 3000 ms.
    const unsigned delay = fixed[2] | (unsigned{fixed[3]} << 8);  // hundredths of a second
    const int index = fixed[4];
    if ((flags & gif::kTransparentFlag) != 0) {
      const TGIFPalette& colors = frame.FCoded.FFrameColors;
      // An index outside the frame's table leaves the key colour as it was.
      if (index < colors.count)
        frame.FKeyColor = colors.entries[static_cast<std::size_t>(index)].ToColor();
    } else {
      // A later control without the transparent flag cancels the key colour set by an earlier one.
      frame.FKeyColor = kClNone;
    }
    // With several controls the longest delay wins, whereas the disposal is that of the last one.
    frame.FDelayMs = std::max<std::uint32_t>(frame.FDelayMs, 10 * delay);
    frame.FDisposal = static_cast<std::uint8_t>((flags >> 2) & 7);
  }
}

}  // namespace

void GifStreamReader::ReadHeader() {
  // ReadAtMost lets a file shorter than six bytes end in the unknown version error below.
  const ByteView header = reader_.ReadAtMost(gif::kHeaderSize);
  if (header.size() < gif::kHeaderSize || !EqualsIgnoringCase(header.first(3), gif::kSignature)) {
    throw PictureError(PictureErrorCode::kUnknownGifVersion);
  }
  if (EqualsIgnoringCase(header.subspan(3), gif::kVersion87a)) {
    image_.FGifVersion = 1;
  } else if (EqualsIgnoringCase(header.subspan(3), gif::kVersion89a)) {
    image_.FGifVersion = 2;
  } else {
    throw PictureError(PictureErrorCode::kUnknownGifVersion);
  }
}

void GifStreamReader::ReadScreenDescriptor() {
  const ByteView descriptor = reader_.ReadExact(gif::kScreenDescriptorSize);
  image_.FLogicalWidth = static_cast<std::uint16_t>(ReadU16LE(descriptor, 0));
  image_.FLogicalHeight = static_cast<std::uint16_t>(ReadU16LE(descriptor, 2));
  const std::uint8_t flags = descriptor[4];
  const std::uint8_t backIndex = descriptor[5];
  TGIFData& shared = image_.FShared;
  shared.FPixelAspect = descriptor[6];
  // The three bits hold the size less one: 7 gives 8 bits, a table of 1 << 8 = 256 entries. Set
  // even when no table follows.
  shared.FGlobalBits = static_cast<std::uint8_t>((flags & 7) + 1);
  shared.FColorResolution = static_cast<std::uint8_t>(((flags >> 4) & 7) + 1);
  if ((flags & gif::kColorTableFlag) == 0) return;
  shared.FGlobalColors = ReadColorTable(reader_, 1 << shared.FGlobalBits);
  // FBackColor keeps its earlier value when the index lies outside the table, as it does when
  // there is no table.
  if (backIndex < shared.FGlobalColors.count) {
    image_.FBackColor = shared.FGlobalColors.entries[backIndex].ToColor();
  }
}

std::vector<Bytes> GifStreamReader::ReadSubBlockLines() {
  std::vector<Bytes> lines;
  // A stream that ends between sub-blocks counts as terminated, and the lines read so far are
  // returned.
  while (!reader_.AtEnd()) {
    const std::uint8_t size = reader_.ReadU8();
    if (size == 0) break;
    lines.push_back(ToBytes(reader_.ReadExact(size)));
  }
  return lines;
}

TExtension GifStreamReader::ReadExtension() {
  // The introducer has already been consumed by the caller; the label is the next byte.
  const std::uint8_t label = reader_.ReadU8();
  TExtension extension;
  switch (label) {
    case gif::kGraphicControlLabel:
      extension.FBlockKind = TExtension::kGraphicControl;
      // These six bytes include the block terminator, so no sub-blocks are read after them.
      extension.FFixedPart = ToBytes(reader_.ReadExact(gif::kGraphicControlFixedSize));
      break;
    case gif::kCommentLabel:
      extension.FBlockKind = TExtension::kComment;
      extension.FLines = ReadSubBlockLines();
      break;
    case gif::kPlainTextLabel:
      extension.FBlockKind = TExtension::kPlainText;
      extension.FFixedPart = ToBytes(reader_.ReadExact(gif::kPlainTextFixedSize));
      extension.FLines = ReadSubBlockLines();
      break;
    case gif::kApplicationLabel:
      extension.FBlockKind = TExtension::kApplication;
      extension.FFixedPart = ToBytes(reader_.ReadExact(gif::kApplicationFixedSize));
      extension.FLines = ReadSubBlockLines();
      break;
    default:
      throw PictureError(PictureErrorCode::kUnknownExtension,
                         {QStringLiteral("%1").arg(unsigned{label}, 2, 16, QChar(u'0'))});
  }
  return extension;
}

int GifStreamReader::ReadBlockExtensions(int block, std::vector<TExtension>& collected) {
  while (block == gif::kExtensionIntroducer) {
    TExtension extension = ReadExtension();
    switch (extension.FBlockKind) {
      case TExtension::kGraphicControl:
      case TExtension::kComment:
        collected.push_back(std::move(extension));
        break;
      // Comments collected before the text are dropped along with the controls.
      case TExtension::kPlainText:
        // Text drawn over the picture: the controls collected for it go with it.
        collected.clear();
        break;
      default:
        break;  // application data (looping and the like) is not kept
    }
    // The end of the stream is reported as a trailer, so callers need no separate case for it.
    block = reader_.AtEnd() ? gif::kTrailer : reader_.ReadU8();
  }
  return block;
}

void GifStreamReader::CopyCodeStream(TGIFFrame& frame) {
  // The stream keeps the file's layout: minimum code size, then each sub-block with its length
  // byte, then the zero terminator.
  Bytes& stream = frame.FCoded.FCodeStream;
  if (reader_.AtEnd()) {
    frame.FDamaged = true;
    return;
  }
  AppendU8(stream, reader_.ReadU8());  // LZW minimum code size
  for (;;) {
    if (reader_.AtEnd()) {
      frame.FDamaged = true;  // no terminator
      return;
    }
    const std::uint8_t size = reader_.ReadU8();
    AppendU8(stream, size);
    if (size == 0) return;
    // The length byte is already stored. If it says 200 and 50 bytes remain, those 50 follow it,
    // so whoever decodes a damaged frame must not rely on the last length.
    if (size > reader_.Remaining()) {
      // Keep what there is: the decoder draws as many rows as it can.
      AppendBytes(stream, reader_.ReadAtMost(size));
      frame.FDamaged = true;
      return;
    }
    AppendBytes(stream, reader_.ReadExact(size));
  }
}

void GifStreamReader::ReadFrameImage(TGIFFrame& frame) {
  // The view is used again after the table and the code stream have been read, so it has to stay
  // valid across later reads.
  const ByteView descriptor = reader_.ReadExact(gif::kImageDescriptorSize);
  unsigned width = ReadU16LE(descriptor, 4);
  unsigned height = ReadU16LE(descriptor, 6);
  const std::uint8_t flags = descriptor[8];
  frame.FInterlace = (flags & gif::kInterlaceFlag) != 0;
  TGIFItem& coded = frame.FCoded;
  if ((flags & gif::kColorTableFlag) != 0) {
    // Replaces the code bits ReadGifStream derived from the global table.
    coded.FCodeBits = static_cast<std::uint8_t>((flags & 7) + 1);
    frame.FOwnColors = true;
    coded.FFrameColors = ReadColorTable(reader_, 1 << coded.FCodeBits);
  } else {
    frame.FOwnColors = false;
    coded.FFrameColors = TGIFPalette{};
  }
  CopyCodeStream(frame);
  // A zero width or height takes that of the logical screen.
  if (width == 0) width = image_.FLogicalWidth;
  if (height == 0) height = image_.FLogicalHeight;
  frame.FPosX = static_cast<std::int32_t>(ReadU16LE(descriptor, 0));
  frame.FPosY = static_cast<std::int32_t>(ReadU16LE(descriptor, 2));
  coded.FImageWidth = static_cast<std::int32_t>(width);
  coded.FImageHeight = static_cast<std::int32_t>(height);
  // Must come before ApplyGraphicControls, which looks up the transparent index in FFrameColors.
  if (!frame.FOwnColors) coded.FFrameColors = image_.FShared.FGlobalColors;
  ApplyGraphicControls(frame);
}

void GifStreamReader::KeepComments(const std::vector<TExtension>& collected) {
  std::vector<Bytes>& lines = image_.FShared.FCommentLines;
  for (const TExtension& extension : collected) {
    if (extension.FBlockKind != TExtension::kComment) continue;
    // Puts a blank line between one comment and the next, as a line of its own.
    if (!lines.empty()) lines.push_back(Bytes{'\r', '\n', '\r', '\n'});
    lines.insert(lines.end(), extension.FLines.begin(), extension.FLines.end());
  }
}

int GifStreamReader::ReadByteAfterFrame() {
  // Skips any zero bytes after the code stream; -1 tells the end of the stream apart from every
  // byte value.
  while (!reader_.AtEnd()) {
    const std::uint8_t byte = reader_.ReadU8();
    if (byte != 0) return byte;
  }
  return -1;
}

void GifStreamReader::ReadGifStream() {
  ReadHeader();
  ReadScreenDescriptor();
  if (reader_.AtEnd()) return;
  int block = reader_.ReadU8();
  // A block byte that is also the last byte of the stream ends the loop, as nothing can follow it.
  while (block != 0 && block != gif::kTrailer && !reader_.AtEnd()) {
    std::vector<TExtension> collected;
    // Noted before ReadBlockExtensions replaces `block`; the check for stray bytes below needs it.
    const bool readExtensions = block == gif::kExtensionIntroducer;
    block = ReadBlockExtensions(block, collected);
    if (block == gif::kImageSeparator) {
      TGIFFrame frame;
      const int globalCount = image_.FShared.FGlobalColors.count;
      if (globalCount > 0)
        frame.FCoded.FCodeBits = static_cast<std::uint8_t>(gif::ColorTableBits(globalCount));
      // Handed over before ReadFrameImage, which takes the key colour, delay and disposal from
      // this list.
      frame.FExtensionList = std::move(collected);
      ReadFrameImage(frame);
      image_.FFrameList.push_back(std::move(frame));
      block = ReadByteAfterFrame();
      const bool startsBlock = block == gif::kExtensionIntroducer || block == gif::kImageSeparator;
      if (!startsBlock) break;  // the trailer, the end, or bytes that start no block
      continue;
    }
    // A byte that starts no block fails here unless extensions were just read and no comment is
    // stored yet. In that case it stays in `block`, and the next turn, which reads no extensions,
    // throws unless the stream has ended.
    if ((!image_.FShared.FCommentLines.empty() || !readExtensions) && block != 0 &&
        block != gif::kTrailer) {
      throw PictureError(PictureErrorCode::kStreamRead);
    }
    // Reached only when no image followed the extensions; comments in front of an image stay in
    // that frame's list.
    KeepComments(collected);
  }
}

}  // namespace sealmaker::picture
