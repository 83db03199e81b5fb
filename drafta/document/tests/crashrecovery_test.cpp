// Crash copy, lock, auto-save, emergency save and the handlers of a failing process.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

#include "doctestsupport.h"
#include "document/crashrecovery.h"
#include "document/docservices.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/variable.h"

namespace {

class Crash : public DocTest {
 protected:
  // Leaves a crash copy of a filled drawing, as a process that crashed would.
  void LeaveCrashCopy(TestDoc& source) {
    ASSERT_TRUE(source.OnNewDocument());
    FillDrawing(source);
    ASSERT_TRUE(crash::WriteCrashCopy(*source.GetTravail()));
    // The source is not the protected document any more, so its end deletes nothing.
    crash::GetState() = crash::State{};
  }
  int AsideCopies() {
    int n = 0;
    for (const std::string& name : FolderEntries(StateDir())) n += name.rfind("ERROR-", 0) == 0;
    return n;
  }
};

TEST_F(Crash, StateFolderIsPrivateAndPerUser) {
  std::string folder = crash::StateFolder();
  EXPECT_EQ(folder, StateDir());
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Loosened permissions are tightened again.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(crash::StateFolder(), folder);
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(crash::CrashCopyPath(), folder + "/ERROR.TMP");
  EXPECT_EQ(crash::CrashLockPath(), folder + "/ERROR.LCK");
  // A link in its place is refused.
  rmdir(folder.c_str());
  ASSERT_EQ(symlink(dir_.c_str(), folder.c_str()), 0);
  EXPECT_EQ(crash::StateFolder(), "");
  unlink(folder.c_str());
  // Without XDG_STATE_HOME (or with a relative one): the home's .local/state.
  std::string home = dir_ + "/home";
  mkdir(home.c_str(), 0700);
  std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_STATE_HOME", "relative/state", 1);
  EXPECT_EQ(crash::StateFolder(), home + "/.local/state/quilvar");
  setenv("HOME", savedHome.c_str(), 1);
}

// The folders above the state folder may be links (a home's .local kept on another disk); the
// state folder itself may not.
TEST_F(Crash, StateFolderUnderLinkedParents) {
  std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  std::string savedState = getenv("XDG_STATE_HOME") ? getenv("XDG_STATE_HOME") : "";
  const std::string real = dir_ + "/elsewhere";
  ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
  // A linked .local under the home.
  const std::string home = dir_ + "/home";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(symlink(real.c_str(), (home + "/.local").c_str()), 0);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(crash::StateFolder(), home + "/.local/state/quilvar");
  struct stat st;
  EXPECT_EQ(lstat((real + "/state/quilvar").c_str(), &st), 0);
  // A linked XDG_STATE_HOME.
  const std::string linkedState = dir_ + "/linkedstate";
  ASSERT_EQ(symlink((real + "/state").c_str(), linkedState.c_str()), 0);
  setenv("XDG_STATE_HOME", linkedState.c_str(), 1);
  EXPECT_EQ(crash::StateFolder(), linkedState + "/quilvar");
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(crash::WriteCrashCopy(*doc.GetTravail()));
  EXPECT_EQ(lstat((real + "/state/quilvar/ERROR.TMP").c_str(), &st), 0);
  // The state folder itself as a link is still refused.
  const std::string linkedFolder = dir_ + "/linkedfolder";
  ASSERT_EQ(mkdir(linkedFolder.c_str(), 0700), 0);
  ASSERT_EQ(symlink((real + "/state/quilvar").c_str(), (linkedFolder + "/quilvar").c_str()), 0);
  setenv("XDG_STATE_HOME", linkedFolder.c_str(), 1);
  EXPECT_EQ(crash::StateFolder(), "");
  setenv("HOME", savedHome.c_str(), 1);
  setenv("XDG_STATE_HOME", savedState.c_str(), 1);
}

TEST_F(Crash, CrashCopyIsRestoredAndLockedAtTheNextStart) {
  TestDoc source;
  LeaveCrashCopy(source);

  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(boxes_->Count(), 1u);  // the offer
  EXPECT_EQ(boxes_->Last().type & MB_TYPEMASK, MB_YESNO);
  EXPECT_TRUE(SameTree(source.GetTravail(), doc.GetTravail()));
  EXPECT_TRUE(crash::CrashLockExists());
  EXPECT_TRUE(crash::CrashCopyExists());
  EXPECT_EQ(crash::GetState().root, doc.GetTravail());
}

// The crash files at a new drawing's start, and what the user answers to the offer.
TEST_F(Crash, LockAndCopyAtStart) {
  struct Case {
    const char* name;
    bool copy, lock;
    int answer;  // to the offer, when one is made
    bool restored;
    bool lockAfter, copyAfter;
    int aside;
    size_t boxes;
  } cases[] = {
      {"nothing", false, false, 0, false, false, false, 0, 0},
      {"copy: restored", true, false, IDYES, true, true, true, 0, 1},
      {"copy: declined, kept aside", true, false, IDNO, false, false, false, 1, 1},
      {"recovery did not finish", true, true, 0, false, false, false, 1, 1},
      {"lock alone", false, true, 0, false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDoc source;
    if (c.copy) LeaveCrashCopy(source);
    if (c.lock) {
      ASSERT_TRUE(crash::CreateLock());
    }
    boxes_->Clear();
    if (c.answer) boxes_->Answer(c.answer);
    {
      TestDoc doc;
      ASSERT_TRUE(doc.OnNewDocument());
      EXPECT_EQ(boxes_->Count(), c.boxes);
      EXPECT_EQ(doc.GetTravail()->GetChildCount(), c.restored ? 2 : 1);
      EXPECT_EQ(crash::CrashLockExists(), c.lockAfter);
      EXPECT_EQ(crash::CrashCopyExists(), c.copyAfter);
      EXPECT_EQ(AsideCopies(), c.aside);
      crash::GetState() = crash::State{};  // keep the files for the checks below
    }
    crash::RemoveLock();
    for (const std::string& name : FolderEntries(StateDir())) unlink((StateDir() + "/" + name).c_str());
  }
}

// A copy that cannot be read (garbage, or a good copy cut short) is moved aside, the user is
// told where, and the drawing starts as usual.
TEST_F(Crash, UnreadableCopyIsKeptAsideAndTheUserTold) {
  TestDoc source;
  LeaveCrashCopy(source);
  const Bytes good = ReadFileBytes(StateDir() + "/ERROR.TMP");
  const Bytes copies[] = {Bytes{0xFF, 0xFF, 0x01}, Bytes(good.begin(), good.begin() + good.size() / 2)};
  for (const Bytes& bytes : copies) {
    WriteFileBytes(StateDir() + "/ERROR.TMP", bytes);
    boxes_->Clear();
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(boxes_->Count(), 2u);  // the offer, then the failure
    EXPECT_NE(boxes_->Last().text.find("cannot be read"), std::string::npos);
    EXPECT_NE(boxes_->Last().text.find(StateDir() + "/ERROR-"), std::string::npos) << boxes_->Last().text;
    EXPECT_FALSE(crash::CrashCopyExists());
    EXPECT_EQ(doc.GetTravail()->GetChildCount(), 1);  // a new drawing
    EXPECT_EQ(CVariable::GetCurrent(), doc.GetTravail()->GetVariables());
    crash::GetState() = crash::State{};
    crash::RemoveLock();
  }
  EXPECT_EQ(AsideCopies(), 2);
}

TEST_F(Crash, NewFromCrashCopyIgnoresTheLock) {
  TestDoc source;
  LeaveCrashCopy(source);
  ASSERT_TRUE(crash::CreateLock());
  TestDoc doc;
  ASSERT_TRUE(doc.NewFromCrashCopy());
  EXPECT_EQ(boxes_->Count(), 0u);
  EXPECT_TRUE(SameTree(source.GetTravail(), doc.GetTravail()));
  EXPECT_TRUE(crash::CrashLockExists());
}

TEST_F(Crash, AutoSaveWritesOnlyAChangedDrawing) {
  SetProfile("Options", "AutoSave", "5");
  static std::vector<std::string> s_prompts;
  s_prompts.clear();
  DocServices().setPrompt = [](const char* text) { s_prompts.push_back(text); };
  DocServices().getPrompt = [](CString& text) { text = "Ready"; };
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(crash::GetState().timerRunning);
  EXPECT_EQ(crash::GetState().periodMinutes, 5);
  EXPECT_FALSE(crash::GetState().noAutoSave);

  crash::AutoSaveTimerProc();  // not changed since the last write
  EXPECT_FALSE(crash::CrashCopyExists());
  EXPECT_TRUE(s_prompts.empty());

  FillDrawing(doc);
  doc.SetModifiedFlag(TRUE);
  crash::AutoSaveTimerProc();
  ASSERT_TRUE(crash::CrashCopyExists());
  EXPECT_FALSE(doc.HasChangedSinceAutoSave());
  EXPECT_EQ(s_prompts, (std::vector<std::string>{"Auto saving ...", "Ready"}));
  std::unique_ptr<CTravail> copy(crash::ReadCrashCopy());
  EXPECT_TRUE(SameTree(doc.GetTravail(), copy.get()));
  // No temporary file is left beside the copy.
  EXPECT_EQ(FolderEntries(StateDir()), (std::vector<std::string>{"ERROR.TMP"}));

  // Clearing the modified flag (a save) clears the auto-save flag too.
  doc.SetModifiedFlag(TRUE);
  doc.SetModifiedFlag(FALSE);
  EXPECT_FALSE(doc.HasChangedSinceAutoSave());
}

// A copy that cannot be written keeps the flag, so the next tick tries again, and leaves no
// temporary file behind.
TEST_F(Crash, FailedAutoSaveKeepsTheFlagAndLeavesNothingBehind) {
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  // The copy's name is taken by a folder: the final rename cannot succeed.
  ASSERT_EQ(crash::StateFolder(), StateDir());
  ASSERT_EQ(mkdir((StateDir() + "/ERROR.TMP").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((StateDir() + "/ERROR.TMP/inside").c_str(), 0700), 0);
  doc.SetModifiedFlag(TRUE);
  crash::AutoSaveTimerProc();
  EXPECT_TRUE(doc.HasChangedSinceAutoSave());
  EXPECT_EQ(FolderEntries(StateDir()), (std::vector<std::string>{"ERROR.TMP"}));
  EXPECT_EQ(boxes_->Count(), 0u);  // no message from a timer
  rmdir((StateDir() + "/ERROR.TMP/inside").c_str());
  rmdir((StateDir() + "/ERROR.TMP").c_str());
  crash::AutoSaveTimerProc();
  EXPECT_FALSE(doc.HasChangedSinceAutoSave());
}

// Whether a crash may write the copy: the auto-save setting, an existing copy, the time since
// the protection was armed.
TEST_F(Crash, EmergencySaveRules) {
  struct Case {
    int autoSave;
    bool copyExists;
    int secondsSinceArmed;
    bool writes;
  } cases[] = {
      {0, false, 31, true},  {0, false, 30, true},  {0, false, 10, false}, {0, true, 40, true},
      {5, false, 40, true},  {5, true, 40, false},  {5, false, 29, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.autoSave << " " << c.copyExists << " " << c.secondsSinceArmed);
    SetProfile("Options", "AutoSave", std::to_string(c.autoSave));
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    if (c.copyExists) {
      CTravail empty;
      ASSERT_TRUE(crash::WriteCrashCopy(empty));
    }
    FillDrawing(doc);
    g_testNow += c.secondsSinceArmed;
    EXPECT_EQ(crash::EmergencySave(), c.writes);
    if (c.writes) {
      std::unique_ptr<CTravail> copy(crash::ReadCrashCopy());
      EXPECT_TRUE(SameTree(doc.GetTravail(), copy.get()));
    }
  }
}

// A process that ends on an unhandled exception writes the copy and says it failed.
TEST_F(Crash, UnhandledExceptionSavesAndEndsWithAFailureStatus) {
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  FillDrawing(doc);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    g_testNow += 60;
    std::terminate();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), crash::kCrashExitStatus);
  ASSERT_TRUE(crash::CrashCopyExists());
  std::unique_ptr<CTravail> copy(crash::ReadCrashCopy());
  EXPECT_TRUE(SameTree(doc.GetTravail(), copy.get()));
}

TEST_F(Crash, MemoryExhaustionRetriesOrSavesAndEnds) {
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  g_testNow += 60;
  // Yes, and memory can be had again: the allocation is retried (the handler returns).
  boxes_->Answer(IDYES);
  crash::MemoryExhaustionHandler();
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_EQ(boxes_->Last().caption, "Ram indicator");
  EXPECT_FALSE(crash::CrashCopyExists());

  // No: emergency save and the end of the process, with a failure status.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    boxes_->Answer(IDNO);
    crash::MemoryExhaustionHandler();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), crash::kCrashExitStatus);
  EXPECT_TRUE(crash::CrashCopyExists());
}

// Only the document of the crash protection owns the copy; looking for the files makes no
// folder.
TEST_F(Crash, DocumentsThatNeverArmedLeaveTheCopyAlone) {
  EXPECT_FALSE(crash::CrashCopyExists());
  EXPECT_FALSE(crash::CrashLockExists());
  EXPECT_FALSE(FileExists(dir_ + "/state"));
  { TestDoc helper; }
  EXPECT_FALSE(FileExists(dir_ + "/state"));

  TestDoc source;
  LeaveCrashCopy(source);
  { TestDoc helper; }
  EXPECT_TRUE(crash::CrashCopyExists());
}

TEST_F(Crash, CleanEndLeavesNoCopy) {
  {
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(crash::WriteCrashCopy(*doc.GetTravail()));
  }
  EXPECT_FALSE(crash::CrashCopyExists());
  EXPECT_EQ(crash::GetState().root, nullptr);
}

}  // namespace
