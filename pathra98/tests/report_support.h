// Shared by the report and information page tests: toolpath files of known lengths in a private
// folder, tools with feeds, and the plug-in's own folder of the user pointed at that folder.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "bdotool.h"
#include "kxhost.h"
#include "kxvfile.h"
#include "records_support.h"
#include "report/reportdlg.h"
#include "sheet/infopages.h"
#include "sheet/pcrsheet.h"
#include "shell/unitvalues.h"
#include "ui/app.h"

// A private folder that is the plug-in's folder of the user (report files, message log) while
// it lives, with the build's language files as the installation's.
class ReportFolderScope {
 public:
  ReportFolderScope() {
    state_ = root_.path() + "/state";
    kx_set_log_folder(state_.c_str());
  }
  ~ReportFolderScope() { kx_set_log_folder(nullptr); }
  ReportFolderScope(const ReportFolderScope&) = delete;
  ReportFolderScope& operator=(const ReportFolderScope&) = delete;

  const std::string& state() const { return state_; }
  std::string File(const std::string& name) const { return root_.path() + "/" + name; }
  const PathraRoot& root() const { return root_; }

 private:
  PathraRoot root_;
  std::string state_;
};

// A toolpath file, lengths in millimetres: a start at (x, y, 0), a line `width` along x and one
// `height` along y (cutting length width + height; rapid length 3 + the distance from the origin
// to (x, y): the way there at the clearance, up, down and the final lift),
// box x .. x + width, y .. y + height, z 0; the header's machining depth `depth`.
inline void WriteToolpath(const std::string& path, double x, double y, double width, double height,
                          double depth = 0) {
  T_stKxvFile* f = kxv_open_for_output(path.c_str(), 1, 1.0, 30.0, 0.1, 0.0, 1);
  T_stKxvRecord r{};
  r.type = KXV_START;
  r.v[0] = x, r.v[1] = y, r.v[2] = 0;
  kxv_write_record(f, &r);
  r.type = KXV_LINE;
  r.v[0] = x + width;
  kxv_write_record(f, &r);
  r.v[1] = y + height;
  kxv_write_record(f, &r);
  kxv_close(f);
  kxv_set_machining_info(path.c_str(), 3, 0, 0, 0, 1, 0, depth);
}

// A tool of the shape code with its feeds (metres per minute).
inline BdOTool FedTool(const char* name, int shape, double diameter, double feed, double rapid) {
  TOutil t{};
  t.Type = shape;
  t.Diametre = diameter;
  t.Angle = 0.5235987755982988;  // 30 degrees
  t.RayonConge = 0.0002;
  t.Troncature = 0.0001;
  t.FNominal = feed;
  t.FRapide = rapid;
  return BdOTool(CString(name), &t);
}

// Lengths in millimetres, the real report and information pages on the sheet (another part of
// the test program may have put stand-ins in their place), the user's folder private.
class ReportPagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qv::ui::EnsureApplication();
    LoadUnitTable();
    SetCurrentUnit(0);
  }
  void SetUp() override {
    RegisterPcrPage(kPageReport, [] { return std::make_unique<CReportPage>(); });
    RegisterPcrPage(kPageToolpathInfo, [] { return std::make_unique<CToolpathInfoPage>(); });
    RegisterPcrPage(kPageSequenceInfo, [] { return std::make_unique<CSequenceInfoPage>(); });
  }

  ReportFolderScope folder;
};
