// The NC simulation window: the block cut by real toolpath files and flat and ball tools, runs
// paused and resumed, the palette's actions, the camera drags, the block handed back as a height
// map, the placement kept, and damaged files read during a run.
#include <gtest/gtest.h>

#include <QtGui/QScreen>

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bdotool.h"
#include "cam/toolpathsimulation.h"
#include "dialogdriving.h"
#include "kxvfile.h"
#include "records_support.h"
#include "relief/grid/zmvectoriel.h"
#include "simulation/materialboxdlg.h"
#include "simulation/ncsimcanvas.h"
#include "simulation/ncsimdlg.h"
#include "teststandins.h"
#include "toutil.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "win/profile.h"

namespace {

using WindowPoints = std::vector<std::array<double, 3>>;

BdOTool SimTool(int shape, double diameterMm, double rhoMm = 0) {
  TOutil data{};
  BdOInitToolDefault(&data);
  data.Type = shape;
  data.Diametre = diameterMm / 1000;
  data.RayonConge = rhoMm / 1000;
  return BdOTool(CString("S"), &data);
}

class NcSimWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    qv::SetProfileFile("CONFIG\\PATHRA98.INI");
  }
  std::string Write(const std::string& name, const WindowPoints& points) const {
    KxvFileDesc file;
    for (size_t i = 0; i < points.size(); ++i)
      file.records.push_back(::Rec(i ? KXV_LINE : KXV_START, {points[i][0], points[i][1], points[i][2]}));
    const std::string path = root_.path() + "/" + name;
    EXPECT_TRUE(WriteToolpathFile(path, file));
    return path;
  }
  // A window on the block (millimetres) with the files and tools; `drive` runs once it is open.
  void Open(CNcSimulationDlg& w, const std::vector<std::string>& files, const std::vector<BdOTool>& tools,
            NcSimBox block, std::function<void(CNcSimulationDlg&)> drive) {
    for (const std::string& f : files) {
      w.m_files.Add(CString(f.c_str()));
      w.m_names.Add(CString(f.substr(f.rfind('/') + 1).c_str()));
    }
    for (const BdOTool& t : tools) w.m_tools.Add(t);
    w.m_settings.prec = 3;
    w.m_settings.material = block;
    w.m_simBox = block;
    w.m_pathsBox = block;
    qv::ui::NextModal answer([&](QWidget*) {
      drive(w);
      if (w.GetDialog() && w.GetDialog()->isVisible()) w.CloseWindow();
    });
    w.DoModal();
  }
  // Column and row of the cell whose centre is nearest (x, y).
  static std::pair<int, int> Cell(CNcSimulationDlg& w, double x, double y) {
    const double dx = (w.m_simBox.max[0] - w.m_simBox.min[0]) / w.StockColumns();
    const double dy = (w.m_simBox.max[1] - w.m_simBox.min[1]) / w.StockRows();
    return {static_cast<int>((x - w.m_simBox.min[0]) / dx), static_cast<int>((y - w.m_simBox.min[1]) / dy)};
  }
  static double HeightAt(CNcSimulationDlg& w, double x, double y) {
    const auto [c, r] = Cell(w, x, y);
    return w.StockHeight(c, r);
  }
  static NcSimBox Block(double x0, double y0, double z0, double x1, double y1, double z1) {
    NcSimBox b;
    b.min = GxVector3(x0, y0, z0);
    b.max = GxVector3(x1, y1, z1);
    return b;
  }

  PathraRoot root_;
};

// A pocket's pass with a flat and with a ball tool: the stock at sampled points is the analytic
// cut (the flat floor across the tool's width, the ball's circle across the pass), the rest of
// the block untouched.
TEST_F(NcSimWindowTest, StockIsTheAnalyticCut) {
  const std::string pass = Write("pass.000", {{10, 20, -1}, {50, 20, -1}});
  struct Case {
    const char* what;
    BdOTool tool;
    // Height at a distance d (mm) across the pass.
    double (*height)(double d);
  } const cases[] = {
      {"flat 4 mm", SimTool(1, 4), [](double d) { return d < 2 ? -1.0 : 0.0; }},
      {"ball 4 mm", SimTool(2, 4, 2), [](double d) { return d < 2 ? std::min(0.0, -1 + 2 - std::sqrt(4 - d * d)) : 0.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNcSimulationDlg w;
    Open(w, {pass}, {c.tool}, Block(0, 0, -5, 60, 40, 0), [&](CNcSimulationDlg& d) {
      ASSERT_TRUE(d.HasStock());
      EXPECT_FALSE(d.Picture().isNull());
      d.Palette()->Press(1);  // fast
      EXPECT_TRUE(d.IsComplete());
      const double dy = 40.0 / d.StockRows();
      for (double x : {15.0, 30.0, 45.0})
        for (double across : {0.0, 0.5, 1.0, 1.5, 1.8, 2.5, 6.0}) {
          const auto [col, row] = Cell(d, x, 20 + across);
          const double centreY = (row + 0.5) * dy;
          EXPECT_NEAR(d.StockHeight(col, row), c.height(std::fabs(centreY - 20)), 0.05)
              << x << " " << across;
        }
      EXPECT_EQ(HeightAt(d, 55, 35), 0);
    });
  }
}

// A pause in the middle of the file saves where it stopped; the next run reads on from there, so
// that no record is read twice, and gives the same block as a run without a pause. A run after a
// complete one starts again from the full block.
TEST_F(NcSimWindowTest, PausedRunResumesWhereItStopped) {
  WindowPoints zigzag;
  for (int i = 0; i < 300; ++i) zigzag.push_back({5.0 + (i % 2) * 40, 5 + i * 0.1, -0.5});
  const std::string a = Write("a.000", zigzag), b = Write("b.000", {{5, 5, -2}, {45, 35, -2}});
  std::vector<double> uninterrupted;
  {
    CNcSimulationDlg w;
    Open(w, {a, b}, {SimTool(1, 2), SimTool(1, 2)}, Block(0, 0, -5, 50, 40, 0), [&](CNcSimulationDlg& d) {
      d.Palette()->Press(1);
      for (int r = 0; r < d.StockRows(); ++r)
        for (int c = 0; c < d.StockColumns(); ++c) uninterrupted.push_back(d.StockHeight(c, r));
    });
  }
  CNcSimulationDlg w;
  Open(w, {a, b}, {SimTool(1, 2), SimTool(1, 2)}, Block(0, 0, -5, 50, 40, 0), [&](CNcSimulationDlg& d) {
    QTimer::singleShot(0, [&] { d.Palette()->Press(2); });  // taken at the run's first pause check
    d.Palette()->Press(0);
    EXPECT_FALSE(d.IsComplete());
    EXPECT_EQ(d.ResumeFile(), 0);
    EXPECT_GT(d.ResumeOffset(), 0);
    const long before = d.RecordsRead();
    EXPECT_LT(before, 300);
    d.Palette()->Press(1);
    EXPECT_TRUE(d.IsComplete());
    EXPECT_EQ(d.ResumeFile(), -1);
    EXPECT_EQ(d.RecordsRead(), 302);
    std::vector<double> heights;
    for (int r = 0; r < d.StockRows(); ++r)
      for (int c = 0; c < d.StockColumns(); ++c) heights.push_back(d.StockHeight(c, r));
    EXPECT_EQ(heights, uninterrupted);
    d.Palette()->Press(3);  // again: from the full block, every file read again
    EXPECT_EQ(d.RecordsRead(), 604);
  });
}

// The rendering mode keeps the cut, the resolution and the restart discard it; every action but
// pause waits while a run goes on.
TEST_F(NcSimWindowTest, PaletteActionsKeepOrDiscardTheCut) {
  const std::string pass = Write("pass.000", {{10, 20, -1}, {50, 20, -1}});
  CNcSimulationDlg w;
  Open(w, {pass}, {SimTool(1, 4)}, Block(0, 0, -5, 60, 40, 0), [&](CNcSimulationDlg& d) {
    d.Palette()->Press(1);
    ASSERT_EQ(HeightAt(d, 30, 20), -1);
    const QImage shaded = d.Picture();
    d.Palette()->Press(10);
    EXPECT_EQ(d.m_settings.modeDessin, 0);
    EXPECT_EQ(HeightAt(d, 30, 20), -1);
    EXPECT_NE(d.Picture(), shaded);
    const int columns = d.StockColumns();
    d.Palette()->Press(7);
    EXPECT_EQ(d.m_settings.prec, 1);
    EXPECT_GT(d.StockColumns(), columns);
    EXPECT_EQ(HeightAt(d, 30, 20), 0);
    d.Palette()->Press(1);
    d.Palette()->Press(4);
    EXPECT_EQ(HeightAt(d, 30, 20), 0);
  });
}

// Dragging turns and zooms the camera by the pixels moved, within their ranges.
TEST_F(NcSimWindowTest, DragsTurnAndZoomTheCamera) {
  const std::string pass = Write("pass.000", {{10, 20, -1}, {50, 20, -1}});
  CNcSimulationDlg w;
  Open(w, {pass}, {SimTool(1, 4)}, Block(0, 0, -5, 60, 40, 0), [&](CNcSimulationDlg& d) {
    EXPECT_EQ(d.CameraElevation(), -45);
    EXPECT_EQ(d.CameraAzimuth(), 135);
    d.OnLButtonDown(QPoint(200, 200));
    d.OnMouseMove(QPoint(200, 160));  // up 40: tilt 10
    EXPECT_EQ(d.CameraElevation(), -35);
    d.OnMouseMove(QPoint(200, -400));
    EXPECT_EQ(d.CameraElevation(), 0);
    d.OnMouseMove(QPoint(200, 600));
    EXPECT_EQ(d.CameraElevation(), -90);
    d.OnMouseMove(QPoint(-400, 200));  // 600 to the left: 300 more, wrapped
    EXPECT_EQ(d.CameraAzimuth(), 75);
    d.OnLButtonUp(QPoint(-400, 200));
    d.OnRButtonDown(QPoint(200, 200));
    d.OnMouseMove(QPoint(200, 225));
    EXPECT_DOUBLE_EQ(d.CameraScale(), 1.5);
    d.OnMouseMove(QPoint(200, 2000));
    EXPECT_DOUBLE_EQ(d.CameraScale(), 10);
    d.OnMouseMove(QPoint(200, -2000));
    EXPECT_DOUBLE_EQ(d.CameraScale(), 0.1);
    d.OnRButtonUp(QPoint(200, -2000));
  });
}

// The relief without any run is the full block; after a cut it holds the cut, in metres, and the
// window closes.
TEST_F(NcSimWindowTest, HeightMapOfTheBlockInMetres) {
  const std::string pass = Write("pass.000", {{10, 20, -1}, {50, 20, -1}});
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut);
    CNcSimulationDlg w;
    int columns = 0, rows = 0;
    Open(w, {pass}, {SimTool(1, 4)}, Block(0, 0, -5, 60, 40, 0), [&](CNcSimulationDlg& d) {
      if (cut) d.Palette()->Press(1);
      columns = d.StockColumns();
      rows = d.StockRows();
      dialogdriving::AnswerEveryModal yes([](QWidget* box) {
        if (auto* b = qobject_cast<QMessageBox*>(box)) b->button(QMessageBox::Yes)->click();
      });
      d.Palette()->Press(13);
      EXPECT_FALSE(d.GetDialog()->isVisible());
    });
    std::unique_ptr<ZmVectoriel> map(w.TakeResult());
    ASSERT_NE(map, nullptr);
    int nx = 0, ny = 0;
    map->GetSize(nx, ny);
    EXPECT_EQ(nx, columns);
    EXPECT_EQ(ny, rows);
    EXPECT_DOUBLE_EQ(map->GetExtentX(), 0.06);
    EXPECT_DOUBLE_EQ(map->GetOriginY(), 0);
    const float* cells = map->GetCells();
    const int middle = nx / 2 + (ny / 2) * nx;
    EXPECT_FLOAT_EQ(cells[middle], cut ? -0.001f : 0.0f);
    EXPECT_FLOAT_EQ(cells[0], 0.0f);
  }
}

// Image pixels map onto the drawing area with row 0 at the bottom, corner to corner, and back.
TEST_F(NcSimWindowTest, PixelMappingsRowZeroAtTheBottom) {
  const std::string pass = Write("pass.000", {{10, 20, -1}, {50, 20, -1}});
  CNcSimulationDlg w;
  Open(w, {pass}, {SimTool(1, 4)}, Block(0, 0, -5, 60, 40, 0), [&](CNcSimulationDlg& d) {
    constexpr int W = CNcSimulationDlg::kImageWidth, H = CNcSimulationDlg::kImageHeight;
    const QPoint bottomLeft = d.ImageToWindow(0, 0), topRight = d.ImageToWindow(W - 1, H - 1);
    EXPECT_LT(bottomLeft.x(), topRight.x());
    EXPECT_GT(bottomLeft.y(), topRight.y());
    for (const QPoint& pixel : {QPoint(0, 0), QPoint(W - 1, H - 1), QPoint(W / 2, H / 2), QPoint(100, 900)}) {
      const QPoint back = d.WindowToImage(d.ImageToWindow(pixel.x(), pixel.y()));
      // The area shows the image at most at its own size: a window pixel covers a pixel or more.
      EXPECT_NEAR(back.x(), pixel.x(), 1.0 * W / std::max(1, topRight.x() - bottomLeft.x()) + 1) << pixel.x();
      EXPECT_NEAR(back.y(), pixel.y(), 1.0 * H / std::max(1, bottomLeft.y() - topRight.y()) + 1) << pixel.y();
    }
  });
}

// The drawing's contours are drawn over the picture while "Theoretical" is ticked, in the path's
// colour; unticked, the picture is clean again.
TEST_F(NcSimWindowTest, TheoreticalOverlayFollowsTheCheckBox) {
  const std::string pass = Write("pass.000", {{10, 20, -1}, {50, 20, -1}});
  const std::string outline = Write("theo.kxv", {{5, 5, 0}, {55, 5, 0}, {55, 35, 0}, {5, 35, 0}, {5, 5, 0}});
  auto coloured = [](const QImage& layer) {
    long n = 0;
    for (int y = 0; y < layer.height(); ++y)
      for (int x = 0; x < layer.width(); ++x) n += layer.pixelColor(x, y) == NcSimCanvas::PathColour();
    return n;
  };
  CNcSimulationDlg w;
  w.m_theoretical = CString(outline.c_str());
  Open(w, {pass}, {SimTool(1, 4)}, Block(0, 0, -5, 60, 40, 0), [&](CNcSimulationDlg& d) {
    EXPECT_EQ(coloured(d.Canvas().PathLayer()), 0);
    dialogdriving::Click(d.Palette()->GetDialog(), CNcSimulationPalette::IDC_THEO);
    EXPECT_EQ(d.Palette()->m_theo, 1);
    EXPECT_GT(coloured(d.Canvas().PathLayer()), 100);
    dialogdriving::Click(d.Palette()->GetDialog(), CNcSimulationPalette::IDC_THEO);
    EXPECT_EQ(coloured(d.Canvas().PathLayer()), 0);
  });
}

// A toolpath whose tool has no simulation shape is skipped and named after the run; the others are
// cut. A block of no width opens no window.
TEST_F(NcSimWindowTest, ToolsWithoutShapeAndBlocksWithoutCells) {
  const std::string a = Write("a.000", {{10, 20, -1}, {50, 20, -1}}), b = Write("b.000", {{10, 30, -2}, {50, 30, -2}});
  qv::ui::MessageBoxRecorder boxes;
  CNcSimulationDlg w;
  Open(w, {a, b}, {SimTool(5, 4), SimTool(1, 4)}, Block(0, 0, -5, 60, 40, 0), [&](CNcSimulationDlg& d) {
    d.Palette()->Press(1);
    EXPECT_EQ(HeightAt(d, 30, 20), 0);
    EXPECT_EQ(HeightAt(d, 30, 30), -2);
  });
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("a.000"), std::string::npos);

  const std::string line = Write("line.000", {{10, 20, -1}, {10, 40, -1}});
  CStringArray files, names;
  files.Add(CString(line.c_str()));
  names.Add(CString("Line"));
  CPcrToolArray tools;
  tools.Add(SimTool(1, 0));  // no width at all: the block is the line
  CString noStock;
  int flag = 7;
  int windows = 0;
  dialogdriving::AnswerEveryModal ok([&](QWidget* dlg) {
    if (dlg->windowTitle() == "Material definition") dialogdriving::Click(dlg, IDOK);
    if (dlg->windowTitle() == "Simulation") ++windows;
  });
  EXPECT_EQ(PathraRender(files, names, noStock, tools, nullptr, flag), nullptr);
  EXPECT_EQ(windows, 0);
  EXPECT_EQ(flag, 7);
  EXPECT_EQ(boxes.Count(), 2u);
}

// Zones: one drawn outside the block is ignored, one of no width is refused with its message.
TEST_F(NcSimWindowTest, ZoneOfNoWidthIsRefused) {
  const std::string pass = Write("pass.000", {{10, 20, -1}, {50, 20, -1}});
  CNcSimulationDlg w;
  qv::ui::MessageBoxRecorder boxes;
  Open(w, {pass}, {SimTool(1, 4)}, Block(0, 0, -5, 60, 40, 0), [&](CNcSimulationDlg& d) {
    const int columns = d.StockColumns();
    d.Palette()->Press(6);
    d.OnLButtonDown(QPoint(-5000, -5000));  // outside the block
    d.OnLButtonUp(QPoint(-5000, -5000));
    EXPECT_EQ(d.StockColumns(), columns);
    EXPECT_EQ(boxes.Count(), 0u);
    d.Palette()->Press(6);
    const QPoint centre = d.ImageToWindow(CNcSimulationDlg::kImageWidth / 2, CNcSimulationDlg::kImageHeight / 2);
    d.OnLButtonDown(centre);
    d.OnLButtonUp(centre);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Zone to small !!");
  });
}

// The files are outside input: a run over every truncation of a file and random byte flips of it
// ends cleanly, and cuts no deeper than the whole file does.
TEST_F(NcSimWindowTest, DamagedFilesDuringARun) {
  const std::string good = Write("good.000", {{10, 10, -1}, {40, 10, -1}, {40, 30, -2}, {10, 30, -1}});
  const std::string bytes = root_.read("good.000");
  std::vector<std::string> files;
  for (size_t n = 0; n < bytes.size(); n += 3) {
    const std::string name = "cut" + std::to_string(n) + ".000";
    root_.write(name, bytes.substr(0, n));
    files.push_back(root_.path() + "/" + name);
  }
  std::mt19937 random(107);
  for (int round = 0; round < 60; ++round) {
    std::string damaged = bytes;
    for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
    const std::string name = "flip" + std::to_string(round) + ".000";
    root_.write(name, damaged);
    files.push_back(root_.path() + "/" + name);
  }
  std::vector<BdOTool> tools(files.size(), SimTool(1, 2));
  CNcSimulationDlg w;
  Open(w, files, tools, Block(0, 0, -5, 50, 40, 0), [&](CNcSimulationDlg& d) {
    d.Palette()->Press(1);
    EXPECT_TRUE(d.IsComplete());
    EXPECT_EQ(HeightAt(d, 48, 2), 0);
  });
}

// The placement is kept only when all ten numbers are there; without one the window opens at the
// screen's corner with its title bar on the screen.
TEST_F(NcSimWindowTest, PlacementNeedsTenNumbers) {
  const std::string pass = Write("pass.000", {{10, 20, -1}, {50, 20, -1}});
  qv::WriteProfileString("SIMUPOS", "WindowPos", "0,1,-1,-1,-1,-1,50,60,750");
  CNcSimulationDlg w;
  QPoint at;
  QRect frame, client, screen;
  Open(w, {pass}, {SimTool(1, 4)}, Block(0, 0, -5, 60, 40, 0), [&](CNcSimulationDlg& d) {
    at = d.GetDialog()->pos();
    frame = d.GetDialog()->frameGeometry();
    client = d.GetDialog()->geometry();
    screen = d.GetDialog()->screen()->availableGeometry();
  });
  EXPECT_NE(at, QPoint(50, 60));
  EXPECT_GE(frame.top(), screen.top());
  EXPECT_GE(frame.left(), screen.left());
  EXPECT_GT(client.top(), screen.top()) << "no room for the title bar above the window";
  EXPECT_EQ(qv::GetProfileString("SIMUPOS", "WindowPos", "").find("0,1,"), 0u);
}

// The entry: with no block kept the dialog offers the toolpaths' box; Cancel hands back nothing,
// leaves the flag and writes nothing; "OK" runs the window and keeps the settings, "Theoretical" at
// 0 without a stock file; a kept block of -1 everywhere counts as none; files of which none can
// be read are refused before any dialog.
TEST_F(NcSimWindowTest, EntryAsksTheBlockAndKeepsTheSettings) {
  const std::string pass = Write("pass.000", {{10, 20, -1}, {50, 30, -1}});
  CStringArray files, names;
  files.Add(CString(pass.c_str()));
  names.Add(CString("Pass"));
  CPcrToolArray tools;
  tools.Add(SimTool(1, 4));
  CString noStock;
  qv::ui::MessageBoxRecorder boxes;
  const std::string profile = root_.path() + "/CONFIG/PATHRA98.INI";
  for (const char* kept : {"", "[PARAM_SIMU]\r\nMinX=-1\r\nMinY=-1\r\nMinZ=-1\r\nMaxX=-1\r\nMaxY=-1\r\nMaxZ=-1\r\nTheo=1\r\n"}) {
    SCOPED_TRACE(kept);
    root_.write("CONFIG/PATHRA98.INI", kept);
    double shownXMin = 0, shownTop = 1;
    int flag = 7;
    {
      dialogdriving::AnswerEveryModal cancel([&](QWidget* w) {
        shownXMin = dialogdriving::Length(w, CMaterialBoxDlg::IDC_XMIN);
        shownTop = dialogdriving::Length(w, CMaterialBoxDlg::IDC_ZMAX);
        dialogdriving::Click(w, IDCANCEL);
      });
      EXPECT_EQ(PathraRender(files, names, noStock, tools, nullptr, flag), nullptr);
    }
    EXPECT_NEAR(shownXMin, 0.006, 1e-12);  // 10 mm less the 4 mm tool
    EXPECT_NEAR(shownTop, 0, 1e-12);       // all at -1: the top at 0
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(root_.read("CONFIG/PATHRA98.INI"), kept);
    {
      dialogdriving::AnswerEveryModal ok([&](QWidget* w) {
        if (w->windowTitle() == "Material definition") dialogdriving::Click(w, IDOK);
      });
      EXPECT_EQ(PathraRender(files, names, noStock, tools, nullptr, flag), nullptr);  // closed without a relief
    }
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(qv::ProfileGetString(profile.c_str(), "PARAM_SIMU", "Theo", ""), "0");
    EXPECT_EQ(qv::ProfileGetString(profile.c_str(), "PARAM_SIMU", "Prec", ""), "2");
    EXPECT_EQ(qv::ProfileGetString(profile.c_str(), "PARAM_SIMU", "MinX", ""), "6");
    EXPECT_EQ(qv::ProfileGetString(profile.c_str(), "PARAM_SIMU", "MaxY", ""), "34");
  }
  EXPECT_EQ(boxes.Count(), 0u);
  CStringArray unreadable;
  unreadable.Add(CString((root_.path() + "/missing.000").c_str()));
  int flag = 7;
  dialogdriving::AnswerEveryModal none([](QWidget* w) { ADD_FAILURE() << w->windowTitle().toStdString(); });
  EXPECT_EQ(PathraRender(unreadable, names, noStock, tools, nullptr, flag), nullptr);
  EXPECT_EQ(flag, 7);
  EXPECT_EQ(boxes.Count(), 1u);
}

}  // namespace
