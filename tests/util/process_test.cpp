#include "util/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/temp_tree.h"

namespace hushtally::util {
namespace {

// A failure to launch becomes a test failure and an empty Completed, so the caller can go on
// without reading a value that is not there. A non-zero exit or a fatal signal is not a launch
// failure and comes back as an ordinary result.
Completed run_ok(const Command& command) {
  auto result = run_command(command);
  if (!result.ok()) {
    ADD_FAILURE() << "could not run " << command.program << ": "
                  << result.error().error.message();
    return {};
  }
  return result.value();
}

Command shell(std::string script, std::vector<std::string> extra = {}) {
  // The second "sh" fills $0, so the extra arguments start at $1. Without it the first of them
  // would be missing from "$@".
  Command command{"sh", {"-c", std::move(script), "sh"}, {}, {}};
  command.args.insert(command.args.end(), extra.begin(), extra.end());
  return command;
}

TEST(RunCommand, CapturesBothStreamsAndTheExitCode) {
  const Completed done =
      run_ok(shell("printf 'to out'; printf 'to err' >&2; exit 3"));
  EXPECT_EQ(done.out, "to out");
  EXPECT_EQ(done.err, "to err");
  EXPECT_EQ(done.exit_code, 3);
  EXPECT_EQ(done.signal, 0);
  EXPECT_FALSE(done.succeeded());
  EXPECT_TRUE(run_ok(shell("true")).succeeded());
}

TEST(RunCommand, PassesEachArgumentAsItIsWithoutAShell) {
  // printf repeats its format for each argument, so the empty one shows up as [] and a split "a b"
  // would give two pairs of brackets.
  const Completed done =
      run_ok(shell("printf '[%s]' \"$@\"", {"a b", "", "$HOME", "'q'", "x;y"}));
  EXPECT_EQ(done.out, "[a b][][$HOME]['q'][x;y]");
}

TEST(RunCommand, DrainsBothStreamsSoALoudChildNeverBlocks) {
  // Far beyond a pipe's buffer on each stream, stderr first: reading
  // stdout alone until it ends would deadlock.
  const Completed done =
      run_ok(shell("head -c 3000000 /dev/zero >&2; head -c 2000000 /dev/zero; "
                   "head -c 1000000 /dev/zero >&2"));
  EXPECT_TRUE(done.succeeded());
  EXPECT_EQ(done.out.size(), 2000000u);
  EXPECT_EQ(done.err.size(), 4000000u);
}

TEST(RunCommand, GivesAnEmptyStandardInput) {
  // Without arguments cat copies its standard input until it ends, so it could wait forever on an
  // input that stays open.
  const Completed done = run_ok(Command{"cat", {}, {}, {}});
  EXPECT_TRUE(done.succeeded());
  EXPECT_EQ(done.out, "");
}

TEST(RunCommand, WritesTheInputWhileDrainingTheOutputs) {
  // cat echoes as it reads: writing the whole input before reading would
  // deadlock once both pipes are full.
  std::string input;
  for (int i = 0; input.size() < 3000000; ++i) {
    input += "line " + std::to_string(i) + '\n';
  }
  // tee sends its input to stdout and to stderr, so three pipes carry the full 3 MB at the same
  // time.
  Command command{"sh", {"-c", "tee /dev/stderr"}, {}, {}};
  command.input = input;
  const Completed done = run_ok(command);
  EXPECT_TRUE(done.succeeded());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes; the sizes are enough to
  // see where it stopped.
  EXPECT_TRUE(done.out == input) << done.out.size() << " of " << input.size();
  EXPECT_TRUE(done.err == input) << done.err.size() << " of " << input.size();
}

TEST(RunCommand, AChildThatStopsReadingItsInputIsNoError) {
  // Our write fails with EPIPE once it is gone; this process must not die
  // of SIGPIPE, which a test binary does not ignore.
  Command command = shell("head -c 5; echo; exit 4");
  // 4 MiB is far more than a pipe holds by default, so the write cannot be over before the child
  // is gone.
  command.input = std::string(std::size_t{4} << 20, 'x');
  const Completed done = run_ok(command);
  EXPECT_EQ(done.out, "xxxxx\n");
  EXPECT_EQ(done.exit_code, 4);
  // A SIGPIPE that was blocked during the write and left pending would strike as soon as it is
  // unblocked, so none may remain.
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(RunCommand, StreamsStandardOutputInPieces) {
  // More than a pipe holds (1 MiB at most here), so however late the reader
  // comes, the output cannot arrive in one read.
  Command command = shell("head -c 3000000 /dev/zero; printf end");
  std::string joined;
  std::size_t pieces = 0;
  command.on_output = [&](std::string_view piece) {
    joined += piece;
    ++pieces;
  };
  const Completed done = run_ok(command);
  EXPECT_TRUE(done.succeeded());
  EXPECT_EQ(done.out, "");
  EXPECT_GT(pieces, 1u);
  EXPECT_TRUE(joined == std::string(3000000, '\0') + "end");
}

TEST(RunCommand, RemovesAndAddsEnvironmentVariables) {
  ::setenv("HUSHTALLY_TEST_DROPPED", "parent", 1);
  ::setenv("HUSHTALLY_TEST_REPLACED", "parent", 1);
  ::setenv("HUSHTALLY_TEST_KEPT", "parent", 1);
  // ${NAME-unset} prints "unset" only for a variable that does not exist, not for an empty one.
  // The grep count must be 1: a 2 would mean that the old entry was left beside the new one.
  Command command = shell(
      "printf '%s %s %s %s %s' \"${HUSHTALLY_TEST_DROPPED-unset}\" "
      "\"${HUSHTALLY_TEST_NEVER_SET-unset}\" \"$HUSHTALLY_TEST_REPLACED\" "
      "\"$HUSHTALLY_TEST_ADDED\" \"$HUSHTALLY_TEST_KEPT\"; "
      "env | grep -c '^HUSHTALLY_TEST_REPLACED='");
  // The last name is a mere prefix of the others; if names were removed by prefix, the KEPT
  // variable would vanish too.
  command.unset_env = {"HUSHTALLY_TEST_DROPPED", "HUSHTALLY_TEST_NEVER_SET",
                       "HUSHTALLY_TEST"};
  command.set_env = {{"HUSHTALLY_TEST_REPLACED", "child"},
                     {"HUSHTALLY_TEST_ADDED", "1"}};
  const Completed done = run_ok(command);
  ::unsetenv("HUSHTALLY_TEST_DROPPED");
  ::unsetenv("HUSHTALLY_TEST_REPLACED");
  ::unsetenv("HUSHTALLY_TEST_KEPT");
  // The first printf ends without a line feed, so the count 1 follows "parent" directly.
  EXPECT_EQ(done.out, "unset unset child 1 parent1\n");
}

TEST(RunCommand, TellsAMissingProgramFromOneThatCannotRun) {
  auto missing =
      run_command(Command{"hushtally-test-no-such-program", {}, {}, {}});
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().not_found());

  hushtally::testing::TempTree tree;
  tree.write("bin/tool", "#!/bin/sh\necho hi\n");
  ::chmod((tree / "bin/tool").c_str(), 0644);
  // Mode 0644 has no execute bit, so exec fails with EACCES even for root.
  auto denied = run_command(Command{(tree / "bin/tool").string(), {}, {}, {}});
  ASSERT_FALSE(denied.ok());
  EXPECT_FALSE(denied.error().not_found());
  EXPECT_EQ(denied.error().error.value(), EACCES);

  ::chmod((tree / "bin/tool").c_str(), 0755);
  EXPECT_EQ(run_ok(Command{(tree / "bin/tool").string(), {}, {}, {}}).out,
            "hi\n");
}

TEST(RunCommand, ReportsTheSignalThatEndedTheChild) {
  // $$ is the shell's own process id, so the shell itself ends by the signal instead of exiting.
  const Completed done = run_ok(shell("kill -TERM $$"));
  EXPECT_EQ(done.signal, SIGTERM);
  EXPECT_FALSE(done.succeeded());
}

TEST(RunCommand, ChildDoesNotInheritIgnoredSigpipe) {
  // The program ignores SIGPIPE, and an ignored disposition survives exec.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  const Completed done =
      run_ok(Command{"grep", {"^SigIgn:", "/proc/self/status"}, {}, {}});
  ::sigaction(SIGPIPE, &previous, nullptr);
  ASSERT_EQ(done.out.rfind("SigIgn:\t", 0), 0u) << done.out;
  // "SigIgn:" and the tab take 8 characters, and a hexadecimal mask follows.
  const unsigned long long ignored =
      std::stoull(done.out.substr(8), nullptr, 16);
  // Signal n has bit n - 1 in the mask; with SIGPIPE as 13 that is bit 12, or 0x1000.
  EXPECT_EQ((ignored >> (SIGPIPE - 1)) & 1u, 0u) << done.out;
}

TEST(RunCommand, ChildHoldsNoOtherEndOfTheCapturePipes) {
  // Any descriptor sharing a pipe with stdout or stderr is a leaked end.
  const Completed done = run_ok(shell(
      "out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2); "
      "for f in /proc/$$/fd/*; do n=${f##*/}; t=$(readlink \"$f\"); "
      "if [ \"$n\" != 1 ] && [ \"$t\" = \"$out\" ]; then echo leak $n; fi; "
      "if [ \"$n\" != 2 ] && [ \"$t\" = \"$err\" ]; then echo leak $n; fi; "
      "done; readlink /proc/$$/fd/0"));
  // Any leak line would come before this one. The path itself shows that a child without input
  // reads from /dev/null.
  EXPECT_EQ(done.out, "/dev/null\n");
  EXPECT_EQ(done.err, "");
}

}  // namespace
}  // namespace hushtally::util
