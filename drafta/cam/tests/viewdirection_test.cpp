// The view direction remembered per module: written and read back under the key of the active
// document's editing mode, the modules kept apart, the profile's switch, and damaged values read
// as the top view with angles 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "cam/viewdirection.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "draftacore.h"
#include "ui/app.h"
#include "view/draftaview.h"
#include "win/profile.h"

namespace {

CView* g_active = nullptr;
CView* ActiveView() { return g_active; }

class ViewDirectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    DraftaSetProfileFile(path);
    doc = std::make_unique<CDraftaDoc>();
    view = new CDraftaView;
    doc->AddView(view);
    g_active = view;
    DocServices().activeView = ActiveView;
    doc->SetMode(kModeObjects);
    ShowDirection(1);
  }
  void TearDown() override {
    DocServices().activeView = nullptr;
    g_active = nullptr;
    delete view;
    doc.reset();
    DraftaSetProfileFile("");
    ::unlink(path);
  }

  // The direction the active canvas shows.
  void ShowDirection(int mode) { view->GetCanvas().GetDrawContext().SetViewDirection(mode, 0, 0, 0); }
  std::string Value(const char* key) { return qv::ProfileGetString(path, "VIEWSECTION", key, "<none>"); }
  void Put(const char* key, const char* value) { qv::ProfileWriteString(path, "VIEWSECTION", key, value); }
  // Load with outputs that show whether they were written.
  struct Loaded {
    int mode;
    double a[3];
  };
  Loaded Load() {
    Loaded l{0, {-7, -7, -7}};
    l.mode = LoadViewDirectionOfMode(0, l.a[0], l.a[1], l.a[2]);
    return l;
  }

  char path[32] = "/tmp/qvviewdirXXXXXX";
  std::unique_ptr<CDraftaDoc> doc;
  CDraftaView* view = nullptr;
};

}  // namespace

// Each editing mode writes under its module's key, as 15-digit text with "0." for zero, and the
// direction comes back when the canvas shows another one.
TEST_F(ViewDirectionTest, EachModeWritesAndReadsItsModuleKeys) {
  struct Case {
    int docMode;
    const char* key;
  } const cases[] = {{1, "LAST_DRAFTA_MODE"}, {2, "LAST_DRAFTA_MODE"}, {3, "LAST_DRAFTA_MODE"},
                     {5, "LAST_DRAFTA_MODE"}, {4, "LAST_RILVAN_MODE"}, {6, "LAST_PATHRA_MODE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.docMode);
    doc->SetMode(DocMode(c.docMode));
    SaveViewDirectionOfMode(0, 30.5, 1.0 / 3.0, 0.0);
    EXPECT_EQ(Value(c.key), "0");
    const std::string k(c.key);
    EXPECT_EQ(Value((k + "_X").c_str()), "30.5");
    EXPECT_EQ(Value((k + "_Y").c_str()), "0.333333333333333");
    EXPECT_EQ(Value((k + "_Z").c_str()), "0.");
    ShowDirection(1);
    const Loaded l = Load();
    EXPECT_EQ(l.mode, 0);
    EXPECT_EQ(l.a[0], 30.5);
    EXPECT_NEAR(l.a[1], 1.0 / 3.0, 1e-15);
    EXPECT_EQ(l.a[2], 0.0);
  }
}

// The modules keep their own directions: a module never visited gives the top view with angles 0,
// unless the canvas shows the top view already.
TEST_F(ViewDirectionTest, ModulesKeepTheirOwnDirections) {
  doc->SetMode(kModeRelief);
  SaveViewDirectionOfMode(3, 0, 0, 0);
  doc->SetMode(kModeCam);
  ShowDirection(3);
  Loaded l = Load();
  EXPECT_EQ(l.mode, 1);
  EXPECT_EQ(l.a[0], 0.0);
  EXPECT_EQ(l.a[1], 0.0);
  EXPECT_EQ(l.a[2], 0.0);
  ShowDirection(1);
  l = Load();
  EXPECT_EQ(l.mode, -1);
  EXPECT_EQ(l.a[0], -7.0) << "outputs left as they are";

  doc->SetMode(kModeRelief);
  EXPECT_EQ(Load().mode, 3);
  ShowDirection(3);
  EXPECT_EQ(Load().mode, -1);
}

// Nothing comes back when the switch is off, for a mode without a key, or without an active view;
// nothing is written for those either, nor for a direction the canvas would refuse.
TEST_F(ViewDirectionTest, NothingWithoutSwitchKeyOrView) {
  doc->SetMode(kModeObjects);
  SaveViewDirectionOfMode(4, 0, 0, 0);
  ShowDirection(2);
  Put("MAJ_Between_Modules", "0");
  Loaded l = Load();
  EXPECT_EQ(l.mode, -1);
  EXPECT_EQ(l.a[0], -7.0);
  Put("MAJ_Between_Modules", "1");
  EXPECT_EQ(Load().mode, 4);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  SaveViewDirectionOfMode(0, nan, 0, 0);
  SaveViewDirectionOfMode(6, 0, 0, 0);
  SaveViewDirectionOfMode(-1, 0, 0, 0);
  EXPECT_EQ(Value("LAST_DRAFTA_MODE"), "4");

  doc->SetMode(DocMode(7));
  SaveViewDirectionOfMode(2, 0, 0, 0);
  EXPECT_EQ(Load().mode, -1);
  doc->SetMode(kModeObjects);
  EXPECT_EQ(Value("LAST_DRAFTA_MODE"), "4");

  g_active = nullptr;
  SaveViewDirectionOfMode(5, 0, 0, 0);
  EXPECT_EQ(Load().mode, -1);
  g_active = view;
  EXPECT_EQ(Value("LAST_DRAFTA_MODE"), "4");
}

// A value that is not wholly a number, not finite or not a known direction reads as the top view
// and angles of 0; the values around it are still taken.
TEST_F(ViewDirectionTest, DamagedValuesReadAsTheDefault) {
  doc->SetMode(kModeCam);
  ShowDirection(2);
  struct Case {
    const char* mode;
    const char* angle;
    int expectedMode;
    double expectedAngle;
  } const cases[] = {
      {"0", "12.5", 0, 12.5},  {"abc", "45.", 1, 45.0}, {"9", " 7", 1, 7.0},     {"-2", "nan", 1, 0.0},
      {"3x", "inf", 1, 0.0},   {"", "1e999", 1, 0.0},   {"4 ", "12abc", 4, 0.0}, {"5", "", 5, 0.0},
      {"99999999999999999999", "-0.25", 1, -0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " / " + c.angle);
    Put("LAST_PATHRA_MODE", c.mode);
    Put("LAST_PATHRA_MODE_X", c.angle);
    Put("LAST_PATHRA_MODE_Y", "2.");
    Put("LAST_PATHRA_MODE_Z", "-3.5");
    const Loaded l = Load();
    EXPECT_EQ(l.mode, c.expectedMode);
    EXPECT_EQ(l.a[0], c.expectedAngle);
    EXPECT_EQ(l.a[1], 2.0);
    EXPECT_EQ(l.a[2], -3.5);
  }
}
