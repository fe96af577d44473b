// Profile strings: named values in sections of a settings file, read and written one key at a
// time, as the program's INI-file manager expects of its platform.
//
// The file format is the classic one. A line whose first non-blank character is "[" opens a
// section named by the text between it and the first "]", or by the rest of the line when there
// is no "]", without leading and trailing blanks and tabs. A line that holds "=" is a key
// line: its key is the text before the first "=" and its value the text after it, both without
// leading and trailing blanks and tabs. A line whose first non-blank character is ";" is a
// comment. Every other line, and every line before the first section, belongs to no key.
// Section and key names match without regard to ASCII letter case. When a section or a key
// occurs more than once, the first occurrence in the file wins.
//
// Writes change only the key they name: every other line of the file keeps its bytes, its line
// ending and its place, and a UTF-8 byte-order mark at the start stays. New lines take the line
// ending of the line they follow; after a last line without one, that of the file's first line
// break (a line feed when the file has none).
//
// Legal names for a write: a section name is not empty, holds no "]", no line break and no
// leading or trailing blank or tab; a key name is not empty, holds no "=", no line break, does
// not start with "[" or ";" and has no leading or trailing blank or tab. A value holds no line
// break. Anything else is refused, so that a write can never produce a line that reads back as
// something else.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::runtime {

// A memory of the settings file read last, for a run of reads and writes on one file. While the
// file keeps its inode, its size and its times of modification and change (to the nanosecond),
// a call given the cache uses what the call before it read and parsed instead of reading the
// file again, so that N keys cost about one pass over the file and not N. A write that replaces
// the file makes the next call read it afresh. The cache is its owner's alone; keep it for one
// run of calls, not for good, since a file changed in place within the file system's time
// resolution and to the same size would not show.
class ProfileCache {
 public:
  ProfileCache();
  ~ProfileCache();
  ProfileCache(const ProfileCache&) = delete;
  ProfileCache& operator=(const ProfileCache&) = delete;

  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// Where the settings file of this name lives. A name without a directory lies in the user's
// configuration directory (UserConfigDirectory(), so an absolute XDG_CONFIG_HOME moves it); a
// name with a directory is used as given. An empty name has no place and gives an empty path.
std::string ProfilePath(std::string_view fileName);

// The value of the key in the section of the file, or the default when the file, the section or
// the key is missing. A file that cannot be read, or that is not a regular file, reads as empty.
std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, std::string_view fileName);

// Sets the key in the section of the file to the value, creating the file (and, for a name
// without a directory, the configuration directory) and the section when missing. The file is
// replaced atomically and keeps its permissions; a symbolic link stays a link and its target is
// replaced. Returns false, printing nothing and leaving the old file whole, when the names or the
// value are not legal, the file is read-only (no write permission for the writer, or for anyone
// at all) or it cannot be read, written or replaced. A write that changes nothing does not touch
// the file. A write that replaces it first removes what saves killed half-way left beside it
// (see runtime/save_temporaries.h).
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view fileName);

// The two above, for one call of a run on the same file that shares the cache.
std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, std::string_view fileName,
                             ProfileCache& cache);
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view fileName, ProfileCache& cache);

// The text forms of the two above, on the content of a whole file.

// The value of the key in the section of the content, or nothing when it is not there.
std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key);

// The content with the key in the section set to the value: the first occurrence of the key is
// changed in place (only its value); a missing key is added after the last key line of the first
// matching section; a missing section is appended at the end of the content. Nothing when the
// names or the value are not legal.
std::optional<std::string> SetProfileValue(std::string_view content, std::string_view section,
                                           std::string_view key, std::string_view value);

}  // namespace zorv::runtime
