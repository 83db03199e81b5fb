// The fractal relief texture: lattice gradient noise and the five multifractals built on it.
#include "relief/compute/zmfractal.h"

#include <cmath>
#include <utility>
#include <vector>

#include "gx/gx.h"
#include "relief/grid/zmvectoriel.h"
#include "win/crand.h"

namespace {

// The lattice: 256 shuffled indices and unit gradients, repeated so that sums of two indices
// never need wrapping.
struct ZmFractalNoiseTables {
  int perm[514];
  float grad[514][3];
  bool rebuild = true;
};
ZmFractalNoiseTables zmFractalNoise;

// The layer weights of each kind, kept from the first evaluation of a fill to its last.
std::vector<double> zmFractalWeights[5];

float ZmFractalDraw() { return static_cast<float>(qv::CrtRand() % 512 - 256) / 256.0f; }

void ZmNoiseInit() {
  ZmFractalNoiseTables& t = zmFractalNoise;
  for (int i = 0; i < 256; ++i) {
    t.perm[i] = i;
    // The one- and two-dimensional gradients are no longer used, but their draws stay in the
    // sequence so that a seed keeps giving the textures it always gave.
    ZmFractalDraw();
    ZmFractalDraw();
    ZmFractalDraw();
    float* g = t.grad[i];
    for (int k = 0; k < 3; ++k) g[k] = ZmFractalDraw();
    const float s = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    // Three zero draws leave a zero gradient (flat noise there) rather than a division by 0.
    if (s > 0.0f)
      for (int k = 0; k < 3; ++k) g[k] /= s;
  }
  for (int i = 255; i > 0; --i) std::swap(t.perm[i], t.perm[qv::CrtRand() % 256]);
  for (int i = 0; i < 258; ++i) {
    t.perm[256 + i] = t.perm[i];
    for (int k = 0; k < 3; ++k) t.grad[256 + i][k] = t.grad[i][k];
  }
  t.rebuild = false;
}

struct ZmFractalAxis {
  int b0, b1;
  float r0, r1;
};

ZmFractalAxis ZmFractalSetup(double c) {
  // The lattice cell and the fraction both come from the coordinate in single precision, so
  // that a coordinate rounded up onto a lattice plane is in the cell after it, not at the far
  // end of the cell before.
  const double t = c + 4096.0;
  // Points beyond any lattice the texture can reach (an overflowed layer) sample the origin
  // cell instead of converting an out-of-range value to an integer.
  if (!(std::fabs(t) < 1e15)) return {0, 1, 0.0f, -1.0f};
  const float tf = static_cast<float>(t);
  const long long whole = static_cast<long long>(tf);
  const int b0 = static_cast<int>(whole & 255);
  const float r0 = tf - static_cast<float>(whole);
  return {b0, (b0 + 1) & 255, r0, r0 - 1.0f};
}

inline float ZmFractalCurve(float t) { return t * t * (3.0f - 2.0f * t); }
inline float ZmFractalLerp(float s, float a, float b) { return a + s * (b - a); }
inline float ZmFractalCorner(int index, float rx, float ry, float rz) {
  const float* g = zmFractalNoise.grad[index];
  return rx * g[0] + ry * g[1] + rz * g[2];
}

// The weights of a kind, made when absent: weight k = lacunarity^(-k H) for k = 0 .. top.
const std::vector<double>& ZmFractalWeights(int slot, double H, double lacunarity, int top) {
  std::vector<double>& w = zmFractalWeights[slot];
  if (static_cast<int>(w.size()) < top + 1) {
    w.assign(static_cast<size_t>(top) + 3, 0.0);
    double f = 1.0;
    for (int k = 0; k <= top; ++k) {
      w[static_cast<size_t>(k)] = std::pow(f, -H);
      f *= lacunarity;
    }
  }
  return w;
}

void ZmFractalRelease(int slot, bool last) {
  if (last) std::vector<double>().swap(zmFractalWeights[slot]);
}

// Whole layers and the fraction of one more; octaves kept to what the weights can hold.
struct ZmFractalLayers {
  int n;
  double r;
};
ZmFractalLayers ZmFractalSplit(double octaves) {
  if (!(octaves >= 0.0)) octaves = 0.0;
  if (octaves > 1000.0) octaves = 1000.0;
  const int n = static_cast<int>(std::floor(octaves));
  return {n, octaves - n};
}

}  // namespace

void ZmFractalSeed(unsigned int seed) {
  qv::CrtSrand(seed);
  zmFractalNoise.rebuild = true;
}

double ZmNoise3(const GxVector3& point) {
  if (zmFractalNoise.rebuild) ZmNoiseInit();
  const int* p = zmFractalNoise.perm;
  const ZmFractalAxis ax = ZmFractalSetup(point[0]), ay = ZmFractalSetup(point[1]), az = ZmFractalSetup(point[2]);
  const int i = p[ax.b0], j = p[ax.b1];
  const int b00 = p[i + ay.b0], b10 = p[j + ay.b0], b01 = p[i + ay.b1], b11 = p[j + ay.b1];
  const float sx = ZmFractalCurve(ax.r0), sy = ZmFractalCurve(ay.r0), sz = ZmFractalCurve(az.r0);
  auto layer = [&](int bz, float rz) {
    const float a = ZmFractalLerp(sx, ZmFractalCorner(b00 + bz, ax.r0, ay.r0, rz),
                                  ZmFractalCorner(b10 + bz, ax.r1, ay.r0, rz));
    const float b = ZmFractalLerp(sx, ZmFractalCorner(b01 + bz, ax.r0, ay.r1, rz),
                                  ZmFractalCorner(b11 + bz, ax.r1, ay.r1, rz));
    return ZmFractalLerp(sy, a, b);
  };
  return ZmFractalLerp(sz, layer(az.b0, az.r0), layer(az.b1, az.r1));
}

double ZmFbm(GxVector3& point, double H, double lacunarity, double octaves, bool last) {
  const ZmFractalLayers l = ZmFractalSplit(octaves);
  const std::vector<double>& w = ZmFractalWeights(0, H, lacunarity, l.n);
  double v = 0.0;
  for (int k = 0; k < l.n; ++k) {
    v += ZmNoise3(point) * w[k];
    point *= lacunarity;
  }
  if (l.r != 0.0) v += l.r * ZmNoise3(point) * w[l.n];
  ZmFractalRelease(0, last);
  return v;
}

double ZmMultifractal(GxVector3& point, double H, double lacunarity, double octaves, double offset, bool last) {
  const ZmFractalLayers l = ZmFractalSplit(octaves);
  const std::vector<double>& w = ZmFractalWeights(1, H, lacunarity, l.n);
  double v = 1.0;
  for (int k = 0; k < l.n; ++k) {
    v *= offset * ZmNoise3(point);
    point *= lacunarity;
  }
  if (l.r != 0.0) v += l.r * ZmNoise3(point) * w[l.n];
  ZmFractalRelease(1, last);
  return v;
}

double ZmHeteroTerrain(GxVector3& point, double H, double lacunarity, double octaves, double offset, bool last) {
  const ZmFractalLayers l = ZmFractalSplit(octaves);
  const std::vector<double>& w = ZmFractalWeights(2, H, lacunarity, l.n + 1);
  double v = offset + ZmNoise3(point);
  point *= lacunarity;
  for (int k = 1; k <= l.n; ++k) {
    v += v * w[k] * (ZmNoise3(point) + offset);
    point *= lacunarity;
  }
  if (l.r != 0.0) v += v * l.r * w[l.n + 1] * (ZmNoise3(point) + offset);
  ZmFractalRelease(2, last);
  return v;
}

double ZmHybridMultifractal(GxVector3& point, double H, double lacunarity, double octaves, double offset, bool last) {
  const ZmFractalLayers l = ZmFractalSplit(octaves);
  const std::vector<double>& w = ZmFractalWeights(3, H, lacunarity, l.n + 1);
  double v = (ZmNoise3(point) + offset) * w[0];
  double weight = v;
  point *= lacunarity;
  for (int k = 1; k <= l.n; ++k) {
    weight = std::fmin(weight, 1.0) * (ZmNoise3(point) + offset) * w[k];
    v += weight;
    point *= lacunarity;
  }
  if (l.r != 0.0) v += l.r * ZmNoise3(point) * w[l.n + 1];
  ZmFractalRelease(3, last);
  return v;
}

double ZmRidgedMultifractal(GxVector3& point, double H, double lacunarity, double octaves, double offset,
                            double gain, bool last) {
  const ZmFractalLayers l = ZmFractalSplit(octaves);
  const std::vector<double>& w = ZmFractalWeights(4, H, lacunarity, l.n + 1);
  double s = offset - std::fabs(ZmNoise3(point));
  s *= s;
  double v = s;
  for (int k = 1; k <= l.n; ++k) {
    point *= lacunarity;
    const double weight = std::fmin(std::fmax(s * gain, 0.0), 1.0);
    s = offset - std::fabs(ZmNoise3(point));
    s = s * s * weight;
    v += s * w[k];
  }
  ZmFractalRelease(4, last);
  return v;
}

void ZmFractalFill(ZmVectoriel& map, int kind, double H, double lacunarity, double octaves, double offset,
                   double gain, double evolutionX, double evolutionY) {
  if (kind < kZmFractalErode || kind > kZmFractalEdges) return;
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  if (nx <= 0 || ny <= 0 || !map.GetCells()) return;
  const double X = evolutionX, Y = evolutionY;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      GxVector3 p(i * X / nx, j * Y / ny, (X + Y) * (i + j) / (nx + ny));
      const bool last = i == nx - 1 && j == ny - 1;
      double v = 0.0;
      switch (kind) {
        case kZmFractalErode: v = ZmFbm(p, H, lacunarity, octaves, last); break;
        case kZmFractalLinearWaves: v = ZmMultifractal(p, H, lacunarity, octaves, offset, last); break;
        case kZmFractalStone: v = ZmHeteroTerrain(p, H, lacunarity, octaves, offset, last); break;
        case kZmFractalErodedStone: v = ZmHybridMultifractal(p, H, lacunarity, octaves, offset, last); break;
        default: v = ZmRidgedMultifractal(p, H, lacunarity, octaves, offset, gain, last); break;
      }
      map.m_grid.SetZ(i, j, static_cast<float>(v));
    }
}

void ZmApplyFractal(ZmVectoriel& map, const ZmFractalSettings& s) {
  ZmFractalSeed(static_cast<unsigned int>(s.seed));
  ZmFractalFill(map, s.kind, s.heightRatio, s.lacunarity, s.octaves, s.offset, s.gain, s.evolutionX, s.evolutionY);
  ZmVectoriel::RescaleZ(map, 0.0, s.totalHeight);
}
