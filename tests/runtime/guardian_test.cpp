// The guardian as the program meets it: a program process that starts its guardian, arms and
// disarms it and then ends in one way or another, and a restore that leaves its token in a file.
#include "runtime/guardian.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "support/scratch_tree.h"

namespace zorv::runtime {
namespace {

// Where the restore writes; set before the program process is forked, so that its guardian,
// a copy of it, has it too.
std::string& RestoreFile() {
  static std::string path;
  return path;
}

void WriteToken(std::uint8_t token) { std::ofstream(RestoreFile()) << int{token}; }

bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

bool WaitUntilGone(pid_t pid) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Gone(pid)) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Runs `program` in a process of its own that has started a guardian; returns the guardian's
// pid once the program process has ended.
pid_t RunProgram(void (*program)(Guardian&)) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    std::unique_ptr<Guardian> guardian = Guardian::Start(&WriteToken);
    const pid_t pid = guardian ? guardian->pid() : -1;
    if (write(ends[1], &pid, sizeof pid) != sizeof pid) _exit(2);
    close(ends[1]);
    program(*guardian);
    _exit(0);
  }
  close(ends[1]);
  pid_t guardian = -1;
  if (read(ends[0], &guardian, sizeof guardian) != sizeof guardian) guardian = -1;
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return guardian;
}

struct EndCase {
  const char* name;
  void (*program)(Guardian&);
  const char* restored;  // the token the restore wrote, or "" when it did not run
};

const EndCase kEnds[] = {
    {"ArmedThenKilled",
     [](Guardian& g) {
       g.Arm(7);
       raise(SIGKILL);
     },
     "7"},
    {"ArmedThenAborted",
     [](Guardian& g) {
       g.Arm(200);
       signal(SIGABRT, SIG_DFL);
       raise(SIGABRT);
     },
     "200"},
    {"ArmedThenExited", [](Guardian& g) { g.Arm(1); }, "1"},
    {"ArmedThenDisarmedThenKilled",
     [](Guardian& g) {
       g.Arm(7);
       g.Disarm();
       raise(SIGKILL);
     },
     ""},
    {"NeverArmed", [](Guardian&) { raise(SIGKILL); }, ""},
};

TEST(Guardian, RestoresOnlyWhenTheProgramEndsArmed) {
  const test::ScratchTree scratch;
  for (const EndCase& row : kEnds) {
    SCOPED_TRACE(row.name);
    RestoreFile() = scratch / row.name;
    const pid_t guardian = RunProgram(row.program);
    ASSERT_GT(guardian, 0) << "no guardian was started";
    // It ends by itself once the program has gone, having restored or not.
    ASSERT_TRUE(WaitUntilGone(guardian));
    std::ifstream in(RestoreFile());
    std::stringstream restored;
    restored << in.rdbuf();
    EXPECT_EQ(restored.str(), row.restored);
  }
}

TEST(Guardian, EndsOnceDisarmedWhileTheProgramStillRuns) {
  const test::ScratchTree scratch;
  RestoreFile() = scratch / "restored";
  std::unique_ptr<Guardian> guardian = Guardian::Start(&WriteToken);
  ASSERT_TRUE(guardian);
  guardian->Arm(3);
  guardian->Disarm();
  // The guardian is this process's child, so it can be waited for.
  int status = 0;
  const bool ended = WaitUntilGone(guardian->pid());
  if (!ended) kill(guardian->pid(), SIGKILL);
  EXPECT_TRUE(ended) << "the guardian still runs";
  EXPECT_EQ(waitpid(guardian->pid(), &status, 0), guardian->pid());
  EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(std::ifstream(RestoreFile()).good());
  // Telling a guardian that has gone does not end the program.
  guardian->Arm(4);
  guardian->Disarm();
}

}  // namespace
}  // namespace zorv::runtime
