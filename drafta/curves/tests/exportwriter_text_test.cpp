// The export writer's text formats (DXF, EPS, HPGL, ISO) and triangles (STL, the mesh
// hand-over): exact records, units, arcs, and the files read back by the outside programs that
// take them (ezdxf, Ghostscript, hp2xx, the rs274 G-code interpreter, admesh). A missing peer is a
// skip, never a pass.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "alg/mxalghelpermeshbuilder.h"
#include "curves/exportwriter.h"
#include "mxpstmesh.h"

namespace {

class TextExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtextexpXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Lines of a file whose every line must end with CR LF.
  static std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find("\r\n", at);
      if (end == std::string::npos) {
        ADD_FAILURE() << "line without CR LF: " << text.substr(at);
        break;
      }
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  // Runs a command of the shell; its exit status, its standard output in `out`.
  static int Run(const std::string& command, std::string* out = nullptr) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int status = pclose(pipe);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static bool Have(const char* program) { return Run(std::string("command -v ") + program + " >/dev/null 2>&1") == 0; }

  // The test drawing in metres: a 20 x 10 mm rectangle at (10, 10) mm, an open line, and a
  // circle of radius 5 mm about (50, 20) mm as a counter-clockwise and a clockwise half turn.
  static void Drawing(CExportWriter& w) {
    w.MoveTo(1, 0.010, 0.010, 0.001);
    w.LineTo(0.030, 0.010, 0.001);
    w.LineTo(0.030, 0.020, 0.001);
    w.LineTo(0.010, 0.020, 0.001);
    w.LineTo(0.010, 0.010, 0.001);
    w.EndPath(1);
    w.MoveTo(0, 0.010, 0.040, 0);
    w.LineTo(0.040, 0.040, 0);
    w.EndPath(0);
    w.MoveTo(1, 0.055, 0.020, 0);
    w.ArcCCW(0.045, 0.020, 0, 0.050, 0.020, 0);
    w.ArcCW(0.055, 0.020, 0, 0.050, 0.020, 0);
    w.EndPath(1);
  }
  std::string Export(int format, const std::string& name, void (*draw)(CExportWriter&) = Drawing) {
    const std::string path = Path(name);
    CExportWriter w(format);
    w.Open(path.c_str(), 0, 0, 0, 0.060, 0.050, 0.001);
    draw(w);
    EXPECT_EQ(w.Close(), 1) << format;
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(TextExportTest, EmptyDrawingsAreTheHeaderAndTrailerOnly) {
  struct Case {
    int format;
    std::vector<std::string> lines;
  } cases[] = {
      {1, {"  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"}},
      {2, {"  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"}},
      {4, {"IN;PA;SP1;PU;", "CT1;", "PU;SP;"}},
      {5, {"IN;PA;SP1;PU;", "CT1;", "PU;SP;"}},
      {7, {"(Iso File)", "G90.1", "F1000", "M30"}},
      {8, {"(Iso vector File)", "G90.1", "F1000", "M30"}},
  };
  for (const Case& c : cases) {
    const std::string path = Export(c.format, "empty" + std::to_string(c.format), [](CExportWriter&) {});
    EXPECT_EQ(CrLfLines(Read(path)), c.lines) << c.format;
  }
  // EPS: the comments in their order, the box in points, the trailer.
  const std::string eps = Export(3, "empty.eps", [](CExportWriter&) {});
  const std::vector<std::string> lines = CrLfLines(Read(eps));
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "%!PS-Adobe-2.0 EPSF-1.2");
  EXPECT_EQ(lines[1], "%%Creator:QUILVAR Tarvelin 2.01");
  EXPECT_EQ(lines[2], "%%Title:" + eps);
  EXPECT_EQ(lines[3], "%%BoundingBox:  0.00 0.00 170.08 141.73");
  EXPECT_EQ(lines[6], "%%EndComments");
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"%%PageTrailer", "%%Trailer", "_E end", "%%EOF"}));
  EXPECT_EQ(lines[lines.size() - 5], "%%Note:");
  EXPECT_EQ(lines[lines.size() - 6], "0 J 0 j 1 w 4 M []0 d");
}

// One point at x = 0.01 m in each format's unit and number format.
TEST_F(TextExportTest, UnitsAndNumberFormats) {
  struct Case {
    int format;
    const char* line;  // the line of the MoveTo
  } cases[] = {
      {3, "28.3465 56.6929 m"},
      {4, "PU;PA400,800;PD;"},
      {7, "G0 X10.000 Y20.000"},
  };
  for (const Case& c : cases) {
    const std::string path = Export(c.format, "unit" + std::to_string(c.format), [](CExportWriter& w) {
      w.MoveTo(0, 0.01, 0.02, 0.003);
      w.EndPath(0);
    });
    const std::vector<std::string> lines = CrLfLines(Read(path));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.format;
  }
  for (int format : {1, 2}) {
    const std::string path = Export(format, "unit" + std::to_string(format), [](CExportWriter& w) {
      w.MoveTo(0, 0.01, 0.02, 0.003);
      w.EndPath(0);
    });
    std::vector<std::string> expected = {"  0", "SECTION", "  2", "ENTITIES", "  0", "POLYLINE", "  8", "0", "  66", "1",
                                         "  0", "VERTEX", "  8", "0", "  10", "10.000000", "  20", "20.000000"};
    if (format == 2) expected.insert(expected.end(), {"  30", "3.000000"});
    expected.insert(expected.end(), {"  0", "SEQEND", "  0", "ENDSEC", "  0", "EOF"});
    EXPECT_EQ(CrLfLines(Read(path)), expected) << format;
  }
}

// Half turns and full turns: the sign of the bulge and of the plotter's angle follows the
// direction; a full turn goes to DXF as two half turns.
TEST_F(TextExportTest, ArcsPerFormat) {
  auto halfCcw = [](CExportWriter& w) {
    w.MoveTo(0, 0.001, 0, 0);
    w.ArcCCW(-0.001, 0, 0, 0, 0, 0);
    w.EndPath(0);
  };
  auto halfCw = [](CExportWriter& w) {
    w.MoveTo(0, 0.001, 0, 0);
    w.ArcCW(-0.001, 0, 0, 0, 0, 0);
    w.EndPath(0);
  };
  auto fullCw = [](CExportWriter& w) {
    w.MoveTo(1, 0.001, 0, 0);
    w.ArcCW(0.001, 0, 0, 0, 0, 0);
    w.EndPath(1);
  };
  auto after = [](const std::vector<std::string>& lines, const std::string& key) {
    std::vector<std::string> values;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      if (lines[i] == key) values.push_back(lines[i + 1]);
    return values;
  };
  const std::vector<std::string> ccw = CrLfLines(Read(Export(1, "ccw.dxf", halfCcw)));
  EXPECT_EQ(after(ccw, "  42"), std::vector<std::string>{"1.000000"});
  const std::vector<std::string> cw = CrLfLines(Read(Export(1, "cw.dxf", halfCw)));
  EXPECT_EQ(after(cw, "  42"), std::vector<std::string>{"-1.000000"});
  EXPECT_EQ(after(cw, "  10"), (std::vector<std::string>{"1.000000", "-1.000000"}));
  const std::vector<std::string> full = CrLfLines(Read(Export(1, "full.dxf", fullCw)));
  EXPECT_EQ(after(full, "  42"), (std::vector<std::string>{"-1.000000", "-1.000000"}));
  // Closed: the second half turn ends on the first vertex, which the closed flag joins.
  EXPECT_EQ(after(full, "  10"), (std::vector<std::string>{"1.000000", "-1.000000"}));
  EXPECT_EQ(after(full, "  70"), std::vector<std::string>{"1"});
  EXPECT_TRUE(after(ccw, "  70").empty());

  EXPECT_EQ(CrLfLines(Read(Export(4, "ccw.hpg", halfCcw)))[3], "AA0,0,180.000,1;");
  EXPECT_EQ(CrLfLines(Read(Export(4, "cw.hpg", halfCw)))[3], "AA0,0,-180.000,1;");
  EXPECT_EQ(CrLfLines(Read(Export(7, "ccw.iso", halfCcw)))[4], "G3 X-1.000 Y0.000 I0.000 J0.000");
  EXPECT_EQ(CrLfLines(Read(Export(7, "cw.iso", halfCw)))[4], "G2 X-1.000 Y0.000 I0.000 J0.000");

  // The vector formats and EPS take no arcs: nothing is written for them.
  const std::string hpglVector = Read(Export(5, "drawing5.hpg"));
  const std::string isoVector = Read(Export(8, "drawing8.iso"));
  EXPECT_EQ(hpglVector.find("AA"), std::string::npos);
  for (const std::string& line : CrLfLines(isoVector))
    EXPECT_TRUE(line.rfind("G0 ", 0) == 0 || line.rfind("G1 ", 0) == 0 || line == "M30" || line == "G90.1" ||
                line == "F1000" || line == "(Iso vector File)")
        << line;
}

// The ISO header's feed: the one set, or the default for anything that is no usable feed.
TEST_F(TextExportTest, IsoFeedIsTheOneSetOrTheDefault) {
  const struct {
    double feed;
    const char* line;
  } cases[] = {{600, "F600"},        {1234.4, "F1234"}, {0, "F1000"},       {-5, "F1000"},
               {std::nan(""), "F1000"}, {HUGE_VAL, "F1000"}};
  for (const auto& c : cases) {
    const std::string path = Path("feed.iso");
    CExportWriter w(7);
    w.SetFeed(c.feed);
    w.Open(path.c_str(), 0, 0, 0, 0.01, 0.01, 0);
    ASSERT_EQ(w.Close(), 1);
    const std::vector<std::string> lines = CrLfLines(Read(path));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], c.line) << c.feed;
  }
}

// EPS: cubic segments in points, closed outlines filled, open paths stroked.
TEST_F(TextExportTest, EpsPaths) {
  const std::string path = Export(3, "paths.eps", [](CExportWriter& w) {
    w.MoveTo(1, 0, 0, 0);
    w.CurveTo(0.0254, 0, 0, 0.0254, 0.0254, 0, 0, 0.0254, 0);
    w.LineTo(0, 0, 0);
    w.EndPath(1);
    w.MoveTo(0, 0, 0, 0);
    w.LineTo(0.0254, 0, 0);
    w.EndPath(0);
  });
  const std::vector<std::string> lines = CrLfLines(Read(path));
  const auto at = std::find(lines.begin(), lines.end(), "%%Note:");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(std::vector<std::string>(at + 1, at + 8),
            (std::vector<std::string>{"0.0000 0.0000 m", "72.0000 0.0000 72.0000 72.0000 0.0000 72.0000 c",
                                      "0.0000 0.0000 l", "F", "0.0000 0.0000 m", "72.0000 0.0000 l", "S"}));
}

// ---- read back by the outside programs

TEST_F(TextExportTest, DxfReadByEzdxf) {
  const char* python = "/usr/bin/python3";
  if (Run(std::string(python) + " -c 'import ezdxf' 2>/dev/null") != 0) GTEST_SKIP() << "ezdxf is not installed";
  for (int format : {1, 2}) {
    const std::string path = Export(format, "drawing" + std::to_string(format) + ".dxf");
    const std::string script = Path("read.py");
    std::ofstream(script) << "import sys, ezdxf\n"
                             "doc = ezdxf.readfile(sys.argv[1])\n"
                             "for e in doc.modelspace():\n"
                             "    print(e.dxftype(), e.dxf.layer, len(e.vertices), e.is_closed)\n"
                             "    for v in e.vertices:\n"
                             "        x, y, z = v.dxf.location\n"
                             "        print('%.3f %.3f %.3f %.3f' % (x, y, z, v.dxf.bulge))\n";
    std::string out;
    ASSERT_EQ(Run(std::string(python) + " " + script + " " + path + " 2>&1", &out), 0) << out;
    const std::string z = format == 2 ? "1.000" : "0.000";
    // The closed outlines are flagged closed and do not repeat their first vertex; the ring's
    // second half turn is the closing segment's bulge.
    EXPECT_EQ(out, "POLYLINE 0 4 True\n"
                   "10.000 10.000 " + z + " 0.000\n30.000 10.000 " + z + " 0.000\n30.000 20.000 " + z +
                   " 0.000\n10.000 20.000 " + z + " 0.000\n"
                   "POLYLINE 0 2 False\n10.000 40.000 0.000 0.000\n40.000 40.000 0.000 0.000\n"
                   "POLYLINE 0 2 True\n55.000 20.000 0.000 1.000\n45.000 20.000 0.000 -1.000\n")
        << format;
  }
}

// Ghostscript renders the file: the rectangle is filled, the open line is a thin stroke, the
// inside of the ring is filled and the space between is blank.
TEST_F(TextExportTest, EpsRenderedByGhostscript) {
  if (!Have("gs")) GTEST_SKIP() << "Ghostscript is not installed";
  // EPS takes no arcs: the circle comes as four cubic segments, as a curve sends it.
  const std::string eps = Export(3, "drawing.eps", [](CExportWriter& w) {
    Drawing(w);
    const double cx = 0.050, cy = 0.020, r = 0.005, k = 0.5522847498 * r;
    w.MoveTo(1, cx + r, cy, 0);
    w.CurveTo(cx + r, cy + k, 0, cx + k, cy + r, 0, cx, cy + r, 0);
    w.CurveTo(cx - k, cy + r, 0, cx - r, cy + k, 0, cx - r, cy, 0);
    w.CurveTo(cx - r, cy - k, 0, cx - k, cy - r, 0, cx, cy - r, 0);
    w.CurveTo(cx + k, cy - r, 0, cx + r, cy - k, 0, cx + r, cy, 0);
    w.EndPath(1);
  });
  const std::string pgm = Path("drawing.pgm");
  // 72 dpi: one pixel a point, the page 170 x 142 points as the box says.
  std::string out;
  ASSERT_EQ(Run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r72 -g170x142 -sOutputFile=" + pgm + " " + eps +
                    " 2>&1",
                &out),
            0)
      << out;
  // The raw grey map: "P5", comments, the size, the largest value, then one byte a pixel.
  const std::string image = Read(pgm);
  std::istringstream header(image);
  std::string magic, word;
  int width = 0, height = 0, maxval = 0;
  header >> magic;
  while (header >> word && word[0] == '#') std::getline(header, word);
  width = std::stoi(word);
  header >> height >> maxval;
  header.get();
  ASSERT_EQ(magic, "P5");
  ASSERT_EQ(width, 170);
  ASSERT_EQ(height, 142);
  const size_t start = static_cast<size_t>(header.tellg());
  ASSERT_EQ(image.size(), start + 170 * 142);
  const unsigned char* px = reinterpret_cast<const unsigned char*>(image.data()) + start;
  auto grey = [&](double xmm, double ymm) {  // PostScript y grows upwards, the image's downwards
    const int x = static_cast<int>(xmm * 72 / 25.4), y = 141 - static_cast<int>(ymm * 72 / 25.4);
    return static_cast<int>(px[y * 170 + x]);
  };
  EXPECT_LT(grey(20, 15), 64);   // inside the rectangle
  EXPECT_GT(grey(20, 30), 192);  // between the rectangle and the line
  EXPECT_LT(grey(50, 20), 64);   // inside the circle
  EXPECT_LT(grey(53.2, 23.2), 64);  // inside the circle, near its edge
  EXPECT_GT(grey(54, 24), 192);     // outside the circle, inside its box
  EXPECT_GT(grey(50, 30), 192);     // above the circle
  // The open line is stroked, not closed and filled into a shape of no area: a line of one
  // point across the page at y = 40 mm.
  int dark = 0;
  for (int x = 40; x < 100; ++x) dark += grey(x * 25.4 / 72, 40) < 128 || grey(x * 25.4 / 72, 40.3) < 128;
  EXPECT_GT(dark, 50);
}

// hp2xx reads every command of the file, ignores none, and draws the picture over the extent of
// the drawing: with arcs the circle reaches x = 55 mm; without, only the lines are drawn.
TEST_F(TextExportTest, HpglReadByHp2xx) {
  if (!Have("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
  struct Case {
    int format;
    double width, height;  // mm, of what is drawn pen down
  } cases[] = {{4, 45, 30}, {5, 45, 30}};
  for (const Case& c : cases) {
    const std::string path = Export(c.format, "drawing" + std::to_string(c.format) + ".hpg");
    const std::string text = Read(path);
    const long commands = std::count(text.begin(), text.end(), ';');
    const std::string eps = Path("out" + std::to_string(c.format) + ".eps");
    std::string out;
    ASSERT_EQ(Run("hp2xx -t -m eps -f " + eps + " " + path + " 2>&1", &out), 0) << out;
    EXPECT_NE(out.find("HPGL commands read: " + std::to_string(commands) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("HPGL command(s) ignored: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Unexpected event(s):  0\n"), std::string::npos) << out;
    // The pen-down vectors of the picture, true size: mm from its lower left corner.
    std::istringstream picture(Read(eps));
    std::vector<std::string> tokens{std::istream_iterator<std::string>(picture), {}};
    double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
    int onCircle = 0;
    for (size_t i = 2; i < tokens.size(); ++i) {
      if (tokens[i] != "D") continue;
      const double x = std::stod(tokens[i - 2]), y = std::stod(tokens[i - 1]);
      xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y), ymax = std::max(ymax, y);
      // Right of the line's end every point drawn is on the circle about (50, 20) mm.
      if (x > 31) {
        EXPECT_NEAR(std::hypot(x - 40, y - 10), 5, 0.05) << x << " " << y;
        ++onCircle;
      }
    }
    EXPECT_NEAR(xmax - xmin, c.width, 0.05) << c.format;
    EXPECT_NEAR(ymax - ymin, c.height, 0.05) << c.format;
    if (c.format == 4) EXPECT_GT(onCircle, 20);
  }
}

// The G-code interpreter reads the file and gives its canonical moves: the arcs turn about the
// written centre (50, 20) and end where they should.
TEST_F(TextExportTest, IsoReadByRs274) {
  if (!Have("rs274")) GTEST_SKIP() << "LinuxCNC's rs274 is not installed";
  // The file runs as written: its header states the feed rate its first cutting move needs.
  const std::string path = Export(7, "drawing.iso");
  std::string out;
  ASSERT_EQ(Run("rs274 -g " + path + " 2>&1 </dev/null", &out), 0) << out;
  EXPECT_NE(out.find("SET_FEED_RATE(1000.0000)"), std::string::npos) << out;
  EXPECT_NE(out.find("PROGRAM_END"), std::string::npos) << out;
  EXPECT_EQ(out.find("rror"), std::string::npos) << out;
  std::vector<std::string> arcs, feeds;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.find("ARC_FEED") != std::string::npos) arcs.push_back(line.substr(line.find("ARC_FEED")));
    if (line.find("STRAIGHT_FEED") != std::string::npos) feeds.push_back(line.substr(line.find("STRAIGHT_FEED")));
  }
  ASSERT_EQ(arcs.size(), 2u) << out;
  EXPECT_EQ(arcs[0].rfind("ARC_FEED(45.0000, 20.0000, 50.0000, 20.0000, 1,", 0), 0u) << arcs[0];
  EXPECT_EQ(arcs[1].rfind("ARC_FEED(55.0000, 20.0000, 50.0000, 20.0000, -1,", 0), 0u) << arcs[1];
  EXPECT_EQ(feeds.size(), 5u) << out;
}

// ---- STL and the mesh hand-over

TEST_F(TextExportTest, StlTextAndBinaryRecords) {
  auto two = [](CExportWriter& w) {
    w.Triangle(0, 0, 0, 0.001, 0, 0, 0, 0.001, 0);
    w.Triangle(0, 0, 0, 0.001, 0, 0, 0.002, 0, 0);  // no area
  };
  const std::string text = Read(Export(11, "two.stl", two));
  const std::string expected =
      "SOLID                                                             Scrivane solid\r\n"
      " FACET NORMAL 0 0 1\n  OUTER LOOP\r\n   VERTEX 0 0 0\r\n   VERTEX 1 0 0\r\n   VERTEX 0 1 0\r\n"
      "  ENDLOOP\r\n ENDFACET\r\n"
      " FACET NORMAL 0 0 0\n  OUTER LOOP\r\n   VERTEX 0 0 0\r\n   VERTEX 1 0 0\r\n   VERTEX 2 0 0\r\n"
      "  ENDLOOP\r\n ENDFACET\r\nENDSOLID\r\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(text.find("\r\n"), 80u);

  const std::string binary = Read(Export(12, "two.bin.stl", two));
  ASSERT_EQ(binary.size(), 84u + 2 * 50);
  uint32_t count;
  std::memcpy(&count, binary.data() + 80, 4);
  EXPECT_EQ(count, 2u);
  EXPECT_NE(binary.rfind("solid", 0), 0u);
  float record[12];
  std::memcpy(record, binary.data() + 84, sizeof record);
  EXPECT_EQ(std::vector<float>(record, record + 12), (std::vector<float>{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(binary[132], 0);
  EXPECT_EQ(binary[133], 0);
}

// admesh reads both files of a closed cube (12 triangles, outward normals) and finds its
// volume and its size in mm.
TEST_F(TextExportTest, StlReadByAdmesh) {
  if (!Have("admesh")) GTEST_SKIP() << "admesh is not installed";
  auto cube = [](CExportWriter& w) {
    const double s = 0.010;
    const double p[8][3] = {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}, {0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    for (const auto& f : faces)
      w.Triangle(p[f[0]][0], p[f[0]][1], p[f[0]][2], p[f[1]][0], p[f[1]][1], p[f[1]][2], p[f[2]][0], p[f[2]][1],
                 p[f[2]][2]);
  };
  for (int format : {11, 12}) {
    const std::string path = Export(format, "cube" + std::to_string(format) + ".stl", cube);
    std::string out;
    ASSERT_EQ(Run("admesh " + path + " 2>&1", &out), 0) << out;
    // The number after a label of the report.
    auto value = [&](const std::string& label) {
      const size_t at = out.find(label);
      if (at == std::string::npos) return -1.0;
      size_t from = out.find_first_of("-0123456789", at + label.size());
      return std::stod(out.substr(from, 20));
    };
    EXPECT_EQ(value("Number of facets"), 12) << out;
    EXPECT_EQ(value("Number of parts"), 1) << out;
    EXPECT_NEAR(value("Volume"), 1000, 1e-3) << out;
    for (const char* zero : {"Degenerate facets", "Edges fixed", "Facets reversed", "Normals fixed",
                             "Total disconnected facets", "Backwards edges"})
      EXPECT_EQ(value(zero), 0) << zero << out;
    EXPECT_EQ(value("Max X ="), 10) << out;
    EXPECT_EQ(value("Max Z ="), 10) << out;
  }
}

TEST(ExportWriterTriangles, MeshFacesShareVertices) {
  struct TriangleMeshHolder {
    MxPstMesh* mesh = MxPstMesh::CreateMesh();
    ~TriangleMeshHolder() { MxPstMesh::DestroyMesh(mesh); }
  } holder;
  MxPstMesh& mesh = *holder.mesh;
  CExportWriter w(102);
  w.SetMesh(&mesh);
  w.Triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
  w.Triangle(1, 0, 0, 1, 1, 0, 0, 1, 0);  // shares the edge (1, 0)-(0, 1)
  EXPECT_EQ(mesh.GetNbVertex(), 4);
  EXPECT_EQ(mesh.GetNbFace(), 2);
  w.Triangle(2, 2, 2, 3, 3, 3, 2, 2, 2);  // collapses onto two vertices
  EXPECT_EQ(mesh.GetNbFace(), 2);
  w.Triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);  // the same face again
  EXPECT_EQ(mesh.GetNbFace(), 2);
}

// A quarter cylinder of radius 10 mm as a rational surface: every triangle lies on it within the
// writer's precision, and a coarser precision gives fewer triangles.
TEST_F(TextExportTest, SurfaceTessellationFollowsThePrecision) {
  auto surface = [](CExportWriter& w) {
    const double r = 0.010, h = std::sqrt(0.5);
    // u: the quarter circle (degree 2, rational); v: a straight extrusion of 20 mm (degree 1).
    const double poles[] = {r, 0, 0, 1, r * h, r * h, 0, h, 0, r, 0, 1,
                            r, 0, 0.020, 1, r * h, r * h, 0.020 * h, h, 0, r, 0.020, 1};
    const double ku[] = {0, 0, 0, 1, 1, 1}, kv[] = {0, 0, 1, 1};
    w.BSplineSurface(2, 1, 3, 2, poles, ku, kv);
  };
  std::vector<size_t> triangles;
  for (double precision : {1e-4, 1e-5, 1e-6}) {
    const std::string path = Path("cyl.stl");
    CExportWriter w(12);
    w.SetPrecision(precision);
    w.Open(path.c_str(), 0, 0, 0, 0.01, 0.01, 0.02);
    surface(w);
    ASSERT_EQ(w.Close(), 1);
    const std::string bytes = Read(path);
    const size_t n = (bytes.size() - 84) / 50;
    triangles.push_back(n);
    ASSERT_GT(n, 0u);
    for (size_t i = 0; i < n; ++i) {
      float v[9];
      std::memcpy(v, bytes.data() + 84 + 50 * i + 12, sizeof v);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(std::hypot(v[3 * k], v[3 * k + 1]), 10.0, 1e-3) << precision;
        EXPECT_GE(v[3 * k + 2], -1e-4);
        EXPECT_LE(v[3 * k + 2], 20.0001);
      }
      // The middle of each triangle is no further inside the cylinder than the precision.
      const double mx = (v[0] + v[3] + v[6]) / 3, my = (v[1] + v[4] + v[7]) / 3;
      EXPECT_LT(10.0 - std::hypot(mx, my), precision * 1000 * 1.5 + 1e-4) << precision;
    }
  }
  EXPECT_LT(triangles[0], triangles[1]);
  EXPECT_LT(triangles[1], triangles[2]);
}

}  // namespace
