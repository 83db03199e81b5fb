// Crash copy, lock, auto-save, emergency save and the handlers of a failing process.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>  // program_invocation_short_name
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "doctestsupport.h"
#include "document/crashrecovery.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "nm/nmstream.h"
#include "objects/calque.h"
#include "objects/obbrep.h"
#include "objects/travail.h"
#include "objects/variable.h"

namespace {

class Crash : public DocTest {
 protected:
  // Leaves a crash copy of a filled drawing, as a program that died would: its copy stays and
  // its lock is dropped. Answers the copy's path.
  std::string LeaveCrashCopy(TestDoc& source) {
    EXPECT_TRUE(source.OnNewDocument());
    FillDrawing(source);
    EXPECT_TRUE(crash::WriteCrashCopy(*source.GetTravail()));
    std::string path = crash::CrashCopyPath();
    Die();
    return path;
  }
  // The program of the crash protection ends without cleaning up; the test goes on as the
  // next program.
  static void Die() {
    crash::ReleaseSession();
    // The source is not the protected document any more, so its end deletes nothing.
    crash::GetState() = crash::State{};
  }
  int AsideCopies() {
    int n = 0;
    for (const std::string& name : FolderEntries(StateDir())) n += name.rfind("ERROR-", 0) == 0 && name.back() == 'P';
    return n;
  }
  // Names of the state folder's files of `kind` ("TMP", "LCK", "RCV") of running or dead programs.
  int ProgramFiles(const char* kind) {
    int n = 0;
    for (const std::string& name : FolderEntries(StateDir()))
      n += name.rfind("ERROR.", 0) == 0 && name.size() > 10 && name.compare(name.size() - 3, 3, kind) == 0;
    return n;
  }
  // Leaves a crash copy in a child process that stays alive (a second running program) until
  // Stop; its path.
  std::string StartOtherProgram() {
    int ready[2], hold[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(hold), 0);
    other_ = fork();
    if (other_ == 0) {
      close(ready[0]);
      close(hold[1]);
      crash::ReleaseSession();  // its own identity, not its parent's
      crash::GetState() = crash::State{};
      TestDoc doc;
      doc.OnNewDocument();
      FillDrawing(doc);
      crash::WriteCrashCopy(*doc.GetTravail());
      const std::string path = crash::CrashCopyPath();
      (void)!write(ready[1], path.c_str(), path.size());
      close(ready[1]);
      char c;
      (void)!read(hold[0], &c, 1);  // until the parent lets it end
      _exit(0);                     // as a crash: nothing cleaned up
    }
    close(ready[1]);
    close(hold[0]);
    holdFd_ = hold[1];
    char buf[512];
    std::string path;
    ssize_t n;
    while ((n = read(ready[0], buf, sizeof buf)) > 0) path.append(buf, static_cast<size_t>(n));
    close(ready[0]);
    return path;
  }
  void StopOtherProgram() {
    close(holdFd_);
    int status = 0;
    waitpid(other_, &status, 0);
  }
  // The status bar's texts from now on; it shows "Ready" before each.
  static std::vector<std::string>& RecordPrompts() {
    static std::vector<std::string> prompts;
    prompts.clear();
    DocServices().setPrompt = [](const char* text) { prompts.push_back(text); };
    DocServices().getPrompt = [](CString& text) { text = "Ready"; };
    return prompts;
  }
  pid_t other_ = -1;
  int holdFd_ = -1;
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
  // This program's own files, named with its process id and start stamp.
  const std::string id = std::to_string(getpid()) + "-" + std::to_string(g_testNow);
  EXPECT_EQ(crash::CrashCopyPath(), folder + "/ERROR." + id + ".TMP");
  EXPECT_EQ(crash::CrashLockPath(), folder + "/ERROR." + id + ".LCK");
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
  const std::string copy = crash::CrashCopyPath();
  EXPECT_EQ(lstat((real + "/state/quilvar" + copy.substr(copy.find_last_of('/'))).c_str(), &st), 0);
  // The state folder itself as a link is still refused.
  const std::string linkedFolder = dir_ + "/linkedfolder";
  ASSERT_EQ(mkdir(linkedFolder.c_str(), 0700), 0);
  ASSERT_EQ(symlink((real + "/state/quilvar").c_str(), (linkedFolder + "/quilvar").c_str()), 0);
  setenv("XDG_STATE_HOME", linkedFolder.c_str(), 1);
  EXPECT_EQ(crash::StateFolder(), "");
  setenv("HOME", savedHome.c_str(), 1);
  setenv("XDG_STATE_HOME", savedState.c_str(), 1);
}

// Every missing level above the state folder is made, private; when the folder cannot be made
// at all, the user is told once that the drawing has no crash protection.
TEST_F(Crash, StateFolderLevelsAreMadeOrTheUserTold) {
  const std::string home = dir_ + "/home";  // an account without ~/.local yet
  ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
  setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
  {
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(boxes_->Count(), 0u);
    for (const char* level : {"/.local", "/.local/state", "/.local/state/quilvar"}) {
      struct stat st;
      ASSERT_EQ(lstat((home + level).c_str(), &st), 0) << level;
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << level;
      EXPECT_EQ(st.st_mode & 0777, 0700u) << level;
    }
    FillDrawing(doc);
    g_testNow += 60;
    EXPECT_TRUE(crash::EmergencySave());
    std::unique_ptr<CTravail> copy(crash::ReadCrashCopy());
    EXPECT_TRUE(SameTree(doc.GetTravail(), copy.get()));
    CVariable::SetCurrent(doc.GetTravail()->GetVariables());
    EXPECT_EQ(crash::CrashCopyPath().rfind(home + "/.local/state/quilvar/", 0), 0u);
  }
  Die();

  // A level that is a file: no folder can be made.
  WriteFileBytes(dir_ + "/blocked", Bytes(3, 1));
  setenv("XDG_STATE_HOME", (dir_ + "/blocked/state").c_str(), 1);
  SetProfile("Options", "AutoSave", "5");
  const std::vector<std::string>& prompts = RecordPrompts();
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_NE(boxes_->Last().text.find(dir_ + "/blocked/state/quilvar"), std::string::npos) << boxes_->Last().text;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.ArmAutoSave();
  EXPECT_EQ(boxes_->Count(), 1u);  // once
  FillDrawing(doc);
  doc.SetModifiedFlag(TRUE);
  g_testNow += 60;
  EXPECT_FALSE(crash::EmergencySave());
  // Told already: the timer's failure says nothing more.
  crash::AutoSaveTimerProc();
  EXPECT_EQ(boxes_->Count(), 1u);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Auto saving ...", "Ready"}));
}

TEST_F(Crash, CopyOfAProgramThatDiedIsRestoredAndTakenOver) {
  TestDoc source;
  const std::string dead = LeaveCrashCopy(source);

  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(boxes_->Count(), 1u);  // the offer
  EXPECT_EQ(boxes_->Last().type & MB_TYPEMASK, MB_YESNO);
  EXPECT_TRUE(SameTree(source.GetTravail(), doc.GetTravail()));
  // The copy is now this program's own, under its lock; the dead program's files are gone and
  // the recovery is over.
  EXPECT_FALSE(FileExists(dead));
  EXPECT_TRUE(crash::CrashCopyExists());
  EXPECT_TRUE(FileExists(crash::CrashLockPath()));
  EXPECT_FALSE(crash::RecoveryUnderWay());
  EXPECT_EQ(ProgramFiles("TMP"), 1);
  EXPECT_EQ(ProgramFiles("LCK"), 1);
  EXPECT_EQ(ProgramFiles("RCV"), 0);
  EXPECT_EQ(crash::GetState().root, doc.GetTravail());
}

// A restored drawing is saved nowhere but in its crash copy: it is a changed drawing, asked about
// before it is closed, and the copy stays until the drawing is saved or the user gives it up.
TEST_F(Crash, RestoredDrawingIsUnsavedUntilSavedOrGivenUp) {
  static std::string s_saveAs;
  DocServices().promptSaveName = [](CString& name, const char*, const char*, const char*, BOOL) -> BOOL {
    name = s_saveAs.c_str();
    return TRUE;
  };
  for (int answer : {IDCANCEL, IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    TestDoc source;
    LeaveCrashCopy(source);
    boxes_->Clear();
    boxes_->Answer(IDYES);  // restore it
    s_saveAs = Path(("restored" + std::to_string(answer) + ".kxd").c_str());
    {
      TestDoc doc;
      ASSERT_TRUE(doc.OnNewDocument());
      ASSERT_TRUE(SameTree(source.GetTravail(), doc.GetTravail()));
      EXPECT_TRUE(doc.IsModified());
      // The copy holds the drawing as it is: a crash now has nothing newer to write.
      EXPECT_FALSE(doc.HasChangedSinceAutoSave());
      const std::string copy = crash::CrashCopyPath();
      ASSERT_TRUE(FileExists(copy));
      boxes_->Answer(answer);
      EXPECT_EQ(doc.SaveModified(), answer != IDCANCEL);
      EXPECT_EQ(boxes_->Count(), 2u);  // the offer, then the question
      EXPECT_EQ(boxes_->Last().type & MB_TYPEMASK, MB_YESNOCANCEL);
      EXPECT_EQ(FileExists(copy), answer != IDYES);
      EXPECT_EQ(FileExists(s_saveAs), answer == IDYES);
      if (answer == IDYES) {
        TestDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(s_saveAs.c_str()));
        EXPECT_TRUE(SameTree(source.GetTravail(), reopened.GetTravail()));
        crash::GetState().document = &doc;
      }
      if (answer == IDCANCEL) continue;  // the drawing goes on, its copy with it
    }
    // Given up (No), the drawing's end takes its copy with it.
    EXPECT_FALSE(crash::CrashCopyExists());
  }
}

// The crash files at a new drawing's start, and what the user answers to the offer.
TEST_F(Crash, DeadProgramsFilesAtStart) {
  struct Case {
    const char* name;
    bool copy;
    bool recovering;  // the dead program died while restoring its copy
    bool lockOnly;    // a dead program that left no copy
    int answer;       // to the offer, when one is made
    bool restored;
    int aside;
    size_t boxes;
  } cases[] = {
      {"nothing", false, false, false, 0, false, 0, 0},
      {"copy: restored", true, false, false, IDYES, true, 0, 1},
      {"copy: declined, kept aside", true, false, false, IDNO, false, 1, 1},
      {"recovery did not finish", true, true, false, 0, false, 1, 1},
      {"lock alone", false, false, true, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDoc source;
    if (c.copy) {
      const std::string path = LeaveCrashCopy(source);
      if (c.recovering) {
        // The next program took it over and died while reading it.
        crash::Leftovers leftovers;
        ASSERT_TRUE(crash::AdoptCopy(path));
        ASSERT_TRUE(crash::RecoveryUnderWay());
      }
      Die();
    }
    if (c.lockOnly) {
      ASSERT_TRUE(crash::OpenSession());
      Die();
    }
    boxes_->Clear();
    if (c.answer) boxes_->Answer(c.answer);
    {
      TestDoc doc;
      ASSERT_TRUE(doc.OnNewDocument());
      EXPECT_EQ(boxes_->Count(), c.boxes);
      if (c.recovering) {
        EXPECT_NE(boxes_->Last().text.find("could not be used"), std::string::npos);
      }
      EXPECT_EQ(doc.GetTravail()->GetChildCount(), c.restored ? 2 : 1);
      EXPECT_EQ(crash::CrashCopyExists(), c.restored);
      EXPECT_EQ(ProgramFiles("TMP"), c.restored ? 1 : 0);
      EXPECT_EQ(ProgramFiles("LCK"), c.restored ? 1 : 0);  // only a running program's lock
      EXPECT_EQ(ProgramFiles("RCV"), 0);
      EXPECT_EQ(AsideCopies(), c.aside);
      Die();  // keep the files for the checks above
    }
    for (const std::string& name : FolderEntries(StateDir())) unlink((StateDir() + "/" + name).c_str());
  }
}

// The shared files of earlier versions are the copy (and the unfinished recovery) of a program
// that died.
TEST_F(Crash, SharedFilesOfEarlierVersions) {
  for (bool lock : {false, true}) {
    SCOPED_TRACE(lock ? "with its lock" : "alone");
    TestDoc source;
    const std::string path = LeaveCrashCopy(source);
    ASSERT_EQ(rename(path.c_str(), (StateDir() + "/ERROR.TMP").c_str()), 0);
    if (lock) WriteFileBytes(StateDir() + "/ERROR.LCK", {});
    boxes_->Clear();
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_EQ(doc.GetTravail()->GetChildCount(), lock ? 1 : 2);
    EXPECT_FALSE(FileExists(StateDir() + "/ERROR.TMP"));
    EXPECT_FALSE(FileExists(StateDir() + "/ERROR.LCK"));
    EXPECT_EQ(AsideCopies(), lock ? 1 : 0);
    Die();
    for (const std::string& name : FolderEntries(StateDir())) unlink((StateDir() + "/" + name).c_str());
  }
}

// Two programs at once: each has its own copy; the one running never sees the other's live copy,
// its saves and its end leave it alone; once the other dies, its copy is offered.
TEST_F(Crash, TwoRunningProgramsKeepTheirOwnCopies) {
  SetProfile("Options", "AutoSave", "5");
  const std::string others = StartOtherProgram();
  ASSERT_FALSE(others.empty());
  const Bytes othersBytes = ReadFileBytes(others);
  ASSERT_FALSE(othersBytes.empty());
  {
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(boxes_->Count(), 0u);  // a live program's copy is not offered
    EXPECT_EQ(doc.GetTravail()->GetChildCount(), 1);
    FillSmallDrawing(doc);
    doc.SetModifiedFlag(TRUE);
    crash::AutoSaveTimerProc();
    ASSERT_TRUE(crash::CrashCopyExists());
    EXPECT_NE(crash::CrashCopyPath(), others);
    EXPECT_EQ(ReadFileBytes(others), othersBytes);  // the auto-save wrote its own copy
    ASSERT_TRUE(doc.DoSave(Path("mine.kxd").c_str()));
    EXPECT_FALSE(crash::CrashCopyExists());
    EXPECT_TRUE(FileExists(others));  // the save deleted only its own copy
    ASSERT_TRUE(doc.OnNewDocument());  // a new drawing looks again: still running
    EXPECT_EQ(boxes_->Count(), 0u);
  }
  EXPECT_EQ(ReadFileBytes(others), othersBytes);  // the end, too
  // Two programs starting at the same time: while one holds the dead program's files, the other
  // does not see them.
  StopOtherProgram();
  {
    crash::Leftovers first;
    ASSERT_EQ(first.Copies().size(), 1u);
    EXPECT_EQ(first.Copies()[0].path, others);
    crash::Leftovers second;
    EXPECT_TRUE(second.Copies().empty());
  }
  Die();
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_EQ(boxes_->Last().type & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(doc.GetTravail()->GetChildCount(), 2);  // the other program's drawing
  EXPECT_FALSE(FileExists(others));
}

// A copy that cannot be read (garbage, or a good copy cut short) is moved aside, the user is
// told where, and the drawing starts as usual.
TEST_F(Crash, UnreadableCopyIsKeptAsideAndTheUserTold) {
  TestDoc source;
  const std::string path = LeaveCrashCopy(source);
  const Bytes good = ReadFileBytes(path);
  const Bytes copies[] = {Bytes{0xFF, 0xFF, 0x01}, Bytes(good.begin(), good.begin() + good.size() / 2)};
  for (const Bytes& bytes : copies) {
    WriteFileBytes(path, bytes);
    boxes_->Clear();
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(boxes_->Count(), 2u);  // the offer, then the failure
    EXPECT_NE(boxes_->Last().text.find("cannot be read"), std::string::npos);
    EXPECT_NE(boxes_->Last().text.find(StateDir() + "/ERROR-"), std::string::npos) << boxes_->Last().text;
    EXPECT_FALSE(crash::CrashCopyExists());
    EXPECT_FALSE(crash::RecoveryUnderWay());
    EXPECT_EQ(doc.GetTravail()->GetChildCount(), 1);  // a new drawing
    EXPECT_EQ(CVariable::GetCurrent(), doc.GetTravail()->GetVariables());
    Die();
    crash::GetState().startOffersMade = true;  // the copy set aside is offered at another test's start
  }
  EXPECT_EQ(AsideCopies(), 2);
}

TEST_F(Crash, NewFromCrashCopyReadsTheProgramsOwnCopy) {
  TestDoc source;
  ASSERT_TRUE(source.OnNewDocument());
  FillDrawing(source);
  ASSERT_TRUE(crash::WriteCrashCopy(*source.GetTravail()));
  crash::GetState() = crash::State{};
  TestDoc doc;
  ASSERT_TRUE(doc.NewFromCrashCopy());
  EXPECT_EQ(boxes_->Count(), 0u);
  EXPECT_TRUE(SameTree(source.GetTravail(), doc.GetTravail()));
}

// Copies set aside are offered once, at the next start, newest first; the newest opens as an
// untitled drawing, and File > Open reads any of them.
TEST_F(Crash, KeptCopiesAreOfferedOnceAndOpen) {
  TestDoc older, newer;
  ASSERT_TRUE(older.OnNewDocument());
  FillDrawing(older);
  ASSERT_TRUE(newer.OnNewDocument());
  FillSmallDrawing(newer);
  ASSERT_TRUE(crash::WriteCrashCopy(*older.GetTravail()));
  const std::string kept1 = crash::MoveCrashCopyAside();
  g_testNow += 3600;
  ASSERT_TRUE(crash::WriteCrashCopy(*newer.GetTravail()));
  const std::string kept2 = crash::MoveCrashCopyAside();
  ASSERT_FALSE(kept1.empty());
  ASSERT_FALSE(kept2.empty());
  Die();
  const struct timeval oldTimes[2] = {{g_testNow - 3600, 0}, {g_testNow - 3600, 0}};
  const struct timeval newTimes[2] = {{g_testNow, 0}, {g_testNow, 0}};
  ASSERT_EQ(utimes(kept1.c_str(), oldTimes), 0);
  ASSERT_EQ(utimes(kept2.c_str(), newTimes), 0);
  EXPECT_EQ(crash::KeptCopies(), (std::vector<std::string>{kept2, kept1}));

  boxes_->Clear();
  boxes_->Answer(IDYES);
  {
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(boxes_->Count(), 1u);
    const std::string& text = boxes_->Last().text;
    const std::string name1 = kept1.substr(kept1.find_last_of('/') + 1);
    const std::string name2 = kept2.substr(kept2.find_last_of('/') + 1);
    ASSERT_NE(text.find(name2), std::string::npos) << text;
    EXPECT_LT(text.find(name2), text.find(name1));  // newest first
    EXPECT_TRUE(SameTree(newer.GetTravail(), doc.GetTravail()));
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    EXPECT_TRUE(doc.IsModified());
    Die();
  }
  EXPECT_TRUE(FileExists(kept1));
  EXPECT_TRUE(FileExists(kept2));
  // Not offered again.
  boxes_->Clear();
  {
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(boxes_->Count(), 0u);
    // File > Open reads the older one.
    ASSERT_TRUE(doc.OnOpenDocument(kept1.c_str()));
    EXPECT_TRUE(SameTree(older.GetTravail(), doc.GetTravail()));
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(boxes_->Count(), 0u);
    Die();
  }
  // A copy set aside later is offered at the start after.
  TestDoc another;
  const std::string third = LeaveCrashCopy(another);
  ASSERT_FALSE(crash::MoveAside(third).empty());
  boxes_->Clear();
  boxes_->Answer(IDNO);
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_EQ(doc.GetTravail()->GetChildCount(), 1);
  EXPECT_EQ(boxes_->Last().text.find(kept1.substr(kept1.find_last_of('/') + 1)), std::string::npos);
}

// A start that restores a dead program's copy does not offer the kept ones: the next start does.
TEST_F(Crash, KeptCopiesWaitWhileACopyIsRestored) {
  TestDoc older, source;
  ASSERT_TRUE(older.OnNewDocument());
  ASSERT_TRUE(crash::WriteCrashCopy(*older.GetTravail()));
  const std::string kept = crash::MoveCrashCopyAside();
  ASSERT_FALSE(kept.empty());
  Die();
  crash::GetState().startOffersMade = true;  // the source's program is no start of its own here
  LeaveCrashCopy(source);
  boxes_->Clear();
  {
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(boxes_->Count(), 1u);  // the dead program's copy, restored
    EXPECT_TRUE(SameTree(source.GetTravail(), doc.GetTravail()));
  }
  Die();  // that program ended cleanly
  boxes_->Clear();
  boxes_->Answer(IDNO);
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_NE(boxes_->Last().text.find(kept.substr(kept.find_last_of('/') + 1)), std::string::npos);
}

// Temporaries of crash copies whose writer died go at the next start; one still held stays.
TEST_F(Crash, StaleTemporariesOfCrashCopiesGoAtStart) {
  ASSERT_TRUE(crash::OpenSession());
  const std::string folder = StateDir();
  const std::string stale = folder + "/.ERROR.1234-5.AbC123.tmp";
  const std::string held = folder + "/.ERROR.1234-6.XyZ789.tmp";
  const std::string foreign = folder + "/.ERROR.notours.tmp";
  for (const std::string& p : {stale, held, foreign}) WriteFileBytes(p, Bytes(100, 7));
  const int fd = open(held.c_str(), O_RDONLY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  Die();
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_FALSE(FileExists(stale));
  EXPECT_TRUE(FileExists(held));
  EXPECT_TRUE(FileExists(foreign));
  close(fd);
}

// A crash copy restored without an object that could not be read says so, as opening a drawing
// does.
TEST_F(Crash, RestoredCopyTellsWhatWasLeftOut) {
  TestDoc source;
  ASSERT_TRUE(source.OnNewDocument());
  auto* layer = static_cast<CCalque*>(source.GetTravail()->GetChild(0));
  CObBrep* solid = SquareSolid();
  ASSERT_NE(solid, nullptr);
  layer->AddChild(solid);
  auto* curve = new CCourbe;
  curve->AddRectangle(0, 0, 0.01, 0.01, 0);
  layer->AddChild(curve);
  ASSERT_TRUE(crash::WriteCrashCopy(*source.GetTravail()));
  const std::string path = crash::CrashCopyPath();
  Die();
  Bytes bytes = ReadFileBytes(path);
  const char* tag = NmAlgLoadSave::kTag;
  const auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
  ASSERT_NE(at, bytes.end());
  std::memcpy(&*at, "XKRN", 4);
  WriteFileBytes(path, bytes);

  boxes_->Clear();
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(boxes_->Count(), 2u);  // the offer, then what was left out
  EXPECT_NE(boxes_->Last().text.find("These objects could not be read and were left out of the document"),
            std::string::npos);
  EXPECT_NE(boxes_->Last().text.find("stored by another modeller"), std::string::npos);
  EXPECT_EQ(doc.GetTravail()->GetChild(0)->GetChildCount(), 1);  // the curve
}

TEST_F(Crash, AutoSaveWritesOnlyAChangedDrawing) {
  SetProfile("Options", "AutoSave", "5");
  const std::vector<std::string>& prompts = RecordPrompts();
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(crash::GetState().timerRunning);
  EXPECT_EQ(crash::GetState().periodMinutes, 5);
  EXPECT_FALSE(crash::GetState().noAutoSave);

  crash::AutoSaveTimerProc();  // not changed since the last write
  EXPECT_FALSE(crash::CrashCopyExists());
  EXPECT_TRUE(prompts.empty());

  FillDrawing(doc);
  doc.SetModifiedFlag(TRUE);
  crash::AutoSaveTimerProc();
  ASSERT_TRUE(crash::CrashCopyExists());
  EXPECT_FALSE(doc.HasChangedSinceAutoSave());
  EXPECT_EQ(prompts, (std::vector<std::string>{"Auto saving ...", "Ready"}));
  std::unique_ptr<CTravail> copy(crash::ReadCrashCopy());
  EXPECT_TRUE(SameTree(doc.GetTravail(), copy.get()));
  // No temporary file is left beside the copy and its lock.
  auto name = [](const std::string& path) { return path.substr(path.find_last_of('/') + 1); };
  EXPECT_EQ(FolderEntries(StateDir()),
            (std::vector<std::string>{name(crash::CrashLockPath()), name(crash::CrashCopyPath())}));

  // Clearing the modified flag (a save) clears the auto-save flag too.
  doc.SetModifiedFlag(TRUE);
  doc.SetModifiedFlag(FALSE);
  EXPECT_FALSE(doc.HasChangedSinceAutoSave());
}

// A copy that cannot be written keeps the flag, so the next tick tries again, and leaves no
// temporary file behind.
TEST_F(Crash, FailedAutoSaveKeepsTheFlagAndLeavesNothingBehind) {
  const std::vector<std::string>& prompts = RecordPrompts();
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  // The copy's name is taken by a folder: the final rename cannot succeed.
  ASSERT_TRUE(crash::OpenSession());
  const std::string copy = crash::CrashCopyPath();
  ASSERT_EQ(mkdir(copy.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((copy + "/inside").c_str(), 0700), 0);
  const std::vector<std::string> before = FolderEntries(StateDir());
  doc.SetModifiedFlag(TRUE);
  crash::AutoSaveTimerProc();
  EXPECT_TRUE(doc.HasChangedSinceAutoSave());
  EXPECT_EQ(FolderEntries(StateDir()), before);
  EXPECT_EQ(boxes_->Count(), 0u);  // no message box from a timer: the status bar keeps the failure
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], "Auto saving ...");
  EXPECT_NE(prompts[1].find("cannot be saved for recovery"), std::string::npos) << prompts[1];
  crash::AutoSaveTimerProc();  // told once
  EXPECT_EQ(prompts.back(), "Ready");
  rmdir((copy + "/inside").c_str());
  rmdir(copy.c_str());
  crash::AutoSaveTimerProc();
  EXPECT_FALSE(doc.HasChangedSinceAutoSave());
}

// Whether a crash may write the copy: the auto-save setting, the copy there is and whether the
// drawing changed since it was written, the time since the protection was armed.
TEST_F(Crash, EmergencySaveRules) {
  enum Copy { kNone, kCurrent, kOlder };  // kOlder: the drawing changed after the copy
  struct Case {
    int autoSave;
    Copy copy;
    int secondsSinceArmed;
    bool writes;
  } cases[] = {
      {0, kNone, 31, true},    {0, kNone, 30, true},    {0, kNone, 10, false}, {0, kCurrent, 40, true},
      {0, kOlder, 40, true},   {5, kNone, 40, true},    {5, kCurrent, 40, false},
      {5, kOlder, 40, true},   {5, kNone, 29, false},   {5, kOlder, 29, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.autoSave << " " << c.copy << " " << c.secondsSinceArmed);
    SetProfile("Options", "AutoSave", std::to_string(c.autoSave));
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    FillSmallDrawing(doc);
    doc.SetModifiedFlag(TRUE);
    if (c.copy != kNone) crash::AutoSaveTimerProc();  // the tick writes the copy
    std::unique_ptr<CTravail> written(c.copy != kNone ? crash::ReadCrashCopy() : nullptr);
    CVariable::SetCurrent(doc.GetTravail()->GetVariables());
    if (c.copy == kOlder) {
      FillDrawing(doc);
      doc.SetModifiedFlag(TRUE);
    }
    g_testNow += c.secondsSinceArmed;
    EXPECT_EQ(crash::EmergencySave(), c.writes);
    if (c.copy == kNone && !c.writes) {
      EXPECT_FALSE(crash::CrashCopyExists());
      continue;
    }
    std::unique_ptr<CTravail> copy(crash::ReadCrashCopy());
    CVariable::SetCurrent(doc.GetTravail()->GetVariables());
    EXPECT_TRUE(SameTree(c.writes ? doc.GetTravail() : written.get(), copy.get()));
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

// The faults of a failing process, each made for real where it can be.
namespace faults {
void InvalidAccess() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}
__attribute__((noinline)) int Recurse(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  return Recurse(depth + 1) + frame[0];
}
void StackOverflow() { Recurse(0); }
void BeyondTheFile() {
  // A mapped page beyond the end of its file.
  char name[] = "/tmp/qvbusXXXXXX";
  const int fd = mkstemp(name);
  unlink(name);
  auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
  if (page != MAP_FAILED) (void)page[0];
  raise(SIGBUS);  // not reached when the access faults
}
// The division is the fault the test makes: the undefined-behaviour checker of sanitizer builds
// must let it reach the processor.
__attribute__((no_sanitize("undefined"))) void DivisionByZero() {
  volatile int zero = 0, one = 1;
  volatile int q = one / zero;
  (void)q;
}
void IllegalInstruction() { __builtin_trap(); }
// A call through a null function pointer.
__attribute__((no_sanitize("undefined"), noinline)) void CallThroughNull() {
  void (*volatile none)() = nullptr;
  none();
}
// A call through a pointer into memory that holds no code any more, as into a library unloaded
// since: the walk of the stack cannot go past such an instruction. (The undefined-behaviour checker
// of sanitizer builds would read the callee's bytes first.)
__attribute__((no_sanitize("undefined"), noinline)) void CallIntoNowhere() {
  void* page = mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  munmap(page, 4096);
  reinterpret_cast<void (*volatile)()>(page)();
}
void Abort() { std::abort(); }

// The status of a child process that makes `fault` with the fault handlers installed, `later`
// seconds after the protection was armed (no core file is written); its standard error, the
// program's log, goes to `log` when given.
int StatusOfFault(void (*fault)(), int later, const std::string& log = std::string()) {
  const pid_t child = fork();
  if (child == 0) {
    const struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (!log.empty()) {
      const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(3);
    }
    crash::InstallFaultHandlers();
    g_testNow += later;
    fault();
    _exit(0);
  }
  int status = -1;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return status;
}

// The stack a fault left in the log: the lines after its heading, the handler's own frames
// (in the library that holds it) and those of the code that faulted.
std::vector<std::string> StackInLog(const std::string& log, const char* signalName) {
  std::ifstream in(log);
  std::vector<std::string> frames;
  bool copyTold = false, inStack = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "Can't resolve internal conflict !") copyTold = true;
    else if (copyTold && line == std::string("Stack of the faulting thread (") + signalName + "):") inStack = true;
    else if (inStack) frames.push_back(line);
  }
  return frames;
}
}  // namespace faults

// A fault writes the copy from its signal handler, then the stack of the faulting thread into the
// program's log, and the process still ends with that signal.
TEST_F(Crash, FaultsSaveAndEndWithTheirSignal) {
  const struct {
    const char* name;
    void (*fault)();
    int signal;
    const char* signalName;
    const char* faultingFrame;  // a frame of the code that faulted, by its exported name
    bool walked;                // the stack walked from the handler (not from code that is not there)
  } cases[] = {
      {"invalid access", faults::InvalidAccess, SIGSEGV, "SIGSEGV", nullptr, true},
      {"stack overflow", faults::StackOverflow, SIGSEGV, "SIGSEGV", nullptr, true},
      {"beyond a file", faults::BeyondTheFile, SIGBUS, "SIGBUS", nullptr, true},
      {"division by zero", faults::DivisionByZero, SIGFPE, "SIGFPE", nullptr, true},
      {"illegal instruction", faults::IllegalInstruction, SIGILL, "SIGILL", nullptr, true},
      {"abort", faults::Abort, SIGABRT, "SIGABRT", "(abort+", true},
      // The caller the call would have returned to, in this program, is named all the same.
      {"call into nowhere", faults::CallIntoNowhere, SIGSEGV, "SIGSEGV", "lies in no loaded code", false},
      {"call through null", faults::CallThroughNull, SIGSEGV, "SIGSEGV", "lies in no loaded code", false},
  };
  const std::string log = StateDir() + "/program.log";
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  FillDrawing(doc);
  // The program's files are made as it starts: each failing process writes the program's copy.
  ASSERT_TRUE(crash::OpenSession());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(crash::CrashCopyPath().c_str());
    const int status = faults::StatusOfFault(c.fault, 60, log);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    const std::vector<std::string> stack = faults::StackInLog(log, c.signalName);
    std::string frames;
    for (const std::string& f : stack) frames += f + "\n";
    EXPECT_GE(stack.size(), 3u) << frames;
    // The handler's frames, then past the signal those of the code that faulted (this program's).
    const std::string self = std::string("/") + program_invocation_short_name + "(";
    auto inStack = [&](const std::string& text) {
      return std::any_of(stack.begin(), stack.end(), [&](const std::string& f) { return f.find(text) != std::string::npos; });
    };
    EXPECT_EQ(inStack("libDraftaCore.so("), c.walked) << frames;
    EXPECT_TRUE(inStack(self)) << frames;
    if (c.faultingFrame) {
      EXPECT_TRUE(inStack(c.faultingFrame)) << frames;
    }
    ASSERT_TRUE(crash::CrashCopyExists());
    std::unique_ptr<CTravail> copy(crash::ReadCrashCopy());
    EXPECT_TRUE(SameTree(doc.GetTravail(), copy.get()));
    // Reading the copy made its variables table the current one; the drawing's is again.
    CVariable::SetCurrent(doc.GetTravail()->GetVariables());
  }
  // Within 30 seconds of the arming, a fault writes nothing and still ends the process.
  ::unlink(crash::CrashCopyPath().c_str());
  const int status = faults::StatusOfFault(faults::InvalidAccess, 0, log);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_FALSE(crash::CrashCopyExists());
  EXPECT_FALSE(faults::StackInLog(log, "SIGSEGV").empty());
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
  EXPECT_EQ(boxes_->Last().text, "Not enough memory! You can close an application and retry. Retry?");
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
  EXPECT_FALSE(FileExists(crash::CrashLockPath()));
  EXPECT_FALSE(FileExists(dir_ + "/state"));
  { TestDoc helper; }
  EXPECT_FALSE(FileExists(dir_ + "/state"));

  TestDoc source;
  const std::string path = LeaveCrashCopy(source);
  { TestDoc helper; }
  EXPECT_TRUE(FileExists(path));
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
