// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/file_io.h"

#include "picture/picture_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace sealmaker::picture {
namespace {

WriteCall gWriteCall = nullptr;

QString SystemReason(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

PictureError CreateError(const QString& fileName, const QString& reason) {
  return PictureError(PictureErrorCode::kCreateFile, {fileName, reason});
}

PictureError WriteError(const QString& fileName, const QString& reason) {
  return PictureError(PictureErrorCode::kWriteFile, {fileName, reason});
}

// Why a file of mode `mode` cannot be replaced or read as a file; empty for a regular file.
QString NotRegularReason(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return SystemReason(EISDIR);
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("It is a device, not a regular file");
  if (S_ISFIFO(mode)) return QStringLiteral("It is a FIFO, not a regular file");
  if (S_ISSOCK(mode)) return QStringLiteral("It is a socket, not a regular file");
  return QStringLiteral("It is not a regular file");
}

// Closes a descriptor and removes the temporary file on every path that does not commit it.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.isEmpty()) ::unlink(path_.constData());
  }

  // A new file named after `pattern` (ending in XXXXXX); the error number on failure, else 0.
  int Create(QByteArray pattern) {
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return errno;
    path_ = pattern;
    return 0;
  }
  int Descriptor() const { return fd_; }
  const QByteArray& Path() const { return path_; }
  // Closes the file; the error number of close, else 0.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }
  // The file was renamed over its target: nothing is left to remove.
  void Committed() { path_.clear(); }

 private:
  int fd_ = -1;
  QByteArray path_;
};

// Every byte of `bytes` into `fd`; the error number on failure, else 0. A write that puts no
// byte down without an error (it cannot on a regular file) counts as a full device.
int WriteAll(int fd, ByteView bytes) {
  const WriteCall write = gWriteCall != nullptr ? gWriteCall : &::write;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

// The mode a new file gets: what the process's umask leaves of rw-rw-rw-.
mode_t NewFileMode() {
  // umask can only be read by setting it: files written on several threads at once (a batch)
  // would otherwise read each other's 0, and could leave the process with no umask at all.
  static std::mutex reading;
  const std::lock_guard lock(reading);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The path the bytes finally go to: `native` itself, or for a link that may be written through,
// the regular file it leads to. Fills `target` with that file's state when it exists.
QByteArray TargetPath(const QString& fileName, const QByteArray& native, OutputLinks links,
                      struct stat& target, bool& exists) {
  exists = ::lstat(native.constData(), &target) == 0;
  if (!exists) {
    if (errno != ENOENT) throw CreateError(fileName, SystemReason(errno));
    return native;
  }
  if (!S_ISLNK(target.st_mode)) return native;
  if (links == OutputLinks::kRefuse) {
    throw CreateError(fileName,
                      QStringLiteral("It is a symbolic link, which is not followed here"));
  }
  char resolved[PATH_MAX];
  if (::realpath(native.constData(), resolved) == nullptr) {
    throw CreateError(fileName, SystemReason(errno));
  }
  if (::lstat(resolved, &target) != 0) throw CreateError(fileName, SystemReason(errno));
  return QByteArray(resolved);
}

QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  if (slash == 0) return QByteArrayLiteral("/");
  return path.left(slash);
}

// What a failure to read the file `fileName` says, or standard input's when the name is empty:
// the same message without the name.
PictureError ReadingError(const QString& fileName, PictureErrorCode fileCode,
                          PictureErrorCode inputCode, QStringList values) {
  if (fileName.isEmpty()) return PictureError(inputCode, std::move(values));
  values.prepend(fileName);
  return PictureError(fileCode, std::move(values));
}

// All bytes of the open `fd`, the file `fileName` (empty for standard input), within `limit`.
Bytes ReadAll(int fd, const QString& fileName, ReadLimit limit) {
  const auto failed = [&](PictureErrorCode fileCode, PictureErrorCode inputCode, int error) {
    return ReadingError(fileName, fileCode, inputCode, {SystemReason(error)});
  };
  const auto tooLarge = [&] {
    const QString most = limit.maxBytes >= (1u << 20)
                             ? QStringLiteral("%1 MB").arg(limit.maxBytes >> 20)
                             : QStringLiteral("%1 bytes").arg(limit.maxBytes);
    return ReadingError(fileName, PictureErrorCode::kFileTooLarge, PictureErrorCode::kInputTooLarge,
                        {QString::fromUtf8(limit.kind), most});
  };
  struct stat state {};
  if (::fstat(fd, &state) != 0) {
    throw failed(PictureErrorCode::kOpenFile, PictureErrorCode::kOpenInput, errno);
  }
  if (S_ISDIR(state.st_mode)) {
    throw failed(PictureErrorCode::kOpenFile, PictureErrorCode::kOpenInput, EISDIR);
  }
  if (S_ISREG(state.st_mode) && static_cast<std::size_t>(state.st_size) > limit.maxBytes) {
    throw tooLarge();
  }
  // A FIFO or a device says nothing of its size: it is read in pieces up to the limit.
  Bytes bytes;
  if (S_ISREG(state.st_mode)) bytes.reserve(static_cast<std::size_t>(state.st_size));
  std::uint8_t piece[65536];
  for (;;) {
    const ssize_t got = ::read(fd, piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      throw failed(PictureErrorCode::kReadFile, PictureErrorCode::kReadInput, errno);
    }
    if (got == 0) break;
    if (bytes.size() + static_cast<std::size_t>(got) > limit.maxBytes) throw tooLarge();
    bytes.insert(bytes.end(), piece, piece + got);
  }
  return bytes;
}

}  // namespace

WriteCall SetWriteCallForTesting(WriteCall call) {
  const WriteCall previous = gWriteCall;
  gWriteCall = call;
  return previous;
}

QByteArray NativeFileName(const QString& fileName) {
  if (fileName.contains(QChar::ReplacementCharacter)) {
    throw PictureError(PictureErrorCode::kNameNotUtf8, {fileName});
  }
  if (fileName.contains(QChar(u'\0'))) {
    throw PictureError(PictureErrorCode::kNameHoldsZero, {fileName});
  }
  return fileName.toUtf8();
}

bool SameFile(const QString& a, const QString& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(NativeFileName(a).constData(), &first) == 0 &&
         ::stat(NativeFileName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

void WriteFileAtomically(const QString& fileName,
                         const std::function<void(const ByteSink&)>& produce, OutputLinks links) {
  const QByteArray native = NativeFileName(fileName);
  struct stat target {};
  bool exists = false;
  const QByteArray path = TargetPath(fileName, native, links, target, exists);
  if (exists) {
    const QString reason = NotRegularReason(target.st_mode);
    if (!reason.isEmpty()) throw CreateError(fileName, reason);
    if (::access(path.constData(), W_OK) != 0) throw CreateError(fileName, SystemReason(errno));
  }

  TemporaryFile temporary;
  if (const int error = temporary.Create(FolderOf(path) + "/.sealmaker-XXXXXX")) {
    throw CreateError(fileName, SystemReason(error));
  }
  const mode_t mode = exists ? (target.st_mode & 07777) : NewFileMode();
  if (::fchmod(temporary.Descriptor(), mode) != 0) throw CreateError(fileName, SystemReason(errno));

  // What the producer throws leaves the temporary file to its destructor, as a failed write does.
  produce([&](ByteView bytes) {
    if (const int error = WriteAll(temporary.Descriptor(), bytes)) {
      throw WriteError(fileName, SystemReason(error));
    }
  });
  int error = 0;
  // A file system that cannot sync (EINVAL) has nothing more to report; any other error of the
  // sync or the close is a write that did not reach the disk.
  if (::fsync(temporary.Descriptor()) != 0 && errno != EINVAL) error = errno;
  if (const int closeError = temporary.Close(); error == 0) error = closeError;
  if (error == 0 && ::rename(temporary.Path().constData(), path.constData()) != 0) error = errno;
  if (error != 0) throw WriteError(fileName, SystemReason(error));
  temporary.Committed();
}

void WriteFileAtomically(const QString& fileName, ByteView bytes, OutputLinks links) {
  WriteFileAtomically(
      fileName, [bytes](const ByteSink& sink) { sink(bytes); }, links);
}

Bytes ReadWholeFile(const QString& fileName, ReadLimit limit) {
  const QByteArray native = NativeFileName(fileName);
  const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw PictureError(PictureErrorCode::kOpenFile, {fileName, SystemReason(errno)});
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  return ReadAll(fd, fileName, limit);
}

Bytes ReadStandardInput(ReadLimit limit) {
  return ReadAll(STDIN_FILENO, QString(), limit);
}

void WriteStandardOutput(ByteView bytes) {
  // What went through the C library's buffer goes first, so that nothing overtakes it.
  std::fflush(stdout);
  if (const int error = WriteAll(STDOUT_FILENO, bytes); error != 0) {
    throw PictureError(PictureErrorCode::kWriteOutput, {SystemReason(error)});
  }
}

}  // namespace sealmaker::picture
