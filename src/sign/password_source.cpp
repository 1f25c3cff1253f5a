// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/password_source.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sign/sign_error.h"

namespace sealmaker::sign {
namespace {

QString Reason(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// A file descriptor closed when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

// A buffer that may hold a password: reserved once beyond the longest accepted password, so that
// it never reallocates and leaves a copy behind, and wiped when it goes out of scope.
class PasswordBuffer {
 public:
  PasswordBuffer() { bytes_.reserve(kMaxPasswordBytes + 2); }
  PasswordBuffer(const PasswordBuffer&) = delete;
  PasswordBuffer& operator=(const PasswordBuffer&) = delete;
  ~PasswordBuffer() { WipeBytes(bytes_); }

  // Reads from `fd` until end of input, a line end when `stopAtLineEnd`, or one byte more than
  // kMaxPasswordBytes. Returns false on a read error (errno tells which).
  bool Read(int fd, bool stopAtLineEnd) {
    char c = 0;
    bool ok = true;
    while (bytes_.size() <= kMaxPasswordBytes) {
      const ssize_t got = ::read(fd, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        ok = false;
        break;
      }
      if (got == 0 || (stopAtLineEnd && c == '\n')) break;
      bytes_.push_back(c);
    }
    OPENSSL_cleanse(&c, sizeof c);
    return ok;
  }

  bool TooLong() const { return bytes_.size() > kMaxPasswordBytes; }

  // The first line, without "\n" or "\r\n", as the secret; the buffer is wiped.
  SecretText TakeFirstLine() {
    auto end = std::find(bytes_.begin(), bytes_.end(), '\n');
    if (end != bytes_.begin() && *(end - 1) == '\r') --end;
    std::vector<char> line;
    line.reserve(static_cast<std::size_t>(end - bytes_.begin()));
    line.assign(bytes_.begin(), end);
    WipeBytes(bytes_);
    return SecretText(std::move(line));
  }

 private:
  std::vector<char> bytes_;
};

SecretText ReadFrom(const PasswordFile& source) {
  const QString name = source.path;
  const FileDescriptor fd(::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
    throw SignError(SignErrorCode::kCannotOpenPasswordFile, {name, Reason(errno)});
  }
  if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    throw SignError(SignErrorCode::kPasswordFileNotRegular, {name});
  }
  const auto tooLarge = [&name] {
    return SignError(SignErrorCode::kPasswordFileTooLarge,
                     {name, QString::number(kMaxPasswordBytes)});
  };
  // A regular file's size is known before reading; a FIFO is read up to the limit.
  if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > kMaxPasswordBytes) {
    throw tooLarge();
  }
  PasswordBuffer buffer;
  if (!buffer.Read(fd.Get(), false)) {
    throw SignError(SignErrorCode::kCannotReadPasswordFile, {name, Reason(errno)});
  }
  if (buffer.TooLong()) throw tooLarge();
  return buffer.TakeFirstLine();
}

SecretText ReadFrom(const PasswordFromEnvironment& source) {
  const char* value = std::getenv(source.variable);
  if (value == nullptr) {
    throw SignError(SignErrorCode::kPasswordVariableUnset, {QLatin1String(source.variable)});
  }
  const std::size_t size = std::strlen(value);
  if (size > kMaxPasswordBytes) {
    throw SignError(SignErrorCode::kPasswordVariableTooLong,
                    {QLatin1String(source.variable), QString::number(kMaxPasswordBytes)});
  }
  std::vector<char> bytes;
  bytes.reserve(size);
  bytes.assign(value, value + size);
  return SecretText(std::move(bytes));
}

// The terminal settings to put back when a signal ends the program during the prompt, which
// would otherwise leave the user's shell without echo. Set only while the prompt reads.
int gTerminal = -1;
termios gTerminalSettings{};

extern "C" void RestoreTerminalAndRaise(int signal) {
  if (gTerminal >= 0) ::tcsetattr(gTerminal, TCSAFLUSH, &gTerminalSettings);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Echo off on `fd` for as long as it lives; the settings come back on every way out, a signal
// that ends the program included.
class EchoOff {
 public:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

  explicit EchoOff(int fd) : fd_(fd) {
    if (::tcgetattr(fd, &saved_) != 0) return;
    gTerminal = fd;
    gTerminalSettings = saved_;
    struct sigaction action {};
    action.sa_handler = RestoreTerminalAndRaise;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      ::sigaction(kSignals[i], &action, &previous_[i]);
    }
    termios quiet = saved_;
    // The typed characters are not shown; the line end still is, so the cursor moves on.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL | ICANON;
    active_ = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  ~EchoOff() {
    if (gTerminal < 0) return;
    ::tcsetattr(fd_, TCSAFLUSH, &saved_);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    gTerminal = -1;
  }
  bool Active() const { return active_; }

 private:
  int fd_;
  termios saved_{};
  struct sigaction previous_[std::size(kSignals)]{};
  bool active_ = false;
};

// Why the prompt cannot be shown, with the system's reason when there is one.
SignError CannotAsk(const char* variable, SignErrorCode why, const QString& reason = {}) {
  QStringList values{QLatin1String(variable)};
  if (!reason.isEmpty()) values << reason;
  return SignError(why, values);
}

SecretText ReadFrom(const PasswordPrompt& source) {
  if (!::isatty(STDIN_FILENO))
    throw CannotAsk(source.variable, SignErrorCode::kPromptWithoutTerminalInput);
  const FileDescriptor tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (tty.Get() < 0)
    throw CannotAsk(source.variable, SignErrorCode::kPromptWithoutTerminal, Reason(errno));
  const EchoOff echoOff(tty.Get());
  if (!echoOff.Active()) throw CannotAsk(source.variable, SignErrorCode::kPromptCannotHide);
  const QByteArray prompt = source.prompt.toUtf8();
  if (::write(tty.Get(), prompt.constData(), static_cast<std::size_t>(prompt.size())) < 0) {
    throw CannotAsk(source.variable, SignErrorCode::kPromptCannotWrite, Reason(errno));
  }
  PasswordBuffer buffer;
  if (!buffer.Read(tty.Get(), true)) {
    throw SignError(SignErrorCode::kCannotReadTerminal, {Reason(errno)});
  }
  if (buffer.TooLong()) {
    throw SignError(SignErrorCode::kTypedPasswordTooLong, {QString::number(kMaxPasswordBytes)});
  }
  return buffer.TakeFirstLine();
}

}  // namespace

SecretText ReadPassword(const PasswordSource& source) {
  return std::visit([](const auto& s) { return ReadFrom(s); }, source);
}

}  // namespace sealmaker::sign
