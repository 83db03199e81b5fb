// The Images Data Base dialog and the image button: previews that load only when asked, the
// letterboxed pane, Load, the choosers of the image and height-map resources.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>

#include <filesystem>
#include <string>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/renderimage.h"
#include "relief/grid/zmvectoriel.h"
#include "shadra/dialogs/dbtree.h"
#include "shadra/dialogs/imagebutton.h"
#include "shadra/dialogs/imagedbdlg.h"
#include "shadra/heightmapfile.h"
#include "shadra/renderimg.h"
#include "shadra/resourcedb.h"
#include "ui/dialogfit.h"
#include "ui/app.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace fs = std::filesystem;

namespace {

namespace dd = dialogdriving;
using IDB = CImageDBLDlg;

// Images/ with wide.bmp (8 x 2, orange) and tall.bmp (2 x 8); BumpMaps/ with flat.kxa, every cell
// undefined but one; the profile private.
struct IdbPlace {
  QApplication* app = qv::ui::EnsureApplication();
  QTemporaryDir dir;
  std::string root = dir.path().toStdString();
  qv::AppProfile profile;
  ShadraResourceBases bases{root + "/Materials", root + "/Images", root + "/BumpMaps"};
  qv::ui::MessageBoxRecorder boxes;
  IdbPlace() {
    for (const char* f : {"/Materials", "/Images/sub", "/BumpMaps"}) fs::create_directories(root + f);
    profile.SetFile(root + "/Shadra.ini");
    for (const auto& [name, w, h] : {std::tuple{"wide", 8, 2}, std::tuple{"tall", 2, 8}}) {
      ImgTrueColor picture;
      picture.SetSize(w, h);
      picture.Fill(0x00FF8000);
      EXPECT_TRUE(WriteImgBmp(picture, root + "/Images/" + name + ".bmp"));
    }
    ZmVectoriel map;
    const float cells[] = {ZmVectoriel::kEmpty, ZmVectoriel::kEmpty, ZmVectoriel::kEmpty, ZmVectoriel::kEmpty};
    EXPECT_TRUE(map.Init(2, 2, 0.01, 0.01, 0, 0.01, 0.0, cells));
    EXPECT_TRUE(WriteHeightMapFile(map, root + "/BumpMaps/flat.kxa"));
  }
};

// An open (modeless) dialog over a database, for the tests that look without closing.
struct IdbOpen {
  IDB dlg;
  explicit IdbOpen(IdbPlace& p, CResourceDataBase& base) : dlg(base, nullptr, &p.profile) {}
  bool Create(const char* extension, bool heightMaps) {
    if (heightMaps) dlg.SetHeightMapMode();
    dlg.SetTreeLook(extension, QImage(), QImage());
    return dlg.Create() && dlg.Tree();
  }
  ~IdbOpen() { dlg.DestroyWindow(); }
  QWidget* W() { return dlg.GetDialog(); }
  void Select(const std::string& entry) { dlg.Tree()->setCurrentItem(dlg.Tree()->FindEntry(entry)); }
};

bool IdbRingHolds(CResourceDataBase& base, const std::string& entry) {
  // Find or load gives the resource in the ring at once; compare against a fresh load.
  ShResourceHandle a = base.FindOrLoad(entry);
  return a && a->RefCount() > 1;
}

}  // namespace

TEST(ImagesDataBase, LetterboxKeepsEqualBands) {
  const struct {
    int w, h;
    QRect expected;
  } rows[] = {
      {8, 2, QRect(1, 33, 102, 26)},   // wide: full width less one pixel a side, bands above and below
      {2, 8, QRect(40, 1, 24, 90)},    // tall: full height less one, bands left and right
      {1, 1, QRect(7, 1, 90, 90)},     // square counts as tall
      {0, 5, QRect(0, 0, 104, 92)},    // nothing to fit
  };
  const QRect frame(0, 0, 104, 92);
  for (const auto& row : rows) {
    const QRect box = ShLetterbox(frame, row.w, row.h);
    EXPECT_EQ(box, row.expected) << row.w << "x" << row.h;
    if (row.w > 0) {
      EXPECT_EQ(box.top() - frame.top(), frame.bottom() - box.bottom()) << row.w << "x" << row.h;
      EXPECT_EQ(box.left() - frame.left(), frame.right() - box.right()) << row.w << "x" << row.h;
    }
  }
}

TEST(ImagesDataBase, PreviewLoadsOnlyWhenOnAndFollowsTheSelection) {
  IdbPlace p;
  IdbOpen o(p, p.bases.images);
  ASSERT_TRUE(o.Create("bmp", false));
  EXPECT_EQ(o.W()->windowTitle().toStdString(), "Images Data Base");
  EXPECT_FALSE(o.dlg.PreviewOn());
  o.Select("\\default\\wide.bmp");
  EXPECT_TRUE(o.dlg.Shown().Empty());
  EXPECT_EQ(o.dlg.PanePicture(), nullptr);
  EXPECT_FALSE(IdbRingHolds(p.bases.images, "\\default\\wide.bmp"));

  // On: the selected entry at once, then each newly selected one; a folder shows nothing.
  dd::Click(o.W(), IDB::IDC_PREVIEW);
  ASSERT_TRUE(o.dlg.PreviewOn());
  ASSERT_FALSE(o.dlg.Shown().Empty());
  EXPECT_EQ(o.dlg.Shown()->Name(), "\\default\\wide.bmp");
  ASSERT_NE(o.dlg.PanePicture(), nullptr);
  EXPECT_EQ(o.dlg.PanePicture()->size(), QSize(8, 2));
  o.Select("\\default\\tall.bmp");
  EXPECT_EQ(o.dlg.Shown()->Name(), "\\default\\tall.bmp");
  // The pane shows it letterboxed: grey bands left and right, the picture in the middle.
  QImage pane(104, 92, QImage::Format_RGB32);
  {
    QPainter painter(&pane);
    o.dlg.PaintPane(painter, pane.rect());
  }
  EXPECT_EQ(pane.pixel(20, 46), qRgb(192, 192, 192));
  EXPECT_EQ(pane.pixel(52, 46), qRgb(255, 128, 0));
  EXPECT_EQ(pane.pixel(0, 0), qRgb(0, 0, 0));
  o.Select("\\default\\sub");
  EXPECT_TRUE(o.dlg.Shown().Empty());

  // Off drops what was shown; the state is the profile's the next time.
  o.Select("\\default\\wide.bmp");
  dd::Click(o.W(), IDB::IDC_PREVIEW);
  EXPECT_TRUE(o.dlg.Shown().Empty());
  dd::Click(o.W(), IDB::IDC_PREVIEW);
  qv::ui::SaveWindowPicture(o.W(), "ImagesDataBase");
}

TEST(ImagesDataBase, LoadTakesAFileOrARegisteredResourceOnly) {
  IdbPlace p;
  ImgTrueColor host;
  host.SetSize(2, 2);
  auto* r = new CImageResource(false, &host);
  r->SetName("Import 0");
  p.bases.images.Add(r);
  ShResourceHandle keep(r);

  const struct {
    const char* selected;
    int result;
    const char* chosen;
  } rows[] = {
      {"\\default\\sub", -2, ""},  // stays open with its message
      {"\\default", -2, ""},
      {"\\default\\tall.bmp", IDOK, "\\default\\tall.bmp"},
      {"Import 0", IDOK, "Import 0"},
  };
  for (const auto& row : rows) {
    p.boxes.Clear();
    IDB dlg(p.bases.images, nullptr, &p.profile);
    const int result = qv::ui::RunModal(dlg, [&] {
      dlg.Tree()->setCurrentItem(dlg.Tree()->FindEntry(row.selected));
      dd::Click(dlg.GetDialog(), IDB::IDC_LOAD);
    });
    EXPECT_EQ(result, row.result) << row.selected;
    EXPECT_EQ(dlg.ChosenName(), row.chosen) << row.selected;
    if (row.result != IDOK) {
      ASSERT_EQ(p.boxes.Count(), 1u) << row.selected;
      EXPECT_EQ(p.boxes.Last().text, "Please choose a material.");
      EXPECT_EQ(p.boxes.Last().type, MB_OK | MB_ICONWARNING);
    } else {
      EXPECT_EQ(p.boxes.Count(), 0u) << row.selected;
    }
  }
  // Cancel chooses nothing.
  IDB dlg(p.bases.images, nullptr, &p.profile);
  EXPECT_EQ(qv::ui::RunModal(dlg, [&] { dd::Click(dlg.GetDialog(), IDCANCEL); }), IDCANCEL);
  EXPECT_EQ(dlg.ChosenName(), "");
}

TEST(ImagesDataBase, PreviewStateIsKeptInTheProfile) {
  IdbPlace p;
  {
    IDB dlg(p.bases.images, nullptr, &p.profile);
    qv::ui::RunModal(dlg, [&] {
      dd::Click(dlg.GetDialog(), IDB::IDC_PREVIEW);
      dd::Click(dlg.GetDialog(), IDCANCEL);
    });
  }
  EXPECT_EQ(p.profile.GetInt("ImageDBLDlg", "PreviewOn", 0), 1u);
  IDB dlg(p.bases.images, nullptr, &p.profile);
  bool on = false;
  qv::ui::RunModal(dlg, [&] {
    on = dlg.PreviewOn() && dd::Checked(dlg.GetDialog(), IDB::IDC_PREVIEW);
    dd::Click(dlg.GetDialog(), IDCANCEL);
  });
  EXPECT_TRUE(on);
}

TEST(ImagesDataBase, HeightMapsShowAsGrey) {
  IdbPlace p;
  p.profile.WriteInt("ImageDBLDlg", "PreviewOn", 1);
  IdbOpen o(p, p.bases.bumpMaps);
  ASSERT_TRUE(o.Create("kxa", true));
  o.Select("\\default\\flat.kxa");
  ASSERT_NE(o.dlg.PanePicture(), nullptr);
  const QImage& grey = *o.dlg.PanePicture();
  EXPECT_EQ(grey.size(), QSize(2, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(grey.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
  // The pictures are not listed in a height-map tree.
  EXPECT_EQ(o.dlg.Tree()->FindEntry("\\default\\wide.bmp"), nullptr);
}

TEST(ImagesDataBase, ChoosersOfTheResourcesRunTheDialog) {
  IdbPlace p;
  const std::string old = qv::ModuleProfile().File();
  qv::ModuleProfile().SetFile(p.root + "/Module.ini");
  {
    // The database's chooser gives the resource of the chosen entry, loaded once.
    dd::Answer answer([](QWidget* w) {
      auto* tree = dynamic_cast<CDataBaseTree*>(dd::Control(w, IDB::IDC_TREE));
      ASSERT_NE(tree, nullptr);
      tree->setCurrentItem(tree->FindEntry("\\default\\wide.bmp"));
      dd::Click(w, IDB::IDC_LOAD);
    });
    ShResourceHandle chosen = p.bases.images.Choose(nullptr);
    ASSERT_FALSE(chosen.Empty());
    EXPECT_EQ(chosen->Name(), "\\default\\wide.bmp");
    EXPECT_EQ(p.bases.images.FindOrLoad("\\default\\wide.bmp").Get(), chosen.Get());
  }
  {
    dd::Answer answer([](QWidget* w) {
      auto* tree = dynamic_cast<CDataBaseTree*>(dd::Control(w, IDB::IDC_TREE));
      ASSERT_NE(tree, nullptr);
      // Height maps only, in this tree.
      EXPECT_EQ(tree->FindEntry("\\default\\wide.bmp"), nullptr);
      tree->setCurrentItem(tree->FindEntry("\\default\\flat.kxa"));
      dd::Click(w, IDB::IDC_LOAD);
    });
    ShResourceHandle chosen = p.bases.bumpMaps.Choose(nullptr);
    ASSERT_FALSE(chosen.Empty());
    EXPECT_NE(static_cast<CZmVectoResource*>(chosen.Get())->Map(), nullptr);
  }
  {
    dd::Answer answer([](QWidget* w) { dd::Click(w, IDCANCEL); });
    EXPECT_TRUE(p.bases.images.Choose(nullptr).Empty());
  }
  // Materials offer no chooser: nothing opens, nothing is chosen.
  EXPECT_TRUE(p.bases.materials.Choose(nullptr).Empty());
  qv::ModuleProfile().SetFile(old);
}

TEST(ImageButton, ShowsWhatIsChosenAndKeepsItOnCancel) {
  IdbPlace p;
  const std::string old = qv::ModuleProfile().File();
  qv::ModuleProfile().SetFile(p.root + "/Module.ini");
  CImageButton button(nullptr, &p.bases.images, false);
  button.resize(64, 64);
  EXPECT_EQ(button.Picture(), nullptr);
  {
    dd::Answer answer([](QWidget* w) {
      auto* tree = dynamic_cast<CDataBaseTree*>(dd::Control(w, IDB::IDC_TREE));
      ASSERT_NE(tree, nullptr);
      tree->setCurrentItem(tree->FindEntry("\\default\\tall.bmp"));
      dd::Click(w, IDB::IDC_LOAD);
    });
    button.click();
  }
  ASSERT_FALSE(button.Resource().Empty());
  EXPECT_EQ(button.Resource()->Name(), "\\default\\tall.bmp");
  ASSERT_NE(button.Picture(), nullptr);
  {
    dd::Answer answer([](QWidget* w) { dd::Click(w, IDCANCEL); });
    button.click();
  }
  EXPECT_EQ(button.Resource()->Name(), "\\default\\tall.bmp");

  // The face: the picture letterboxed while enabled, the grey face alone when disabled.
  QImage face = button.grab().toImage();
  EXPECT_EQ(face.pixel(32, 32), qRgb(255, 128, 0));
  EXPECT_EQ(face.pixel(4, 32), qRgb(192, 192, 192));
  button.setEnabled(false);
  EXPECT_EQ(button.Picture(), nullptr);
  face = button.grab().toImage();
  EXPECT_EQ(face.pixel(32, 32), qRgb(192, 192, 192));
  EXPECT_EQ(face.pixel(0, 0), qRgb(0, 0, 0));

  // Height maps through their grey picture; an empty handle empties the face.
  CImageButton bump(nullptr, &p.bases.bumpMaps, true);
  bump.SetResource(p.bases.bumpMaps.FindOrLoad("\\default\\flat.kxa"));
  ASSERT_NE(bump.Picture(), nullptr);
  EXPECT_EQ(bump.Picture()->pixel(0, 0), qRgb(0, 0, 0));
  bump.SetResource(ShResourceHandle());
  EXPECT_EQ(bump.Picture(), nullptr);
  qv::ModuleProfile().SetFile(old);
}

TEST(ImagesDataBase, TemplateFitsTheScreenAndEveryButtonHasAPictureAndATip) {
  IdbPlace p;
  { IDB registers(p.bases.images, nullptr, &p.profile); }  // its control classes are known from then on
  bool seen = false;
  for (const qv::ui::TemplateCheck& c : qv::ui::CheckAllTemplates()) {
    if (c.id != IDB::IDD || c.caption != "Images Data Base") continue;
    seen = true;
    EXPECT_TRUE(c.skipped.empty()) << c.skipped;
    std::string all;
    for (const std::string& problem : c.problems) all += problem + "\n";
    EXPECT_TRUE(c.problems.empty()) << all;
  }
  EXPECT_TRUE(seen);
}
