// The view of the NC simulation window: its camera and light, and the rendering of the simulated
// stock into a picture. A texture with one pixel per stock cell (coloured from the cells' facets,
// or grey from the slopes) is projected cell by cell through the camera as two flat triangles per
// cell, from back to front; small triangles are filled from a precomputed table of spans.
//
// Pictures are Bmp32 (colour 0x00RRGGBB); row 0 of a picture is the camera's lowest pixel row.
// Everything works offscreen.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gx.h"
#include "gxspans.h"
#include "simulation/simcamera.h"

class Bmp32;
class SimStock;

class SimView {
 public:
  // Fractions 0 to 1 of a render.
  using Progress = std::function<void(double)>;
  // Rendering modes.
  enum { kSlopeMode = 0, kShadedMode = 1 };

  // Builds its lookup tables (under 1 MB) and takes the process's span table (gxspans.h).
  SimView();
  ~SimView();
  SimView(const SimView&) = delete;
  SimView& operator=(const SimView&) = delete;

  // The stock shown (not owned) and its cell size, which sets the step threshold.
  void AttachStock(SimStock* stock, double cellSize);
  SimStock* Stock() const { return m_stock; }
  void SetSimulationBox(const GxVector3& min, const GxVector3& max) { m_box.SetFromPoints(min, max); }
  const SimBox& SimulationBox() const { return m_box; }
  void SetLight(const GxVector3& p) { m_light = p; }
  SimCamera& Camera() { return m_camera; }
  const SimCamera& Camera() const { return m_camera; }
  // The camera fitted to the stock's box (its lowest and highest cells).
  void FitToScene();
  double StepThreshold() const { return m_stepThreshold; }

  // The picture of the stock in the mode; false (picture untouched) without a stock to show.
  bool Render(Bmp32& picture, const Progress& progress, int mode);
  // Pixels of the eight corners, numbered i * 4 + j * 2 + k with i for z, j for y, k for x
  // (0 the minimum, 1 the maximum).
  void ProjectBoxCorners(const GxVector3& min, const GxVector3& max, int cols[8], int rows[8]) const;

  // The pieces of a render, for the window and the tests.
  // Intensity 0..1 of a point with a unit normal, lit from the light point and seen from the eye.
  double ShadePoint(const GxVector3& p, const GxVector3& n) const;
  // nx x ny texture of the cells in each mode.
  void BuildShadedTexture(Bmp32& texture, const Progress& progress);
  void BuildSlopeTexture(Bmp32& texture);
  void ProjectTexture(const Bmp32& texture, Bmp32& picture, const Progress& progress);
  // A triangle of packed points (row << 16 | column), inside the picture.
  void FillSmallTriangle(Bmp32& picture, uint32_t a, uint32_t b, uint32_t c, uint32_t colour) const;

  // The tables.
  const uint8_t* SpanEntry(int index) const { return m_spans + static_cast<size_t>(index) * kSpanEntrySize; }
  uint8_t SlopeIndex(int i) const { return m_slope[static_cast<size_t>(i)]; }
  uint8_t Intensity(int ax, int ay) const { return m_intensity[static_cast<size_t>(ax * 256 + ay)]; }

  static constexpr int kSpanEntrySize = kGxSpanEntryBytes;
  static constexpr size_t kSpanBlockSize = kGxSpanTableBytes;

 private:
  void BuildSlopeTables();
  void BuildIntensityMap(const GxVector3& lightDirection);

  SimStock* m_stock = nullptr;
  SimCamera m_camera;
  GxVector3 m_light{200.0, 100.0, 100.0};
  SimBox m_box;
  double m_stepThreshold = 0.0;
  const uint8_t* m_spans = nullptr;  // the process's span table (gxspans.h)
  std::vector<uint8_t> m_slope;      // 65,536
  std::vector<double> m_sine;        // 256
  std::vector<double> m_normLength;  // 256 x 256
  std::vector<uint8_t> m_intensity;  // 256 x 256
  std::vector<uint32_t> m_points;    // projected cell corners of a render
};
