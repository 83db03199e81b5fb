// Helpers of the view benchmarks: processor time of the calling thread, the median of a set of
// rounds, and the command line shared by both programs.
#pragma once

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

inline double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Whether a pixel of the picture is drawn (not white), and whether one within a pixel of it is:
// the comparisons of our pictures with QPainter's.
inline bool Drawn(const QImage& img, int x, int y) {
  return (reinterpret_cast<const uint32_t*>(img.constScanLine(y))[x] & 0xFFFFFFu) != 0xFFFFFFu;
}

inline bool DrawnNear(const QImage& img, int x, int y) {
  for (int j = std::max(0, y - 1); j <= std::min(img.height() - 1, y + 1); ++j)
    for (int i = std::max(0, x - 1); i <= std::min(img.width() - 1, x + 1); ++i)
      if (Drawn(img, i, j)) return true;
  return false;
}

// Rounds per case, and the text a case's name must contain to run (null: every case).
inline int g_rounds = 9;
inline const char* g_only = nullptr;

inline bool Wanted(const char* name) { return !g_only || std::strstr(name, g_only); }

// Reads the command line [rounds [case]] and runs the cases under an offscreen QGuiApplication.
inline int RunBench(int argc, char** argv, void (*cases)()) {
  if (argc > 1) g_rounds = std::max(1, std::atoi(argv[1]));
  if (argc > 2) g_only = argv[2];
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(qtArgc, qtArgv);
  std::printf("medians of %d rounds, processor time of the thread; ratio = ours / theirs\n", g_rounds);
  cases();
  return 0;
}
