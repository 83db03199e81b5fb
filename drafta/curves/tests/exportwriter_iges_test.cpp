// The export writer's IGES format: the fixed records of an empty file, golden bytes of a small
// file, numbering and labels of several entities, P line breaks, the parameters of a cubic and
// of a surface, and failures (no folder, full disk, cancel, curves no reader could take).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "curves/exportwriter.h"

namespace {

class IgesExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvigesXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The records of a file; every one must be 80 characters and end with CR LF.
  static std::vector<std::string> Records(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find("\r\n", at);
      EXPECT_NE(end, std::string::npos) << "record without CR LF at " << at;
      if (end == std::string::npos) break;
      EXPECT_EQ(end - at, 80u) << "record " << out.size() + 1;
      out.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return out;
  }
  // The parameters of the entity whose P records start at index `first` of the records, split
  // at their delimiters.
  static std::vector<std::string> Params(const std::vector<std::string>& records, size_t first) {
    std::string data;
    for (size_t i = first; i < records.size() && records[i][72] == 'P'; ++i) {
      data += records[i].substr(0, 64);
      if (records[i].substr(0, 64).find(';') != std::string::npos) break;
    }
    std::vector<std::string> out;
    std::string cur;
    for (char c : data) {
      if (c == ' ') continue;
      if (c == ',' || c == ';') {
        out.push_back(cur);
        cur.clear();
        if (c == ';') break;
      } else {
        cur += c;
      }
    }
    return out;
  }

  std::filesystem::path dir_;
};

const char* const kFixedHead[5] = {
    "File produced by Scrivane/Quilvar/Tarvelin.                             S0000001",
    "1H,,1H;,8HTarvelin,5HTOTO3,                                             G0000001",
    "35HTarvelin Scrivane Quilvar     V3.40,4H2.10,32,38,7,308,16,           G0000002",
    "5HTOTO3,1.,2,2HMM,3,1.,13H950414.140927,1E-4,                           G0000003",
    "99999.00,,,7,0;                                                         G0000004",
};

// A straight line from the origin to (10, 20, 3) mm.
void WriteLine(CExportWriter& w) {
  const double knots[4] = {0, 0, 1, 1};
  const double xw[2] = {0, 0.01}, yw[2] = {0, 0.02}, zw[2] = {0, 0.003}, wt[2] = {1, 1};
  w.BSplineCurve(1, 0, 4, knots, 2, xw, yw, zw, wt);
}

// A bilinear patch of 2 by 2 control points.
void WritePatch(CExportWriter& w) {
  const double poles[16] = {0, 0, 0, 1, 0.01, 0, 0, 1, 0, 0.01, 0, 1, 0.01, 0.01, 0.005, 1};
  const double knots[4] = {0, 0, 1, 1};
  w.BSplineSurface(1, 1, 2, 2, poles, knots, knots);
}

// S, G1 to G4 and the terminate record with no D and no P record: six records.
TEST_F(IgesExportTest, EmptyFileHasOnlyTheFixedRecords) {
  const std::string path = Path("empty.igs");
  CExportWriter w(6);
  w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
  // Paths, points and triangles are not part of this format.
  w.MoveTo(0, 0, 0, 0);
  w.LineTo(1, 1, 1);
  w.EndPath(0);
  w.Point(1, 2, 3);
  w.Triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
  ASSERT_EQ(w.Close(), 1);
  const std::vector<std::string> r = Records(Read(path));
  ASSERT_EQ(r.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i], kFixedHead[i]);
  EXPECT_EQ(r[5], "S0000001G0000004D0000000P0000000                                        T0000001");
}

TEST_F(IgesExportTest, GoldenBytesOfOneLine) {
  const std::string path = Path("line.igs");
  CExportWriter w(6);
  w.Open(path.c_str(), 0, 0, 0, 0.01, 0.02, 0.003);
  WriteLine(w);
  ASSERT_EQ(w.Close(), 1);
  std::string expected;
  for (const char* r : kFixedHead) expected += std::string(r) + "\r\n";
  const char* const tail[] = {
      "     126       1       0       1       0       0       0       000000000D0000001",
      "     126       0       5       2       0                     CU1        D0000002",
      "126,1,1,0,0,1,0,0.000,0.000,1.000,1.000,1.000,1.000,0.000,             1P0000001",
      "0.000,0.000,10.000,20.000,3.000,0.000,1.000,0.000,0.000,1.000;         1P0000002",
      "S0000001G0000004D0000002P0000002                                        T0000001",
  };
  for (const char* r : tail) expected += std::string(r) + "\r\n";
  EXPECT_EQ(Read(path), expected);
}

// Curve, surface, curve: D records 1-2, 3-4, 5-6; labels numbered in the order written whatever
// the type; each P record points back to the first D record of its entity, and each directory
// entry to its first P record with its line count.
TEST_F(IgesExportTest, EntitiesAreNumberedAndLabelledInOrder) {
  const std::string path = Path("three.igs");
  CExportWriter w(6);
  w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
  WriteLine(w);
  WritePatch(w);
  WriteLine(w);
  ASSERT_EQ(w.Close(), 1);
  const std::vector<std::string> r = Records(Read(path));
  ASSERT_GE(r.size(), 12u);
  const char* const labels[3] = {"CU1", "SU2", "CU3"};
  const int types[3] = {126, 128, 126};
  int pointer = 1;
  size_t pIndex = 11;  // S, G1-G4, six D records
  for (int e = 0; e < 3; ++e) {
    SCOPED_TRACE(e);
    const std::string& d1 = r[5 + 2 * e];
    const std::string& d2 = r[6 + 2 * e];
    EXPECT_EQ(d1.substr(72), "D000000" + std::to_string(2 * e + 1));
    EXPECT_EQ(d2.substr(72), "D000000" + std::to_string(2 * e + 2));
    EXPECT_EQ(std::atoi(d1.substr(0, 8).c_str()), types[e]);
    EXPECT_EQ(std::atoi(d2.substr(0, 8).c_str()), types[e]);
    EXPECT_EQ(std::atoi(d1.substr(8, 8).c_str()), pointer);
    EXPECT_EQ(d2.substr(56, 8), std::string(8 - std::strlen(labels[e]), ' ') + labels[e]);
    const int lines = std::atoi(d2.substr(24, 8).c_str());
    ASSERT_GT(lines, 0);
    for (int k = 0; k < lines; ++k) {
      ASSERT_LT(pIndex, r.size());
      const std::string& p = r[pIndex++];
      EXPECT_EQ(p[72], 'P');
      EXPECT_EQ(std::atoi(p.substr(73).c_str()), pointer + k);
      EXPECT_EQ(std::atoi(p.substr(64, 8).c_str()), 2 * e + 1);
    }
    EXPECT_EQ(Params(r, pIndex - lines).at(0), std::to_string(types[e]));
    pointer += lines;
  }
  ASSERT_EQ(pIndex + 1, r.size());
  char terminate[96];
  std::snprintf(terminate, sizeof terminate, "S0000001G0000004D0000006P%07d%40sT0000001", pointer - 1, "");
  EXPECT_EQ(r.back(), terminate);
}

// With 55 characters on a P line (the first 16 of the entity and knots and weights), the first x
// coordinate either fits (8 characters, to column 63) or moves to the next line (9 or 10):
// a parameter is never split and the line it leaves is padded to column 64.
TEST_F(IgesExportTest, ParameterThatWouldPassColumn63StartsANewLine) {
  struct Case {
    double x;
    const char* text;
    bool wraps;
  } cases[] = {{0.1, "100.000,", false}, {1.0, "1000.000,", true}, {10.0, "10000.000,", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = Path("wrap.igs");
    CExportWriter w(6);
    w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
    const double knots[4] = {0, 0, 10, 100};
    const double xw[2] = {c.x, 0}, yw[2] = {0, 0}, zw[2] = {0, 0}, wt[2] = {1, 1};
    w.BSplineCurve(1, 0, 4, knots, 2, xw, yw, zw, wt);
    ASSERT_EQ(w.Close(), 1);
    const std::vector<std::string> r = Records(Read(path));
    ASSERT_GE(r.size(), 9u);
    const std::string head = "126,1,1,0,0,1,0,0.000,0.000,10.000,100.000,1.000,1.000,";
    ASSERT_EQ(head.size(), 55u);
    if (c.wraps) {
      EXPECT_EQ(r[7].substr(0, 64), head + std::string(9, ' '));
      EXPECT_EQ(r[8].substr(0, std::strlen(c.text)), c.text);
    } else {
      EXPECT_EQ(r[7].substr(0, 64), head + c.text + " ");
    }
  }
}

// A cubic of 4 control points and 8 knots: K 3, M 3, then 8 knots, 4 weights and 12 coordinates
// before V(0); coordinates are the control points in mm. Weights that differ make the curve
// rational (PROP3 0), and knots and weights that three decimals cannot hold keep their digits.
TEST_F(IgesExportTest, CubicParameters) {
  const std::string path = Path("cubic.igs");
  CExportWriter w(6);
  w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
  const double third = 1.0 / 3.0;
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const double wt[4] = {1, 0.7071067811865476, 0.7071067811865476, 1};
  const double x[4] = {0, 0.01, 0.02, third * 0.1}, y[4] = {0, 0.02, -0.01, 0}, z[4] = {0, 0, 0.001, 0.002};
  double xw[4], yw[4], zw[4];
  for (int i = 0; i < 4; ++i) {
    xw[i] = x[i] * wt[i];
    yw[i] = y[i] * wt[i];
    zw[i] = z[i] * wt[i];
  }
  w.BSplineCurve(3, 0, 8, knots, 4, xw, yw, zw, wt);
  ASSERT_EQ(w.Close(), 1);
  const std::vector<std::string> r = Records(Read(path));
  const std::vector<std::string> p = Params(r, 7);
  ASSERT_EQ(p.size(), 7u + 8 + 4 + 12 + 2 + 3);
  EXPECT_EQ(p[1], "3");  // K
  EXPECT_EQ(p[2], "3");  // M
  EXPECT_EQ(p[5], "0");  // PROP3: rational
  EXPECT_EQ(p[6], "0");  // not periodic
  EXPECT_EQ(p[7], "0.000");
  EXPECT_EQ(p[11], "1.000");
  EXPECT_DOUBLE_EQ(std::strtod(p[16].c_str(), nullptr), wt[1]);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(std::strtod(p[19 + 3 * i].c_str(), nullptr), x[i] * 1000, 1e-12) << i;
    EXPECT_NEAR(std::strtod(p[20 + 3 * i].c_str(), nullptr), y[i] * 1000, 1e-12) << i;
    EXPECT_NEAR(std::strtod(p[21 + 3 * i].c_str(), nullptr), z[i] * 1000, 1e-12) << i;
  }
  EXPECT_NE(p[28].find('.'), std::string::npos) << p[28];  // a real, with its decimal point
  EXPECT_EQ(p[31], "0.000");                               // V(0)
  EXPECT_EQ(p[32], "1.000");                               // V(1)
  EXPECT_EQ(p[35], "1.000");                               // the normal's z
}

// The surface's parameters in order: counts and degrees, PROP1-5, knots in u then v, weights,
// control points in mm (u fastest), the parameter ranges.
TEST_F(IgesExportTest, SurfaceParameters) {
  const std::string path = Path("patch.igs");
  CExportWriter w(6);
  w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
  // 3 by 2 control points, degree 2 in u and 1 in v.
  double poles[24];
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      double* q = poles + 4 * (j * 3 + i);
      q[0] = 0.01 * i;
      q[1] = 0.02 * j;
      q[2] = 0.001 * (i + j);
      q[3] = 1;
    }
  const double ku[6] = {0, 0, 0, 2, 2, 2}, kv[4] = {-1, -1, 1, 1};
  w.BSplineSurface(2, 1, 3, 2, poles, ku, kv);
  ASSERT_EQ(w.Close(), 1);
  const std::vector<std::string> p = Params(Records(Read(path)), 7);
  const std::vector<std::string> head = {"128", "2", "1", "2", "1", "0", "0", "1", "0", "0"};
  ASSERT_EQ(p.size(), 10u + 6 + 4 + 6 + 18 + 4);
  EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + 10), head);
  EXPECT_EQ(p[13], "2.000");
  EXPECT_EQ(p[16], "-1.000");
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(std::strtod(p[26 + 3 * k].c_str(), nullptr), 10.0 * (k % 3)) << k;
    EXPECT_EQ(std::strtod(p[27 + 3 * k].c_str(), nullptr), 20.0 * (k / 3)) << k;
    EXPECT_EQ(std::strtod(p[28 + 3 * k].c_str(), nullptr), 1.0 * (k % 3 + k / 3)) << k;
  }
  const std::vector<std::string> ranges(p.end() - 4, p.end());
  EXPECT_EQ(ranges, (std::vector<std::string>{"0.000", "2.000", "-1.000", "1.000"}));
}

// A write that cannot reach the file is a failure and leaves no file: no folder, a full disk, a
// file-size limit hit part way, a cancel, and curves whose counts or weights no reader could take.
TEST_F(IgesExportTest, FailuresAreReportedAndLeaveNoFile) {
  {
    CExportWriter w(6);
    w.Open(Path("missing/out.igs").c_str(), 0, 0, 0, 1, 1, 1);
    WriteLine(w);
    EXPECT_EQ(w.HasFailed(), 1);
    EXPECT_EQ(w.Close(), 0);
  }
  const double knots[4] = {0, 0, 1, 1};
  const double xw[2] = {0, 0.01}, yw[2] = {0, 0}, zw[2] = {0, 0};
  const double one[2] = {1, 1}, zero[2] = {1, 0};
  struct Bad {
    const char* what;
    int degree, knotCount, n;
    const double* w;
  } bad[] = {{"knot count", 1, 3, 2, one}, {"degree 0", 0, 3, 2, one}, {"zero weight", 1, 4, 2, zero},
             {"null arrays", 1, 4, 2, nullptr}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    const std::string path = Path("bad.igs");
    CExportWriter w(6);
    w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
    w.BSplineCurve(b.degree, 0, b.knotCount, knots, b.n, xw, yw, zw, b.w);
    EXPECT_EQ(w.Close(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  {
    const std::string path = Path("cancel.igs");
    int cancel = 0;
    CExportWriter w(6);
    w.SetCancelFlag(&cancel);
    w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
    WriteLine(w);
    cancel = 1;
    EXPECT_EQ(w.Close(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  {
    // The limit stands for a full disk: the P records are copied at Close, so it fails there.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string path = Path("big.igs");
    int closed;
    {
      CExportWriter w(6);
      w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
      for (int k = 0; k < 20; ++k) WriteLine(w);
      closed = w.Close();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  CExportWriter full(6);
  full.Open("/dev/full", 0, 0, 0, 1, 1, 1);
  WriteLine(full);
  EXPECT_EQ(full.Close(), 0);
}

// Contours write themselves as entity 126 when the writer is IGES (a lone point as a curve of two
// equal poles); a point that is not a number cannot be written, and the export fails rather than
// leave a file no reader takes. Fewer control points than the degree needs are no curve: nothing
// is written and the export still succeeds.
TEST_F(IgesExportTest, ContoursWriteThemselvesAsCurves) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<CPtCtr4D> points;
    int closed;
    int entities;  // -1: the export fails
  } cases[] = {
      {"line", {CPtCtr4D(0, 0, 0, 1, 13), CPtCtr4D(0.01, 0.02, 0, 1, 13)}, 0, 1},
      {"one point", {CPtCtr4D(0.01, 0.01, 0, 1, 13)}, 0, 1},
      {"no control point enough", {}, 0, 0},
      {"not a number", {CPtCtr4D(0, 0, 0, 1, 13), CPtCtr4D(kNaN, 0, 0, 1, 13), CPtCtr4D(0.02, 0, 0, 1, 13)}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("contour.igs");
    CContour contour;
    for (const CPtCtr4D& p : c.points) contour.AddPointCopy(p);
    CExportWriter w(6);
    w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
    if (c.points.empty()) {
      const double knots[3] = {0, 0, 1}, one = 1, zero = 0;
      w.BSplineCurve(1, 0, 3, knots, 1, &zero, &zero, &zero, &one);
    } else {
      contour.Export(w);
    }
    const int closed = w.Close();
    if (c.entities < 0) {
      EXPECT_EQ(closed, 0);
      EXPECT_FALSE(std::filesystem::exists(path));
      continue;
    }
    ASSERT_EQ(closed, 1);
    const std::vector<std::string> r = Records(Read(path));
    ASSERT_GE(r.size(), 6u);
    char counts[40];
    std::snprintf(counts, sizeof counts, "S0000001G0000004D%07d", 2 * c.entities);
    EXPECT_EQ(r.back().substr(0, 24), counts);
    if (c.entities) {
      EXPECT_EQ(r[6].substr(56, 8), "     CU1");
      const std::vector<std::string> p = Params(r, 7);
      ASSERT_GE(p.size(), 3u);
      EXPECT_EQ(p[0], "126");
      EXPECT_EQ(std::strtod(p[p.size() - 1].c_str(), nullptr), 1.0);  // the normal's z closes it
    }
  }
}

}  // namespace
