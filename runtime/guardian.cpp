#include "runtime/guardian.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace zorv::runtime {
namespace {

// What the program says to the guardian. A message is a single write of at most two bytes, so
// it arrives whole or not at all.
constexpr std::uint8_t kArm = 'A';  // followed by the token
constexpr std::uint8_t kDisarm = 'D';

// The guardian's descriptor for its end of the socket, once everything else is closed.
constexpr int kGuardianSocket = 3;

// Leaves the guardian with its socket and /dev/null as standard streams, in a session of its
// own and in the root directory.
void DetachGuardian(int socket) {
  setsid();
  // Told apart from the program in a list of processes.
  prctl(PR_SET_NAME, "zorv-guardian");
  // A terminal's signals reach only its own session, and the new session has no terminal; these
  // are ignored as well so that a signal meant for the program's process group finds the
  // guardian deaf, whoever sends it.
  for (int signal : {SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) std::signal(signal, SIG_IGN);
  [[maybe_unused]] const int moved = chdir("/");
  const int kept = fcntl(socket, F_DUPFD, kGuardianSocket + 1);
  const int null = open("/dev/null", O_RDWR);
  for (int stream = 0; stream < 3; ++stream) {
    if (null >= 0) dup2(null, stream);
  }
  dup2(kept, kGuardianSocket);
  close_range(kGuardianSocket + 1, ~0U, 0);
}

[[noreturn]] void RunGuardian(int socket, Guardian::Restore restore) {
  DetachGuardian(socket);
  bool armed = false;
  bool tokenNext = false;
  std::uint8_t token = 0;
  std::array<std::uint8_t, 64> buffer{};
  for (;;) {
    const ssize_t got = recv(kGuardianSocket, buffer.data(), buffer.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the program has gone, or the socket failed: the same to us
    for (ssize_t i = 0; i < got; ++i) {
      if (tokenNext) {
        token = buffer[i];
        armed = true;
        tokenNext = false;
      } else if (buffer[i] == kArm) {
        tokenNext = true;
      } else if (buffer[i] == kDisarm) {
        _exit(0);
      }
    }
  }
  if (armed) restore(token);
  // None of the program's exit handlers belong to the guardian.
  _exit(0);
}

}  // namespace

std::unique_ptr<Guardian> Guardian::Start(Restore restore) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  const pid_t pid = fork();
  if (pid < 0) {
    close(ends[0]);
    close(ends[1]);
    return nullptr;
  }
  if (pid == 0) {
    close(ends[0]);
    RunGuardian(ends[1], restore);
  }
  close(ends[1]);
  return std::make_unique<Guardian>(Key{}, ends[0], pid);
}

Guardian::~Guardian() { close(socket_); }

void Guardian::Arm(std::uint8_t token) {
  const std::uint8_t message[] = {kArm, token};
  Send(message, sizeof message);
}

void Guardian::Disarm() {
  const std::uint8_t message[] = {kDisarm};
  Send(message, sizeof message);
}

void Guardian::Send(const std::uint8_t* bytes, std::size_t size) {
  // A guardian that has gone must not take the program with it: no SIGPIPE.
  while (send(socket_, bytes, size, MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
}

}  // namespace zorv::runtime
