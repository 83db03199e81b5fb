// The real program, end to end, with SANE's test device as the scanner: the user picks File >
// Scan..., changes the resolution in the Scan dialog and scans; the saved drawing read back holds
// the picture at that resolution. Cancel in the dialog scans nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/travail.h"
#include "shell/tests/e2etestsupport.h"

namespace fs = std::filesystem;

namespace {

class ScanEndToEnd : public qv::e2e::ProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram("qvscan");
    if (IsSkipped() || HasFatalFailure()) return;
    InstallMachineList();
    // The test device alone (no other backend reaches for hardware or the network): 80 x 100 mm
    // of white paper, grey, at 50 dpi unless the user says otherwise.
    const fs::path sane = work_ / "sane";
    fs::create_directories(sane);
    std::ofstream(sane / "dll.conf") << "test\n";
    std::ofstream(sane / "test.conf") << "number_of_devices 1\nmode Gray\ndepth 8\nresolution 50.0\n"
                                         "test-picture \"Solid white\"\ntl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n";
    setenv("SANE_CONFIG_DIR", sane.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SANE_CONFIG_DIR");
    ProgramTest::TearDown();
  }
  // Opens the drawing, runs File > Scan... (on a 1366 x 768 screen the File menu's "Scan..." is at
  // (70, 279)) and answers the Scan dialog with `answer` (keys), then saves and quits.
  int Scan(const fs::path& drawing, const std::string& answer) {
    const std::string steps =
        "sleep 1\n"
        "menu alt+f\n"
        "sleep 0.5; import -window root '" + (work_ / "menu.png").string() + "'\n"
        "xdotool mousemove --sync 70 279 click 1\n"
        "dlg=$(window '^Scan$'); sleep 0.5\n"
        "import -window root '" + (work_ / "settings.png").string() + "'\n"
        "xdotool windowfocus --sync $dlg key --clearmodifiers " + answer + "\n"
        "i=0; while [ \"$(count '^Scan$')\" -gt 0 ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; sleep 0.5\n"
        "xdotool windowfocus --sync $win key --clearmodifiers ctrl+s\n"
        "i=0; while [ ! -e '" + drawing.string() + ".bak' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
        "xdotool windowfocus --sync $win key --clearmodifiers ctrl+q\n";
    const int status = RunSession("'" + drawing.string() + "'", steps, "1366x768x24");
    std::error_code ec;
    fs::create_directories(QV_TEST_ARTEFACTS, ec);
    for (const char* shot : {"menu.png", "settings.png", "stuck.png"})
      if (fs::exists(work_ / shot))
        fs::copy_file(work_ / shot, fs::path(QV_TEST_ARTEFACTS) / (std::string("scan-") + shot),
                      fs::copy_options::overwrite_existing, ec);
    return status;
  }
  // The pictures of the first layer of the saved drawing, by their width in pixels.
  std::vector<int> PictureWidths(const fs::path& drawing) {
    std::vector<int> widths;
    CDraftaDoc back;
    if (!back.OnOpenDocument(drawing.c_str())) return {-1};
    auto* layer = dynamic_cast<CCalque*>(back.GetTravail()->GetChild(0));
    if (!layer) return {-1};
    for (int i = 0; i < layer->GetChildCount(); ++i)
      for (int j = 0; j < layer->GetChild(i)->GetChildCount(); ++j)
        if (auto* picture = dynamic_cast<CImage*>(layer->GetChild(i)->GetChild(j)))
          widths.push_back(picture->GetPixelWidth());
    return widths;
  }
  fs::path EmptyDrawing(const char* name) {
    const fs::path drawing = work_ / "docs" / name;
    CDraftaDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.OnSaveDocument(drawing.c_str()));
    return drawing;
  }
};

// The resolution field has the focus when the dialog opens: 25 dpi typed there, Enter scans.
TEST_F(ScanEndToEnd, TheResolutionChosenInTheScanDialogIsThePictures) {
  const fs::path drawing = EmptyDrawing("scanned.kxd");
  ASSERT_EQ(Scan(drawing, "ctrl+a 2 5 Return"), 0) << qv::e2e::Slurp(work_ / "program.log");
  ASSERT_TRUE(fs::exists(drawing.string() + ".bak")) << "not saved";
  const std::vector<int> widths = PictureWidths(drawing);
  ASSERT_EQ(widths.size(), 1u);
  EXPECT_NEAR(widths[0], 80 / 25.4 * 25, 1.0);  // 80 mm at 25 dpi, not at the device's 50
}

TEST_F(ScanEndToEnd, CancelInTheScanDialogScansNothing) {
  const fs::path drawing = EmptyDrawing("cancelled.kxd");
  ASSERT_EQ(Scan(drawing, "Escape"), 0) << qv::e2e::Slurp(work_ / "program.log");
  EXPECT_TRUE(PictureWidths(drawing).empty());
}

}  // namespace
