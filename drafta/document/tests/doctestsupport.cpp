/*
 * Gives the document tests a temporary folder of their own, a clock that stands still, two
 * ready-made drawings and a comparison of object trees. DocTest::SetUp makes the folder before
 * anything else, because the profile file and the state folder lie in it, then puts the
 * program-wide hooks and the crash-recovery state back to their defaults. TearDown clears the same
 * globals and deletes the folder, so one test's settings do not reach the next. The drawing
 * helpers work on a document that already has its first layer, and the tree comparison rests on
 * the bytes an archive stores.
 */
#include "doctestsupport.h"
#include "archivebytes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/collections.h"
#include "curves/courbe.h"
#include "document/crashrecovery.h"
#include "document/docfile.h"
#include "document/docservices.h"
#include "draftacore.h"
#include "nm/iwbrep.h"
#include "objects/calque.h"
#include "objects/obbrep.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "ui/app.h"
#include "win/profile.h"
#include "win/tempfile.h"

// A test may move this value to let time pass; TestClock reads it at each call, and SetUp puts it
// back to the start value.
time_t g_testNow = 1700000000;
time_t TestClock() { return g_testNow; }

// A file that cannot be opened gives the same empty result as an empty file; FileExists tells the
// two apart.
Bytes ReadFileBytes(const std::string& path) {
  Bytes out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  unsigned char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

// The ASSERT macros leave only this helper, so the calling test runs on after a failure here.
// Empty input still creates the file, or cuts an existing one to length 0.
void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  std::fclose(f);
}

// True for a folder as well, since stat succeeds on both.
bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A folder that cannot be opened yields an empty list.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  // readdir promises no order, so the names are sorted to let tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

Bytes StoredBytes(const CObject* object) { return testbytes::StoreObject(object); }

namespace {

::testing::AssertionResult SameTreeAt(CObDrafta* a, CObDrafta* b, const std::string& where) {
  // Two nulls count as equal; one null against an object ends the comparison here, before either
  // pointer is used.
  if (!a || !b) {
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << ": one side is null";
  }
  std::string ca = a->GetRuntimeClass()->m_lpszClassName, cb = b->GetRuntimeClass()->m_lpszClassName;
  if (ca != cb) return ::testing::AssertionFailure() << where << ": " << ca << " vs " << cb;
  const int n = a->GetChildCount();
  if (n != b->GetChildCount())
    return ::testing::AssertionFailure() << where << " (" << ca << "): " << n << " vs " << b->GetChildCount()
                                         << " children";
  for (int i = 0; i < n; ++i) {
    auto r = SameTreeAt(a->GetChild(i), b->GetChild(i), where + "/" + std::to_string(i));
    if (!r) return r;
  }
  // Fixed children are counted from 1 up to and including their count, unlike the ordinary ones
  // from 0. The minus sign marks them in the place: "root/0/-2" is the second fixed child of the
  // first child.
  for (int i = 1, f = a->GetFixedChildCount(); i <= f; ++i) {
    auto r = SameTreeAt(a->GetFixedChild(i), b->GetFixedChild(i), where + "/-" + std::to_string(i));
    if (!r) return r;
  }
  // Compared last, once the children have matched, so a difference inside a child is reported at
  // that child and not at its parent.
  const Bytes sa = StoredBytes(a), sb = StoredBytes(b);
  if (sa != sb) {
    // Ends at the first differing byte, or at the shorter length when one form is the beginning of
    // the other.
    size_t at = 0;
    while (at < sa.size() && at < sb.size() && sa[at] == sb[at]) ++at;
    std::string dump;
    // Shows pairs from 16 bytes before the difference to 23 after it: for 40, bytes 24 to 63. The
    // test on 16 keeps the unsigned subtraction from wrapping near the start.
    for (size_t i = at > 16 ? at - 16 : 0; i < at + 24 && i < sa.size() && i < sb.size(); ++i)
      dump += std::to_string(sa[i]) + "/" + std::to_string(sb[i]) + " ";
    return ::testing::AssertionFailure() << where << " (" << ca << "): stored forms differ from byte " << at << " of "
                                         << sa.size() << " and " << sb.size() << "; around it: " << dump;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult SameTree(CObDrafta* a, CObDrafta* b) { return SameTreeAt(a, b, "root"); }

// The document needs its first layer already, as after OnNewDocument: child 0 of the root is used
// as a layer without a check.
void FillDrawing(CDraftaDoc& doc, int groups) {
  CTravail* root = doc.GetTravail();
  root->GetSupport()->SetDimensions(0.01, 0.02, 0, 0.3, 0.2, 0.005);

  // CreateLayer only builds the layer; it joins the drawing through AddChild.
  CCalque* second = doc.CreateLayer(0);
  root->AddChild(second);

  auto* group = new CZone;
  auto* curve = new CCourbe;
  curve->AddRectangle(0.01, 0.01, 0.05, 0.03, 0);
  group->AddChild(curve);
  auto* inner = new CZone;
  auto* curve2 = new CCourbe;
  curve2->AddRoundedRectangle(0.06, 0.01, 0.09, 0.04, 0.005, 0);
  inner->AddChild(curve2);
  group->AddChild(inner);
  static_cast<CCalque*>(root->GetChild(0))->AddChild(group);

  auto* image = new CImage;
  QImage picture(5, 3, QImage::Format_RGB32);
  // Red grows with x and green with y, so each of the 15 pixels has its own colour and a swapped
  // row or column shows in a comparison.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgb(40 * x, 80 * y, 200));
  image->SetBitmap(picture, 0.1, 0.1, 0.15, 0.13, 0);
  auto* imageGroup = new CZone;
  imageGroup->AddChild(image);
  second->AddChild(imageGroup);

  for (int g = 0; g < groups; ++g) {
    auto* more = new CZone;
    for (int c = 0; c < 20; ++c) {
      auto* cv = new CCourbe;
      // Squares of 0.0005 on a grid of 0.001, so none touch: c = 3, g = 2 runs from (0.003, 0.002)
      // to (0.0035, 0.0025).
      cv->AddRectangle(0.001 * c, 0.001 * g, 0.001 * c + 0.0005, 0.001 * g + 0.0005, 0);
      more->AddChild(cv);
    }
    second->AddChild(more);
  }

  CVariable* table = root->GetVariables();
  table->AddVariable("Serial");
  table->AddVariable("Name");
  CStringList serials, names;
  serials.AddTail("100");
  serials.AddTail("101");
  names.AddTail("Plate A");
  names.AddTail("Plate B");
  // Values go in by the variable's position, in the order of the AddVariable calls: 0 is "Serial",
  // 1 is "Name".
  table->SetValues(0, serials);
  table->SetValues(1, names);
  root->RefreshBox();
}

// Needs the first layer in place, like FillDrawing.
void FillSmallDrawing(CDraftaDoc& doc) {
  CTravail* root = doc.GetTravail();
  auto* group = new CZone;
  auto* curve = new CCourbe;
  curve->AddRectangle(0.01, 0.01, 0.05, 0.03, 0);
  group->AddChild(curve);
  auto* image = new CImage;
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(qRgb(10, 20, 30));
  image->SetBitmap(picture, 0.1, 0.1, 0.12, 0.12, 0);
  group->AddChild(image);
  static_cast<CCalque*>(root->GetChild(0))->AddChild(group);
  root->GetVariables()->AddVariable("N");
  CStringList values;
  values.AddTail("7");
  root->GetVariables()->SetValues(0, values);
  root->RefreshBox();
}

// Writes to the file that SetUp names as the program's profile, so it has to follow SetUp, which
// fills in dir_.
void DocTest::SetProfile(const char* section, const char* key, const std::string& value) const {
  WritePrivateProfileString(section, key, value.c_str(), (dir_ + "/DRAFTA.INI").c_str());
}

void DocTest::SetUp() {
  qv::ui::EnsureApplication();
  std::string base = qv::TempFolder() + "/docfile-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable buffer with its own
  // terminating zero.
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back('\0');
  ASSERT_NE(::mkdtemp(buf.data()), nullptr);
  dir_ = buf.data();
  ::setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
  DraftaSetProfileFile(dir_ + "/DRAFTA.INI");
  g_testNow = 1700000000;
  SetDocumentClock(TestClock);
  crash::SetClock(TestClock);
  // The session an earlier test may have left is released before its state is overwritten;
  // TearDown keeps this order too.
  crash::ReleaseSession();
  crash::GetState() = crash::State{};
  DocServices() = DocumentServices{};
  SetThumbnailRenderer(nullptr);
  ActiveTextDocument = nullptr;
  boxes_ = std::make_unique<qv::ui::MessageBoxRecorder>();
}

void DocTest::TearDown() {
  boxes_.reset();
  crash::StopTimer();
  crash::ReleaseSession();
  crash::GetState() = crash::State{};
  DocServices() = DocumentServices{};
  SetThumbnailRenderer(nullptr);
  SetDocumentClock(nullptr);
  crash::SetClock(nullptr);
  // With an error code, remove_all reports a failure there instead of throwing, and a folder that
  // stays behind does not fail the test.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
  ::unsetenv("XDG_STATE_HOME");
}

// The caller owns the returned object.
CObBrep* SquareSolid() {
  IwContext context;
  IwBrep solid(context);
  IwBSplineSurface* square = nullptr;
  if (IwBSplineSurface::CreateBilinearSurface(context, IwPoint3d(0, 0, 0), IwPoint3d(0.1, 0, 0), IwPoint3d(0, 0.1, 0),
                                              IwPoint3d(0.1, 0.1, 0), square) != IW_SUCCESS)
    return nullptr;
  IwFace* face = nullptr;
  if (solid.CreateFaceFromSurface(square, square->GetNaturalUVDomain(), face) != IW_SUCCESS) return nullptr;
  auto* ob = new CObBrep;
  ob->SetBrep(&solid);
  return ob;
}
