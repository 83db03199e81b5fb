// The quick preview of the rendering window: a flat-shaded grey picture of the relief as the
// camera sees it, fast enough to follow the camera while the ray tracer is far too slow. Every
// cell of the height grid becomes two triangles, grey from the host's picture of the relief
// (one pixel a node), drawn back to front in an order chosen from the camera's plan angle.
#pragma once

#include <memory>
#include <vector>

class Bmp8;
class Bmp32;
class GxVector3;
class RxCamera;
class RxObjet3D;
class ZmVectoriel;
struct tDataMesh;

class CQuickPreview {
 public:
  CQuickPreview();
  ~CQuickPreview();
  CQuickPreview(const CQuickPreview&) = delete;
  CQuickPreview& operator=(const CQuickPreview&) = delete;

  // None of these is taken: each must outlive the preview's use of it.
  void SetScene(const ZmVectoriel* grid, const RxObjet3D* relief, const Bmp32* shade, const tDataMesh* curves);
  void SetCamera(const RxCamera* camera) { m_camera = camera; }
  // A new picture of width x height (the camera's resolution must be the same), black.
  void SetSize(int width, int height);
  // Draws the curves (when the record has a mesh) and then the cells over them.
  void Render();
  // The pixel column and row (camera rows) of each of the eight world points.
  void ProjectBox(const GxVector3 corners[8], int x[8], int y[8]) const;

  const Bmp8& Image() const { return *m_image; }

  // 0..3: the traversal of the cells for a plan angle in degrees (taken modulo 360): 0 from
  // the grid's high x side, 1 from its high y side, 2 from its low x side, 3 from its low y side.
  static int Quadrant(double planAngle);

 private:
  void DrawCurves();
  const ZmVectoriel* m_grid = nullptr;
  const RxObjet3D* m_relief = nullptr;
  const Bmp32* m_shade = nullptr;
  const tDataMesh* m_curves = nullptr;
  const RxCamera* m_camera = nullptr;
  std::vector<int> m_projected;  // row * 65536 + column a node, -1 when not seen
  std::unique_ptr<Bmp8> m_image;
};
