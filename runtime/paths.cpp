#include "runtime/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/fixed_text.h"

namespace zorv::runtime {
namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

std::string_view GivenPath(std::string_view path) { return FirstCharacters(path, kMaxPathChars); }

bool FitsPathLimit(std::string_view path) { return CountCharacters(path) <= kMaxPathChars; }

// The buffer holds any path the system can report, so that the limit counts characters and not
// bytes; a directory beyond it, or beyond kMaxPathChars characters, counts as unreadable just
// like a removed directory.
std::optional<std::string> WorkingDirectory() {
  std::array<char, PATH_MAX + 1> buffer{};
  if (getcwd(buffer.data(), buffer.size()) == nullptr) {
    return std::nullopt;
  }
  std::string directory(buffer.data());
  if (!FitsPathLimit(directory)) {
    return std::nullopt;
  }
  return directory;
}

// The path that an operation works on: the given path, or the working directory for the empty
// path ("" when that is unreadable).
std::string Subject(std::string_view path) {
  const std::string_view given = GivenPath(path);
  if (!given.empty()) {
    return std::string(given);
  }
  return WorkingDirectory().value_or(std::string());
}

// The absolute form of the path, folded by its text alone, or nothing when it cannot be had
// within kMaxPathChars characters.
//
// POSIX leaves a path that begins with exactly two slashes to the implementation. Linux takes it
// for the root, as it takes "///" and every other run of slashes for one, and its getcwd never
// reports one; so "//server/share" is the ordinary directory "/server/share" here, and is
// expanded like any other.
std::optional<std::string> FullPath(const std::string& path) {
  std::string joined;
  if (path.front() == '/') {
    joined = path;
  } else {
    const std::optional<std::string> directory = WorkingDirectory();
    if (!directory) {
      return std::nullopt;
    }
    joined = *directory + "/" + path;
  }

  std::vector<std::string_view> components;
  const std::string_view text = joined;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find('/', begin);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view component = text.substr(begin, end - begin);
    if (component == "..") {
      if (!components.empty()) {
        components.pop_back();
      }
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    begin = end + 1;
  }

  std::string full;
  for (const std::string_view component : components) {
    full += '/';
    full += component;
  }
  if (full.empty() || path.back() == '/') {
    full += '/';
  }
  if (!FitsPathLimit(full)) {
    return std::nullopt;
  }
  return full;
}

// The name under which `directory` lists `component`, or nothing when it cannot be listed or
// does not list it. Where the file system found the component under another spelling (a
// case-insensitive file system, or one that also answers to a short alias), the entry that is
// the same file gives the stored name.
std::optional<std::string> StoredName(const std::string& directory, std::string_view component) {
  // A zero byte would end the name early in the calls below, and no stored name holds one.
  if (component.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  const Directory listing(opendir(directory.c_str()));
  if (!listing) {
    return std::nullopt;
  }
  while (const dirent* entry = readdir(listing.get())) {
    if (component == entry->d_name) {
      return std::string(component);
    }
  }

  const int fd = dirfd(listing.get());
  struct stat wanted {};
  if (fstatat(fd, std::string(component).c_str(), &wanted, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  rewinddir(listing.get());
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    struct stat found {};
    if (fstatat(fd, entry->d_name, &found, AT_SYMLINK_NOFOLLOW) == 0 &&
        found.st_dev == wanted.st_dev && found.st_ino == wanted.st_ino) {
      return std::string(name);
    }
  }
  return std::nullopt;
}

std::string ExpandComponents(const std::string& full) {
  std::string expanded = "/";
  std::size_t begin = 1;
  bool expanding = true;
  while (begin < full.size()) {
    std::size_t end = full.find('/', begin);
    if (end == std::string::npos) {
      end = full.size();
    }
    const std::string_view component = std::string_view(full).substr(begin, end - begin);
    std::optional<std::string> stored;
    if (expanding) {
      stored = StoredName(expanded, component);
      // Everything after this component is still to come in its given spelling.
      const std::string_view rest = std::string_view(full).substr(end);
      if (stored && CountCharacters(expanded) + CountCharacters(*stored) + CountCharacters(rest) >
                        kMaxPathChars) {
        stored.reset();
      }
      expanding = stored.has_value();
    }
    expanded += stored ? std::string_view(*stored) : component;
    if (end < full.size()) {
      expanded += '/';
    }
    begin = end + 1;
  }
  return expanded;
}

}  // namespace

std::string ToShortPath(std::string_view path) { return Subject(path); }

std::string ToLongPath(std::string_view path) {
  const std::string subject = Subject(path);
  if (subject.empty()) {
    return subject;
  }
  const std::optional<std::string> full = FullPath(subject);
  if (!full) {
    return subject;
  }
  return ExpandComponents(*full);
}

}  // namespace zorv::runtime
