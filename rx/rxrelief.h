// The relief object: a height grid seen as a surface of two triangles per cell, with its
// acceleration record (per-cell validity and height range, per-node normals) and the walk of a
// ray over the cells it passes.
#pragma once

#include <cstdint>
#include <vector>

#include "gx/gxemptyheight.h"
#include "rx/rxobject.h"

class ZmVectoriel;

// The walk ray: from the entry toward the exit point of the local box.
struct RxGridRay {
  double origin[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double invDx = 0.0;
  double invDy = 0.0;
  bool hasX = false;
  bool hasY = false;

  void Init(const GxVector3& a, const GxVector3& b);
  // The line's point at that x (y), also behind the origin; false without x (y) direction.
  bool GetPointOfX(double x, GxVector3& out) const;
  bool GetPointOfY(double y, GxVector3& out) const;
  bool GetDelta(const GxVector3& p, double& t) const;
};

bool GetIntersectionWithTriangle(const GxVector3& c, const GxVector3& e1, const GxVector3& e2, const RxGridRay& ray,
                                 double& t, GxVector3& point);

// The hit as the relief object hands it to its material.
struct RxReliefHit {
  GxVector3 point, normal, tangentU, tangentV;
  double u = 0.0, v = 0.0;
};

class RxRilvanGrid {
 public:
  static constexpr float kNone = kEmptyHeight;

  // Builds every table from the grid's heights at this moment; the grid must not change until the
  // record is dropped.
  void Build(const ZmVectoriel* grid);
  bool GetIntersection(const GxVector3& a, const GxVector3& b, RxReliefHit& hit) const;
  bool GetIntersectionInCell(int col, int row, const RxGridRay& ray, GxVector3& point) const;
  void GetPointOnSurface(double x, double y, int col, int row, RxReliefHit& hit) const;
  void SetHitFromPoint(const GxVector3& p, int col, int row, RxReliefHit& hit) const;

  bool IsCellValid(int col, int row) const {
    const int64_t bit = col + static_cast<int64_t>(row) * m_nx;
    return (m_valid[bit >> 3] >> (bit & 7)) & 1;
  }
  float GetCellLow(int col, int row) const { return m_low[col + static_cast<size_t>(row) * m_nx]; }
  float GetCellHigh(int col, int row) const { return m_high[col + static_cast<size_t>(row) * m_nx]; }
  // The unit node normal; false when the node has none.
  bool GetNodeNormal(int col, int row, GxVector3& n) const;

 private:
  void ComputeNormals();
  float H(int col, int row) const { return m_z[col + static_cast<size_t>(row) * m_nx]; }
  int Col(double x) const;
  int Row(double y) const;
  // Visits the cells of one strip line; true on a hit (col, row of the hit cell written).
  bool WalkStrips(bool columnsOuter, int fixed, int& line, int exitLine, int step, int lineOffset,
                  const RxGridRay& ray, GxVector3& point, int& hitCol, int& hitRow) const;
  void NormalAt(int col, int row, double s, double t, const GxVector3& p, GxVector3& n) const;

  const float* m_z = nullptr;
  std::vector<uint8_t> m_valid;
  std::vector<float> m_low, m_high;
  std::vector<float> m_nxGrid, m_nyGrid, m_nzGrid;
  int32_t m_nx = 0, m_ny = 0;
  double m_gx = 0.0, m_gy = 0.0, m_invGx = 0.0, m_invGy = 0.0;
  double m_x0 = 0.0, m_y0 = 0.0, m_sizeX = 0.0, m_sizeY = 0.0;
  std::vector<double> m_xs, m_ys;
};

class RxObjet3DRilvan : public RxObjet3D {
 public:
  ~RxObjet3DRilvan() override;
  // The grid is not owned and must outlive the object; the local box is taken once, here.
  void Init(ZmVectoriel* grid, RxMaterialUVMap* material);
  void SetMaterial(RxMaterialUVMap* material) { ReplaceMaterial(m_material, material); }
  RxMaterialUVMap* GetMaterial() const { return m_material; }
  ZmVectoriel* GetGrid() const { return m_grid; }
  const RxRilvanGrid* GetRecord() const { return m_record; }
  void BeginIntersection() override;
  void EndIntersection() override;

 protected:
  bool IsIntersectionWithShape(const RxRayon& local, GxVector3& hit) override;
  RxMaterial* GetIntersectionWithShape(const RxRayon& local) override;

 private:
  bool Walk(const RxRayon& local, RxReliefHit& hit) const;
  RxRilvanGrid* m_record = nullptr;
  ZmVectoriel* m_grid = nullptr;
  RxMaterialUVMap* m_material = nullptr;
};
