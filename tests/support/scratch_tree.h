// Helpers for tests that work on real directories and on the working directory of the process.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::test {

// A fresh directory under the temporary directory, removed with all it holds. Its name is the
// canonical one, as getcwd reports it, so that tests can compare against it directly.
class ScratchTree {
 public:
  ScratchTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorv-paths-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    root_ = std::filesystem::canonical(pattern).string();
  }
  ~ScratchTree() {
    // Directories that were closed to their owner, the root among them, must open again
    // before they can be emptied.
    for (const std::string& path : restricted_) {
      chmod(path.c_str(), 0700);
    }
    chmod(root_.c_str(), 0700);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

  const std::string& root() const { return root_; }
  // The full name of an entry directly below the root.
  std::string operator/(std::string_view name) const { return root_ + "/" + std::string(name); }

  // Creates the directory (and its parents) below the root and gives its full name.
  std::string MakeDirectory(std::string_view relative) const {
    const std::string path = root_ + "/" + std::string(relative);
    std::filesystem::create_directories(path);
    return path;
  }

  // Creates nested directories below the root whose full name is exactly `length` characters.
  std::string MakeDirectoryOfLength(std::size_t length) const {
    if (length < root_.size() + 2) {
      throw std::invalid_argument("the scratch root is too long for this length");
    }
    std::string path = root_;
    char letter = 'a';
    while (path.size() < length) {
      const std::size_t remaining = length - path.size();
      std::size_t name = std::min<std::size_t>(remaining - 1, 200);
      // A single character left over could not be a component of its own.
      if (remaining - 1 - name == 1) {
        --name;
      }
      path += "/" + std::string(name, letter++);
    }
    std::filesystem::create_directories(path);
    return path;
  }

  // Creates nested directories below the root whose full name is exactly `length` characters,
  // the root's own and the slashes counted as one each and every other character being `filler`
  // (one character of one or more bytes, such as "é"). Each name stays within the system's 255
  // bytes.
  std::string MakeDirectoryOfCharacters(std::size_t length, std::string_view filler) const {
    if (length < root_.size() + 2) {
      throw std::invalid_argument("the scratch root is too long for this length");
    }
    const std::size_t per_name = 255 / filler.size();
    std::string path = root_;
    std::size_t characters = root_.size();
    while (characters < length) {
      const std::size_t remaining = length - characters;
      std::size_t name = std::min(remaining - 1, per_name);
      if (remaining - 1 - name == 1) {
        --name;
      }
      path += "/";
      for (std::size_t i = 0; i < name; ++i) path += filler;
      characters += name + 1;
    }
    std::filesystem::create_directories(path);
    return path;
  }

  void SetMode(const std::string& path, mode_t mode) {
    if (chmod(path.c_str(), mode) != 0) {
      throw std::runtime_error("chmod failed for " + path);
    }
    restricted_.push_back(path);
  }

 private:
  std::string root_;
  std::vector<std::string> restricted_;
};

// The names in a folder, sorted, so that a test can compare what a folder holds as one list.
inline std::vector<std::string> SortedEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Puts the working directory back as it was, even when the test has removed the one it moved to.
class WorkingDirectoryGuard {
 public:
  WorkingDirectoryGuard() : saved_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (saved_ < 0) {
      throw std::runtime_error("cannot open the working directory");
    }
  }
  ~WorkingDirectoryGuard() {
    [[maybe_unused]] const int restored = fchdir(saved_);
    close(saved_);
  }
  WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
  WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;

 private:
  int saved_;
};

// Runs `check` where permission bits apply and gives back the text it returned. As root that is a
// child process that has become the unprivileged user 65534; the answer is nothing when the child
// could not drop root's privileges. Without root, `check` runs in place.
inline std::optional<std::string> RunWithoutPrivileges(const std::function<std::string()>& check) {
  if (geteuid() != 0) {
    return check();
  }
  constexpr int kCannotDrop = 2;
  constexpr uid_t kNobody = 65534;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2 failed");
  }
  const pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    close(pipe_fds[0]);
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(kCannotDrop);
    }
    try {
      const std::string answer = check();
      std::string_view rest = answer;
      while (!rest.empty()) {
        const ssize_t written = write(pipe_fds[1], rest.data(), rest.size());
        if (written <= 0) {
          _exit(1);
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
      }
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string answer;
  char buffer[512];
  ssize_t got;
  while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) {
      answer.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) {
    return std::nullopt;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the unprivileged check failed in its child process");
  }
  return answer;
}

}  // namespace zorv::test
