// The bitmap editor round trip through the plug-in loaded by name: an image object, a relief, a
// new image; a missing plug-in, a library without the entry, a cancelled or failing editor.
//
// The editor is the test-only plug-in PhotraTestEditor copied into a private installation root
// as the plug-in's own file; it hands each call to the editor function of the running test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogdriving.h"
#include "curves/courbe.h"
#include "docgeneralfixture.h"
#include "document/draftadoc.h"
#include "general_standins.h"
#include "imagelib/bmp.h"
#include "imagelib/newimagedlg.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "photra/bmpedit.h"
#include "relief/vbitmap.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "ui/cmdui.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/dynlib.h"
#include "win/installroot.h"
#include "win/tempfile.h"

namespace fs = std::filesystem;

namespace {

namespace dd = dialogdriving;
using D = CNewImageDlg;

// What the user enters in the "New Image" dialog: null texts and a type of -1 leave the field as
// shown, a grey of -1 leaves the box as it is.
struct NewImageEntry {
  const char* across = nullptr;
  const char* down = nullptr;
  double width = 0;  // metres; 0 leaves the field
  double height = 0;
  int type = -1;
  int grey = -1;
  int button = IDOK;
};

void Enter(QWidget* dlg, const NewImageEntry& e) {
  ASSERT_TRUE(dd::Open(dlg));
  if (e.across) dd::Type(dlg, D::IDC_PIXEL_WIDTH, e.across);
  if (e.down) dd::Type(dlg, D::IDC_PIXEL_HEIGHT, e.down);
  if (e.width > 0) dd::TypeMetres(dlg, D::IDC_WIDTH, e.width);
  if (e.height > 0) dd::TypeMetres(dlg, D::IDC_HEIGHT, e.height);
  static constexpr int kTypes[] = {D::IDC_TWO_COLOURS, D::IDC_256_COLOURS, D::IDC_TRUE_COLOUR};
  if (e.type >= 0) dd::Click(dlg, kTypes[e.type]);
  if (e.grey >= 0 && dd::Checked(dlg, D::IDC_GREY) != (e.grey != 0)) dd::Click(dlg, D::IDC_GREY);
  dd::Click(dlg, e.button);
}

// What the editor of the running test does with a call.
std::function<int(const char* title, Bmp** image, int unit)> g_editor;
int EditorEntry(PhotraWindow, const char* title, Bmp** image, int unit) {
  return g_editor ? g_editor(title, image, unit) : 2;
}

// An installation root of the test's own whose bin folder holds the given build products under
// the given names.
class PrivateRoot {
 public:
  PrivateRoot() {
    char pattern[] = "/tmp/qv_docbitmap_XXXXXX";
    m_path = mkdtemp(pattern) ? pattern : "";
    fs::create_directories(m_path + "/bin");
    // The program's texts stay those of the build's tree.
    fs::create_directory_symlink(fs::path(QV_TEST_ROOT) / "LANGUAGE", fs::path(m_path) / "LANGUAGE");
  }
  ~PrivateRoot() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
  }
  void Copy(const char* built, const char* as) {
    fs::copy_file(fs::path(QV_TEST_ROOT) / "bin" / built, fs::path(m_path) / "bin" / as,
                  fs::copy_options::overwrite_existing);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// A grey 8-bit picture of w x h pixels whose pixel (x, y) is value(x, y), packed.
std::vector<unsigned char> GreyDib(int w, int h, double pw, double ph, const std::function<unsigned(int, int)>& value) {
  Bmp8 image(w, h, pw, ph);
  image.SetGreyLevels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetTestBmpPixel(image, x, y, value(x, y));
  int size = 0;
  unsigned char* dib = image.ToPackedDib(size);
  std::vector<unsigned char> out(dib, dib + size);
  std::free(dib);
  return out;
}

}  // namespace

class DocBitmapTest : public DocGeneralFixture {
 protected:
  void SetUp() override {
    DocGeneralFixture::SetUp();
    boxes = std::make_unique<qv::ui::MessageBoxRecorder>();
    g_editor = nullptr;
    livingBefore = LiveTestBmps();
  }
  void TearDown() override {
    if (editor) FreeLibrary(editor);
    g_editor = nullptr;
    boxes.reset();
    DocGeneralFixture::TearDown();
    EXPECT_EQ(LiveTestBmps(), livingBefore) << "an image was left behind";
  }

  // The test editor installed as the plug-in, with `edit` as what it does.
  void InstallEditor(std::function<int(const char*, Bmp**, int)> edit) {
    root.Copy("PhotraTestEditor.so", "Photra.so");
    qv::SetInstallRoot(root.Path());
    editor = LoadLibrary(kPhotraLibrary);
    ASSERT_NE(editor, nullptr) << qv::LastLibraryError();
    auto set = reinterpret_cast<void (*)(DoBmpEditProc)>(GetProcAddress(editor, "PhotraTestSetEditor"));
    ASSERT_NE(set, nullptr);
    set(&EditorEntry);
    g_editor = std::move(edit);
  }

  // A group of the layer holding an image object of a w x h grey picture over (x1, y1)-(x2, y2).
  CZone* AddImage(const std::string& name, int w, int h, double x1, double y1, double x2, double y2) {
    const auto dib = GreyDib(w, h, 0, 0, [](int x, int y) { return static_cast<unsigned>(10 * x + y); });
    auto* image = new CImage;
    EXPECT_EQ(image->SetDIB(dib.data(), static_cast<int>(dib.size()), x1, y1, x2, y2, 0.0), 1);
    image->RefreshBox();
    return AddGroup(name, {image});
  }

  // A group holding a small image, selected alone in objects mode.
  CZone* SelectSmallImage() {
    CZone* group = AddImage("image", 2, 2, 0, 1, 1, 0);
    EnterMode(1);
    doc->Select(group);
    return group;
  }
  // The drawing and its history are as they were at the snapshot.
  void ExpectUnchanged(CObDrafta* drawing, int steps, const std::string& when) {
    EXPECT_TRUE(SameTree(doc->GetTravail(), drawing)) << when;
    EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps) << when;
  }

  PrivateRoot root;
  HMODULE editor = nullptr;
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;
  int livingBefore = 0;
};

TEST_F(DocBitmapTest, EnabledWithNothingSelectedOrAnImageOrReliefAloneInTheNewestSelectedGroup) {
  CZone* image = AddImage("image", 2, 2, 0, 1, 1, 0);
  auto* relief = new CVbitmap;
  relief->Set(0, 0, 1, 1, 2, 2, nullptr);
  CZone* reliefGroup = AddGroup("relief", {relief});
  CZone* curve = AddGroup("curve", {MakeCurve(0)});
  auto* second = new CImage;
  CZone* pair = AddGroup("pair", {second, MakeCurve(3)});
  struct Case {
    int mode;
    CZone* selected;
    bool enabled;
  };
  const Case cases[] = {{1, nullptr, true}, {2, nullptr, true},  {4, nullptr, true}, {3, nullptr, false},
                        {6, nullptr, false}, {1, image, true},   {1, reliefGroup, true}, {1, curve, false},
                        {1, pair, false}};
  for (const Case& c : cases) {
    EnterMode(c.mode);
    doc->Select(c.selected);
    EXPECT_EQ(Ask(32903).enabled, c.enabled) << "mode " << c.mode << " " << (c.selected ? names[c.selected] : "none");
  }
  // The newest selected group decides.
  EnterMode(1);
  doc->Select(curve);
  doc->ToggleSelect(image);
  EXPECT_TRUE(Ask(32903).enabled);
  doc->ToggleSelect(image);
  doc->ToggleSelect(curve);
  doc->Select(image);
  doc->ToggleSelect(curve);
  EXPECT_FALSE(Ask(32903).enabled);
}

TEST_F(DocBitmapTest, AnAcceptedEditReplacesTheImageObjectAndUndoBringsItBack) {
  CZone* group = AddImage("image", 4, 3, 0.01, 0.05, 0.03, 0.035);
  const double surfaceZ = doc->GetTravail()->GetSupport()->GetSurfaceZ();
  EnterMode(1);
  doc->Select(group);
  auto before = Snapshot();
  std::string title;
  int unitSeen = -1;
  InstallEditor([&](const char* t, Bmp** image, int unit) {
    title = t;
    unitSeen = unit;
    EXPECT_EQ((*image)->GetKind(), Bmp::kEightBit);
    EXPECT_EQ((*image)->GetWidth(), 4);
    EXPECT_EQ((*image)->GetHeight(), 3);
    EXPECT_DOUBLE_EQ((*image)->GetPhysicalWidth(), 0.02);
    EXPECT_DOUBLE_EQ((*image)->GetPhysicalHeight(), 0.015);
    EXPECT_EQ(TestBmpPixel(**image, 3, 2), 32u);
    EXPECT_EQ(CDraftaDoc::IsBitmapEditorRunning(), 1);
    // The options do nothing while the editor runs.
    qv::ui::NextModal none([](QWidget* w) {
      if (w) ADD_FAILURE() << "the options opened a window";
    });
    doc->OnCmdMsg(33090, nullptr);
    // The edit: a larger picture with one pixel changed.
    delete *image;
    auto* edited = new Bmp8(5, 2, 0.05, 0.02);
    edited->SetGreyLevels();
    SetTestBmpPixel(*edited, 4, 1, 200);
    *image = edited;
    return 1;
  });
  SetCurrentUnit(1);
  Run(32903);
  EXPECT_EQ(title, "Bitmap Editor");
  EXPECT_EQ(unitSeen, 1);
  EXPECT_EQ(CDraftaDoc::IsBitmapEditorRunning(), 0);
  EXPECT_EQ(boxes->Count(), 0u);

  ASSERT_EQ(layer->GetChildCount(), 1);
  auto* now = static_cast<CZone*>(layer->GetChild(0));
  EXPECT_NE(now, group);
  EXPECT_EQ(doc->GetSelection()->GetCount(), 1);
  EXPECT_EQ(doc->GetSelection()->GetHead(), now);
  ASSERT_EQ(now->GetChildCount(), 1);
  auto* image = dynamic_cast<CImage*>(now->GetChild(0));
  ASSERT_NE(image, nullptr);
  double x1, y1, x2, y2, z;
  image->GetRect(x1, y1, x2, y2, z);
  // Top left where the old picture's was; the size is the edited picture's.
  EXPECT_DOUBLE_EQ(x1, 0.01);
  EXPECT_DOUBLE_EQ(y1, 0.05);
  EXPECT_DOUBLE_EQ(x2, 0.06);
  EXPECT_DOUBLE_EQ(y2, 0.03);
  EXPECT_DOUBLE_EQ(z, surfaceZ);
  EXPECT_EQ(image->GetPixelWidth(), 5);
  EXPECT_EQ(image->GetPixel(4, 1), 200u);
  CString label;
  doc->GetUndoStack()->GetUndoText(label);
  EXPECT_EQ(std::string(label), ": Edit bitmap");

  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameTree(doc->GetTravail(), before.get()));
}

TEST_F(DocBitmapTest, AReliefGoesAsAGreyPictureAndComesBackFromTheEditedLevels) {
  // 100 x 50 cells over 0.1 x 0.05 m, heights 0.001 to 0.0149 with an empty corner cell.
  std::vector<float> cells(100 * 50);
  for (int j = 0; j < 50; ++j)
    for (int i = 0; i < 100; ++i) cells[static_cast<size_t>(i + 100 * j)] = 0.001f + 0.0001f * static_cast<float>(i + j);
  cells[0] = CVbitmap::kEmpty;
  auto* relief = new CVbitmap;
  relief->Set(0, 0, 0.1, 0.05, 100, 50, cells.data());
  relief->RefreshBox();
  CZone* group = AddGroup("relief", {relief});
  EnterMode(1);
  doc->Select(group);
  InstallEditor([&](const char*, Bmp** image, int) {
    Bmp& sent = **image;
    EXPECT_EQ(sent.GetKind(), Bmp::kEightBit);
    EXPECT_EQ(sent.GetWidth(), 100);
    EXPECT_EQ(sent.GetHeight(), 50);
    EXPECT_EQ(TestBmpPixel(sent, 0, 0), 0u);     // no height
    EXPECT_EQ(TestBmpPixel(sent, 1, 0), 1u);     // the lowest
    EXPECT_EQ(TestBmpPixel(sent, 99, 49), 255u);  // the highest
    EXPECT_EQ(TestBmpPaletteEntry(sent, 128), 0x808080u);
    // The edit comes back in true colour: every cell the grey level 128.
    auto* edited = new Bmp32(100, 50, sent.GetPhysicalWidth(), sent.GetPhysicalHeight());
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) SetTestBmpPixel(*edited, x, y, 0x808080u);
    delete *image;
    *image = edited;
    return 1;
  });
  Run(32903);
  auto* now = static_cast<CZone*>(layer->GetChild(0));
  ASSERT_NE(now, group);
  auto* rebuilt = dynamic_cast<CVbitmap*>(now->GetChild(0));
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt, relief);
  // Grey 128 of the 256 levels between the lowest (0.0011) and the highest (0.0158) height.
  const double expected = 0.0011 + 128.0 / 255.0 * (0.0158 - 0.0011);
  EXPECT_NEAR(*rebuilt->GetCell(0, 0), expected, 1e-6);
  EXPECT_NEAR(*rebuilt->GetCell(99, 49), expected, 1e-6);
  EXPECT_EQ(doc->GetSelection()->GetHead(), now);

  // Undo puts the relief back as it was.
  doc->GetUndoStack()->Undo();
  ASSERT_EQ(layer->GetChild(0), group);
  EXPECT_EQ(group->GetChild(0), relief);
  EXPECT_EQ(*relief->GetCell(0, 0), CVbitmap::kEmpty);
  EXPECT_FLOAT_EQ(*relief->GetCell(99, 49), 0.0158f);
}

TEST_F(DocBitmapTest, NothingSelectedAsksForANewImageThatIsAddedAtTheOrigin) {
  EnterMode(1);
  bool shown = false;
  std::optional<dd::Answer> answer;
  answer.emplace([&](QWidget* dlg) {
    shown = dlg != nullptr;
    Enter(dlg, {"20", "10", 0.02, 0.01, D::kTwoColours, 1});
  });
  int kind = 0;
  InstallEditor([&](const char*, Bmp** image, int) {
    kind = (*image)->GetKind();
    EXPECT_EQ(TestBmpPaletteSize(**image), 2);
    EXPECT_EQ(TestBmpPaletteEntry(**image, 1), 0xFFFFFFu);
    EXPECT_EQ(TestBmpPixel(**image, 19, 9), 0u);
    return 1;  // accepted as it is
  });
  auto before = Snapshot();
  Run(32903);
  ASSERT_TRUE(shown);
  EXPECT_EQ(kind, Bmp::kOneBit);
  ASSERT_EQ(layer->GetChildCount(), 1);
  auto* image = dynamic_cast<CImage*>(static_cast<CZone*>(layer->GetChild(0))->GetChild(0));
  ASSERT_NE(image, nullptr);
  double x1, y1, x2, y2, z;
  image->GetRect(x1, y1, x2, y2, z);
  EXPECT_DOUBLE_EQ(x1, 0.0);
  EXPECT_DOUBLE_EQ(y1, 0.0);
  EXPECT_DOUBLE_EQ(x2, 0.02);
  EXPECT_DOUBLE_EQ(y2, -0.01);
  EXPECT_EQ(image->GetBitCount(), 1);

  // The dialog shows the values of its last confirmed use.
  doc->Select(nullptr);
  std::string across, down;
  bool twoColours = false, grey = false;
  answer.emplace([&](QWidget* dlg) {
    across = dd::Text(dlg, D::IDC_PIXEL_WIDTH);
    down = dd::Text(dlg, D::IDC_PIXEL_HEIGHT);
    twoColours = dd::Checked(dlg, D::IDC_TWO_COLOURS);
    grey = dd::Checked(dlg, D::IDC_GREY);
    EXPECT_NEAR(dd::Metres(dlg, D::IDC_WIDTH), 0.02, 1e-9);
    dd::Click(dlg, IDCANCEL);
  });
  Run(32903);
  EXPECT_EQ(across, "20");
  EXPECT_EQ(down, "10");
  EXPECT_TRUE(twoColours);
  EXPECT_TRUE(grey);

  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameTree(doc->GetTravail(), before.get()));
}

TEST_F(DocBitmapTest, NewImageKindsAndGreyDocuments) {
  struct Case {
    int type;
    int grey;
    int kind;
    int paletteSize;
    int isGrey;
  };
  const Case cases[] = {{CNewImageDlg::kTwoColours, 0, Bmp::kOneBit, 2, 0},
                        {CNewImageDlg::kGreyOrPalette, 1, Bmp::kEightBit, 256, 1},
                        {CNewImageDlg::kGreyOrPalette, 0, Bmp::kEightBit, 256, 0},
                        {CNewImageDlg::kTrueColour, 1, Bmp::kTrueColour, 0, 1}};
  for (const Case& c : cases) {
    dd::Answer answer([&](QWidget* dlg) { Enter(dlg, {"8", "4", 0.008, 0.004, c.type, c.grey}); });
    std::unique_ptr<Bmp> image(doc->NewBitmap());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetKind(), c.kind) << c.type;
    EXPECT_EQ(TestBmpPaletteSize(*image), c.paletteSize) << c.type;
    EXPECT_EQ(TestBmpIsGrey(*image), c.isGrey) << c.type;
    EXPECT_DOUBLE_EQ(image->GetPhysicalWidth(), 0.008);
  }
  // A count of 0 confirmed with Enter in its field, without leaving it, still gives a pixel.
  dd::Answer answer([&](QWidget* dlg) {
    ASSERT_TRUE(dd::Open(dlg));
    dd::Control(dlg, D::IDC_PIXEL_WIDTH)->setFocus();
    Enter(dlg, {"0"});
  });
  std::unique_ptr<Bmp> image(doc->NewBitmap());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 1);
  EXPECT_EQ(image->GetHeight(), 4);
}

TEST_F(DocBitmapTest, CancellingTheNewImageEndsWithoutLoadingThePlugIn) {
  qv::SetInstallRoot(root.Path());  // no plug-in there: loading it would be reported
  EnterMode(1);
  dd::Answer answer([](QWidget* dlg) { Enter(dlg, {.button = IDCANCEL}); });
  Run(32903);
  EXPECT_EQ(boxes->Count(), 0u);
  EXPECT_EQ(layer->GetChildCount(), 0);
}

TEST_F(DocBitmapTest, AMissingOrDamagedPlugInIsReportedAndChangesNothing) {
  SelectSmallImage();
  auto before = Snapshot();
  const int steps = doc->GetUndoStack()->GetStepCount();
  struct Case {
    const char* built;  // copied as the plug-in; null: none
    const char* message;
  };
  for (const Case& c : {Case{nullptr, "Photra.DLL Not Found!"}, Case{"QvTestPlugin.so", "Proc not find."}}) {
    PrivateRoot other;
    if (c.built) other.Copy(c.built, "Photra.so");
    qv::SetInstallRoot(other.Path());
    boxes->Clear();
    Run(32903);
    ASSERT_EQ(boxes->Count(), 1u) << c.message;
    EXPECT_EQ(boxes->Last().text, c.message);
    EXPECT_EQ(boxes->Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    ExpectUnchanged(before.get(), steps, c.message);
  }
  // With nothing selected, the new image made for the editor goes too.
  doc->Select(nullptr);
  dd::Answer answer([](QWidget* dlg) { Enter(dlg, {"4", "4"}); });
  qv::SetInstallRoot(root.Path());
  boxes->Clear();
  Run(32903);
  EXPECT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(layer->GetChildCount(), 1);
}

TEST_F(DocBitmapTest, ACancelledFailingOrEmptyEditChangesNothing) {
  SelectSmallImage();
  auto before = Snapshot();
  const int steps = doc->GetUndoStack()->GetStepCount();
  enum Outcome { kCancel, kThrow, kAcceptNothing, kCancelKeepingIt };
  Outcome outcome = kCancel;
  InstallEditor([&](const char*, Bmp** image, int) -> int {
    switch (outcome) {
      case kCancel:
        delete *image;
        *image = nullptr;
        return 2;
      case kThrow:
        delete *image;
        *image = nullptr;
        throw std::runtime_error("editor failed");
      case kAcceptNothing:
        delete *image;
        *image = nullptr;
        return 1;
      case kCancelKeepingIt:
        return 0;  // the picture is left where it was given: the command deletes it
    }
    return 0;
  });
  for (Outcome o : {kCancel, kThrow, kAcceptNothing, kCancelKeepingIt}) {
    outcome = o;
    boxes->Clear();
    Run(32903);
    EXPECT_EQ(boxes->Count(), o == kThrow ? 1u : 0u) << o;
    if (o == kThrow) {
      EXPECT_EQ(boxes->Last().text, "PHOTRA.DLL Exception.");
    }
    EXPECT_EQ(CDraftaDoc::IsBitmapEditorRunning(), 0) << o;
    ExpectUnchanged(before.get(), steps, "outcome " + std::to_string(o));
    EXPECT_EQ(LiveTestBmps(), livingBefore) << o;
  }
}
