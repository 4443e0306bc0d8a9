// The termination signals, each case in a child process of its own: what the
// handler notes, and how the process ends.

#include "platform/termination.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// Runs `body` in a child and returns its wait status. The child ends with 0
// unless the body ends it otherwise.
int inChild(const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(Termination, EachSignalIsNotedThenEndsTheProcessAsKilledByIt) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const int status = inChild([signal] {
      catchTerminationSignals();
      if (terminationSignal() != 0) _exit(10);
      raise(signal);
      if (terminationSignal() != signal) _exit(11);  // noted, and still running
      endAsKilledBy(terminationSignal());
      _exit(12);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
  }
}

TEST(Termination, ASecondSignalEndsAtOnce) {
  // The same signal again: its handler was reset as it ran.
  int status = inChild([] {
    catchTerminationSignals();
    raise(SIGTERM);
    raise(SIGTERM);
    _exit(20);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  // Another of the three, once ending has begun.
  status = inChild([] {
    catchTerminationSignals();
    raise(SIGINT);
    stopCatchingTerminationSignals();
    raise(SIGHUP);
    _exit(21);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

TEST(Termination, NoSignalMeansNoEnd) {
  const int status = inChild([] {
    catchTerminationSignals();
    endAsKilledBy(terminationSignal());
    _exit(30);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 30);
}

}  // namespace
