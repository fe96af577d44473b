// A restore that no end of the process can skip. A setting that the program changes outside
// itself, such as a desktop setting, is put back by the program when it ends in order; but a
// process can also be killed, crash or lose its display. So a small process, the guardian, is
// forked from the program while it still has a single thread. The program tells it over a
// socket when it has changed the setting and when it has put it back. When the socket closes
// while the setting is changed, the program has ended without putting it back, and the guardian
// runs the restore itself.
//
// The guardian, named "zorv-guardian" in the process list, holds nothing of the program's: no
// terminal, no standard streams, no inherited descriptors, no working directory, and it runs in a
// session of its own, so that neither a terminal's Ctrl+C nor the end of a pipeline takes it down
// along with the program. It ends once told that the setting was put back, or once the program is
// gone.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>

namespace zorv::runtime {

class Guardian {
 public:
  // Runs in the guardian, with the token of the last Arm, when the program has ended armed.
  using Restore = void (*)(std::uint8_t token);

  // Forks the guardian. Call only while the process has a single thread: the guardian is a
  // copy of it and runs `restore` later. Null when no guardian could be started.
  static std::unique_ptr<Guardian> Start(Restore restore);

  // Closes the program's end of the socket, as the end of the process would: an armed guardian
  // restores now.
  ~Guardian();
  Guardian(const Guardian&) = delete;
  Guardian& operator=(const Guardian&) = delete;

  // The setting has been changed, or is about to be: restore it with `token` if the program
  // ends before Disarm. Call it before the change, so that no end falls between the two.
  void Arm(std::uint8_t token);
  // The program has put the setting back itself; the guardian ends without doing anything.
  void Disarm();

  pid_t pid() const { return pid_; }

  // Only Start makes one.
  class Key {
    friend class Guardian;
    Key() = default;
  };
  Guardian(Key, int socket, pid_t pid) : socket_(socket), pid_(pid) {}

 private:
  void Send(const std::uint8_t* bytes, std::size_t size);

  int socket_;
  pid_t pid_;
};

}  // namespace zorv::runtime
