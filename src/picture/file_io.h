// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/byte_buffer.h"

#include <sys/types.h>
#include <QString>
#include <cstddef>
#include <functional>

namespace sealmaker::picture {

// What the writer does when the output name is a symbolic link.
enum class OutputLinks {
  // A link to a regular file: that file's content is replaced, as editors do.
  kWriteThrough,
  // A link is refused: a batch row never writes through one.
  kRefuse,
};

// Replaces (or creates) `fileName` with `bytes` as one step: the bytes go to a temporary file in
// the same folder, which is renamed over the target only once every byte is written, synced and
// the file closed without error. A failure (no permission, a full disk) leaves no temporary file
// and the old file, if any, untouched. Only a regular file (or nothing) is replaced: a folder, a
// device, a FIFO or a socket is refused, and so is a link as `links` says. Fails with
// "Cannot create file "NAME". REASON" or "Cannot write file "NAME". REASON", REASON naming the
// cause ("No space left on device").
void WriteFileAtomically(const QString& fileName, ByteView bytes,
                         OutputLinks links = OutputLinks::kWriteThrough);

// Takes the next bytes of a file being written; throws when they cannot be written.
using ByteSink = std::function<void(ByteView)>;

// As above, for a file too large to make in memory first: `produce` hands the file's bytes to
// the sink in order. What `produce` throws ends the write as a failed write does, leaving no
// temporary file and the old file untouched.
void WriteFileAtomically(const QString& fileName,
                         const std::function<void(const ByteSink&)>& produce,
                         OutputLinks links = OutputLinks::kWriteThrough);

// The call that puts the bytes into the temporary file. Tests replace it to fail the device under
// the writer where they cannot fill a real file system; nullptr restores ::write. Returns the
// call that was set before.
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);
WriteCall SetWriteCallForTesting(WriteCall call);

// The native (UTF-8) form of a file name. A name holding U+FFFD, which stands where Qt met bytes
// that are not UTF-8, or a zero character cannot name the file the user meant: fails with
// "Cannot use file name "NAME": ...".
QByteArray NativeFileName(const QString& fileName);

// Whether `a` and `b` name one existing file (the same device and inode), however they reach it:
// through a symbolic link, a hard link or a bind mount, where comparing paths would miss it.
// False when either does not exist. Fails as NativeFileName() does for a name that cannot be.
bool SameFile(const QString& a, const QString& b);

// How many bytes a kind of input file may hold, and what to call it in the message.
struct ReadLimit {
  std::size_t maxBytes;
  const char* kind;  // "a template file", "a picture", "a CSV file"
};

// A picture file read on import or by `convert`: far above any photo of a seal.
inline constexpr ReadLimit kPictureFileLimit{std::size_t{256} << 20, "a picture"};

// All bytes of `fileName`. A regular file larger than the limit is refused before it is read; a
// FIFO or a device is read up to the limit and refused beyond it. Fails with "Cannot open file
// "NAME". REASON" (a folder included) or "Cannot read file "NAME". REASON".
Bytes ReadWholeFile(const QString& fileName, ReadLimit limit = kPictureFileLimit);

// All bytes of standard input, as ReadWholeFile reads a file: up to the limit and no further.
// Fails naming "standard input".
Bytes ReadStandardInput(ReadLimit limit);

// Every byte of `bytes` to standard output, as they are (no text conversion), after whatever
// the C library holds for it. Fails with "Cannot write standard output. REASON". Like a file,
// standard output gets a finished picture or document: nothing of a failed one.
void WriteStandardOutput(ByteView bytes);

}  // namespace sealmaker::picture
