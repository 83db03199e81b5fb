// The fractal relief texture: five multifractal functions over three-dimensional lattice
// gradient noise, sampled across a height map. The noise tables are drawn from the suite's own
// copy of the C runtime sequence (win/crand.h), so a seed gives the same texture on every
// machine. One set of tables for the process; user-interface thread only.
#pragma once

class GxVector3;
class ZmVectoriel;

// The kinds, by their index in the texturing sheet's list.
enum ZmFractalKind {
  kZmFractalErode = 0,         // fractional Brownian motion
  kZmFractalLinearWaves = 1,   // multiplicative multifractal
  kZmFractalStone = 2,         // heterogeneous terrain
  kZmFractalErodedStone = 3,   // hybrid multifractal
  kZmFractalEdges = 4,         // ridged multifractal
};

// Seeds the sequence and has the noise tables drawn again at the next noise evaluation.
void ZmFractalSeed(unsigned int seed);
// Noise at a point, about -1 to 1; 0 at every lattice point. Computed in single precision.
double ZmNoise3(const GxVector3& point);

// One kind at a point. H is the spectral exponent of the layer weights (weight k is
// lacunarity^(-k H)); octaves counts the layers, its fraction adding a part of one more. The
// point is left scaled by the lacunarity as many times as layers were stepped. The weights are
// made at the first evaluation and kept until one flagged `last`.
double ZmFbm(GxVector3& point, double H, double lacunarity, double octaves, bool last);
double ZmMultifractal(GxVector3& point, double H, double lacunarity, double octaves, double offset, bool last);
double ZmHeteroTerrain(GxVector3& point, double H, double lacunarity, double octaves, double offset, bool last);
double ZmHybridMultifractal(GxVector3& point, double H, double lacunarity, double octaves, double offset, bool last);
double ZmRidgedMultifractal(GxVector3& point, double H, double lacunarity, double octaves, double offset,
                            double gain, bool last);

// Writes the kind's value into every cell of the map, cell (i, j) sampled at
// (i X / nx, j Y / ny, (X + Y)(i + j) / (nx + ny)) for the evolution values X, Y. A kind outside
// 0 .. 4 writes nothing.
void ZmFractalFill(ZmVectoriel& map, int kind, double H, double lacunarity, double octaves, double offset,
                   double gain, double evolutionX, double evolutionY);

// The settings of the fractal texture as the texturing sheet holds them (lengths in metres).
struct ZmFractalSettings {
  int kind = kZmFractalStone;
  double totalHeight = 0.005;
  double octaves = 3.2;
  // The spectral exponent H of the layer weights: each layer weighs lacunarity^(-ratio) times
  // the one before it. (The total height only scales the finished texture, so the shape of a
  // texture does not change with its height.)
  double heightRatio = 0.5;
  double lacunarity = 2.0;
  double offset = 0.3;
  double gain = 0.5;
  double evolutionX = 4.0;
  double evolutionY = 4.0;
  int seed = 140474;
};

// Seeds, fills every cell of the map with the kind and maps the heights onto 0 .. total height.
void ZmApplyFractal(ZmVectoriel& map, const ZmFractalSettings& settings);
