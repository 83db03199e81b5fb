// The machining preview offscreen: the layer grid, plates and toolpaths replayed into the canvas,
// XOR replay, zoom and scroll bars. Toolpaths come from recorded records, as the driver
// programming interface would deliver them.
#include <gtest/gtest.h>

#include <QtWidgets/QScrollBar>

#include <string>
#include <vector>

#include "driverapi.h"
#include "machlist_testroot.h"
#include "preview.h"
#include "tracebutton.h"
#include "ui/app.h"
#include "ui/modaltest.h"

namespace {

// Replays recorded toolpaths into the preview's canvas and checks the pixels, the visible window
// and the scroll bars. Each test builds a FakeJob, and Run passes it to the dialog as an opaque
// Job together with the callbacks of FakeSource, which cast the handles back to read the records.
// The handles are addresses of vector elements, so a job must be complete before Run and must not
// grow while the dialog is open.
struct FakePcr {
  std::vector<CUTRADATAKXV> records;
  // Index of the record GetNextData hands out next. Opening does not reset it, RewindPcr does, so
  // a second pass over the same toolpath needs a rewind.
  size_t next = 0;
  // Opens less closes. It is back at 0 once every open has been matched by a close.
  int opened = 0;
};
struct FakeLay {
  std::vector<FakePcr> pcrs;
};
struct FakeJob {
  std::vector<FakeLay> layers;
};

FakeJob* AsJob(Job* j) { return reinterpret_cast<FakeJob*>(j); }
FakeLay* AsLay(Lay* l) { return reinterpret_cast<FakeLay*>(l); }
FakePcr* AsPcr(Pcr* p) { return reinterpret_cast<FakePcr*>(p); }

PreviewSource FakeSource() {
  PreviewSource s;
  s.GetNbLayer = [](Job* j) { return static_cast<int>(AsJob(j)->layers.size()); };
  s.GetLayer = [](Job* j, int i) { return reinterpret_cast<Lay*>(&AsJob(j)->layers[i]); };
  s.GetNbPcr = [](Lay* l) { return static_cast<int>(AsLay(l)->pcrs.size()); };
  s.GetPcr = [](Lay* l, int k) { return reinterpret_cast<Pcr*>(&AsLay(l)->pcrs[k]); };
  // No tool brings a colour of its own, so the colours expected below follow the toolpath's index
  // in its layer: 0 yellow, 1 green, 4 yellow again.
  s.GetToolColor = [](Pcr*) { return -1; };
  s.OpenPcr = [](Pcr* p) {
    ++AsPcr(p)->opened;
    return 1;
  };
  s.RewindPcr = [](Pcr* p) {
    AsPcr(p)->next = 0;
    return 1;
  };
  s.GetNextData = [](Pcr* p, CUTRADATAKXV* r) {
    FakePcr* f = AsPcr(p);
    // At the end the caller's record stays untouched and only the 0 tells it to stop. An empty
    // toolpath returns 0 on the first call.
    if (f->next >= f->records.size()) return 0;
    *r = f->records[f->next++];
    return 1;
  };
  s.ClosePcr = [](Pcr* p) {
    --AsPcr(p)->opened;
    return 1;
  };
  return s;
}

CUTRADATAKXV Rec(int code, double x, double y, double cx = 0, double cy = 0) {
  CUTRADATAKXV r{};
  r.code = code;
  r.x = x;
  r.y = y;
  r.cx = cx;
  r.cy = cy;
  return r;
}

FakePcr Line(double x1, double y1, double x2, double y2) {
  FakePcr p;
  p.records = {Rec(kCutraStart, x1, y1), Rec(kCutraLine, x2, y2), Rec(kCutraEnd, 0, 0)};
  return p;
}

QColor At(CTraceButton* c, double x, double y) {
  int dx, dy;
  c->WorldToDevice(CVect3D(x, y, 0), dx, dy);
  return c->Image().pixelColor(dx, dy);
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication(); }
  // Runs the preview of the job and hands the open dialog to the check.
  void Run(FakeJob& job, const std::function<void(CMachiningPreviewDlg&, CTraceButton*)>& check) {
    CMachiningPreviewDlg dlg;
    dlg.SetJob(reinterpret_cast<Job*>(&job));
    dlg.SetSource(FakeSource());
    dlg.SetPlate(0, 0, 100, 50);
    dlg.SetToolpathBox(10, 10, 90, 40);
    qv::ui::RunModal(dlg, [&] {
      CTraceButton* canvas = dlg.GetCanvas();
      ASSERT_NE(canvas, nullptr);
      // A fixed size keeps the pixel positions independent of the dialog's layout. Zoom and
      // drawing follow it, so that the image the check reads belongs to this size.
      canvas->SetDeviceSize(440, 330);
      dlg.OnZoomAll();
      canvas->DrawItem();
      check(dlg, canvas);
      qv::ui::FindButton(dlg.GetDialog(), "Close")->click();
    });
  }
  MachineTestRoot root;  // CUTRA.INI of the test: VISU SLEEP absent, so no pause
};

TEST(PreviewGrid, ColumnsAndRows) {
  // The cases fit columns as the whole part of the square root and rows as n / columns rounded up:
  // 10 gives 3 columns and 10 / 3, hence 4 rows. An empty job must give 0 by 0 rather than divide
  // by its column count.
  struct Case {
    int n, c, r;
  } cases[] = {{5, 2, 3}, {1, 1, 1}, {0, 0, 0}, {4, 2, 2}, {9, 3, 3}, {10, 3, 4}};
  for (const Case& k : cases) {
    int c, r;
    CMachiningPreviewDlg::GridOf(k.n, c, r);
    EXPECT_EQ(c, k.c) << k.n;
    EXPECT_EQ(r, k.r) << k.n;
  }
}

TEST_F(PreviewTest, LayersPlatesAndToolpathsInTheirColours) {
  FakeJob job;
  job.layers.resize(5);
  job.layers[0].pcrs.push_back(Line(20, 20, 80, 20));
  // Toolpaths without records take up an index but draw nothing, so the line put at index 1 gets
  // the second colour.
  for (int i = 0; i < 9; ++i) job.layers[4].pcrs.push_back(FakePcr());
  job.layers[4].pcrs[1] = Line(20, 30, 80, 30);
  // An arc in layer 3 (column 1 of row 1): counter-clockwise half circle over the top of (50, 25).
  FakePcr arc;
  // There is no end record here: the replay has to stop when GetNextData returns 0.
  arc.records = {Rec(kCutraStart, 70, 25), Rec(kCutraArcCcw, 30, 25, 50, 25)};
  job.layers[3].pcrs.push_back(arc);
  Run(job, [&](CMachiningPreviewDlg& dlg, CTraceButton* c) {
    double e[4];
    dlg.JobExtent(e);
    // Five layers make 2 columns and 3 rows with a pitch of 1.1 plates, 110 by 55, so the job
    // reaches 220 by 165.
    EXPECT_DOUBLE_EQ(e[2], 0 + 2 * 1.1 * 100);
    EXPECT_DOUBLE_EQ(e[3], 0 + 3 * 1.1 * 50);
    EXPECT_EQ(At(c, -5, -5), QColor(128, 128, 128));  // outside every plate
    EXPECT_EQ(At(c, 5, 45), QColor(255, 255, 255));   // on plate 1
    EXPECT_EQ(At(c, 50, 20), QColor(255, 255, 0));    // toolpath 0: yellow
    // Layer 5 (index 4) is in column 0 of the third row.
    EXPECT_EQ(At(c, 50, 2 * 55 + 30), QColor(0, 255, 0));  // toolpath 1: green
    EXPECT_EQ(At(c, 50, 2 * 55 + 20), QColor(255, 255, 255));
    // The arc of layer 4 is shifted with its centre: its top at (110 + 50, 55 + 45).
    bool top = false;
    // Rounding to pixels can move the arc's top slightly, so nine heights from 99 to 101 are
    // tried.
    for (double dy = -1; dy <= 1; dy += 0.25) top = top || At(c, 160, 100 + dy) == QColor(255, 255, 0);
    EXPECT_TRUE(top);
    // The circle's lowest point, 25 - 20 + 55 = 60. An arc swept the wrong way round would pass
    // through it.
    EXPECT_NE(At(c, 160, 55 + 5), QColor(255, 255, 0));
    for (const FakeLay& l : job.layers)
      for (const FakePcr& p : l.pcrs) EXPECT_EQ(p.opened, 0);
  });
}

TEST_F(PreviewTest, XorReplayErasesWhatItDrawsTwice) {
  // Written before Run creates the dialog, so that the setting is there when the preview starts.
  root.write("CONFIG/CUTRA.INI", "[VISU]\r\nXOR=1\r\nSLEEP=0\r\n");
  FakeJob job;
  job.layers.resize(1);
  for (int i = 0; i < 5; ++i) job.layers[0].pcrs.push_back(FakePcr());
  job.layers[0].pcrs[0] = Line(20, 20, 80, 20);
  job.layers[0].pcrs[4] = Line(20, 20, 80, 20);  // fallback colour 4 is yellow again
  job.layers[0].pcrs[1] = Line(20, 30, 80, 30);
  Run(job, [&](CMachiningPreviewDlg&, CTraceButton* c) {
    EXPECT_EQ(At(c, 50, 20), QColor(255, 255, 255));
    // The line drawn once remains, but XOR mixes its colour with the white beneath, so the test
    // asks for "not white" instead of green.
    EXPECT_NE(At(c, 50, 30), QColor(255, 255, 255));
  });
}

TEST_F(PreviewTest, ZoomAllCentresTheThumbsAndAThumbDragMovesTheView) {
  FakeJob job;
  job.layers.resize(2);
  Run(job, [&](CMachiningPreviewDlg& dlg, CTraceButton* c) {
    QScrollBar* h = dlg.GetScrollBar(true);
    QScrollBar* v = dlg.GetScrollBar(false);
    ASSERT_TRUE(h && v);
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(v->value(), 0);
    double e[4];
    dlg.JobExtent(e);
    const double left = e[0] - 0.05 * (e[2] - e[0]);
    double w0[4];
    c->GetWindow(w0[0], w0[1], w0[2], w0[3]);
    // The thumb's lower end puts the window's centre on the job's left edge less a 5 % margin: for
    // a job from 0 to 110 that is -5.5. Width and vertical position must not change.
    dlg.OnScroll(true, PreviewScroll::ThumbEnd, -16000);
    double w[4];
    c->GetWindow(w[0], w[1], w[2], w[3]);
    EXPECT_NEAR((w[0] + w[2]) / 2, left, 1e-9);
    EXPECT_NEAR(w[2] - w[0], w0[2] - w0[0], 1e-9);
    EXPECT_EQ(w[1], w0[1]);
    dlg.OnScroll(false, PreviewScroll::LineLess, 0);  // line up: a tenth of the height upwards
    double u[4];
    c->GetWindow(u[0], u[1], u[2], u[3]);
    EXPECT_NEAR(u[1] - w[1], (w[1] - w[3]) / 10, 1e-9);
    dlg.OnScroll(true, PreviewScroll::PageMore, 0);
    double p[4];
    c->GetWindow(p[0], p[1], p[2], p[3]);
    // A page moves by one whole width: the new left edge is the old right edge.
    EXPECT_DOUBLE_EQ(p[0], u[2]);

    // A band drawn from right to left zooms like one from left to right.
    dlg.OnCommand(kIdcPreviewZoomAll, 0);
    dlg.OnCommand(kIdcPreviewZoom, 0);
    EXPECT_TRUE(dlg.InZoomMode());
    dlg.OnLeftDown(300, 200);
    dlg.OnMouseMove(200, 150);
    dlg.OnLeftUp(100, 50);
    EXPECT_FALSE(dlg.InZoomMode());
    double a[4];
    c->GetWindow(a[0], a[1], a[2], a[3]);
    // Back to the full view first, since both bands must be converted through the same window to
    // be comparable.
    dlg.OnCommand(kIdcPreviewZoomAll, 0);
    dlg.OnCommand(kIdcPreviewZoom, 0);
    dlg.OnLeftDown(100, 50);
    dlg.OnLeftUp(300, 200);
    double b[4];
    c->GetWindow(b[0], b[1], b[2], b[3]);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(a[i], b[i]);
    dlg.OnCommand(kIdcPreviewZoomPrev, 0);
    c->GetWindow(b[0], b[1], b[2], b[3]);
    EXPECT_NE(a[2] - a[0], b[2] - b[0]);
  });
}

TEST_F(PreviewTest, AJobWithoutLayersShowsNothingButTheBackground) {
  FakeJob job;
  Run(job, [&](CMachiningPreviewDlg&, CTraceButton* c) {
    EXPECT_EQ(c->Image().pixelColor(5, 5), QColor(128, 128, 128));
    // With a single layer this point would lie on the white plate, which covers 0 to 100 by 0 to
    // 50.
    EXPECT_EQ(At(c, 50, 25), QColor(128, 128, 128));
  });
}

}  // namespace
