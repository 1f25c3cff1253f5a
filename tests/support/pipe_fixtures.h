// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

// Seal files that can be read only once, as a shell hands them over: a FIFO with a writer that
// writes once, and the /dev/fd name of a pipe, as `<(cat seal.tpl)` gives.
namespace sealmaker::testing {

// A FIFO at `path` whose writer thread writes `bytes` once, for the first reader, and then never
// again: a second reader finds it empty. It does not leave a second open hanging either, so a
// command that opens the file twice fails instead of blocking the test for ever.
class OneShotFifo {
 public:
  OneShotFifo(const QString& path, const QByteArray& bytes) : path_(QFile::encodeName(path)) {
    EXPECT_EQ(::mkfifo(path_.constData(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN);  // a reader that stops early is seen as EPIPE
    writer_ = std::thread([this, bytes] {
      const int fd = OpenForWriting();
      if (fd < 0) return;
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.constData() + at, bytes.size() - at);
        if (wrote <= 0) break;
        at += wrote;
      }
      ::close(fd);
      // A reader waiting in open() gets a writer that closes at once: it reads nothing.
      while (!done_) {
        const int again = OpenForWriting();
        if (again >= 0) ::close(again);
      }
    });
  }
  ~OneShotFifo() {
    done_ = true;
    writer_.join();
  }
  OneShotFifo(const OneShotFifo&) = delete;
  OneShotFifo& operator=(const OneShotFifo&) = delete;

 private:
  // The FIFO opened for writing once a reader has it open; -1 when the test ended first.
  int OpenForWriting() {
    while (!done_) {
      // Without a reader a non-blocking open fails (ENXIO) instead of waiting for one.
      const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) return fd;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }

  QByteArray path_;
  std::atomic<bool> done_{false};
  std::thread writer_;
};

// A pipe holding `bytes` with its writing end closed, named as /dev/fd/N: every open of that
// name reads the same pipe, which has the bytes only once. `bytes` must fit the pipe's buffer.
class FilledPipe {
 public:
  explicit FilledPipe(const QByteArray& bytes) {
    EXPECT_EQ(::pipe2(fds_, O_CLOEXEC), 0);
    EXPECT_EQ(::write(fds_[1], bytes.constData(), bytes.size()), bytes.size());
    ::close(fds_[1]);
  }
  ~FilledPipe() { ::close(fds_[0]); }
  FilledPipe(const FilledPipe&) = delete;
  FilledPipe& operator=(const FilledPipe&) = delete;

  QString Path() const { return QStringLiteral("/dev/fd/%1").arg(fds_[0]); }

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace sealmaker::testing
