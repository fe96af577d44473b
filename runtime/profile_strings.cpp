#include "runtime/profile_strings.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/ascii_text.h"
#include "runtime/config_directory.h"
#include "runtime/glib_ptr.h"
#include "runtime/save_temporaries.h"

namespace zorv::runtime {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineBreaks = "\r\n";

// One line of the content as offsets into it: its text ends before its line break, the line
// itself after it. The last line may have no line break.
struct Line {
  std::size_t begin;
  std::size_t textEnd;
  std::size_t end;
};

enum class LineKind { kSection, kKey, kOther };

// What a line means. For a key line, the value's offsets are those of its text without outer
// blanks; a blank value sits, empty, at the end of the line's text.
struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;
  std::size_t valueBegin = 0;
  std::size_t valueEnd = 0;
};

std::size_t BodyStart(std::string_view content) {
  return content.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// A CR-LF pair is one line break; a lone CR or a lone LF is one too.
std::vector<Line> SplitLines(std::string_view content) {
  std::vector<Line> lines;
  std::size_t pos = BodyStart(content);
  while (pos < content.size()) {
    const auto brk = content.find_first_of(kLineBreaks, pos);
    if (brk == std::string_view::npos) {
      lines.push_back({pos, content.size(), content.size()});
      break;
    }
    std::size_t next = brk + 1;
    if (content[brk] == '\r' && next < content.size() && content[next] == '\n') ++next;
    lines.push_back({pos, brk, next});
    pos = next;
  }
  return lines;
}

// The line ending that new lines put in after this line take: the line's own, so that a file
// keeps its style even where it mixes them, and so that a lone CR is never followed by a LF
// that would join it into one line break. After a last line without one, the file's first line
// ending; in a file without any, a line feed.
std::string_view LineEndingAfter(std::string_view content, const Line* line) {
  if (line != nullptr && line->end > line->textEnd) {
    return content.substr(line->textEnd, line->end - line->textEnd);
  }
  const auto brk = content.find_first_of(kLineBreaks);
  if (brk == std::string_view::npos || content[brk] == '\n') return "\n";
  return brk + 1 < content.size() && content[brk + 1] == '\n' ? "\r\n" : "\r";
}

ParsedLine ParseLine(std::string_view content, const Line& line) {
  const std::string_view text = content.substr(line.begin, line.textEnd - line.begin);
  ParsedLine parsed;
  const std::string_view body = TrimBoth<IsBlank>(text);
  if (body.empty() || body.front() == ';') return parsed;
  if (body.front() == '[') {
    // A heading whose "]" was lost, by a hand edit for instance, still names its section: the
    // rest of the line is the name.
    const auto close = body.find(']', 1);
    const auto length = close == std::string_view::npos ? std::string_view::npos : close - 1;
    parsed.kind = LineKind::kSection;
    parsed.name = TrimBoth<IsBlank>(body.substr(1, length));
    return parsed;
  }
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return parsed;
  parsed.name = TrimBoth<IsBlank>(text.substr(0, equals));
  if (parsed.name.empty()) return parsed;
  parsed.kind = LineKind::kKey;
  const std::string_view value = TrimBoth<IsBlank>(text.substr(equals + 1));
  if (value.empty()) {
    parsed.valueBegin = parsed.valueEnd = line.textEnd;
  } else {
    parsed.valueBegin = line.begin + static_cast<std::size_t>(value.data() - text.data());
    parsed.valueEnd = parsed.valueBegin + value.size();
  }
  return parsed;
}

std::string LowerAsciiCopy(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

// Where a key's value stands in the content.
struct ValuePlace {
  std::size_t begin;
  std::size_t end;
};

// Where every key of a content stands, and where a missing one would go, from one pass over it,
// so that a run of reads and writes on a large file costs one pass and not one per key. Names
// are kept in ASCII lower case, as they match. It holds offsets only, never views of the content,
// so that the content may move.
class ProfileIndex {
 public:
  explicit ProfileIndex(std::string_view content) {
    Section* current = nullptr;
    bool inFirst = false;
    for (const Line& line : SplitLines(content)) {
      last_ = line;
      const ParsedLine parsed = ParseLine(content, line);
      if (parsed.kind == LineKind::kSection) {
        const auto [place, isNew] = sections_.try_emplace(LowerAsciiCopy(parsed.name));
        current = &place->second;
        inFirst = isNew;
        if (isNew) current->insertAfter = line;
      } else if (parsed.kind == LineKind::kKey && current != nullptr) {
        // The first occurrence in any section of the name wins, as it comes first in the file.
        current->keys.try_emplace(LowerAsciiCopy(parsed.name),
                                  ValuePlace{parsed.valueBegin, parsed.valueEnd});
        if (inFirst) current->insertAfter = line;
      }
    }
  }

  const ValuePlace* FindKey(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) return nullptr;
    const auto place = found->keys.find(LowerAsciiCopy(key));
    return place == found->keys.end() ? nullptr : &place->second;
  }

  // The last key line of the first section of the name, or its heading when it has no keys.
  const Line* InsertAfter(std::string_view section) const {
    const Section* found = FindSection(section);
    return found == nullptr ? nullptr : &found->insertAfter;
  }

  const Line* LastLine() const { return last_ ? &*last_ : nullptr; }

 private:
  struct Section {
    Line insertAfter{};
    std::unordered_map<std::string, ValuePlace> keys;
  };

  const Section* FindSection(std::string_view section) const {
    const auto found = sections_.find(LowerAsciiCopy(section));
    return found == sections_.end() ? nullptr : &found->second;
  }

  std::unordered_map<std::string, Section> sections_;
  std::optional<Line> last_;
};

bool HasOuterBlank(std::string_view text) {
  return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of(kLineBreaks) != std::string_view::npos;
}

bool IsLegalSectionName(std::string_view name) {
  return !name.empty() && name.find(']') == std::string_view::npos && !HasLineBreak(name) &&
         !HasOuterBlank(name);
}

bool IsLegalKeyName(std::string_view name) {
  return !name.empty() && name.find('=') == std::string_view::npos && !HasLineBreak(name) &&
         name.front() != '[' && name.front() != ';' && !HasOuterBlank(name);
}

// The content with a key line put in after the given line. A last line without a line break gets
// one first, so that the key stands on a line of its own.
std::string InsertKeyLineAfter(std::string_view content, const Line& line, std::string_view key,
                               std::string_view value) {
  const std::string_view eol = LineEndingAfter(content, &line);
  std::string result(content.substr(0, line.end));
  if (line.end == line.textEnd) result += eol;
  result += key;
  result += '=';
  result += value;
  result += eol;
  result += content.substr(line.end);
  return result;
}

std::string AppendSection(std::string_view content, const Line* lastLine, std::string_view section,
                          std::string_view key, std::string_view value) {
  const std::string_view eol = LineEndingAfter(content, lastLine);
  std::string result(content);
  if (lastLine != nullptr) {
    const Line& last = *lastLine;
    if (last.end == last.textEnd) result += eol;
    // A blank line sets the new section apart, as people lay these files out by hand.
    if (!TrimBoth<IsBlank>(content.substr(last.begin, last.textEnd - last.begin)).empty())
      result += eol;
  }
  result += '[';
  result += section;
  result += ']';
  result += eol;
  result += key;
  result += '=';
  result += value;
  result += eol;
  return result;
}

bool AreLegal(std::string_view section, std::string_view key, std::string_view value) {
  return IsLegalSectionName(section) && IsLegalKeyName(key) && !HasLineBreak(value);
}

// The content with the key in the section set to the value, for legal names and value; nothing
// when the key reads back as the value already, so that writing it again never grows the line
// and costs no copy of the content.
std::optional<std::string> ChangedContent(std::string_view content, const ProfileIndex& index,
                                          std::string_view section, std::string_view key,
                                          std::string_view value) {
  if (const ValuePlace* found = index.FindKey(section, key)) {
    // Only the value changes: the key as typed, the blanks around it and any trailing blanks
    // stay.
    if (content.substr(found->begin, found->end - found->begin) == TrimBoth<IsBlank>(value)) {
      return std::nullopt;
    }
    std::string result(content.substr(0, found->begin));
    result += value;
    result += content.substr(found->end);
    return result;
  }
  if (const Line* after = index.InsertAfter(section)) {
    return InsertKeyLineAfter(content, *after, key, value);
  }
  return AppendSection(content, index.LastLine(), section, key, value);
}

// --- Files -------------------------------------------------------------------------------

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, so that the caller sees a failure to flush.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

enum class ReadOutcome { kRead, kMissing, kFailed };

struct FileContent {
  ReadOutcome outcome = ReadOutcome::kFailed;
  std::string text;
  struct stat info {};
};

FileContent ReadRegularFile(const std::string& path) {
  FileContent file;
  // Non-blocking, so that a FIFO in the file's place cannot stall the program.
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) {
    file.outcome = errno == ENOENT ? ReadOutcome::kMissing : ReadOutcome::kFailed;
    return file;
  }
  if (fstat(fd.get(), &file.info) != 0 || !S_ISREG(file.info.st_mode)) return file;
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return file;
    }
    file.text.append(buffer, static_cast<std::size_t>(n));
  }
  file.outcome = ReadOutcome::kRead;
  return file;
}

// The file that a write must replace: the final target of a chain of symbolic links, so that
// the link itself survives. Nothing when the chain cannot be followed.
std::optional<std::string> ResolveLinks(std::string path) {
  constexpr int kMaxLinks = 40;  // the kernel's own limit for one path
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return path;
      return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) return path;
    const GChars target(g_file_read_link(path.c_str(), nullptr));
    if (!target) return std::nullopt;
    if (g_path_is_absolute(target.get())) {
      path = target.get();
    } else {
      const GChars dir(g_path_get_dirname(path.c_str()));
      const GChars joined(g_build_filename(dir.get(), target.get(), nullptr));
      path = joined.get();
    }
  }
  return std::nullopt;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes the content to a fresh file beside the target and renames it over the target, so that
// a reader, or a crash, sees either the old file whole or the new one whole. What earlier saves
// that were killed half-way left beside it goes first.
bool ReplaceFile(const std::string& target, const FileContent& old, std::string_view content) {
  const GChars dir(g_path_get_dirname(target.c_str()));
  const GChars base(g_path_get_basename(target.c_str()));
  RemoveSaveLeftovers(dir.get(), base.get());
  std::string temporary = SaveTemporaryTemplate(dir.get(), base.get());
  FileDescriptor fd(g_mkstemp_full(temporary.data(), O_RDWR | O_CLOEXEC, 0666));
  if (!fd.valid()) return false;
  // The lock tells other saves that this temporary file is in use, until the rename below.
  if (!HoldSaveTemporary(fd.get())) {
    g_unlink(temporary.c_str());
    return false;
  }

  bool ok = true;
  if (old.outcome == ReadOutcome::kRead) {
    // Ownership first: changing it may clear the mode's set-id bits. Only root can hand a file
    // to someone else, so a failure here leaves the file the writer's own, as any new file is.
    if (old.info.st_uid != geteuid() || old.info.st_gid != getegid()) {
      (void)!fchown(fd.get(), old.info.st_uid, old.info.st_gid);
    }
    ok = fchmod(fd.get(), old.info.st_mode & 07777) == 0;
  }
  ok = ok && WriteAll(fd.get(), content) && fsync(fd.get()) == 0;
  // Renamed while still open and locked, so that the temporary file is never unlocked under its
  // own name; fsync has seen every write through, so closing it afterwards loses nothing.
  ok = ok && g_rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) g_unlink(temporary.c_str());
  fd.Close();
  return ok;
}

// Whether the file may be changed. Replacing it by a rename would get past a read-only mode, so
// the mode is asked first: the user who takes the write permission away means the file to stay
// as it is. Root passes every access check, so for root a file that nobody may write counts as
// read-only too.
bool MayChange(const std::string& path, const struct stat& info) {
  return (info.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0;
}

bool HasDirectory(std::string_view fileName) {
  return fileName.find('/') != std::string_view::npos;
}

// Whether the file that `now` describes is still the one that was read: the same inode, size
// and times of modification and change, to the nanosecond. A write in place changes the times,
// and a replacement brings another inode.
bool IsSameFile(const struct stat& now, const struct stat& read) {
  return now.st_dev == read.st_dev && now.st_ino == read.st_ino && now.st_size == read.st_size &&
         now.st_mtim.tv_sec == read.st_mtim.tv_sec && now.st_mtim.tv_nsec == read.st_mtim.tv_nsec &&
         now.st_ctim.tv_sec == read.st_ctim.tv_sec && now.st_ctim.tv_nsec == read.st_ctim.tv_nsec;
}

}  // namespace

// A file as it was read, with its index when it could be read.
struct CachedFile {
  FileContent content;
  std::optional<ProfileIndex> index;
};

struct ProfileCache::State {
  // The file at the path: the one read last while it is unchanged, otherwise read afresh. Only a
  // file that could be read is kept; a missing or unreadable one is asked for again each time.
  const CachedFile& Load(const std::string& path) {
    struct stat now {};
    if (file && filePath == path && stat(path.c_str(), &now) == 0 &&
        IsSameFile(now, file->content.info)) {
      return *file;
    }
    CachedFile fresh{ReadRegularFile(path), std::nullopt};
    if (fresh.content.outcome == ReadOutcome::kRead) {
      fresh.index.emplace(fresh.content.text);
      filePath = path;
      file = std::move(fresh);
      return *file;
    }
    Forget();
    missing = std::move(fresh);
    return missing;
  }

  void Forget() {
    file.reset();
    filePath.clear();
  }

  std::string filePath;
  std::optional<CachedFile> file;
  CachedFile missing;  // what the last Load of a file that could not be read gave
};

std::string ProfilePath(std::string_view fileName) {
  if (fileName.empty() || fileName.find('\0') != std::string_view::npos) return {};
  if (HasDirectory(fileName)) return std::string(fileName);
  const std::string name(fileName);
  const GChars path(g_build_filename(UserConfigDirectory().c_str(), name.c_str(), nullptr));
  return path.get();
}

std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key) {
  const ProfileIndex index(content);
  const ValuePlace* found = index.FindKey(section, key);
  if (found == nullptr) return std::nullopt;
  return std::string(content.substr(found->begin, found->end - found->begin));
}

std::optional<std::string> SetProfileValue(std::string_view content, std::string_view section,
                                           std::string_view key, std::string_view value) {
  if (!AreLegal(section, key, value)) return std::nullopt;
  return ChangedContent(content, ProfileIndex(content), section, key, value)
      .value_or(std::string(content));
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, std::string_view fileName) {
  ProfileCache once;
  return GetProfileString(section, key, defaultValue, fileName, once);
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view fileName) {
  ProfileCache once;
  return WriteProfileString(section, key, value, fileName, once);
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, std::string_view fileName,
                             ProfileCache& cache) {
  const std::string path = ProfilePath(fileName);
  if (path.empty()) return std::string(defaultValue);
  const CachedFile& file = cache.state().Load(path);
  if (file.content.outcome != ReadOutcome::kRead) return std::string(defaultValue);
  const ValuePlace* found = file.index->FindKey(section, key);
  if (found == nullptr) return std::string(defaultValue);
  return file.content.text.substr(found->begin, found->end - found->begin);
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view fileName, ProfileCache& cache) {
  const std::string path = ProfilePath(fileName);
  if (path.empty()) return false;
  if (!HasDirectory(fileName) && g_mkdir_with_parents(UserConfigDirectory().c_str(), 0700) != 0) {
    return false;
  }
  const std::optional<std::string> target = ResolveLinks(path);
  if (!target) return false;
  ProfileCache::State& state = cache.state();
  const CachedFile& old = state.Load(*target);
  // A file that exists but cannot be read must not be replaced by one that holds only this key.
  if (old.content.outcome == ReadOutcome::kFailed) return false;
  if (old.content.outcome == ReadOutcome::kRead && !MayChange(*target, old.content.info)) {
    return false;
  }
  if (!AreLegal(section, key, value)) return false;
  std::optional<std::string> updated;
  if (old.content.outcome == ReadOutcome::kRead) {
    updated = ChangedContent(old.content.text, *old.index, section, key, value);
    if (!updated) return true;
  } else {
    updated = ChangedContent({}, ProfileIndex({}), section, key, value);
  }
  const bool replaced = ReplaceFile(*target, old.content, *updated);
  // The file is another one now, or may be: the next call reads it afresh.
  state.Forget();
  return replaced;
}

ProfileCache::ProfileCache() : state_(std::make_unique<State>()) {}

ProfileCache::~ProfileCache() = default;

}  // namespace zorv::runtime
