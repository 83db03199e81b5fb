// Error diffusion of a 4000 x 4000 photograph-like grey picture to black and white: this
// library's forward diffusion beside ImageMagick's Floyd-Steinberg dither of the same picture
// (remapped onto black and white, one thread). Prints ours / theirs and compares the results:
// the share of white pixels and how far the dithered picture, averaged over 8 x 8 blocks, lies
// from the picture's own tones.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "imagelib/bmp.h"

#ifdef QV_HAVE_MAGICKXX
#include <Magick++.h>
#endif

namespace {
constexpr int kSize = 4000;

// Smooth shading, edges and fine texture, as a photograph has.
const std::vector<uint8_t>& Photo() {
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> p(static_cast<size_t>(kSize) * kSize);
    uint32_t noise = 12345;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double u = x / double(kSize), v = y / double(kSize);
        double g = 0.5 + 0.3 * std::sin(6.0 * u + 2.0 * v) * std::cos(4.0 * v - u);
        const double dx = u - 0.6, dy = v - 0.4;
        if (dx * dx + dy * dy < 0.04) g = 0.15 + 0.6 * (dx + 0.2) * 2.5;  // a shaded disc
        g += 0.08 * std::sin(u * 300.0) * std::sin(v * 260.0);
        noise = noise * 1664525u + 1013904223u;
        g += ((noise >> 24) - 128) / 2048.0;
        p[static_cast<size_t>(y) * kSize + x] = static_cast<uint8_t>(std::lround(std::fmin(1.0, std::fmax(0.0, g)) * 255));
      }
    return p;
  }();
  return pixels;
}

void LoadPhoto(Bmp32& image) {
  const std::vector<uint8_t>& p = Photo();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) image.SetPixel(x, y, p[static_cast<size_t>(y) * kSize + x] * 0x010101);
}

struct Result {
  double seconds = 0;
  double whiteShare = 0;
  double toneError = 0;  // mean |block mean - source block mean| over 8 x 8 blocks, grey levels
};

// white(x, y) is 1 for a white pixel.
template <typename White>
void Compare(White white, Result& r) {
  const std::vector<uint8_t>& p = Photo();
  double whites = 0, error = 0;
  int blocks = 0;
  for (int by = 0; by < kSize; by += 8)
    for (int bx = 0; bx < kSize; bx += 8) {
      double source = 0, dithered = 0;
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x) {
          source += p[static_cast<size_t>(y) * kSize + x];
          const int w = white(x, y);
          dithered += 255 * w;
          whites += w;
        }
      error += std::fabs(source - dithered) / 64;
      ++blocks;
    }
  r.whiteShare = whites / (double(kSize) * kSize);
  r.toneError = error / blocks;
}

Result g_ours, g_theirs;

void BM_OursDiffusion(benchmark::State& state) {
  Bmp32 image(kSize, kSize, 0.4, 0.4);
  for (auto _ : state) {
    state.PauseTiming();
    LoadPhoto(image);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    image.DitherDiffusion(2);
    g_ours.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(image.GetBits());
  }
  Compare([&](int x, int y) { return image.GetPixel(x, y) != 0 ? 1 : 0; }, g_ours);
}
BENCHMARK(BM_OursDiffusion)->Unit(benchmark::kMillisecond)->Iterations(5);

#ifdef QV_HAVE_MAGICKXX
void BM_ImageMagickFloydSteinberg(benchmark::State& state) {
  Magick::InitializeMagick(nullptr);
  Magick::ResourceLimits::thread(1);
  const std::vector<uint8_t>& p = Photo();
  Magick::Image source(kSize, kSize, "I", Magick::CharPixel, p.data());
  Magick::Image map(Magick::Geometry(2, 1), Magick::Color("black"));
  map.pixelColor(1, 0, Magick::Color("white"));
  Magick::Image result;
  for (auto _ : state) {
    state.PauseTiming();
    result = source;
    result.modifyImage();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    result.quantizeDitherMethod(MagickCore::FloydSteinbergDitherMethod);
    result.map(map, true);
    g_theirs.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::vector<uint8_t> out(static_cast<size_t>(kSize) * kSize);
  result.write(0, 0, kSize, kSize, "I", Magick::CharPixel, out.data());
  Compare([&](int x, int y) { return out[static_cast<size_t>(y) * kSize + x] > 127 ? 1 : 0; }, g_theirs);
}
BENCHMARK(BM_ImageMagickFloydSteinberg)->Unit(benchmark::kMillisecond)->Iterations(5);
#endif
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double mean = 0;
  for (uint8_t v : Photo()) mean += v;
  std::printf("picture: mean grey %.4f of white\n", mean / 255 / Photo().size());
  std::printf("ours:   %.1f ms, white %.4f, tone error %.2f grey levels\n", 1000 * g_ours.seconds, g_ours.whiteShare,
              g_ours.toneError);
#ifdef QV_HAVE_MAGICKXX
  std::printf("theirs: %.1f ms, white %.4f, tone error %.2f grey levels\n", 1000 * g_theirs.seconds,
              g_theirs.whiteShare, g_theirs.toneError);
  if (g_theirs.seconds > 0) std::printf("ours / theirs: %.2f\n", g_ours.seconds / g_theirs.seconds);
#else
  std::printf("theirs: not measured (Magick++ not found)\n");
#endif
  return 0;
}
