// The material simulation against OpenCV's grey erosion, on the same cut.
//
// A stock of 100 x 100 mm at precision 1 (1000 x 1000 cells of 0.1 mm, top at z = 0) is cut by
// paths of 100,000 straight moves:
// - zigzag-flat: a zigzag over the whole stock, 2 mm apart, at depth 1, with a flat end of 3 mm;
// - wave-flat: passes that wave in y (amplitude 0.8 mm, period 12 mm) and in depth (1 to 1.8 mm),
//   so that every move turns and slopes a little, with the same flat end;
// - wave-ball: the same path with a ball end of 3 mm.
//
// Ours: the stock reset to its raw top and the moves fed to the material cutter as the simulation
// window feeds them (SetTool, RestAt, LineTo..., Finish). Theirs: the path rasterised into a float
// image of the same cells (every move sampled at the cell pitch, each cell keeping its lowest
// tip height), then eroded by the tool's profile: the grey erosion min over (i, j) of
// path(x + i, y + j) + profile(i, j), as one flat erosion (cv::erode) per distinct height of the
// profile on the cell grid (one for the flat end; one per ring of equal distance for the ball),
// and the stock top as a ceiling. OpenCV runs on one thread, as ours does.
//
// Results are compared cell by cell: a cell agrees when its two heights differ by at most the grid
// step, or when ours lies within the grid step of the range of theirs over the 3 x 3 cells around
// it (a rim that the two rasterisations put one cell apart). The counts are printed; the run
// exits with 1 when any cell disagrees.
//
// Each side runs --reps times (default 5), alternately; the medians of the thread's processor
// time are compared: ours / theirs (below 1: ours is faster). Pin the process to one core
// (taskset -c N).
//
// --save=PREFIX writes each case's heights to PREFIX.NAME (raw doubles, row by row); --same=PREFIX
// reads them back and counts the cells whose height differs in any bit (a change of the cutter
// that should leave every height as it was).
//
//   SimulationBench [--reps=N] [--moves=N] [--case=NAME] [--detail] [--save=PREFIX] [--same=PREFIX]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bdotool.h"
#include "simulation/simcutter.h"
#include "simulation/simstock.h"

namespace {

constexpr double kSide = 100.0;  // mm
constexpr int kCells = 1000;
constexpr double kCell = kSide / kCells;
constexpr double kPi = 3.14159265358979323846;

double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct Tool {
  int shape;
  double R;  // mm
  BdOTool record() const {
    TOutil t;
    std::memset(&t, 0, sizeof t);
    t.Type = shape;
    t.Diametre = 2 * R / 1000.0;
    t.RayonConge = shape == BdO_Bol ? R / 1000.0 : 0.0;
    return BdOTool(CString("bench"), &t);
  }
  // Height of the tool's surface above its tip at distance d from its axis.
  double profile(double d) const { return shape == BdO_Bol ? R - std::sqrt(std::max(0.0, R * R - d * d)) : 0.0; }
};

struct Case {
  std::string name;
  Tool tool;
  std::vector<GxVector3> path;  // path[0] the start above the stock, then the moves
};

std::vector<GxVector3> Zigzag(int moves) {
  const double margin = 1.5, gap = 2.0;
  const int passes = static_cast<int>((kSide - 2 * margin) / gap) + 1;
  const int perPass = std::max(1, moves / passes - 1);
  std::vector<GxVector3> p;
  p.emplace_back(margin, margin, 5.0);
  p.emplace_back(margin, margin, -1.0);
  for (int k = 0; k < passes && static_cast<int>(p.size()) <= moves; ++k) {
    const double y = margin + k * gap;
    const bool right = k % 2 == 0;
    for (int i = 1; i <= perPass; ++i) {
      const double t = static_cast<double>(i) / perPass;
      p.emplace_back(right ? margin + t * (kSide - 2 * margin) : kSide - margin - t * (kSide - 2 * margin), y, -1.0);
    }
    if (k + 1 < passes) p.emplace_back(p.back()[0], y + gap, -1.0);
  }
  while (static_cast<int>(p.size()) > moves + 1) p.pop_back();
  return p;
}

std::vector<GxVector3> Waves(int moves) {
  const double margin = 2.5, gap = 2.0;
  const int passes = static_cast<int>((kSide - 2 * margin) / gap) + 1;
  const int perPass = std::max(1, moves / passes - 1);
  std::vector<GxVector3> p;
  auto at = [&](double x, int k) {
    const double y = margin + k * gap + 0.8 * std::sin(2 * kPi * x / 12.0);
    const double z = -1.4 - 0.4 * std::sin(2 * kPi * x / 30.0 + k);
    return GxVector3(x, y, z);
  };
  p.emplace_back(margin, margin, 5.0);
  p.push_back(at(margin, 0));
  for (int k = 0; k < passes && static_cast<int>(p.size()) <= moves; ++k) {
    const bool right = k % 2 == 0;
    for (int i = 1; i <= perPass; ++i) {
      const double t = static_cast<double>(i) / perPass;
      p.push_back(at(right ? margin + t * (kSide - 2 * margin) : kSide - margin - t * (kSide - 2 * margin), k));
    }
    if (k + 1 < passes) p.push_back(at(p.back()[0], k + 1));
  }
  while (static_cast<int>(p.size()) > moves + 1) p.pop_back();
  return p;
}

// ---------------------------------------------------------------------------------------- ours

struct Ours {
  SimStock stock;
  SimCutter cutter;
  void Run(const Case& c) {
    stock.Init(kCells, kCells, 0.0, 0.0, kSide, kSide, 0.0);
    stock.Reset();
    cutter.Attach(&stock);
    cutter.SetCellSize(kCell);
    cutter.SetTool(c.tool.record());
    cutter.RestAt(c.path[0]);
    for (size_t i = 1; i < c.path.size(); ++i) cutter.LineTo(c.path[i]);
    cutter.Finish();
  }
};

// -------------------------------------------------------------------------------------- theirs

struct Theirs {
  cv::Mat path, out, eroded;
  // The profile's cells by height: one structuring element per distinct height.
  std::vector<std::pair<double, cv::Mat>> levels;

  void Prepare(const Tool& tool) {
    levels.clear();
    const int rad = static_cast<int>(tool.R / kCell);
    std::map<long, cv::Mat> rings;  // squared distance in cells (flat end: one set)
    for (int j = -rad; j <= rad; ++j)
      for (int i = -rad; i <= rad; ++i) {
        const long d2 = static_cast<long>(i) * i + static_cast<long>(j) * j;
        if (d2 * kCell * kCell > tool.R * tool.R + 1e-12) continue;
        const long key = tool.shape == BdO_Bol ? d2 : 0;
        cv::Mat& k = rings[key];
        if (k.empty()) k = cv::Mat::zeros(2 * rad + 1, 2 * rad + 1, CV_8U);
        k.at<uint8_t>(j + rad, i + rad) = 1;
      }
    for (auto& [d2, k] : rings) levels.emplace_back(tool.profile(std::sqrt(static_cast<double>(d2)) * kCell), k);
  }

  void Run(const Case& c) {
    path.create(kCells, kCells, CV_32F);
    path.setTo(cv::Scalar(1e9));
    // The cutting moves (those below the top), sampled at the cell pitch.
    for (size_t m = 1; m < c.path.size(); ++m) {
      const GxVector3& a = c.path[m - 1];
      const GxVector3& b = c.path[m];
      if (a[2] > 0.0 && b[2] > 0.0) continue;
      const double len = std::max(std::fabs(b[0] - a[0]), std::fabs(b[1] - a[1]));
      const int n = static_cast<int>(len / kCell) + 1;
      for (int s = 0; s <= n; ++s) {
        const double t = static_cast<double>(s) / n;
        const double z = a[2] + (b[2] - a[2]) * t;
        if (z > 0.0) continue;
        const int col = static_cast<int>((a[0] + (b[0] - a[0]) * t) / kCell);
        const int row = static_cast<int>((a[1] + (b[1] - a[1]) * t) / kCell);
        if (col < 0 || row < 0 || col >= kCells || row >= kCells) continue;
        float& v = path.at<float>(row, col);
        if (z < v) v = static_cast<float>(z);
      }
    }
    out.create(kCells, kCells, CV_32F);
    out.setTo(cv::Scalar(0.0));  // the stock top
    for (const auto& [h, k] : levels) {
      cv::erode(path, eroded, k, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(1e9));
      if (h != 0.0) eroded += h;
      cv::min(out, eroded, out);
    }
  }
};

// ------------------------------------------------------------------------------------- compare

struct Agreement {
  long exact = 0, withinStep = 0, nearRim = 0, settled = 0, wrong = 0;
  long higher = 0;  // of the cells within the step, those where ours lies higher
  double worst = 0.0;
  int worstCol = 0, worstRow = 0;
  int wrongCol = -1, wrongRow = -1;
};

double ExactAt(const Case& c, double x, double y);

Agreement Compare(const Case& k, const SimStock& ours, const cv::Mat& theirs) {
  Agreement a;
  for (int r = 0; r < kCells; ++r)
    for (int c = 0; c < kCells; ++c) {
      const double z = ours.HeightAt(c, r), t = theirs.at<float>(r, c);
      const double d = std::fabs(z - t);
      if (d <= 1e-5) {
        ++a.exact;
        continue;
      }
      if (d <= kCell) {
        ++a.withinStep;
        a.higher += z > t;
        if (d > a.worst) a.worst = d, a.worstCol = c, a.worstRow = r;
        continue;
      }
      double lo = 1e30, hi = -1e30;
      for (int j = std::max(0, r - 1); j <= std::min(kCells - 1, r + 1); ++j)
        for (int i = std::max(0, c - 1); i <= std::min(kCells - 1, c + 1); ++i) {
          lo = std::min(lo, static_cast<double>(theirs.at<float>(j, i)));
          hi = std::max(hi, static_cast<double>(theirs.at<float>(j, i)));
        }
      if (z >= lo - kCell && z <= hi + kCell) {
        ++a.nearRim;
        continue;
      }
      // OpenCV's cells place the path up to half a cell off: such a cell is settled by the exact
      // cut at its centre.
      if (std::fabs(z - ExactAt(k, (c + 0.5) * kCell, (r + 0.5) * kCell)) <= kCell)
        ++a.settled;
      else if (++a.wrong == 1)
        a.wrongCol = c, a.wrongRow = r;
    }
  return a;
}

// The exact cut at one point: the lowest height the tool's surface reaches over it along the
// moves, each sampled every micrometre.
double ExactAt(const Case& c, double x, double y) {
  double best = 0.0;
  for (size_t m = 1; m < c.path.size(); ++m) {
    const GxVector3& a = c.path[m - 1];
    const GxVector3& b = c.path[m];
    const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
    if (std::hypot(x - a[0], y - a[1]) > c.tool.R + len + 1e-9) continue;
    const int n = static_cast<int>(len / 0.001) + 1;
    for (int s = 0; s <= n; ++s) {
      const double t = static_cast<double>(s) / n;
      const double d = std::hypot(x - a[0] - (b[0] - a[0]) * t, y - a[1] - (b[1] - a[1]) * t);
      if (d <= c.tool.R) best = std::min(best, a[2] + (b[2] - a[2]) * t + c.tool.profile(d));
    }
  }
  return best;
}

bool SaveHeights(const std::string& path, const SimStock& stock) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (int r = 0; r < kCells && ok; ++r)
    for (int c = 0; c < kCells && ok; ++c) {
      const double z = stock.HeightAt(c, r);
      ok = std::fwrite(&z, sizeof z, 1, f) == 1;
    }
  return std::fclose(f) == 0 && ok;
}

// Cells whose height differs in any bit from the saved file (every cell when it cannot be read).
long ChangedHeights(const std::string& path, const SimStock& stock) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return static_cast<long>(kCells) * kCells;
  long changed = 0;
  for (int r = 0; r < kCells; ++r)
    for (int c = 0; c < kCells; ++c) {
      double z = 0.0;
      const double ours = stock.HeightAt(c, r);
      if (std::fread(&z, sizeof z, 1, f) != 1 || std::memcmp(&z, &ours, sizeof z) != 0) ++changed;
    }
  std::fclose(f);
  return changed;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 5, moves = 100000;
  bool detail = false;
  std::string only, savePrefix, samePrefix;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--reps=", 7) == 0)
      reps = std::max(1, std::atoi(argv[i] + 7));
    else if (std::strncmp(argv[i], "--moves=", 8) == 0)
      moves = std::max(10, std::atoi(argv[i] + 8));
    else if (std::strcmp(argv[i], "--detail") == 0)
      detail = true;
    else if (std::strncmp(argv[i], "--case=", 7) == 0)
      only = argv[i] + 7;
    else if (std::strncmp(argv[i], "--save=", 7) == 0)
      savePrefix = argv[i] + 7;
    else if (std::strncmp(argv[i], "--same=", 7) == 0)
      samePrefix = argv[i] + 7;
  }
  cv::setNumThreads(1);
  std::vector<Case> cases = {{"zigzag-flat", {BdO_Cylindrique, 1.5}, Zigzag(moves)},
                             {"wave-flat", {BdO_Cylindrique, 1.5}, Waves(moves)},
                             {"wave-ball", {BdO_Bol, 1.5}, Waves(moves)}};
  bool allAgree = true;
  std::printf("%-12s %7s %10s %10s %7s   %9s %9s %9s %7s %6s %8s\n", "case", "moves", "ours ms", "OpenCV ms",
              "ratio", "exact", "in step", "near rim", "settled", "wrong", "worst");
  for (const Case& c : cases) {
    if (!only.empty() && c.name != only) continue;
    Ours ours;
    Theirs theirs;
    theirs.Prepare(c.tool);
    std::vector<double> to, tt;
    for (int k = 0; k < reps; ++k) {
      double t0 = ThreadSeconds();
      ours.Run(c);
      to.push_back(ThreadSeconds() - t0);
      t0 = ThreadSeconds();
      theirs.Run(c);
      tt.push_back(ThreadSeconds() - t0);
    }
    const Agreement a = Compare(c, ours.stock, theirs.out);
    allAgree = allAgree && a.wrong == 0;
    const double mo = Median(to), mt = Median(tt);
    std::printf("%-12s %7zu %10.1f %10.1f %7.2f   %9ld %9ld %9ld %7ld %6ld %8.4f\n", c.name.c_str(),
                c.path.size() - 1, mo * 1e3, mt * 1e3, mo / mt, a.exact, a.withinStep, a.nearRim, a.settled, a.wrong,
                a.worst);
    if (!savePrefix.empty() && !SaveHeights(savePrefix + "." + c.name, ours.stock)) allAgree = false;
    if (!samePrefix.empty()) {
      const long changed = ChangedHeights(samePrefix + "." + c.name, ours.stock);
      std::printf("  against %s.%s: %ld cells changed\n", samePrefix.c_str(), c.name.c_str(), changed);
      allAgree = allAgree && changed == 0;
    }
    if (detail)
      std::printf("  within the step: %ld higher; largest difference at cell %d,%d: ours %.5f, OpenCV %.5f, exact %.5f\n",
                  a.higher, a.worstCol, a.worstRow, ours.stock.HeightAt(a.worstCol, a.worstRow),
                  theirs.out.at<float>(a.worstRow, a.worstCol),
                  ExactAt(c, (a.worstCol + 0.5) * kCell, (a.worstRow + 0.5) * kCell));
    if (detail) {
      int bc = 0, br = 0;
      float bv = 1e9f;
      for (int j = -20; j <= 20; ++j)
        for (int i = -20; i <= 20; ++i) {
          const int cc = a.worstCol + i, rr = a.worstRow + j;
          if (cc < 0 || rr < 0 || cc >= kCells || rr >= kCells || i * i + j * j > 225) continue;
          if (theirs.path.at<float>(rr, cc) < bv) bv = theirs.path.at<float>(rr, cc), bc = cc, br = rr;
        }
      std::printf("  path minimum near it: %.5f at %d,%d (%d levels)\n", bv, bc, br, static_cast<int>(theirs.levels.size()));
      if (a.wrongCol >= 0)
        std::printf("  first wrong cell %d,%d: ours %.5f, OpenCV %.5f, exact %.5f\n", a.wrongCol, a.wrongRow,
                    ours.stock.HeightAt(a.wrongCol, a.wrongRow), theirs.out.at<float>(a.wrongRow, a.wrongCol),
                    ExactAt(c, (a.wrongCol + 0.5) * kCell, (a.wrongRow + 0.5) * kCell));
    }
  }
  std::printf("\nMedians of %d runs, processor time of the thread; ratio ours / OpenCV (below 1: ours is faster).\n"
              "Cells: exact (1e-5), within the grid step of OpenCV's height, within the step of its 3 x 3 range, "
              "within the step of the exact cut at the cell's centre (settled), wrong.\n",
              reps);
  return allAgree ? 0 : 1;
}
