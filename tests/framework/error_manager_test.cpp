/*
 * Tests the error manager together with the per-thread error status it reports into. The manager
 * reaches the status through kStatus, which finds the copy of whichever thread is calling, while
 * the procedure names of all threads sit in one list, marked with thread numbers. A status is
 * constructed on each thread before a test relies on its values, and Setup comes before any other
 * use of a manager. Messages end up in a fake toolkit, where the test can read what would have
 * been shown.
 */
#include "framework/error_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "framework/error_status.h"
#include "support/fake_toolkit.h"

namespace zorv::framework {
namespace {

// Each thread gets its own copy, which lasts as long as the thread. Tests that run on the same
// thread therefore share it and construct it anew before use.
ErrorStatus& StatusCopy() {
  thread_local ErrorStatus status;
  return status;
}
const runtime::ThreadVar<ErrorStatus> kStatus{&StatusCopy};

std::vector<std::pair<int, std::string>> Entries(const ErrorManager& errors) {
  std::vector<std::pair<int, std::string>> entries;
  for (const ProcName& entry : *errors.PROCNAMES) entries.emplace_back(entry.THREAD, entry.NAME);
  return entries;
}

// Runs the function on a thread of its own and waits for it.
template <typename F>
void OnOtherThread(F f) {
  // The join keeps the caller waiting, so the function may capture the caller's locals by
  // reference, and the two threads never touch the manager at the same time.
  std::thread(f).join();
}

TEST(ErrorStatus, StartValuesAndWhatTheDestructorLeaves) {
  ErrorStatus status;
  ErrorStatusConstructor(status);
  const auto& v = status.V;
  for (const auto* text :
       {&v.FIELDNAME, &v.FILENAME, &v.KEYNAME, &v.MESSAGETEXT, &v.SAVEERROR, &v.SAVEFILEERROR}) {
    EXPECT_TRUE(text->empty());
  }
  EXPECT_EQ(v.SAVEFILEERRORCODE.view(), "0");
  EXPECT_EQ(v.SAVEERRORCODE, 0);
  EXPECT_EQ(v.ERRORBUFFER.ID, 0);
  ASSERT_TRUE(v.ERRORBUFFER.MESSAGE && v.ERRORBUFFER.TITLE);
  EXPECT_EQ(*v.ERRORBUFFER.MESSAGE, " ");
  EXPECT_EQ(*v.ERRORBUFFER.TITLE, " ");
  EXPECT_EQ(v.ERRORBUFFER.FATALITY, 0);
  EXPECT_EQ(v.ERRORBUFFER.CATEGORY, nullptr);
  EXPECT_EQ(v.PREVERRORID, 0);

  // Values other than the start values, so that the checks below can tell fields the destructor
  // leaves alone from fields it resets.
  status.V.FIELDNAME.Assign("kept");
  status.V.PREVERRORID = 4;
  ErrorStatusDestructor(status);
  EXPECT_EQ(v.ERRORBUFFER.MESSAGE, nullptr);
  EXPECT_EQ(v.ERRORBUFFER.TITLE, nullptr);
  EXPECT_EQ(v.FIELDNAME.view(), "kept");
  EXPECT_EQ(v.PREVERRORID, 4);
  EXPECT_EQ(v.SAVEFILEERRORCODE.view(), "0");
}

TEST(ErrorManager, ConstructionSetupAndDestructionOfItsParts) {
  ErrorManager errors;
  EXPECT_NE(errors.CRITSECT, nullptr);
  EXPECT_EQ(errors.STDERRORLOG, nullptr);
  EXPECT_EQ(errors.ERRORS, nullptr);
  EXPECT_EQ(errors.PROCNAMES, nullptr);
  errors.Setup(kStatus);
  EXPECT_EQ(errors.STATUS, &kStatus);
  EXPECT_NE(errors.STDERRORLOG, nullptr);
  ASSERT_NE(errors.ERRORS, nullptr);
  EXPECT_FALSE(errors.ERRORS->empty()) << "the built-in messages are loaded";
  EXPECT_TRUE(errors.HISTORY->empty());
  EXPECT_TRUE(errors.PROCNAMES->empty());
}

TEST(ErrorManager, ProcedureNamesFormAStackPerThreadInsideOneList) {
  ErrorManager errors;
  errors.Setup(kStatus);
  const int me = runtime::CurrentThreadNumber();
  int other = 0;
  // The trailing blanks are there on purpose: the entry is expected back as "Caller".
  errors.SetProcedure("Caller  ");
  errors.SetProcedure("Main");
  // The worker's entry stays in the list after its thread has ended, since nothing there removes
  // it.
  OnOtherThread([&] {
    other = runtime::CurrentThreadNumber();
    errors.SetProcedure("Worker");
  });
  ASSERT_NE(other, me);
  EXPECT_EQ(Entries(errors), (std::vector<std::pair<int, std::string>>{
                                 {me, "Caller"}, {me, "Main"}, {other, "Worker"}}));
  EXPECT_EQ(errors.CurrentProcedure(), "Main");

  // The removal takes this thread's newest entry, whatever its name, and skips the other's.
  errors.SetProcedure();
  EXPECT_EQ(Entries(errors),
            (std::vector<std::pair<int, std::string>>{{me, "Caller"}, {other, "Worker"}}));
  EXPECT_EQ(errors.CurrentProcedure(), "Caller");

  // Another thread removes only its own.
  OnOtherThread([&] { errors.SetProcedure(); });
  EXPECT_EQ(Entries(errors),
            (std::vector<std::pair<int, std::string>>{{me, "Caller"}, {other, "Worker"}}))
      << "a third thread has no entry and removes nothing";
}

TEST(ErrorManager, ABlankNewestNameIsNotRemovedAndAThreadWithoutEntriesRemovesNothing) {
  ErrorManager errors;
  errors.Setup(kStatus);
  // With no name the call means removal, and on an empty list it adds no blank entry either.
  errors.SetProcedure();
  EXPECT_TRUE(errors.PROCNAMES->empty());
  errors.SetProcedure("Main");
  errors.SetProcedure("   ");
  // The newest entry is the blank one. The call neither removes it nor reaches past it to "Main",
  // so both entries stay and the current name is empty.
  errors.SetProcedure();
  EXPECT_EQ(errors.PROCNAMES->size(), 2u);
  EXPECT_EQ(errors.CurrentProcedure(), "");
}

TEST(ErrorManager, AReportFillsTheCallersStatusAndShowsTheWholeText) {
  test::FakeToolkit& toolkit = test::StartFakeRuntime();
  // Drops messages left from earlier use of the toolkit, so the counts below cover this test
  // alone.
  toolkit.messages.clear();
  ErrorStatusConstructor(StatusCopy());
  ErrorManager errors;
  errors.Setup(kStatus);
  errors.SetProcedure("Main");
  const std::string text =
      "P1$EDITWINDOW: line 12: unknown control kind 'BUTON' %File " + std::string(300, 'y');
  errors.ThrowMessage(kErrorWindowNotOpened, text);

  const auto& v = StatusCopy().V;
  EXPECT_EQ(v.ERRORBUFFER.ID, kErrorWindowNotOpened);
  // The text is over 300 characters long and the status field keeps the first 254. The message
  // shown is checked against the uncut text, so it cannot have been built from that field.
  EXPECT_EQ(v.MESSAGETEXT.view(), text.substr(0, 254));
  ASSERT_NE(v.ERRORBUFFER.CATEGORY, nullptr);
  EXPECT_EQ(errors.HISTORY->size(), 1u);
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_NE(toolkit.messages[0].find(text), std::string::npos)
      << "placeholders in the free text stay as typed";

  errors.ThrowMessage(kErrorWindowNotOpened, "again");
  EXPECT_EQ(v.PREVERRORID, kErrorWindowNotOpened);
  errors.ThrowMessage(9999, "unknown");
  // The two reports of the known error were shown; number 9999 adds nothing, so the count stays at
  // 2.
  EXPECT_EQ(toolkit.messages.size(), 2u) << "an error that is not in the table is not shown";
}

TEST(ErrorManager, PlaceholdersAreFilledFromTheCallingThreadsStatus) {
  ErrorStatusConstructor(StatusCopy());
  auto& v = StatusCopy().V;
  v.FILENAME.Assign("ZORV.INI");
  v.FIELDNAME.Assign("LOC:SITE");
  v.SAVEFILEERROR.Assign("denied");
  v.SAVEERRORCODE = 5;
  ErrorManager errors;
  errors.Setup(kStatus);
  errors.SetProcedure("Main");
  // %File is also the beginning of %FileError and %FileErrorCode, so the longer names have to win:
  // replacing %File first would turn %FileError into "ZORV.INIError". The 0 in parentheses is the
  // start value of SAVEFILEERRORCODE, and the 5 comes from SAVEERRORCODE.
  EXPECT_EQ(errors.Substitute("%File %Field %FileError(%FileErrorCode) %ErrorCode in %Procedure"),
            "ZORV.INI LOC:SITE denied(0) 5 in Main");
  OnOtherThread([&] {
    // The new thread's status is a separate, fresh copy, and "Main" belongs to the first thread,
    // so both placeholders become empty.
    ErrorStatusConstructor(StatusCopy());
    EXPECT_EQ(errors.Substitute("[%File][%Procedure]"), "[][]");
  });
}

}  // namespace
}  // namespace zorv::framework
