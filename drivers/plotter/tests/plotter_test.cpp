// drv_plotter through the framework's real loader. The HPGL it writes is read back by a plotter in
// software and the strokes it draws are compared with the toolpaths' geometry; the worked example,
// depth passes, dwell records and the clearance switches are compared line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "hpglpen.h"
#include "objects/colortool.h"
#include "shell/draftaapicurrent.h"
#include "templaterun.h"

using cutratest::Arc;
using cutratest::End;
using cutratest::Line;
using cutratest::Rec;
using cutratest::Start;
using cutratest::Value;
using cutratest::Vertical;
using plottest::HpglPen;
using plottest::PlotPoint;
using plottest::PlotStroke;
using templatetest::MakeTool;
using templatetest::RunOutput;
using templatetest::TemplateJob;

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + ";\r\n";
  return s;
}

class Plotter : public ::testing::Test {
 protected:
  void SetUp() override { job.SetTools({MakeTool("Pen", 0, 3), MakeTool("Knife", 1, 4)}); }
  TemplateJob job;
};

TEST_F(Plotter, TheWorkedExample) {
  job.AddPath("P", {Start(10, 10, 0), Line(20, 10, 0), End()});
  const RunOutput run = job.Execute("drv_plotter", "");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  EXPECT_EQ(run.outputs[0], Lines({"IN;PA;PU", "SP3", "VS1", "PA400,400", "PD", "PA800,400", "PU", "PA0,0", "SP"}));
}

// The geometry of a job as the plotter should draw it: a square, a circle of two half arcs and a
// letter stroke, with two tools.
struct Drawing {
  std::vector<std::vector<Rec>> paths;
  std::vector<int> tools;
};

Drawing SquareCircleLetter() {
  return {{{Start(10, 10, 0), Line(20, 10, 0), Line(20, 20, 0), Line(10, 20, 0), Line(10, 10, 0), End()},
           {Start(55, 15, 0), Arc(KXV_ARC_CCW, 45, 15, 0, 50, 15, 0), Arc(KXV_ARC_CCW, 55, 15, 0, 50, 15, 0), End()},
           {Start(70, 20, 0), Line(80, 20, 0), Line(70, 10, 0), Line(80, 10, 0), End()}},
          {0, 1, 0}};
}

// Distance of a point from the polyline or circle the toolpath describes (plotter units, 40 a mm).
double Deviation(const PlotPoint& p, const std::vector<Rec>& path) {
  double best = 1e300;
  double px = 0, py = 0;
  for (const Rec& r : path) {
    const double x = r.v[0] * 40, y = r.v[1] * 40;
    if (r.type == KXV_LINE) {
      const double dx = x - px, dy = y - py, len2 = dx * dx + dy * dy;
      const double t = len2 > 0 ? std::clamp(((p.x - px) * dx + (p.y - py) * dy) / len2, 0.0, 1.0) : 0;
      best = std::min(best, std::hypot(p.x - (px + t * dx), p.y - (py + t * dy)));
    } else if (r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW) {
      const double cx = r.v[3] * 40, cy = r.v[4] * 40;
      best = std::min(best, std::fabs(std::hypot(p.x - cx, p.y - cy) - std::hypot(x - cx, y - cy)));
    }
    if (r.type <= KXV_ARC_CCW) px = x, py = y;
  }
  return best;
}

TEST_F(Plotter, TheOutputDrawsTheToolpathsWhateverTheArcKey) {
  const Drawing d = SquareCircleLetter();
  for (size_t k = 0; k < d.paths.size(); ++k) job.AddPath("P" + std::to_string(k), d.paths[k], d.tools[k]);
  for (const char* arcKey : {"AEA=0\r\n", "AEA=1\r\n"}) {
    const RunOutput run = job.Execute("drv_plotter", arcKey);
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    ASSERT_EQ(run.outputs.size(), 3u);
    HpglPen pen;
    ASSERT_EQ(pen.Run(run.All()), "") << run.All();
    const std::vector<PlotStroke>& strokes = pen.Strokes();
    ASSERT_EQ(strokes.size(), 3u) << run.All();
    const int pens[3] = {3, 4, 3};
    for (size_t k = 0; k < strokes.size(); ++k) {
      EXPECT_EQ(strokes[k].pen, pens[k]) << arcKey;
      for (const PlotPoint& p : strokes[k].points) EXPECT_LT(Deviation(p, d.paths[k]), 0.01) << arcKey << k;
      // Each stroke starts where its toolpath starts and ends where it ends.
      const Rec& first = d.paths[k].front();
      const Rec& last = d.paths[k][d.paths[k].size() - 2];
      EXPECT_NEAR(strokes[k].points.front().x, first.v[0] * 40, 1e-9);
      EXPECT_NEAR(strokes[k].points.front().y, first.v[1] * 40, 1e-9);
      EXPECT_NEAR(strokes[k].points.back().x, last.v[0] * 40, 1e-6);
      EXPECT_NEAR(strokes[k].points.back().y, last.v[1] * 40, 1e-6);
    }
    // The circle is drawn all round: its points reach the far side of the centre.
    double lowest = 1e9, highest = -1e9;
    for (const PlotPoint& p : strokes[1].points) lowest = std::min(lowest, p.y), highest = std::max(highest, p.y);
    EXPECT_NEAR(lowest, 400, 1);
    EXPECT_NEAR(highest, 800, 1);
    EXPECT_NE(run.outputs[1].find("AA2000,600,180,0.1;"), std::string::npos) << run.outputs[1];
    EXPECT_DOUBLE_EQ(pen.X(), 0);  // the end position
    EXPECT_FALSE(pen.PenDown());
  }
}

TEST_F(Plotter, DepthPassesRepeatThePathWithTheSliceLine) {
  job.AddPath("DEEP", {Start(10, 10, -3), Line(20, 10, -3), End()});
  const RunOutput run = job.Execute("drv_plotter", "ZF=-0.003\r\nTyZp=2\r\nZI=0.001\r\nSeqDefSliceSz=!ZD@2,@4,@6\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_EQ(run.All(), Lines({"IN;PA;PU", "SP3", "VS1", "!ZD40,1,0", "PA400,400", "PD", "PA800,400", "PU",
                              "!ZD80,2,40", "PA400,400", "PD", "PA800,400", "PU", "!ZD120,3,80", "PA400,400", "PD",
                              "PA800,400", "PU", "PA0,0", "SP"}));
  // TyZp 0: one pass at the final depth.
  const RunOutput single = job.Execute("drv_plotter", "ZF=-0.003\r\nSeqDefSliceSz=!ZD@2,@4\r\n");
  EXPECT_EQ(single.All(), Lines({"IN;PA;PU", "SP3", "VS1", "!ZD120,1", "PA400,400", "PD", "PA800,400", "PU", "PA0,0",
                                 "SP"}));
}

TEST_F(Plotter, SliceRecordsGiveOnePassAndTheirOwnSliceLines) {
  job.AddPath("SLICED", {Vertical(0, -0.5, -0.25), Start(10, 10, -0.5), Line(20, 10, -0.5), Line(20, 10, -0.7),
                         Vertical(1, -1, -0.5), Start(10, 10, -1), Line(20, 10, -1), End()});
  const RunOutput run = job.Execute("drv_plotter", "TyZp=2\r\nZI=0.0001\r\nSeqDefSliceSz=!ZD@2,@4,@6\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  // A move of Z alone writes nothing; a slice lifts the pen before its line.
  EXPECT_EQ(run.All(), Lines({"IN;PA;PU", "SP3", "VS1", "!ZD10,1,20", "PA400,400", "PD", "PA800,400", "PU",
                              "!ZD20,2,40", "PA400,400", "PD", "PA800,400", "PU", "PA0,0", "SP"}));
}

TEST_F(Plotter, DwellRecordsOnlyReachTheLog) {
  job.AddPath("DWELL", {Start(10, 10, 0), Value(1.5), Line(20, 10, 0), End()});
  const RunOutput run = job.Execute("drv_plotter", "");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  EXPECT_NE(run.log.find("Dwell 1.500 sec"), std::string::npos) << run.log;
  EXPECT_EQ(run.All(), Lines({"IN;PA;PU", "SP3", "VS1", "PA400,400", "PD", "PA800,400", "PU", "PA0,0", "SP"}));
}

TEST_F(Plotter, ClearanceSwitchesAndMachineBlocks) {
  job.AddPath("P", {Start(10, 10, 0), Line(20, 10, 0), End()});
  const RunOutput noDeg = job.Execute("drv_plotter", "NoDegAtEndPcr=1\r\n");
  EXPECT_EQ(noDeg.All(), Lines({"IN;PA;PU", "SP3", "VS1", "PA400,400", "PD", "PA800,400", "SP"}));
  const RunOutput stay = job.Execute("drv_plotter", "StayXyAtEnd=1\r\nMami-0=!UP\r\nMami-1=!DONE\r\n");
  EXPECT_EQ(stay.All(), Lines({"IN;PA;PU", "SP3", "VS1", "PA400,400", "PD", "PA800,400", "PU", "!UP", "!DONE", "SP"}));
  const RunOutput fuzzy = job.Execute("drv_plotter", "BppFuzzy=1\r\nFwith=0\r\nEndPcrNb=1\r\nEndPcrSz0=!END\r\n");
  EXPECT_EQ(fuzzy.All(), Lines({"PA400,400", "PD", "PA800,400", "PU", "PA0,0", "!END"}));
}

TEST_F(Plotter, LayersAndTheLastLayerTrailer) {
  job.AddPath("A", {Start(10, 10, 0), Line(20, 10, 0), End()});
  job.AddLayer();
  job.AddPath("B", {Start(10, 10, 0), Line(20, 10, 0), End()}, 1);
  const RunOutput perLayer = job.Execute("drv_plotter", "TyUs=1\r\nHpglSeparateHeader=1\r\n");
  ASSERT_TRUE(perLayer.result.Succeeded()) << perLayer.log;
  ASSERT_EQ(perLayer.outputs.size(), 2u);
  EXPECT_EQ(perLayer.outputs[1], Lines({"IN;PA;PU", "SP4", "VS1", "PA400,400", "PD", "PA800,400", "PU", "PA0,0", "SP"}));
  const RunOutput job2 = job.Execute("drv_plotter", "TyUs=2\r\nHpglSeparateHeader=1\r\nEndTotLayNb=1\r\nEndTotLaySz0=!LAYER\r\n"
                                              "EndSpecForLastLay=1\r\nEndTotLastLayNb=1\r\nEndTotLastLaySz0=!LAST\r\n");
  ASSERT_TRUE(job2.result.Succeeded()) << job2.log;
  EXPECT_EQ(job2.All(), Lines({"IN;PA;PU", "SP3", "VS1", "PA400,400", "PD", "PA800,400", "PU", "PA0,0", "!LAYER",
                               "SP4", "VS1", "PA400,400", "PD", "PA800,400", "PU", "PA0,0", "!LAST", "SP"}));
  // Without a trailer of its own the last layer gets the layer trailer.
  const RunOutput same = job.Execute("drv_plotter", "TyUs=2\r\nEndTotLayNb=1\r\nEndTotLaySz0=!LAYER\r\n");
  ASSERT_TRUE(same.result.Succeeded()) << same.log;
  const std::string all = same.All();
  const std::string tail = "PA0,0;\r\nSP;\r\n!LAYER;\r\nSP;\r\n";  // toolpath trailer, layer trailer, job trailer
  ASSERT_GE(all.size(), tail.size());
  EXPECT_EQ(all.substr(all.size() - tail.size()), tail) << all;
}

// What Debian's hp2xx draws of a program: its own HPGL rendering of the plot, read pen by pen
// (pen 0 is no pen: hp2xx draws it in the background colour). Lengths in hp2xx's units.
struct Rendered {
  std::map<int, double> length;  // drawn length per pen
  std::string error;
};

Rendered RenderWithHp2xx(const std::string& hpgl, const cutratest::TempDir& dir) {
  Rendered r;
  const std::string in = dir.File("PLOT.HPGL"), out = dir.File("PLOT.OUT");
  cutratest::WriteText(in, hpgl);
  const std::string command = "hp2xx -q -m hpgl -f '" + out + "' '" + in + "' </dev/null 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {{}, "hp2xx could not be started"};
  std::string said;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) said += buf;
  if (pclose(pipe) != 0) return {{}, "hp2xx failed (is it installed? scripts/setup.sh): " + said};
  const std::string text = cutratest::ReadAll(out);
  if (text.empty()) return {{}, "hp2xx wrote nothing: " + said};
  int pen = 0;
  double x = 0, y = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    const std::string command = text.substr(at, end - at);
    at = end + 1;
    if (command.size() < 2) continue;
    const std::string name = command.substr(0, 2);
    std::vector<double> v;
    const char* p = command.c_str() + 2;
    while (*p) {
      char* next = nullptr;
      const double value = std::strtod(p, &next);
      if (next == p) break;
      v.push_back(value);
      p = *next == ',' ? next + 1 : next;
    }
    if (name == "SP") pen = v.empty() ? 0 : static_cast<int>(v[0]);
    if (name != "PU" && name != "PD") continue;
    for (size_t k = 0; k + 1 < v.size(); k += 2) {
      if (name == "PD") r.length[pen] += std::hypot(v[k] - x, v[k + 1] - y);
      x = v[k];
      y = v[k + 1];
    }
  }
  return r;
}

// Programs grouped by layer or by job hold toolpaths of several tools: each toolpath draws with
// its tool's pen, also after another pen, and the pen is put away once, at the program's end.
TEST_F(Plotter, GroupedProgramsDrawEveryToolpathWithItsPen) {
  struct Case {
    const char* keys;
    bool twoLayers;
  };
  // A 10 mm line with pen 3, a 20 mm one with pen 4, and a 30 mm one with pen 3 again (by layer:
  // all three in one program) or pen 4 again (by job: the second layer, the pen kept).
  const Case cases[] = {{"TyUs=1\r\n", false}, {"TyUs=2\r\n", true}};
  for (const Case& c : cases) {
    TemplateJob grouped;
    grouped.SetTools({MakeTool("Pen", 0, 3), MakeTool("Knife", 1, 4)});
    grouped.AddPath("A", {Start(10, 10, 0), Line(20, 10, 0), End()}, 0);
    if (c.twoLayers) grouped.AddLayer();
    grouped.AddPath("B", {Start(10, 30, 0), Line(30, 30, 0), End()}, 1);
    grouped.AddPath("C", {Start(10, 50, 0), Line(40, 50, 0), End()}, c.twoLayers ? 1 : 0);
    const RunOutput run = grouped.Execute("drv_plotter", c.keys);
    ASSERT_TRUE(run.result.Succeeded()) << run.log;
    ASSERT_EQ(run.outputs.size(), 1u) << c.keys;
    const std::string program = run.outputs[0];
    const Rendered drawn = RenderWithHp2xx(program, grouped.dir());
    ASSERT_EQ(drawn.error, "") << program;
    const auto length = [&](int pen) { return drawn.length.count(pen) ? drawn.length.at(pen) : 0.0; };
    EXPECT_EQ(length(0), 0) << c.keys << "lines drawn with no pen:\n" << program;
    ASSERT_GT(length(3), 0) << c.keys << program;
    const double pen3 = c.twoLayers ? 1 : 4, pen4 = c.twoLayers ? 5 : 2;  // in tens of millimetres
    EXPECT_NEAR(length(4) / length(3), pen4 / pen3, 0.01) << c.keys << program;
    // Our own plotter agrees, and the program puts the pen away only after its last stroke.
    HpglPen pen;
    ASSERT_EQ(pen.Run(program), "") << program;
    ASSERT_EQ(pen.Strokes().size(), 3u);
    const int pens[2][3] = {{3, 4, 3}, {3, 4, 4}};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(pen.Strokes()[k].pen, pens[c.twoLayers][k]) << c.keys << k;
    EXPECT_GT(program.find("SP;\r\n"), program.rfind("PD;\r\n")) << program;
  }
}

// A drawing is open while the test runs, so colour tools have names ("<prefix> <index>").
class ColourTools {
 public:
  explicit ColourTools(const char* prefix) {
    CColorTool::SetNamePrefix(prefix);
    doc_ = std::make_unique<CDraftaDoc>();
    SetCurrentDocument(doc_.get());
  }
  ~ColourTools() {
    SetCurrentDocument(nullptr);
    doc_.reset();
    CColorTool::SetNamePrefix("Tool");
  }

 private:
  std::unique_ptr<CDraftaDoc> doc_;
};

// "tn" and "tc" of a toolpath with a colour tool print the pen number and the colour name as the
// machine file's colour keys say; without a colour tool they print the tool's number and name.
TEST_F(Plotter, PenNumberAndColourNameOfColourTools) {
  const ColourTools tools("Stift\xc3\xa9");  // UTF-8: reaches the plotter as Windows-1252
  job.AddPath("COLOR3", {Start(10, 10, 0), Line(20, 10, 0), End()});
  struct Case {
    const char* keys;
    const char* head;  // the toolpath head: "SPtn" and "LBtc"
    const char* refused;  // the key refused (message 9), or ""
  };
  const Case cases[] = {
      {"", "SP4;\r\nLBStift\xe9 3;\r\n", ""},
      {"TcIncr=0\r\n", "SP3;\r\nLBStift\xe9 3;\r\n", ""},
      {"TcIncr=-4\r\nTcszf=%03d\r\n", "SP-01;\r\nLBStift\xe9 3;\r\n", ""},
      {"Tcsz0=P\r\nTcsz1=,P\r\nHeadPcrSz0=tn^tn\r\n", "P4,P4;\r\nLBStift\xe9 3;\r\n", ""},
      {"Tcsz0=P\r\nTcsz1=,P\r\n", "SP,P4;\r\nLBStift\xe9 3;\r\n", ""},
      {"Tsznf=[%-10s]\r\n", "SP4;\r\nLB[Stift\xe9 3  ];\r\n", ""},
      {"Tsznf=\r\n", "SP4;\r\nLB;\r\n", ""},
      {"Tsznf=%s%s\r\n", "SP4;\r\nLBStift\xe9 3;\r\n", "Tsznf"},
      {"Tsznf=%d\r\n", "SP4;\r\nLBStift\xe9 3;\r\n", "Tsznf"},
      {"Tcszf=%s\r\n", "SP4;\r\nLBStift\xe9 3;\r\n", "Tcszf"},
  };
  for (const Case& c : cases) {
    // A case's keys come first: the first of two equal keys is the one read.
    const RunOutput run = job.Execute(
        "drv_plotter", c.keys + std::string("Fwith=0\r\nHeadPcrNb=2\r\nHeadPcrSz0=SPtn\r\nHeadPcrSz1=LBtc\r\n"));
    ASSERT_TRUE(run.result.Succeeded()) << c.keys << run.log;
    EXPECT_EQ(run.All().substr(0, std::strlen(c.head)), c.head) << c.keys;
    const bool refused = run.log.find("absent or incorrect") != std::string::npos;
    EXPECT_EQ(refused, *c.refused != '\0') << c.keys << run.log;
    if (*c.refused) {
      EXPECT_NE(run.log.find(std::string("[") + c.refused + "] absent"), std::string::npos) << run.log;
    }
  }
  // A name the format makes longer than a line can hold fails the run; it is never cut.
  const RunOutput wide = job.Execute("drv_plotter", "HeadPcrNb=1\r\nHeadPcrSz0=LBtc\r\nTsznf=%2000s\r\n");
  EXPECT_FALSE(wide.result.Succeeded());
  EXPECT_NE(wide.log.find("Error while writing [LBtc]"), std::string::npos) << wide.log;
  // The plotter draws with the pen the colour gives.
  const RunOutput drawn = job.Execute("drv_plotter", "HeadPcrNb=1\r\nHeadPcrSz0=SPtn\r\nTcIncr=2\r\n");
  HpglPen pen;
  ASSERT_EQ(pen.Run(drawn.All()), "") << drawn.All();
  ASSERT_EQ(pen.Strokes().size(), 1u);
  EXPECT_EQ(pen.Strokes()[0].pen, 5);
}

TEST_F(Plotter, ToolpathsWithoutColourToolKeepToolNumberAndName) {
  const ColourTools tools("Tool");
  job.AddPath("P", {Start(10, 10, 0), Line(20, 10, 0), End()});
  const RunOutput run = job.Execute("drv_plotter",
                                    "Fwith=0\r\nHeadPcrNb=2\r\nHeadPcrSz0=SPtn\r\nHeadPcrSz1=LBtc\r\n"
                                    "Tcsz0=P\r\nTcszf=%03d\r\nTcIncr=7\r\nTsznf=[%s]\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  const std::string head = "SP3;\r\nLB[0] Pen;\r\n";  // the tool as the job's tool list names it
  EXPECT_EQ(run.All().substr(0, head.size()), head);
}

}  // namespace
