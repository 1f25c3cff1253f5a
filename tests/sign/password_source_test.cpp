// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/password_source.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "sign/sign_error.h"

namespace sealmaker::sign {
namespace {

using ::testing::HasSubstr;

// Tests how a password is read from a file, the environment and a terminal prompt, and how
// SecretText moves. The prompt needs a real terminal and may end its process by a signal, so those
// tests run ReadPassword in a forked child: the parent plays the user at the other end of a
// pseudo-terminal and gets the outcome through a pipe. ErrorOf turns a SignError into its text, so
// messages are compared whole.
constexpr char kTyped[] = "test-only typed secret";

std::string Text(const SecretText& secret) {
  return std::string(secret.View());
}

QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
  QFile file(dir.filePath(QLatin1String(name)));
  // EXPECT and not ASSERT, which can't be used in a function that returns a value.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  // The file is closed, and its bytes written out, when `file` goes out of scope on return, so the
  // caller can read it at once.
  return file.fileName();
}

// Success comes back as "no error", so a missing exception shows up as a failed comparison in the
// caller. Exceptions of other types pass through and fail the test.
std::string ErrorOf(const PasswordSource& source) {
  try {
    ReadPassword(source);
  } catch (const SignError& error) {
    return error.what();
  }
  return "no error";
}

TEST(PasswordSource, FileGivesItsFirstLine) {
  QTemporaryDir dir;
  // The line end is dropped, whether \n or \r\n, and other white space stays, at the start as at
  // the end. The last case has exactly kMaxPasswordBytes bytes and no line end, the longest
  // password that must still be accepted.
  const struct {
    QByteArray file;
    std::string password;
  } cases[] = {
      {"secret\n", "secret"},
      {"secret", "secret"},
      {"secret\r\nsecond line\n", "secret"},
      {"  spaces kept \t\n", "  spaces kept \t"},
      {"\xe5\xaf\x86\xe7\xa0\x81\n", "\xe5\xaf\x86\xe7\xa0\x81"},  // UTF-8 as it is
      {"\n", ""},
      {"", ""},
      {QByteArray(kMaxPasswordBytes, 'x'), std::string(kMaxPasswordBytes, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    // The cases share one file name; opening it for writing truncates what the case before left.
    EXPECT_EQ(Text(ReadPassword(PasswordFile{WriteFile(dir, "password", c.file)})), c.password);
  }
}

TEST(PasswordSource, FileErrorsNameTheFile) {
  QTemporaryDir dir;
  // One byte more than the longest password accepted above.
  const QString large = WriteFile(dir, "large", QByteArray(kMaxPasswordBytes + 1, 'x'));
  const QString missing = dir.filePath("missing");
  const struct {
    QString path;
    std::string message;
  } cases[] = {
      {large, "Password file \"" + large.toStdString() +
                  "\" holds more than 4096 bytes; it should hold the password on its first line."},
      {missing,
       "Cannot open password file \"" + missing.toStdString() + "\". No such file or directory"},
      {dir.path(),
       "Cannot read password file \"" + dir.path().toStdString() + "\": not a regular file."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf(PasswordFile{c.path}), c.message);
}

TEST(PasswordSource, EnvironmentVariable) {
  // Changes the environment of the whole test process; the unsetenv below also keeps the value
  // from later tests.
  ASSERT_EQ(setenv(kPasswordVariable, "from the environment", 1), 0);
  EXPECT_EQ(Text(ReadPassword(PasswordFromEnvironment{})), "from the environment");
  ASSERT_EQ(unsetenv(kPasswordVariable), 0);
  EXPECT_EQ(ErrorOf(PasswordFromEnvironment{}),
            "The environment variable SEALMAKER_P12_PASSWORD is not set.");
}

// A child process on a pseudo-terminal, the terminal its standard input and controlling
// terminal, that reads a password at a prompt and writes what it read (or its error) to a pipe.
class PromptChild {
 public:
  // A constructor can't use ASSERT, so a failure leaves `pid_` or `result_` negative and the test
  // asks Started().
  PromptChild() {
    int result[2];
    if (pipe(result) != 0) return;
    // The child gets the new terminal as its standard input, output and error and as its
    // controlling terminal; the parent gets the other end in `terminal_`.
    pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      close(result[0]);
      std::string answer;
      try {
        // The prefix tells a password from an error message, as both come through the same pipe.
        answer =
            "read:" + Text(ReadPassword(PasswordPrompt{QStringLiteral("Password for test.p12: ")}));
      } catch (const SignError& error) {
        answer = std::string("error:") + error.what();
      }
      (void)!write(result[1], answer.data(), answer.size());
      // Ends the child without running the destructors and exit handlers it inherited from the
      // test program.
      _exit(0);
    }
    // The parent's copy of the writing end must go, or Answer() would wait forever for the end of
    // the pipe.
    close(result[1]);
    result_ = result[0];
  }
  // Cleans up after a test that stopped before Answer(). Once Answer() has reaped the child,
  // `pid_` is -1 and no signal is sent, as the number may by then belong to another process.
  ~PromptChild() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
    if (result_ >= 0) close(result_);
  }
  bool Started() const { return pid_ > 0 && result_ >= 0; }

  // What the terminal shows, read until `until` appears or the child goes quiet for 10 seconds.
  std::string Screen(const std::string& until) {
    // `screen_` keeps its text between calls, so a later call searches, and returns, everything
    // shown since the start.
    while (screen_.find(until) == std::string::npos) {
      pollfd ready{terminal_, POLLIN, 0};
      char buffer[256];
      ssize_t got = 0;
      // A timeout, an error and the end of the terminal all end the loop; the caller then checks
      // the text it got. On Linux the read fails once the child has closed its end.
      if (poll(&ready, 1, 10'000) <= 0 || (got = read(terminal_, buffer, sizeof buffer)) <= 0)
        break;
      screen_.append(buffer, static_cast<std::size_t>(got));
    }
    return screen_;
  }
  void Type(const std::string& keys) { (void)!write(terminal_, keys.data(), keys.size()); }

  // The child's answer once it ended, and how it ended.
  std::string Answer(int* status) {
    std::string answer;
    char buffer[256];
    ssize_t got = 0;
    // The pipe ends when the child exits or is killed, so this loop also waits for the child;
    // waitpid then collects its status.
    while ((got = read(result_, buffer, sizeof buffer)) > 0)
      answer.append(buffer, static_cast<std::size_t>(got));
    waitpid(pid_, status, 0);
    pid_ = -1;
    return answer;
  }
  pid_t Pid() const { return pid_; }
  int Terminal() const { return terminal_; }

 private:
  pid_t pid_ = -1;
  int terminal_ = -1;
  int result_ = -1;
  std::string screen_;
};

TEST(PasswordSource, PromptReadsWithoutEcho) {
  PromptChild child;
  ASSERT_TRUE(child.Started());
  // The keys are sent only after the prompt is up, when the echo must already be off, as the next
  // test checks.
  EXPECT_THAT(child.Screen("Password for test.p12: "), HasSubstr("Password for test.p12: "));
  child.Type(std::string(kTyped) + "\n");
  int status = 0;
  EXPECT_EQ(child.Answer(&status), std::string("read:") + kTyped);
  EXPECT_TRUE(WIFEXITED(status));
  // Screen() returns the text from the very start, so an echo of the password before or after the
  // prompt would be found here.
  EXPECT_THAT(child.Screen("\n"), ::testing::Not(HasSubstr(kTyped)));
}

// Ctrl+C at the prompt ends the program, and the terminal echoes again for the shell.
TEST(PasswordSource, PromptInterruptedRestoresEcho) {
  PromptChild child;
  ASSERT_TRUE(child.Started());
  child.Screen("Password for test.p12: ");
  termios during{};
  // Both ends of a pseudo-terminal share its settings, so the parent sees what the child has set.
  ASSERT_EQ(tcgetattr(child.Terminal(), &during), 0);
  EXPECT_EQ(during.c_lflag & ECHO, 0u);
  // The signal goes straight to the child, instead of a Ctrl+C character through the terminal.
  kill(child.Pid(), SIGINT);
  int status = 0;
  child.Answer(&status);
  // An ordinary exit is not enough: the child must die of SIGINT, so that its parent can see it
  // was interrupted.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  termios after{};
  // The parent's end is still open, so the settings the child left behind can be read after its
  // death.
  ASSERT_EQ(tcgetattr(child.Terminal(), &after), 0);
  EXPECT_NE(after.c_lflag & ECHO, 0u);
}

TEST(PasswordSource, PromptNeedsATerminal) {
  // Standard input from /dev/null, as in a script or a service, in a child of its own.
  int result[2];
  ASSERT_EQ(pipe(result), 0);
  // A plain fork, as PromptChild would give the child a terminal.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    // Replaces standard input only. The child may still have a controlling terminal, and the
    // prompt must be refused all the same.
    dup2(null, STDIN_FILENO);
    // Sent to the parent to be compared there, as a failed EXPECT in the child would not count in
    // the parent's results.
    const std::string error = ErrorOf(PasswordPrompt{QStringLiteral("Password: ")});
    (void)!write(result[1], error.data(), error.size());
    _exit(0);
  }
  close(result[1]);
  std::string error;
  char buffer[256];
  ssize_t got = 0;
  while ((got = read(result[0], buffer, sizeof buffer)) > 0)
    error.append(buffer, static_cast<std::size_t>(got));
  close(result[0]);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(error,
            "Cannot ask for the password: standard input is not a terminal. Give a password file, "
            "or set the environment variable SEALMAKER_P12_PASSWORD.");
}

TEST(SecretText, MovesWithoutCopies) {
  std::vector<char> bytes{'a', 'b', 'c'};
  SecretText secret(std::move(bytes));
  const char* storage = secret.CString();
  SecretText moved(std::move(secret));
  EXPECT_EQ(moved.CString(), storage);  // the same buffer: nothing was copied and left behind
  EXPECT_EQ(moved.View(), "abc");
  EXPECT_TRUE(secret.Empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
  // A moved-from secret must still give a valid C string; a null pointer would fail this
  // comparison.
  EXPECT_STREQ(secret.CString(), "");
}

}  // namespace
}  // namespace sealmaker::sign
