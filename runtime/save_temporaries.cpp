#include "runtime/save_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>

namespace zorv::runtime {
namespace {

constexpr std::size_t kUniqueChars = 6;  // the X's of the template

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether the name is ".<baseName>." and six letters or digits, as g_mkstemp fills them in.
bool IsTemporaryName(std::string_view name, std::string_view baseName) {
  const std::size_t prefix = baseName.size() + 2;
  if (name.size() != prefix + kUniqueChars || name[0] != '.' ||
      name.substr(1, baseName.size()) != baseName || name[prefix - 1] != '.') {
    return false;
  }
  for (const char c : name.substr(prefix)) {
    if (!IsAsciiAlnum(c)) return false;
  }
  return true;
}

bool IsOldEnough(const struct stat& info) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - info.st_mtim.tv_sec > kLeftoverAge.count();
}

// Removes the entry when it is a leftover. The checks are made on the open file, and the name
// is removed only while it still names that file and this process holds its lock, so that a
// file that a writer is making at that moment is never the one removed.
void RemoveIfLeftover(int directoryFd, const char* name) {
  const int fd =
      openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
      IsOldEnough(info) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    struct stat named {};
    if (fstatat(directoryFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == info.st_dev && named.st_ino == info.st_ino) {
      unlinkat(directoryFd, name, 0);
    }
  }
  close(fd);
}

}  // namespace

std::string SaveTemporaryTemplate(std::string_view directory, std::string_view baseName) {
  std::string name(directory);
  name += "/.";
  name += baseName;
  name += '.';
  name.append(kUniqueChars, 'X');
  return name;
}

bool HoldSaveTemporary(int fd) {
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void RemoveSaveLeftovers(std::string_view directory, std::string_view baseName) {
  const std::string path(directory);
  const std::unique_ptr<DIR, DirectoryCloser> listing(opendir(path.c_str()));
  if (!listing) return;
  const int directoryFd = dirfd(listing.get());
  while (const dirent* entry = readdir(listing.get())) {
    if (IsTemporaryName(entry->d_name, baseName)) RemoveIfLeftover(directoryFd, entry->d_name);
  }
}

}  // namespace zorv::runtime
