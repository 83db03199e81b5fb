// New, open, save: backups, failed saves, a save killed half-way, models, names, the
// single-document rule, views.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "doctestsupport.h"
#include "document/crashrecovery.h"
#include "document/docfile.h"
#include "document/docservices.h"
#include "toolra.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"

namespace {

class Lifecycle : public DocTest {};

// The files of the drawing "plate" in a folder, hidden work files included.
std::vector<std::string> PlateFiles(const std::string& folder) {
  std::vector<std::string> out;
  for (const std::string& name : FolderEntries(folder))
    if (name.find("plate") != std::string::npos) out.push_back(name);
  return out;
}

TEST_F(Lifecycle, NewDocumentStartsWithOneLayerAndAFreshHeader) {
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(doc.GetTravail()->GetChildCount(), 1);
  auto* layer = static_cast<CCalque*>(doc.GetTravail()->GetChild(0));
  EXPECT_STREQ(*layer->GetName(), "Layer 1");
  EXPECT_EQ(layer->GetNumber(), 0);
  EXPECT_TRUE(layer->IsVisible());
  EXPECT_FALSE(layer->IsLocked());
  EXPECT_EQ(doc.m_header.creationTime, 1700000000);
  EXPECT_EQ(doc.m_header.lastSaveTime, 1700000000);
  EXPECT_EQ(doc.m_header.version, 0);
  for (unsigned char p : doc.m_header.thumbPixels) ASSERT_EQ(p, 67);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
  EXPECT_EQ(ActiveTextDocument, &doc);
  EXPECT_EQ(crash::GetState().document, &doc);
  EXPECT_EQ(crash::GetState().root, doc.GetTravail());
  EXPECT_EQ(boxes_->Count(), 0u);
}

TEST_F(Lifecycle, NewDocumentStartsFromTheDefaultModel) {
  TestDoc model;
  ASSERT_TRUE(model.OnNewDocument());
  FillDrawing(model);
  ASSERT_TRUE(model.DoSave(Path("FRAME.KXM").c_str()));
  SetProfile("Options", "DefaultModel", Path("FRAME.KXM").c_str());

  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(SameTree(model.GetTravail(), doc.GetTravail()));
  EXPECT_TRUE(doc.GetPathName().IsEmpty());  // never saved over the model by mistake

  // A model that cannot be read: the framework's message, then the "Layer 1" drawing.
  WriteFileBytes(Path("FRAME.KXM"), Bytes{1, 2, 3});
  boxes_->Clear();
  TestDoc fallback;
  ASSERT_TRUE(fallback.OnNewDocument());
  EXPECT_EQ(boxes_->Count(), 1u);
  ASSERT_EQ(fallback.GetTravail()->GetChildCount(), 1);
  EXPECT_STREQ(*static_cast<CCalque*>(fallback.GetTravail()->GetChild(0))->GetName(), "Layer 1");
}

TEST_F(Lifecycle, OpeningAModelGivesItsTitleAndNoPath) {
  TestDoc model;
  ASSERT_TRUE(model.OnNewDocument());
  ASSERT_TRUE(model.DoSave(Path("FRAME.KXM").c_str()));
  TestDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(Path("FRAME.KXM").c_str()));
  EXPECT_STREQ(doc.GetTitle(), "FRAME MODEL");
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_STREQ(doc.GetModelPath(), Path("FRAME.KXM").c_str());
  // So Save asks for a name.
  int asked = 0;
  static int* s_asked;
  s_asked = &asked;
  DocServices().promptSaveName = [](CString&, const char*, const char*, const char*, BOOL) -> BOOL {
    ++*s_asked;
    return FALSE;
  };
  EXPECT_FALSE(doc.DoFileSave());
  EXPECT_EQ(asked, 1);
}

TEST_F(Lifecycle, SaveKeepsThePreviousFileAsBackupBesideIt) {
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_TRUE(doc.DoSave(Path("plate.kxd").c_str()));
  Bytes v1 = ReadFileBytes(Path("plate.kxd"));
  EXPECT_FALSE(FileExists(Path("plate.kxd.bak")));  // nothing to keep the first time
  FillDrawing(doc);
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_TRUE(ReadFileBytes(Path("plate.kxd.bak")) == v1);
  Bytes v2 = ReadFileBytes(Path("plate.kxd"));
  EXPECT_FALSE(v2 == v1);

  // The model of the same name keeps its own backup.
  ASSERT_TRUE(doc.DoSave(Path("plate.kxm").c_str(), FALSE));
  ASSERT_TRUE(doc.DoSave(Path("plate.kxm").c_str(), FALSE));
  EXPECT_TRUE(ReadFileBytes(Path("plate.kxd.bak")) == v1);
  EXPECT_TRUE(FileExists(Path("plate.kxm.bak")));
  // Save a copy left the document's own path alone; no temporary file is left behind.
  EXPECT_STREQ(doc.GetPathName(), Path("plate.kxd").c_str());
  EXPECT_EQ(PlateFiles(dir_), (std::vector<std::string>{"plate.kxd", "plate.kxd.bak", "plate.kxm", "plate.kxm.bak"}));
}

TEST_F(Lifecycle, FailedSaveLeavesTheOldFileAndSaysSo) {
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  FillDrawing(doc);
  ASSERT_TRUE(doc.DoSave(Path("plate.kxd").c_str()));
  const Bytes before = ReadFileBytes(Path("plate.kxd"));
  doc.SetModifiedFlag(TRUE);
  // The disk fills up half-way through the drawing.
  SetThumbnailRenderer([](CTravail&, DocFileHeader&) -> unsigned {
    AfxThrowFileException(CFileException::diskFull, 28, "plate.kxd");
  });
  boxes_->Clear();
  EXPECT_FALSE(doc.DoFileSave());
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_NE(boxes_->Last().text.find("Failed to save document"), std::string::npos) << boxes_->Last().text;
  EXPECT_NE(boxes_->Last().text.find("left as it was"), std::string::npos);
  EXPECT_TRUE(ReadFileBytes(Path("plate.kxd")) == before);
  EXPECT_FALSE(FileExists(Path("plate.kxd.bak")));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(PlateFiles(dir_), (std::vector<std::string>{"plate.kxd"}));

  // Save As to a new name that fails: no file appears there and the document keeps its path.
  static std::string s_target;
  s_target = Path("other.kxd");
  DocServices().promptSaveName = [](CString& name, const char*, const char*, const char*, BOOL) -> BOOL {
    name = s_target.c_str();
    return TRUE;
  };
  EXPECT_FALSE(doc.DoSave(nullptr, TRUE));
  EXPECT_FALSE(FileExists(Path("other.kxd")));
  EXPECT_STREQ(doc.GetPathName(), Path("plate.kxd").c_str());
}

}  // namespace

// (outside the anonymous namespace: a serial class's reading operator is used only by loads)
// A group that, when it is stored while a descriptor is set, tells the other end of that pipe
// and waits there to be killed.
int g_signalFd = -1;

class SignalZone : public CZone {
  DECLARE_SERIAL(SignalZone)

 public:
  void Serialize(CArchive& ar) override {
    CZone::Serialize(ar);
    if (ar.IsStoring() && g_signalFd >= 0) {
      char c = 1;
      (void)!write(g_signalFd, &c, 1);
      for (;;) pause();
    }
  }
};
IMPLEMENT_SERIAL(SignalZone, CZone, 1)

namespace {

// A child process saves a large drawing over a good file and is killed while it writes; the
// good file is still there, whole.
TEST_F(Lifecycle, SaveKilledHalfWayLeavesThePreviousFileReadable) {
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  FillDrawing(doc);
  ASSERT_TRUE(doc.DoSave(Path("plate.kxd").c_str()));
  const Bytes good = ReadFileBytes(Path("plate.kxd"));

  FillDrawing(doc, 1000);  // MBs: the archive writes its buffer out several times first
  CTravail* root = doc.GetTravail();
  static_cast<CObDraftaCtn*>(root->GetChild(root->GetChildCount() - 1))->AddChild(new SignalZone);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    g_signalFd = ready[1];
    doc.DoFileSave();
    _exit(0);
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  // Killed half-way: the partial new file is there beside the old one.
  std::string partial;
  for (const std::string& name : FolderEntries(dir_))
    if (name.rfind(".plate.kxd.", 0) == 0) partial = Path(name.c_str());
  ASSERT_FALSE(partial.empty());
  EXPECT_GT(ReadFileBytes(partial).size(), 262144u);
  // While the other program still writes, its temporary file is its own: an open and a save
  // of the same drawing here leave it alone.
  {
    TestDoc other;
    ASSERT_TRUE(other.OnOpenDocument(Path("plate.kxd").c_str()));
    EXPECT_TRUE(FileExists(partial));
    ASSERT_TRUE(other.DoSave(Path("plate.kxd").c_str()));
    EXPECT_TRUE(FileExists(partial));
    crash::GetState() = crash::State{};
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_TRUE(ReadFileBytes(Path("plate.kxd")) == good);
  // The killed save's temporary file goes at the drawing's next open, and at its next save;
  // files of other names or of another drawing stay.
  const std::vector<std::string> others = {".plate.kxd.notours", ".plate.kxd.AbC12.tmp", ".other.kxd.AbC123.tmp",
                                           "plate.kxd.AbC123.tmp"};
  for (const std::string& name : others) WriteFileBytes(Path(name.c_str()), Bytes(10, 1));
  TestDoc reopened;
  EXPECT_TRUE(reopened.OnOpenDocument(Path("plate.kxd").c_str()));
  EXPECT_EQ(boxes_->Count(), 0u);
  EXPECT_FALSE(FileExists(partial));
  WriteFileBytes(partial, Bytes(100, 2));
  ASSERT_TRUE(reopened.DoSave(Path("plate.kxd").c_str()));
  EXPECT_FALSE(FileExists(partial));
  for (const std::string& name : others) EXPECT_TRUE(FileExists(Path(name.c_str()))) << name;
}

// The backup is replaced, never removed first: a save killed while it makes the new backup
// leaves the old one or the new one, and what it left under a work name goes at the next save.
TEST_F(Lifecycle, KillWhileTheBackupIsReplacedLeavesABackup) {
  struct BackupDoc : TestDoc {
    using CDraftaDoc::BeforeReplace;
  };
  BackupDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  const std::string plate = Path("plate.kxd"), backup = Path("plate.kxd.bak");
  ASSERT_TRUE(doc.DoSave(plate.c_str()));
  ASSERT_TRUE(doc.DoSave(plate.c_str()));
  ASSERT_TRUE(FileExists(backup));
  // Each round the drawing is a new file (a new inode), as after a save: the backup is then
  // never a link to it already, so every call links and renames and the kills fall there.
  const Bytes saved = ReadFileBytes(plate);
  const std::string fresh = Path("fresh.tmp");
  int lost = 0;
  for (int kill = 0; kill < 40; ++kill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      (void)!write(ready[1], "r", 1);
      for (;;) {
        WriteFileBytes(fresh, saved);
        if (::rename(fresh.c_str(), plate.c_str()) != 0) _exit(2);
        doc.BeforeReplace(plate.c_str());
      }
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    usleep(static_cast<useconds_t>(300 + (kill * 7919) % 2000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    lost += !FileExists(backup);
  }
  EXPECT_EQ(lost, 0);
  FillDrawing(doc);
  const Bytes previous = ReadFileBytes(plate);
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_TRUE(ReadFileBytes(backup) == previous);
  EXPECT_EQ(PlateFiles(dir_), (std::vector<std::string>{"plate.kxd", "plate.kxd.bak"}));
}

TEST_F(Lifecycle, SaveAsProposesAShortNameFromTheTitle) {
  struct Case {
    const char* title;
    const char* proposed;
  } cases[] = {{"Nameplate #3", "Nameplat.kxd"}, {"Ab;cd", "Ab.kxd"}, {"Sign 2", "Sign.kxd"}, {"x", "x.kxd"},
                   {"Plaquet\u00e9 1", "Plaquet.kxd"},  // the 8th byte starts a two-byte character
                   // A title that is a drawing's file name already: the extension once.
                   {"3a.kxd", "3a.kxd"}, {"Nameplate.KXD", "Nameplat.kxd"}};
  static std::string s_seen;
  DocServices().promptSaveName = [](CString& name, const char*, const char* ext, const char*, BOOL) -> BOOL {
    s_seen = name.Utf8() + "|" + ext;
    return FALSE;
  };
  for (const Case& c : cases) {
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetTitle(c.title);
    EXPECT_FALSE(doc.DoSave(nullptr, TRUE));
    EXPECT_EQ(s_seen, std::string(c.proposed) + "|kxd");
  }
}

TEST_F(Lifecycle, FailedOpenOfAFreshDocumentMakesANewDrawing) {
  // A used-tool list left by an earlier job: the new drawing's tools (none) replace it.
  BdOTool earlier;
  earlier.SetToolName("earlier");
  ASSERT_EQ(BdOSetListOfUsedTool(1, &earlier, 1), 1);
  TestDoc doc;
  EXPECT_FALSE(doc.OnOpenDocument(Path("missing.kxd").c_str()));
  EXPECT_TRUE(doc.OpenFellBack());
  EXPECT_EQ(doc.GetTravail()->GetChildCount(), 1);  // "Layer 1": usable
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_NE(boxes_->Last().text.find("Failed to open document"), std::string::npos) << boxes_->Last().text;
  int32_t used = -1;
  BdOGetListOfUsedToolModified(&used);
  EXPECT_EQ(used, 0);
}

TEST_F(Lifecycle, SavingDeletesTheCrashCopy) {
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_TRUE(crash::WriteCrashCopy(*doc.GetTravail()));
  ASSERT_TRUE(crash::CrashCopyExists());
  ASSERT_TRUE(doc.DoSave(Path("a.kxd").c_str()));
  EXPECT_FALSE(crash::CrashCopyExists());
}

TEST_F(Lifecycle, OtherDocumentIsAskedToSaveAndClosed) {
  static TestDoc* s_other;
  auto other = std::make_unique<TestDoc>();
  ASSERT_TRUE(other->OnNewDocument());
  other->SetModifiedFlag(TRUE);
  s_other = other.get();
  DocServices().firstDocument = []() -> CDocument* { return s_other; };

  TestDoc doc;
  boxes_->Clear();
  boxes_->Answer(IDCANCEL);
  EXPECT_FALSE(doc.OnNewDocument());
  EXPECT_EQ(boxes_->Count(), 1u);
  EXPECT_EQ(other->GetTravail()->GetChildCount(), 1);  // still open with its drawing

  boxes_->Answer(IDNO);
  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(other->GetTravail()->GetChildCount(), 0);  // closed: its contents were deleted
  EXPECT_EQ(ActiveTextDocument, &doc);
}

class RecordingView : public CView {
 public:
  void OnUpdate(CView* sender, intptr_t hint, CObject* object) override {
    calls.push_back({sender, hint, object});
  }
  struct Call {
    CView* sender;
    intptr_t hint;
    CObject* object;
  };
  std::vector<Call> calls;
};

TEST_F(Lifecycle, ViewsHearOfChangesExceptTheSender) {
  TestDoc doc;
  RecordingView a, b;
  doc.AddView(&a);
  doc.AddView(&b);
  EXPECT_EQ(a.GetDocument(), &doc);
  CZone hintObject;
  doc.UpdateAllViews(&a, 2, &hintObject);
  ASSERT_EQ(b.calls.size(), 1u);
  EXPECT_EQ(b.calls[0].hint, 2);
  EXPECT_EQ(b.calls[0].object, &hintObject);
  EXPECT_EQ(b.calls[0].sender, &a);
  EXPECT_TRUE(a.calls.empty());
  {
    RecordingView gone;
    doc.AddView(&gone);
  }  // a view that goes leaves the document
  doc.UpdateAllViews(nullptr, 3);
  EXPECT_EQ(a.calls.size(), 1u);
  EXPECT_EQ(doc.GetViews().size(), 2u);
}

}  // namespace

namespace {

TEST_F(Lifecycle, SavingThroughALinkReplacesTheFileItNames) {
  ASSERT_EQ(mkdir(Path("real").c_str(), 0700), 0);
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_TRUE(doc.DoSave(Path("real/plate.kxd").c_str()));
  const Bytes v1 = ReadFileBytes(Path("real/plate.kxd"));
  ASSERT_EQ(symlink(Path("real/plate.kxd").c_str(), Path("plate.kxd").c_str()), 0);
  FillDrawing(doc);
  ASSERT_TRUE(doc.DoSave(Path("plate.kxd").c_str()));
  struct stat st;
  ASSERT_EQ(lstat(Path("plate.kxd").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_TRUE(ReadFileBytes(Path("real/plate.kxd.bak")) == v1);
  TestDoc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(Path("real/plate.kxd").c_str()));
  EXPECT_TRUE(SameTree(doc.GetTravail(), reopened.GetTravail()));
}

}  // namespace

namespace {

std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

TEST_F(Lifecycle, ShellAndViewAreReachedThroughTheirHooks) {
  static RecordingView s_view;
  static CCalque s_layer;
  DocumentServices& s = DocServices();
  s.activeView = []() -> CView* { return &s_view; };
  s.getCurrentLayer = [](CView*) -> CCalque* { return &s_layer; };
  s.isCurrentLayerEditable = [](CView*) { return 1; };
  s.setCurrentLayer = [](CView*, CCalque*) { HookLog().push_back("setLayer"); };
  s.setPrompt = [](const char* text) { HookLog().push_back(std::string("prompt:") + text); };
  s.closeStateWindows = [] { HookLog().push_back("closeWindows"); };
  s.clearUsedTools = [] { HookLog().push_back("clearTools"); };
  s.refreshLayerBar = [](CView*) { HookLog().push_back("layerBar"); };
  s.setCurrentDocument = [](CDraftaDoc*) { HookLog().push_back("current"); };
  s.beginWaitCursor = [] { HookLog().push_back("wait"); };
  s.endWaitCursor = [] { HookLog().push_back("endWait"); };
  HookLog().clear();

  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"closeWindows", "clearTools", "current", "layerBar"}));
  HookLog().clear();
  ASSERT_TRUE(doc.DoSave(Path("h.kxd").c_str()));
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"wait", "endWait"}));
  HookLog().clear();
  ASSERT_TRUE(doc.OnOpenDocument(Path("h.kxd").c_str()));
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"closeWindows", "current", "layerBar"}));
  HookLog().clear();
  EXPECT_EQ(doc.GetActiveView(), &s_view);
  EXPECT_EQ(doc.GetCurrentLayer(), &s_layer);
  EXPECT_EQ(doc.IsCurrentLayerEditable(), 1);
  doc.SetCurrentLayer(&s_layer);
  doc.SetPrompt("Pick a point");
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"setLayer", "prompt:Pick a point"}));
}

}  // namespace
