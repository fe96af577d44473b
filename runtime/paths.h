// The short form and the full long form of a path, on a POSIX file system.
//
// Both operations use at most the first kMaxPathChars characters of the path they are given.
// Characters are counted as everywhere in the program's texts (CountCharacters in
// runtime/fixed_text.h), so a name beyond ASCII is not cut short for taking several bytes a
// character. A path given as a text keeps every blank, since a file name may end in one; a path
// given as a blank-padded fixed-length text first loses its padding. An empty path stands for
// the working directory. The working directory is unreadable when the system cannot report it
// (it has been removed, for instance) or when it is longer than kMaxPathChars characters; an
// operation that needs it then gives the empty text. No result is longer than kMaxPathChars
// characters, and no result carries padding. Neither operation encodes, quotes or checks
// anything beyond what it says.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/fixed_text.h"

namespace zorv::runtime {

inline constexpr std::size_t kMaxPathChars = 260;

// The short form of the path. A POSIX file system keeps one name per directory entry and the
// system has no shorter alias to give, so the short form is the path as given: for the empty path
// the working directory as the system reports it, otherwise the path itself, relative or not,
// whether or not it exists.
std::string ToShortPath(std::string_view path);

// The full long form of the path. The path is first made absolute: a relative path is taken from
// the working directory, "." and ".." are folded by the text alone (so ".." above the root stays
// at the root, and symbolic links are not followed), and runs of slashes count as one. A
// trailing slash stays. When that full path would be longer than kMaxPathChars characters, or a
// relative path meets an unreadable working directory, the path goes on as given and is not
// expanded.
//
// Then each component, from the left, is replaced by the name under which its parent directory
// lists it, as the file system stores it. Expansion stops at the first component that cannot be
// found, whose parent cannot be listed, or whose stored name would make the result longer than
// kMaxPathChars characters: that component and all after it stay as they are. The root "/" has
// no component and keeps its slash.
std::string ToLongPath(std::string_view path);

// The two operations on a blank-padded text: the blanks after its last other character are its
// padding and are not part of the path.
template <std::size_t N>
std::string ToShortPath(const FixedText<N>& path) {
  return ToShortPath(path.trimmed());
}
template <std::size_t N>
std::string ToLongPath(const FixedText<N>& path) {
  return ToLongPath(path.trimmed());
}

}  // namespace zorv::runtime
