// Toolpath objects: box from the file header, the record reader of the view, the stored forms
// (golden bytes, round trips, damaged records), copies, and the rules that decide when a
// toolpath file may go with its object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "objects/toolpath.h"
#include "parampcr.h"
#include "testobjects.h"
#include "teststandins.h"
#include "testsupport.h"
#include "toutil.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"

namespace {

namespace fs = std::filesystem;

BdOTool Tool(const char* name, double diameter) {
  TOutil t{};
  t.Diametre = diameter;
  return BdOTool(name, &t);
}

Bytes ToolBytes(const BdOTool& tool) {
  BdOTool copy(tool);
  return StoreInline(copy);
}

// The stored form (SaveParamPcr) of a plotting record (kind 2, C1OPSParamPcr) named `name`
// with the values of a new record: the record as the CAM plug-in writes it.
Bytes RecordBytes(const char* name) {
  ByteWriter w;
  w.i32(2)  // kind
      .i32(2).i32(2).i32(2).str(name).i32(0)  // schema, command id, kind, name, no linking
      .i32(1).f64(0).f64(0).f64(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(-1).f64(0).f64(0).f64(0)  // tangent
      .i32(2).f64(0.0001).f64(0.0001).i32(1).i32(0).i32(0)  // mapping
      .f64(0.00001).i32(0).i32(0).i32(0)                    // precision, groups, mapping on, new algorithm
      .i32(1).f64(0.001).i32(1).f64(0.001).f64(0.001).f64(0.9).i32(0).i32(0).f64(0).f64(0).i32(0).i32(0).f64(0)
      .raw(ToolBytes(BdOTool()));
  return w.bytes();
}

// The plug-in's record made from that stored form (the plug-in is loaded from the build's bin).
CParamPcr* Record(const char* name) {
  const Bytes bytes = RecordBytes(name);
  CMemFile file;
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CParamPcr* record = LoadParamPcr(ar);
  EXPECT_NE(record, nullptr) << "the CAM plug-in did not load";
  return record;
}

// A record's stored form.
Bytes Stored(CParamPcr* record) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    SaveParamPcr(record, ar);
  }
  return testbytes::Contents(file);
}

// Records alive in the plug-in.
int LiveRecords() {
  using Count = int32_t (*)();
  static Count count = nullptr;
  if (!count)
    if (HMODULE module = LoadLibrary("Pathra98")) count = reinterpret_cast<Count>(GetProcAddress(module, "PcrLiveRecordCount"));
  return count ? count() : -1;
}

// A private document folder as the toolpath folder, the recording file-in-use test installed,
// and no leaked parameter record at the end.
class ToolPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    // The CAM plug-in comes from the build's installation tree.
    fs::create_directory_symlink(std::string(QV_TEST_ROOT) + "/bin", root_.path() + "/bin");
    records_ = LiveRecords();
    folder_ = root_.path() + "/doc/";
    fs::create_directories(folder_);
    SetDocumentFolders((folder_ + "plate.kxd").c_str());
    FileInUse() = FileInUseLog{};
    SetFileInUseCallback(RecordingFileInUseTest);
  }
  void TearDown() override {
    SetFileInUseCallback(nullptr);
    SetDocumentFolders("");
    EXPECT_EQ(LiveRecords(), records_) << "parameter records leaked or freed twice";
  }

  // A toolpath file of the document folder with a box from x0 to x1 (millimetres).
  std::string File(const char* name, double x0 = 0, double x1 = 1000, std::vector<KxvRecordDesc> records = {}) {
    KxvFileDesc s;
    s.xmin = x0;
    s.xmax = x1;
    s.ymin = -2000;
    s.ymax = 2000;
    s.zmin = -300;
    s.zmax = 100;
    s.records = std::move(records);
    const std::string path = folder_ + name;
    EXPECT_TRUE(WriteToolpathFile(path, s));
    return path;
  }

  static CToolPath* Path(const char* file, CParamPcr* record = nullptr) {
    auto* p = new CToolPath;
    p->SetParams(file, "Engraving 1", Tool("V 30", 0.003), true, record);
    return p;
  }

  TestRoot root_;
  std::string folder_;
  int records_ = 0;
};

TEST_F(ToolPaths, FoldersComeFromTheDocumentPath) {
  EXPECT_STREQ(ToolpathFolder, folder_.c_str());
  EXPECT_STREQ(DocumentFolder, folder_.c_str());
  CToolPath p;
  p.SetParams("/somewhere/else/a.kxv", "", Tool("t", 0.001), true, nullptr);
  EXPECT_STREQ(p.GetFileName(), "a.kxv");  // only the name: the file is one of the folder
  EXPECT_EQ(p.GetFilePath().Utf8(), folder_ + "a.kxv");
  SetDocumentFolders("plate.kxd");
  EXPECT_TRUE(ToolpathFolder.IsEmpty());
  // A deep folder is kept whole: a folder cut short would be another folder.
  const std::string deep = "/d/" + std::string(300, 'a') + "/b/";
  SetDocumentFolders((deep + "plate.kxd").c_str());
  EXPECT_EQ(ToolpathFolder.Utf8(), deep);
}

TEST_F(ToolPaths, BoxIsTheHeaderBoxInMetresOrZeroWithoutFile) {
  File("a.kxv", -1000, 3000);
  std::unique_ptr<CToolPath> p(Path("a.kxv", Record("r7")));
  EXPECT_EQ(p->GetFlags(), 0);
  EXPECT_EQ(p->GetBoxPtr()->GetMin(), CVect3D(-1, -2, -0.3));
  EXPECT_EQ(p->GetBoxPtr()->GetMax(), CVect3D(3, 2, 0.1));
  EXPECT_EQ(Stored(p->GetParamPcr()), RecordBytes("r7"));
  EXPECT_TRUE(p->IsComputed());
  EXPECT_STREQ(p->GetTool().GetToolName(), "V 30");

  std::unique_ptr<CToolPath> missing(Path("missing.kxv"));
  EXPECT_EQ(missing->GetBoxPtr()->GetMin(), CVect3D(0, 0, 0));
  EXPECT_EQ(missing->GetBoxPtr()->GetMax(), CVect3D(0, 0, 0));
  EXPECT_FALSE(missing->OpenFile());
  root_.writeFile("doc/short.kxv", std::string(200, 'x'));  // a header cut short
  std::unique_ptr<CToolPath> damaged(Path("short.kxv"));
  EXPECT_EQ(damaged->GetBoxPtr()->GetMax(), CVect3D(0, 0, 0));
  EXPECT_FALSE(damaged->OpenFile());
}

TEST_F(ToolPaths, RecordReaderOfTheView) {
  File("r.kxv", 0, 1000,
       {Rec(0, {1000, 2000, 3000}), Rec(48, {5}), Rec(2, {100, 200, -300, 10, 20, 999}),
        Rec(3, {0, 0, 500, 1, 1, -1}), Rec(100, {4000, 5000, 6000}, -7), Rec(1, {7000, 8000, 9000}),
        Rec(254, {1000, 0, -500}), Rec(255, {}), Rec(1, {0, 0, 0})});
  std::unique_ptr<CToolPath> p(Path("r.kxv"));
  ASSERT_TRUE(p->OpenFile());
  unsigned char code = 77;
  CVect3D pt, c;
  ASSERT_TRUE(p->ReadRecord(code, pt, c));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(pt, CVect3D(1, 2, 3));
  ASSERT_TRUE(p->ReadRecord(code, pt, c));  // the value is dropped
  EXPECT_EQ(code, 48);
  EXPECT_EQ(pt, CVect3D(1, 2, 3));
  ASSERT_TRUE(p->ReadRecord(code, pt, c));
  EXPECT_EQ(code, 2);
  EXPECT_EQ(pt, CVect3D(0.1, 0.2, -0.3));
  EXPECT_EQ(c, CVect3D(0.01, 0.02, -0.3));  // the centre at the end point's height
  ASSERT_TRUE(p->ReadRecord(code, pt, c));
  EXPECT_EQ(code, 3);
  EXPECT_EQ(c, CVect3D(0.001, 0.001, 0.5));
  ASSERT_TRUE(p->ReadRecord(code, pt, c));  // point and its integer
  EXPECT_EQ(code, 100);
  EXPECT_EQ(pt, CVect3D(4, 5, 6));
  ASSERT_TRUE(p->ReadRecord(code, pt, c));  // the record after it is read in step
  EXPECT_EQ(code, 1);
  EXPECT_EQ(pt, CVect3D(7, 8, 9));
  ASSERT_TRUE(p->ReadRecord(code, pt, c));
  EXPECT_EQ(code, 254);
  EXPECT_EQ(pt, CVect3D(1, 0, -0.5));
  EXPECT_FALSE(p->ReadRecord(code, pt, c));  // the end record
  EXPECT_EQ(code, 255);
  EXPECT_EQ(p->CloseFile(), 1);
  EXPECT_FALSE(p->ReadRecord(code, pt, c));
}

TEST_F(ToolPaths, RecordReaderGoesThroughEveryTrajectory) {
  // Three trajectories: the later ones begin with open starts, as the toolpath writer puts them.
  File("three.kxv", 0, 1000,
       {Rec(0, {0, 0, 0}), Rec(1, {1000, 0, 0}), Rec(10, {2000, 0, 0}), Rec(1, {3000, 0, 0}),
        Rec(2, {4000, 1000, 0, 4000, 0, 0}), Rec(10, {5000, 0, -100}), Rec(1, {6000, 0, -100}), Rec(255, {})});
  std::unique_ptr<CToolPath> p(Path("three.kxv"));
  ASSERT_TRUE(p->OpenFile());
  unsigned char code = 0;
  CVect3D pt, c;
  std::vector<int> codes;
  std::vector<double> xs;
  while (p->ReadRecord(code, pt, c)) {
    codes.push_back(code);
    xs.push_back(pt.x);
  }
  EXPECT_EQ(code, 255);  // stopped by the end record, not by a trajectory's start
  EXPECT_EQ(codes, (std::vector<int>{0, 1, 10, 1, 2, 10, 1}));
  EXPECT_EQ(xs, (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(pt, CVect3D(6, 0, -0.1));
}

TEST_F(ToolPaths, RecordReaderStopsAtDamage) {
  const std::string cut = File("cut.kxv", 0, 1000, {Rec(1, {1000, 0, 0}), Rec(3, {1, 2, 3, 4, 5, 6})});
  fs::resize_file(cut, 396 + 25 + 30);
  const std::string odd = File("odd.kxv", 0, 1000, {Rec(1, {1000, 0, 0})});
  std::ofstream(odd, std::ios::binary | std::ios::app) << std::string("\x2a\x01\x02", 3);
  for (const char* name : {"cut.kxv", "odd.kxv"}) {
    std::unique_ptr<CToolPath> p(Path(name));
    ASSERT_TRUE(p->OpenFile());
    unsigned char code = 0;
    CVect3D pt, c;
    EXPECT_TRUE(p->ReadRecord(code, pt, c));
    EXPECT_FALSE(p->ReadRecord(code, pt, c)) << name;
    EXPECT_FALSE(p->ReadRecord(code, pt, c)) << name;
  }
}

TEST_F(ToolPaths, StoredFormOfAToolpath) {
  File("g.kxv", 0, 1000);
  std::unique_ptr<CToolPath> p(Path("g.kxv", Record("r321")));
  p->SetColorIndex(9);
  p->CheckFile(true);
  ASSERT_TRUE(p->OwnsFile());
  const Bytes bytes = StoreObject(p.get());
  EXPECT_FALSE(p->OwnsFile());  // storing clears it
  ByteWriter w;
  w.newClass(1, "CToolPath")
      .basePart(0, -2, -0.3, 1, 2, 0.1, 0x01000010)
      .i32(1)  // the leaf's closing int
      .i32(1)  // version
      .str("g.kxv")
      .str("Engraving 1")
      .i32(1)  // computed
      .i32(9)  // colour index
      .raw(ToolBytes(Tool("V 30", 0.003)))
      .raw(RecordBytes("r321"));  // the record: kind, then its own form
  EXPECT_EQ(bytes, w.bytes());
}

TEST_F(ToolPaths, RoundTripOfAToolpath) {
  File("g.kxv", 0, 1000);
  std::unique_ptr<CToolPath> p(Path("g.kxv", Record("r321")));
  p->SetColorIndex(4);
  const Bytes bytes = StoreObject(p.get());
  std::unique_ptr<CObject> back(LoadObject(bytes, RUNTIME_CLASS(CToolPath)));
  ASSERT_NE(back, nullptr);
  auto* b = static_cast<CToolPath*>(back.get());
  EXPECT_STREQ(b->GetFileName(), "g.kxv");
  EXPECT_STREQ(b->GetTitle(), "Engraving 1");
  EXPECT_TRUE(b->IsComputed());
  EXPECT_EQ(b->GetColorIndex(), 4);
  EXPECT_TRUE(b->GetTool() == p->GetTool());
  ASSERT_NE(b->GetParamPcr(), nullptr);
  EXPECT_EQ(Stored(b->GetParamPcr()), RecordBytes("r321"));
  EXPECT_FALSE(b->OwnsFile());
  EXPECT_EQ(b->GetFlags(), 0);
  EXPECT_EQ(*b->GetBoxPtr(), *p->GetBoxPtr());
  EXPECT_EQ(StoreObject(b), bytes);
}

TEST_F(ToolPaths, LoadingAcceptsOlderForms) {
  File("g.kxv", 0, 1000);
  std::unique_ptr<CToolPath> p(Path("g.kxv"));
  Bytes bytes = StoreObject(p.get());
  const size_t version = 2 + 2 + 2 + 9 + 48 + 12 + 4;  // tag, schema, name length, name, base part
  const size_t computed = version + 4 + 6 + 12;
  ASSERT_EQ(bytes[computed], 1);
  bytes[computed] = 5;  // any non-zero int is a computed toolpath
  std::unique_ptr<CObject> back(LoadObject(bytes, RUNTIME_CLASS(CToolPath)));
  EXPECT_TRUE(static_cast<CToolPath*>(back.get())->IsComputed());

  // Stored with another schema: still read (the class is versionable).
  bytes[2] = 3;
  back.reset(LoadObject(bytes, RUNTIME_CLASS(CToolPath)));
  EXPECT_STREQ(static_cast<CToolPath*>(back.get())->GetFileName(), "g.kxv");

  // A later version: nothing after the version int is read, the defaults stay.
  bytes[version] = 2;
  back.reset(LoadObject(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(version) + 4),
                        RUNTIME_CLASS(CToolPath)));
  auto* b = static_cast<CToolPath*>(back.get());
  EXPECT_TRUE(b->GetFileName().IsEmpty());
  EXPECT_FALSE(b->IsComputed());
  EXPECT_EQ(b->GetParamPcr(), nullptr);
}

TEST_F(ToolPaths, DamagedToolpathRecordsRaiseTheArchiveException) {
  File("g.kxv", 0, 1000);
  std::unique_ptr<CToolPath> p(Path("g.kxv", Record("r321")));
  const Bytes bytes = StoreObject(p.get());
  int cause = 0;
  // Cut inside the tool record, and inside the parameter record.
  for (size_t cut : {bytes.size() - 500, bytes.size() - 2}) {
    EXPECT_TRUE(LoadFails(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)), RUNTIME_CLASS(CToolPath),
                          &cause));
    EXPECT_EQ(cause, CArchiveException::endOfFile);
  }
  Bytes badKind = bytes;
  badKind[bytes.size() - RecordBytes("r321").size()] = 0xEE;  // a parameter record of no known kind
  EXPECT_TRUE(LoadFails(badKind, RUNTIME_CLASS(CToolPath), &cause));
}

TEST_F(ToolPaths, StoredNamesCannotLeaveTheDocumentFolder) {
  // A file outside the document folder that a crafted document names.
  const std::string victim = root_.path() + "/victim.kxv";
  KxvFileDesc s;
  ASSERT_TRUE(WriteToolpathFile(victim, s));
  File("victim.kxv");  // and one of the same name inside, which is what the name designates

  std::unique_ptr<CToolPath> p(Path("x.kxv"));
  Bytes bytes = StoreObject(p.get());
  const size_t name = 2 + 2 + 2 + 9 + 48 + 12 + 4 + 4;
  ASSERT_EQ(bytes[name], 5);
  const std::string evil = "../victim.kxv";
  bytes.erase(bytes.begin() + static_cast<long>(name) + 1, bytes.begin() + static_cast<long>(name) + 6);
  bytes[name] = static_cast<uint8_t>(evil.size());
  bytes.insert(bytes.begin() + static_cast<long>(name) + 1, evil.begin(), evil.end());

  std::unique_ptr<CObject> back(LoadObject(bytes, RUNTIME_CLASS(CToolPath)));
  auto* b = static_cast<CToolPath*>(back.get());
  EXPECT_STREQ(b->GetFileName(), "victim.kxv");
  EXPECT_EQ(b->GetFilePath().Utf8(), folder_ + "victim.kxv");
  b->CheckFile(true);
  EXPECT_TRUE(b->OwnsFile());
  back.reset();
  EXPECT_TRUE(fs::exists(victim));
  EXPECT_FALSE(fs::exists(folder_ + "victim.kxv"));
}

TEST_F(ToolPaths, TheFileGoesWithItsObjectOnlyWhenOwnedAndFree) {
  const std::string path = File("f.kxv");
  // Not owned: stays.
  delete Path("f.kxv");
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(FileInUse().asked.empty());

  // Owned but still used by another toolpath of the document: stays.
  CToolPath* p = Path("f.kxv");
  p->CheckFile(true);
  FileInUse().answer = false;
  delete p;
  EXPECT_TRUE(fs::exists(path));
  ASSERT_EQ(FileInUse().asked.size(), 1u);
  EXPECT_EQ(FileInUse().asked[0], path);

  // Owned, then stored: storing clears it, the file stays.
  p = Path("f.kxv");
  p->CheckFile(true);
  StoreObject(p);
  FileInUse().answer = true;
  delete p;
  EXPECT_TRUE(fs::exists(path));

  // CheckFile(false) clears it too.
  p = Path("f.kxv");
  p->CheckFile(true);
  p->CheckFile(false);
  delete p;
  EXPECT_TRUE(fs::exists(path));

  // Owned and free: goes.
  p = Path("f.kxv");
  p->CheckFile(true);
  delete p;
  EXPECT_FALSE(fs::exists(path));

  // A missing file is not owned.
  p = Path("f.kxv");
  p->CheckFile(true);
  EXPECT_FALSE(p->OwnsFile());
  delete p;
}

TEST_F(ToolPaths, WithoutATestOrAFolderTheFileStays) {
  const std::string path = File("f.kxv");
  SetFileInUseCallback(nullptr);
  qv::ui::MessageBoxRecorder boxes;
  CToolPath* p = Path("f.kxv");
  p->CheckFile(true);
  delete p;
  EXPECT_TRUE(fs::exists(path));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "NO FCT FOR FILE IN USE");
  EXPECT_EQ(boxes.Last().type & MB_TYPEMASK, MB_OK);

  // The folder is unknown (no document path): nothing is deleted, wherever the name points.
  SetFileInUseCallback(RecordingFileInUseTest);
  p = Path("f.kxv");
  p->CheckFile(true);
  SetDocumentFolders("");
  delete p;
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(ToolPaths, ArchivesDoNotRedirectTheFolders) {
  // A crash copy written beside the program, and read back, leaves the document's folders alone.
  const std::string crash = root_.path() + "/bin/ERROR.TMP";
  fs::create_directories(root_.path() + "/bin");
  File("a.kxv");
  std::unique_ptr<CToolPathCtn> root(new CToolPathCtn);
  root->AddChild(Path("a.kxv"));
  {
    CFile file(crash.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(root.get());
    ar.Close();
  }
  EXPECT_STREQ(ToolpathFolder, folder_.c_str());
  EXPECT_STREQ(DocumentFolder, folder_.c_str());
  {
    CFile file(crash.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> back(ar.ReadObject(RUNTIME_CLASS(CToolPathCtn)));
    ar.Close();
    ASSERT_NE(back, nullptr);
  }
  EXPECT_STREQ(ToolpathFolder, folder_.c_str());
  EXPECT_STREQ(DocumentFolder, folder_.c_str());
}

TEST_F(ToolPaths, ACloneCopiesEverythingButTheOpenFile) {
  File("a.kxv");
  std::unique_ptr<CToolPath> p(Path("a.kxv", Record("r11")));
  p->SetColorIndex(6);
  p->CheckFile(true);
  ASSERT_TRUE(p->OpenFile());
  std::unique_ptr<CToolPath> c(static_cast<CToolPath*>(p->Clone()));
  EXPECT_STREQ(c->GetFileName(), "a.kxv");
  EXPECT_STREQ(c->GetTitle(), "Engraving 1");
  EXPECT_TRUE(c->IsComputed());
  EXPECT_EQ(c->GetColorIndex(), 6);
  EXPECT_TRUE(c->OwnsFile());
  EXPECT_TRUE(c->GetTool() == p->GetTool());
  ASSERT_NE(c->GetParamPcr(), nullptr);
  EXPECT_NE(c->GetParamPcr(), p->GetParamPcr());
  EXPECT_EQ(Stored(c->GetParamPcr()), RecordBytes("r11"));
  EXPECT_EQ(c->GetParent(), nullptr);
  unsigned char code;
  CVect3D pt, ce;
  EXPECT_FALSE(c->ReadRecord(code, pt, ce));  // not open
  p->CheckFile(false);
  c->CheckFile(false);
}

// ---- containers

TEST_F(ToolPaths, ContainerBoxIsTheUnionOfItsToolpaths) {
  CToolPathCtn empty;
  empty.RefreshBox();
  EXPECT_TRUE(empty.GetBoxPtr()->IsEmpty());

  File("a.kxv", 0, 1000);
  File("b.kxv", 2000, 3000);
  CToolPathCtn ctn;
  ctn.AddChild(Path("a.kxv"));
  auto* inner = new CToolPathCtn;
  inner->AddChild(Path("b.kxv"));
  ctn.AddChild(inner);
  EXPECT_EQ(ctn.RefreshBox(), 1);
  EXPECT_EQ(ctn.GetBoxPtr()->GetMin().x, 0.0);
  EXPECT_EQ(ctn.GetBoxPtr()->GetMax().x, 3.0);
  EXPECT_EQ(ctn.GetFlags(), 0);
}

TEST_F(ToolPaths, StoredFormOfAContainerWithoutRecord) {
  CToolPathCtn ctn;
  ctn.SetParams("Root", false, nullptr);
  ctn.RefreshBox();
  ByteWriter w;
  w.newClass(1, "CToolPathCtn")
      .basePart(1e101, 1e101, 1e101, -1e101, -1e101, -1e101, 0x01000010)
      .u16(0)  // no children
      .i32(1)  // the container's closing int
      .i32(1)  // version
      .str("Root")
      .i32(0)   // computed
      .i32(0);  // no record, and nothing after it
  EXPECT_EQ(StoreObject(&ctn), w.bytes());
}

TEST_F(ToolPaths, RoundTripAndCloneOfAContainerTree) {
  File("a.kxv", 0, 1000);
  CToolPathCtn ctn;
  ctn.SetParams("Engraving 3", true, Record("r55"));
  ctn.AddChild(Path("a.kxv", Record("r56")));
  auto* group = new CToolPathCtn;
  group->SetParams("Group name", false, nullptr);
  ctn.AddChild(group);
  ctn.RefreshBox();
  const Bytes bytes = StoreObject(&ctn);

  std::unique_ptr<CObject> back(LoadObject(bytes, RUNTIME_CLASS(CToolPathCtn)));
  auto* b = static_cast<CToolPathCtn*>(back.get());
  EXPECT_STREQ(b->GetName(), "Engraving 3");
  EXPECT_TRUE(b->IsComputed());
  ASSERT_NE(b->GetParamPcr(), nullptr);
  EXPECT_EQ(Stored(b->GetParamPcr()), RecordBytes("r55"));
  EXPECT_EQ(b->GetFlags(), 1);  // marked dirty after loading
  ASSERT_EQ(b->GetChildCount(), 2);
  ASSERT_TRUE(b->GetChild(0)->IsKindOf(RUNTIME_CLASS(CToolPath)));
  EXPECT_EQ(b->GetChild(0)->GetParent(), b);
  EXPECT_EQ(Stored(static_cast<CToolPath*>(b->GetChild(0))->GetParamPcr()), RecordBytes("r56"));
  EXPECT_STREQ(static_cast<CToolPathCtn*>(b->GetChild(1))->GetName(), "Group name");
  b->RefreshBox();
  EXPECT_EQ(StoreObject(b), bytes);

  std::unique_ptr<CObDrafta> copy(ctn.Clone());
  auto* c = static_cast<CToolPathCtn*>(copy.get());
  EXPECT_STREQ(c->GetName(), "Engraving 3");
  ASSERT_NE(c->GetParamPcr(), nullptr);
  EXPECT_NE(c->GetParamPcr(), ctn.GetParamPcr());
  ASSERT_EQ(c->GetChildCount(), 2);
  EXPECT_NE(c->GetChild(0), ctn.GetChild(0));
  EXPECT_EQ(c->GetFixedChildCount(), 0);
  EXPECT_EQ(c->GetFixedChild(1), nullptr);
}

TEST_F(ToolPaths, DamagedContainerRecordsRaiseTheArchiveException) {
  const int live = LiveTestObjects();
  File("a.kxv", 0, 1000);
  CToolPathCtn ctn;
  ctn.SetParams("C", true, Record("r1"));
  ctn.AddChild(Path("a.kxv", Record("r2")));
  const Bytes good = StoreObject(&ctn);
  int cause = 0;

  // Cut inside the child, and inside the container's own record.
  for (size_t cut : {size_t{200}, good.size() - 3}) {
    EXPECT_TRUE(LoadFails(Bytes(good.begin(), good.begin() + static_cast<long>(cut)), RUNTIME_CLASS(CToolPathCtn),
                          &cause));
    EXPECT_EQ(cause, CArchiveException::endOfFile);
  }

  // A child that is no toolpath.
  CToolPathCtn other;
  other.AddChild(new TestLeaf);
  EXPECT_TRUE(LoadFails(StoreObject(&other), RUNTIME_CLASS(CToolPathCtn), &cause));
  EXPECT_EQ(cause, CArchiveException::badClass);

  // A record of no known kind (the container's record closes the stored form).
  Bytes bad = good;
  bad[good.size() - RecordBytes("r1").size()] = 0xEE;
  EXPECT_TRUE(LoadFails(bad, RUNTIME_CLASS(CToolPathCtn), &cause));
  EXPECT_EQ(LiveTestObjects(), live + 1);  // only the leaf above is alive: the failed loads freed theirs
}

TEST_F(ToolPaths, AContainerOfALaterVersionKeepsItsDefaults) {
  CToolPathCtn ctn;
  ctn.SetParams("C", true, nullptr);
  Bytes bytes = StoreObject(&ctn);
  const size_t version = bytes.size() - 4 - 2 - 4 - 4;
  ASSERT_EQ(bytes[version], 1);
  bytes[version] = 2;
  std::unique_ptr<CObject> back(LoadObject(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(version) + 4),
                                           RUNTIME_CLASS(CToolPathCtn)));
  auto* b = static_cast<CToolPathCtn*>(back.get());
  EXPECT_TRUE(b->GetName().IsEmpty());
  EXPECT_FALSE(b->IsComputed());
  EXPECT_EQ(b->GetFlags(), 1);
}

}  // namespace
