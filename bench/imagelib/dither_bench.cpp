// Error diffusion of a real photograph, resampled to 4000 x 4000 grey, to black and white: this
// library's forward diffusion beside ImageMagick's Floyd-Steinberg dither of the same picture
// (remapped onto black and white). Prints ours / theirs and compares the results: the share of
// white pixels against the picture's mean tone, and how far the dithered picture, averaged over
// 8 x 8 blocks, lies from the picture's own tones.
//
// The photograph is a forest path from the desktop wallpapers of Debian's plasma-workspace-wallpapers
// package (any other photograph can be named by QV_DITHER_PHOTO); without it the bench says so and
// measures nothing.
#include <benchmark/benchmark.h>

#include <QImage>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "imagelib/bmp.h"

#ifdef QV_HAVE_MAGICKXX
#include <Magick++.h>
#endif

namespace {
constexpr int kSize = 4000;
const char* const kDefaultPhoto = "/usr/share/wallpapers/Path/contents/images/2560x1600.jpg";

std::string PhotoPath() {
  const char* env = std::getenv("QV_DITHER_PHOTO");
  return env != nullptr && *env != 0 ? env : kDefaultPhoto;
}

// The photograph's central square, resampled smoothly to kSize x kSize grey levels (row 0 at the top);
// empty when it cannot be read.
const std::vector<uint8_t>& Photo() {
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> p;
    QImage photo(QString::fromStdString(PhotoPath()));
    if (photo.isNull()) return p;
    const int side = std::min(photo.width(), photo.height());
    const QImage square = photo.copy((photo.width() - side) / 2, (photo.height() - side) / 2, side, side)
                              .convertToFormat(QImage::Format_Grayscale8)
                              .scaled(kSize, kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.resize(static_cast<size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y) std::copy_n(square.constScanLine(y), kSize, p.data() + static_cast<size_t>(y) * kSize);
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
  if (Photo().empty()) return state.SkipWithError("no photograph");
  Bmp32 image(kSize, kSize, 0.4, 0.4);
  for (auto _ : state) {
    state.PauseTiming();
    LoadPhoto(image);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    image.DitherDiffusion(2);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (g_ours.seconds == 0 || seconds < g_ours.seconds) g_ours.seconds = seconds;
    benchmark::DoNotOptimize(image.GetBits());
  }
  Compare([&](int x, int y) { return image.GetPixel(x, y) != 0 ? 1 : 0; }, g_ours);
}
BENCHMARK(BM_OursDiffusion)->Unit(benchmark::kMillisecond)->Iterations(5);

#ifdef QV_HAVE_MAGICKXX
// Its best settings for a black and white result: a grey picture quantised in grey, with as many
// threads as it likes (state.range(0) 0) or one.
void BM_ImageMagickFloydSteinberg(benchmark::State& state) {
  if (Photo().empty()) return state.SkipWithError("no photograph");
  Magick::InitializeMagick(nullptr);
  static const auto defaultThreads = Magick::ResourceLimits::thread();
  Magick::ResourceLimits::thread(state.range(0) == 0 ? defaultThreads : 1);
  const std::vector<uint8_t>& p = Photo();
  Magick::Image source(kSize, kSize, "I", Magick::CharPixel, p.data());
  source.type(Magick::GrayscaleType);
  Magick::Image map(Magick::Geometry(2, 1), Magick::Color("black"));
  map.pixelColor(1, 0, Magick::Color("white"));
  Magick::Image result;
  for (auto _ : state) {
    state.PauseTiming();
    result = source;
    result.modifyImage();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    result.quantizeColorSpace(Magick::GRAYColorspace);
    result.quantizeDitherMethod(MagickCore::FloydSteinbergDitherMethod);
    result.map(map, true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (g_theirs.seconds == 0 || seconds < g_theirs.seconds) g_theirs.seconds = seconds;
  }
  std::vector<uint8_t> out(static_cast<size_t>(kSize) * kSize);
  result.write(0, 0, kSize, kSize, "I", Magick::CharPixel, out.data());
  Compare([&](int x, int y) { return out[static_cast<size_t>(y) * kSize + x] > 127 ? 1 : 0; }, g_theirs);
}
BENCHMARK(BM_ImageMagickFloydSteinberg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
#endif
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (Photo().empty()) {
    std::printf("dithering: skipped, no photograph at %s (Debian package plasma-workspace-wallpapers, or set "
                "QV_DITHER_PHOTO)\n",
                PhotoPath().c_str());
    return 0;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double mean = 0;
  for (uint8_t v : Photo()) mean += v;
  std::printf("picture: %s, central square at %d x %d, mean grey %.4f of white\n", PhotoPath().c_str(), kSize,
              kSize, mean / 255 / Photo().size());
  std::printf("ours:   %.1f ms (best of 5), white %.4f, tone error %.2f grey levels\n", 1000 * g_ours.seconds, g_ours.whiteShare,
              g_ours.toneError);
#ifdef QV_HAVE_MAGICKXX
  std::printf("theirs: %.1f ms (best of 5, either thread setting), white %.4f, tone error %.2f grey levels\n", 1000 * g_theirs.seconds,
              g_theirs.whiteShare, g_theirs.toneError);
  if (g_theirs.seconds > 0) std::printf("ours / theirs: %.2f\n", g_ours.seconds / g_theirs.seconds);
#else
  std::printf("theirs: not measured (Magick++ not found)\n");
#endif
  return 0;
}
