// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/file_io.h"
#include "picture/picture_error.h"
#include "picture/picture_import.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

namespace sealmaker::picture {
namespace {

const Bytes kNewBytes{'n', 'e', 'w'};

class FileIo : public ::testing::Test {
 protected:
  void TearDown() override { SetWriteCallForTesting(nullptr); }

  QString Path(const QString& name) const { return dir_.filePath(name); }
  void Write(const QString& name, const QByteArray& bytes) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray Read(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // What the folder holds besides the named files: a left-over temporary file shows here.
  QStringList Entries() const {
    return QDir(dir_.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }
  // The message of the PictureError that `action` throws, or "<no error>".
  template <typename Action>
  static std::string ErrorOf(Action action) {
    try {
      action();
    } catch (const PictureError& error) {
      return error.what();
    }
    return "<no error>";
  }

  QTemporaryDir dir_;
};

// Writes that fail as a full device does, at the first byte or after a part was written.
ssize_t FullAtOnce(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}
ssize_t FullAfterOneByte(int fd, const void* data, std::size_t size) {
  static bool wroteOne = false;
  if (!wroteOne && size > 0) {
    wroteOne = true;
    return ::write(fd, data, 1);
  }
  errno = ENOSPC;
  return -1;
}
// A device that takes one byte a call: every byte still arrives.
ssize_t OneByteAtATime(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size > 0 ? 1 : 0);
}

// The device under the writer fails: the old file stays as it was, no temporary file is left,
// and the message names the cause.
TEST_F(FileIo, FullDeviceKeepsTheOldFileAndLeavesNoTemporaryFile) {
  for (const WriteCall call : {&FullAtOnce, &FullAfterOneByte}) {
    Write("seal.png", "old");
    SetWriteCallForTesting(call);
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(Path("seal.png"), kNewBytes); }),
              QStringLiteral("Cannot write file \"%1\". No space left on device")
                  .arg(Path("seal.png"))
                  .toStdString());
    SetWriteCallForTesting(nullptr);
    EXPECT_EQ(Read("seal.png"), "old");
    EXPECT_EQ(Entries(), QStringList{"seal.png"});
  }
}

TEST_F(FileIo, ShortWritesAreContinuedUntilEveryByteIsDown) {
  SetWriteCallForTesting(&OneByteAtATime);
  WriteFileAtomically(Path("seal.png"), kNewBytes);
  EXPECT_EQ(Read("seal.png"), "new");
}

// A regular file keeps its permissions when it is replaced; a new one gets what the umask leaves.
TEST_F(FileIo, ReplacedFileKeepsItsPermissions) {
  Write("seal.png", "old");
  ASSERT_EQ(::chmod(QFile::encodeName(Path("seal.png")).constData(), 0640), 0);
  WriteFileAtomically(Path("seal.png"), kNewBytes);
  struct stat state {};
  ASSERT_EQ(::stat(QFile::encodeName(Path("seal.png")).constData(), &state), 0);
  EXPECT_EQ(state.st_mode & 07777, 0640u);
  EXPECT_EQ(Read("seal.png"), "new");
}

// Only a regular file is replaced. Whatever else stands at the name stays as it was.
TEST_F(FileIo, NonRegularTargetsAreRefusedAndLeftAsTheyWere) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.png"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.png")).constData(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray socketPath = QFile::encodeName(Path("socket.png"));
  ASSERT_LT(static_cast<std::size_t>(socketPath.size()), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // A device node made here, never a real one's path; making one needs root, as CI runs.
  const bool haveDevice = ::mknod(QFile::encodeName(Path("device.png")).constData(), S_IFCHR | 0600,
                                  makedev(1, 3)) == 0;
  ASSERT_TRUE(QFile::link(Path("fifo.png"), Path("link-to-fifo.png")));

  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"folder.png", "Is a directory"},
      {"fifo.png", "It is a FIFO, not a regular file"},
      {"socket.png", "It is a socket, not a regular file"},
      {"device.png", "It is a device, not a regular file"},
      {"link-to-fifo.png", "It is a FIFO, not a regular file"},
  };
  for (const Case& c : cases) {
    if (!haveDevice && std::string(c.name) == "device.png") continue;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(Path(c.name), kNewBytes); }),
              QStringLiteral("Cannot create file \"%1\". %2")
                  .arg(Path(c.name), QString::fromUtf8(c.reason))
                  .toStdString());
  }
  ::close(sock);
  struct stat state {};
  ASSERT_EQ(::lstat(QFile::encodeName(Path("fifo.png")).constData(), &state), 0);
  EXPECT_TRUE(S_ISFIFO(state.st_mode));
  if (haveDevice) {
    ASSERT_EQ(::lstat(QFile::encodeName(Path("device.png")).constData(), &state), 0);
    EXPECT_TRUE(S_ISCHR(state.st_mode));
  }
  EXPECT_EQ(QDir(dir_.path()).entryList(QStringList{".sealmaker-*"}, QDir::Files | QDir::Hidden),
            QStringList());
}

// Through a link to a regular file the file's content is replaced and the link stays a link;
// where links are refused, neither changes.
TEST_F(FileIo, LinkToRegularFileIsWrittenThroughOrRefused) {
  Write("real.png", "old");
  ASSERT_TRUE(QFile::link(Path("real.png"), Path("link.png")));
  EXPECT_EQ(
      ErrorOf([&] { WriteFileAtomically(Path("link.png"), kNewBytes, OutputLinks::kRefuse); }),
      QStringLiteral("Cannot create file \"%1\". It is a symbolic link, which is not "
                     "followed here")
          .arg(Path("link.png"))
          .toStdString());
  EXPECT_EQ(Read("real.png"), "old");

  WriteFileAtomically(Path("link.png"), kNewBytes);
  EXPECT_EQ(Read("real.png"), "new");
  EXPECT_EQ(QFileInfo(Path("link.png")).symLinkTarget(), Path("real.png"));
}

// One file reached by other names is the same file; a copy of it is not.
TEST_F(FileIo, SameFileIsFoundThroughLinksButNotInCopies) {
  Write("input.pdf", "document");
  Write("copy.pdf", "document");
  ASSERT_TRUE(QFile::link(Path("input.pdf"), Path("symbolic.pdf")));
  ASSERT_EQ(::link(QFile::encodeName(Path("input.pdf")).constData(),
                   QFile::encodeName(Path("hard.pdf")).constData()),
            0);
  const struct {
    const char* name;
    bool same;
  } cases[] = {
      {"input.pdf", true}, {"./input.pdf", true}, {"symbolic.pdf", true},
      {"hard.pdf", true},  {"copy.pdf", false},   {"missing.pdf", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameFile(Path("input.pdf"), Path(QString::fromLatin1(c.name))), c.same) << c.name;
  }
  EXPECT_FALSE(SameFile(Path("missing.pdf"), Path("missing.pdf")));
}

// Qt stands U+FFFD for bytes of a name that are not UTF-8; such a name, or one with a zero
// character, would write another file than the one meant.
TEST_F(FileIo, NamesThatCannotBeWrittenExactlyAreRefused) {
  const QString names[] = {Path(QStringLiteral("bad\uFFFD.png")),
                           Path(QStringLiteral("cut")) + QChar(u'\0') + QStringLiteral(".png")};
  for (const QString& name : names) {
    EXPECT_NE(ErrorOf([&] { WriteFileAtomically(name, kNewBytes); }).find("Cannot use file name"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { ReadWholeFile(name, kPictureFileLimit); }).find("Cannot use file name"),
              std::string::npos);
  }
  EXPECT_EQ(Entries(), QStringList());
}

// A regular file over the limit is refused by its size; a FIFO is read up to the limit and no
// further, however much its writer has to give.
TEST_F(FileIo, ReadingStopsAtTheLimit) {
  constexpr ReadLimit kTen{10, "a test file"};
  const std::string tooLarge = "File too large: a test file may hold at most 10 bytes";
  Write("eleven", "01234567890");
  Write("ten", "0123456789");
  EXPECT_NE(ErrorOf([&] { ReadWholeFile(Path("eleven"), kTen); }).find(tooLarge),
            std::string::npos);
  EXPECT_EQ(ReadWholeFile(Path("ten"), kTen).size(), 10u);
  EXPECT_EQ(
      ErrorOf([&] { ReadWholeFile(dir_.path(), kTen); }),
      QStringLiteral("Cannot open file \"%1\". Is a directory").arg(dir_.path()).toStdString());

  const QByteArray fifo = QFile::encodeName(Path("fifo"));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  std::signal(SIGPIPE, SIG_IGN);  // the writer learns of the closed FIFO from EPIPE
  std::thread writer([&] {
    const int fd = ::open(fifo.constData(), O_WRONLY);
    const std::string endless(1 << 20, '0');
    while (::write(fd, endless.data(), endless.size()) > 0) {
    }
    ::close(fd);
  });
  EXPECT_NE(ErrorOf([&] { ReadWholeFile(Path("fifo"), kTen); }).find(tooLarge), std::string::npos);
  writer.join();
}

// A picture file over 256 MB is refused by its size before a byte is read (a sparse file here, so
// the test costs no disk).
TEST_F(FileIo, PictureFilesOverTheirLimitAreRefusedBeforeReading) {
  QFile file(Path("huge.gif"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(file.resize((qint64{256} << 20) + 1));
  file.close();
  EXPECT_EQ(ErrorOf([&] { ReadImportedPicture(Path("huge.gif")); }),
            QStringLiteral("Cannot read file \"%1\". File too large: a picture may hold at most "
                           "256 MB")
                .arg(Path("huge.gif"))
                .toStdString());
}

}  // namespace
}  // namespace sealmaker::picture
