// Window placements in the plug-in's profile: what is saved comes back, a hidden window stays
// hidden, a first start leaves the window as it is, a partial section changes only its fields.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>
#include <filesystem>
#include <fstream>

#include "shadra/placement.h"
#include "ui/app.h"
#include "win/profile.h"

namespace {

qv::AppProfile PlacementTestProfile(const char* name) {
  const std::string path = ::testing::TempDir() + name;
  std::filesystem::remove(path);
  qv::AppProfile profile;
  profile.SetFile(path);
  return profile;
}

}  // namespace

TEST(ShadraPlacement, SavedPlacementComesBackWithItsVisibility) {
  qv::ui::EnsureApplication();
  const qv::AppProfile profile = PlacementTestProfile("shadra_placement.ini");
  QWidget window;
  window.setGeometry(40, 50, 300, 200);
  window.show();
  ASSERT_TRUE(SaveShadraPlacement(&window, "LightDlgPos", profile));
  EXPECT_EQ(profile.GetInt("LightDlgPos", "showCmd", -1), 5u);
  EXPECT_EQ(static_cast<int>(profile.GetInt("LightDlgPos", "rcNormalPosition.right", -1)), 340);
  EXPECT_EQ(static_cast<int>(profile.GetInt("LightDlgPos", "rcNormalPosition.bottom", -1)), 250);
  window.hide();
  ASSERT_TRUE(SaveShadraPlacement(&window, "CamDlgPos", profile));

  QWidget shown, hidden;
  shown.setGeometry(0, 0, 10, 10);
  ASSERT_TRUE(RestoreShadraPlacement(&shown, "LightDlgPos", false, profile));
  EXPECT_TRUE(shown.isVisible());
  EXPECT_EQ(shown.geometry(), QRect(40, 50, 300, 200));
  hidden.show();
  ASSERT_TRUE(RestoreShadraPlacement(&hidden, "CamDlgPos", true, profile));
  EXPECT_FALSE(hidden.isVisible()) << "hidden when saved, hidden again";
}

TEST(ShadraPlacement, FirstStartAndPartialSections) {
  qv::ui::EnsureApplication();
  const qv::AppProfile profile = PlacementTestProfile("shadra_placement_partial.ini");
  QWidget main, dialog;
  main.setGeometry(5, 6, 120, 80);
  dialog.setGeometry(7, 8, 90, 60);
  RestoreShadraPlacement(&main, "WShadraPos", true, profile);
  RestoreShadraPlacement(&dialog, "ParamDlgPos", false, profile);
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(main.geometry(), QRect(5, 6, 120, 80)) << "no section: where the template put it";
  ASSERT_TRUE(profile.WriteInt("ParamDlgPos", "rcNormalPosition.left", 20));
  RestoreShadraPlacement(&dialog, "ParamDlgPos", false, profile);
  EXPECT_EQ(dialog.geometry().left(), 20);
  EXPECT_EQ(dialog.geometry().right() + 1, 97) << "the right edge kept";
  EXPECT_EQ(dialog.geometry().top(), 8);
}
