// The program-wide objects: made in their order by the program module's initialisation and gone
// in the reverse order by its clean-up.
//
// Neither manager tells anyone when it is made or when it goes, but each allocates its lock when
// it is made and frees it when it goes. So this test program, and only this one, replaces the
// allocation functions: while a test watches, every allocation and release notes which of the two
// objects exist at that moment. An object that is made or goes while the other is missing shows
// up as a note in which only that other one exists.
#include "app/program_objects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace zorv::app {
namespace {

// Which objects exist: {AppErrors, AppIniFile}.
using Existing = std::pair<bool, bool>;

// Where notes go while a test watches; null otherwise. Only the test's own thread allocates then.
std::vector<Existing>* notes = nullptr;

void Note() {
  if (notes == nullptr) return;
  // Taking a note allocates too; that allocation is not one to note.
  std::vector<Existing>* into = std::exchange(notes, nullptr);
  into->emplace_back(AppErrors.constructed(), AppIniFile.constructed());
  notes = into;
}

class Watching {
 public:
  explicit Watching(std::vector<Existing>& into) { notes = &into; }
  ~Watching() { notes = nullptr; }
  Watching(const Watching&) = delete;
  Watching& operator=(const Watching&) = delete;
};

using ::testing::Contains;
using ::testing::Not;

TEST(ProgramObjects, ConstructedInOrderAndDestroyedInReverse) {
  EXPECT_FALSE(AppErrors.constructed());
  EXPECT_FALSE(AppIniFile.constructed());
  std::vector<Existing> made, gone;
  made.reserve(16);
  gone.reserve(16);
  {
    const Watching watching(made);
    ConstructProgramObjects();
  }
  EXPECT_TRUE(AppErrors.constructed());
  EXPECT_TRUE(AppIniFile.constructed());
  EXPECT_NE(AppErrors->CRITSECT, nullptr);
  EXPECT_EQ(AppErrors->STDERRORLOG, nullptr);
  EXPECT_NE(AppIniFile->CRITSECT, nullptr);
  {
    const Watching watching(gone);
    DestroyProgramObjects();
  }
  EXPECT_FALSE(AppErrors.constructed());
  EXPECT_FALSE(AppIniFile.constructed());

  // The settings-file manager is made, and goes, while the error manager exists; the error
  // manager never meets a settings-file manager alone.
  EXPECT_THAT(made, Contains(Existing{true, false}));
  EXPECT_THAT(made, Not(Contains(Existing{false, true})));
  EXPECT_THAT(gone, Contains(Existing{true, false}));
  EXPECT_THAT(gone, Not(Contains(Existing{false, true})));
}

}  // namespace
}  // namespace zorv::app

// The replaced allocation functions. The array forms and the aligned forms keep their own
// definitions, which come back here or go to the C library in pairs.
void* operator new(std::size_t size) {
  zorv::app::Note();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  zorv::app::Note();
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  zorv::app::Note();
  std::free(block);
}
