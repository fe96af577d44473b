// The temporary files through which a settings file is replaced: a save writes the new content
// to ".<name>.XXXXXX" beside the file (the X's made unique by g_mkstemp) and renames it over
// the file. A save that is killed half-way leaves its temporary file behind, and the next save
// removes it.
//
// A save in progress, of this run or of another copy of the program, must keep its temporary
// file. So a writer holds an exclusive lock (flock) on its temporary file from just after
// creating it until after the rename, and a leftover is removed only when nobody holds that
// lock and nobody has written it for kLeftoverAge, which also covers the moment between the
// creation and the lock.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace zorv::runtime {

inline constexpr std::chrono::seconds kLeftoverAge{60};

// The template for g_mkstemp: ".<baseName>.XXXXXX" in the directory.
std::string SaveTemporaryTemplate(std::string_view directory, std::string_view baseName);

// Takes the writer's lock on a temporary file just made; false when it cannot be had.
bool HoldSaveTemporary(int fd);

// Removes from the directory every leftover temporary file of saves of `baseName`: a name of
// exactly the template's form, a regular file (not a link) owned by the effective user, not
// locked and not written for kLeftoverAge. Everything else stays. Failures are silent.
void RemoveSaveLeftovers(std::string_view directory, std::string_view baseName);

}  // namespace zorv::runtime
