// Outline vectorisation of large two-level pictures (a disc, a line of text from a system font,
// a scanned-like ragged shape): this library's vectoriser beside the potrace library on the same
// bitmaps. Prints time and nodes (curve segments) of both, and ours / theirs for each.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "imagelib/vectorise.h"

#ifdef QV_HAVE_POTRACE
#include <potracelib.h>
#endif
#ifdef QV_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace {

struct Picture {
  std::string name;
  int w = 0, h = 0;
  std::vector<uint8_t> on;  // row 0 at the bottom
};

Picture Disc() {
  Picture p{"disc 2000 x 2000", 2000, 2000, {}};
  p.on.resize(size_t(p.w) * p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) p.on[size_t(y) * p.w + x] = std::hypot(x + 0.5 - 1000.3, y + 0.5 - 999.6) <= 870;
  return p;
}

Picture Ragged() {
  Picture p{"ragged shape 2400 x 2000", 2400, 2000, {}};
  p.on.resize(size_t(p.w) * p.h);
  std::mt19937 rng(1404);
  std::normal_distribution<double> grain(0, 0.12);
  std::uniform_real_distribution<double> u(0, 1);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const double dx = x + 0.5 - 1200, dy = y + 0.5 - 1000, a = std::atan2(dy, dx);
      const double d = std::hypot(dx, dy) - (700 + 110 * std::sin(3 * a) + 60 * std::cos(7 * a));
      bool on = std::clamp(0.5 - d, 0.0, 1.0) + grain(rng) >= 0.5;
      if (d > 10 && u(rng) < 0.0005) on = true;
      p.on[size_t(y) * p.w + x] = on;
    }
  return p;
}

#ifdef QV_HAVE_FREETYPE
Picture Text() {
  Picture p{"text 200 px glyphs", 0, 0, {}};
  const char* fonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"};
  const char* font = nullptr;
  for (const char* f : fonts)
    if (std::ifstream(f).good()) font = f;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (font == nullptr || FT_Init_FreeType(&lib) || FT_New_Face(lib, font, 0, &face)) return p;
  FT_Set_Pixel_Sizes(face, 0, 200);
  const std::string text = "Quilvar & 2048 vectors";
  p.w = 40 + 130 * int(text.size());
  p.h = 320;
  p.on.assign(size_t(p.w) * p.h, 0);
  int penX = 20;
  const int baseline = 80;
  for (char ch : text) {
    if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_RENDER)) continue;
    const FT_Bitmap& bm = face->glyph->bitmap;
    for (unsigned r = 0; r < bm.rows; ++r)
      for (unsigned c = 0; c < bm.width; ++c) {
        const int x = penX + face->glyph->bitmap_left + int(c);
        const int y = baseline + face->glyph->bitmap_top - 1 - int(r);
        if (x >= 0 && x < p.w && y >= 0 && y < p.h && bm.buffer[r * bm.pitch + c] >= 128) p.on[size_t(y) * p.w + x] = 1;
      }
    penX += int(face->glyph->advance.x >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return p;
}
#endif

template <class F>
double Seconds(F&& f, int reps) {
  double best = 1e300;
  for (int i = 0; i < reps; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// Segments of our contours: every on-curve point after the start, and the closing line.
long OurNodes(const std::vector<VecCurve>& curves) {
  long n = 0;
  for (const VecCurve& c : curves)
    for (const VecContour& k : c.contours) {
      for (size_t i = 1; i < k.kinds.size(); ++i) n += k.kinds[i] == 0;
      if (k.closed && (k.points.back().x != k.points.front().x || k.points.back().y != k.points.front().y)) ++n;
    }
  return n;
}

void Run(const Picture& p, int reps) {
  if (p.w == 0) return;
  VecImage image(p.w, p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.on[size_t(y) * p.w + x]) image.Set(x, y, true);
  std::vector<VecCurve> ours;
  const double oursSeconds = Seconds(
      [&] {
        VecImage work(image);
        ours.clear();
        VectorizeBitmap(work, VectorizeMakeRun(0, p.h, p.w, 0, p.w, p.h, nullptr), ours);
      },
      reps);
  size_t contours = 0;
  for (const VecCurve& c : ours) contours += c.contours.size();
  std::printf("%s\n  ours:   %8.1f ms, %zu contours, %ld nodes\n", p.name.c_str(), 1000 * oursSeconds, contours,
              OurNodes(ours));
#ifdef QV_HAVE_POTRACE
  const int dy = (p.w + 63) / 64;
  std::vector<potrace_word> map(size_t(dy) * p.h, 0);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.on[size_t(y) * p.w + x]) map[size_t(y) * dy + x / 64] |= potrace_word(1) << (63 - x % 64);
  potrace_bitmap_t bitmap{p.w, p.h, dy, map.data()};
  potrace_param_t* param = potrace_param_default();
  long nodes = 0, paths = 0;
  const double theirSeconds = Seconds(
      [&] {
        potrace_state_t* st = potrace_trace(param, &bitmap);
        nodes = paths = 0;
        if (st != nullptr && st->status == POTRACE_STATUS_OK)
          for (potrace_path_t* path = st->plist; path != nullptr; path = path->next) {
            ++paths;
            nodes += path->curve.n;
          }
        potrace_state_free(st);
      },
      reps);
  potrace_param_free(param);
  std::printf("  theirs: %8.1f ms, %ld contours, %ld nodes\n", 1000 * theirSeconds, paths, nodes);
  std::printf("  ours / theirs: time %.2f, nodes %.2f\n", oursSeconds / theirSeconds,
              nodes > 0 ? double(OurNodes(ours)) / nodes : 0.0);
#else
  std::printf("  theirs: not measured (libpotrace not found)\n");
#endif
}

}  // namespace

// Optional argument: the one picture to run (disc, text or ragged), for profiling.
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 1.5, 0.0, 0);  // the application's outline settings
  if (only.empty() || only == "disc") Run(Disc(), reps);
#ifdef QV_HAVE_FREETYPE
  if (only.empty() || only == "text") Run(Text(), reps);
#endif
  if (only.empty() || only == "ragged") Run(Ragged(), reps);
  return 0;
}
