// The result of a rendering: per pixel the colour seen, the depth of the primary hit and the
// index of the object met; and the per-pixel record the render loop fills while it traces.
#pragma once

#include <cstdint>

#include "drafta/curves/imgcolor.h"
#include "imagelib/renderimage.h"
#include "relief/grid/zmgrid.h"

class RxInfoForPreFrame {
 public:
  ImgColor m_color;
  double m_depth = -1.0;
  int32_t m_indexObject = -1;
};

class RxPreFrame {
 public:
  RxPreFrame() = default;
  RxPreFrame(RxPreFrame& other) { Assign(other); }
  RxPreFrame& operator=(const RxPreFrame& other);
  ~RxPreFrame() = default;

  void Assign(RxPreFrame& other) { *this = other; }
  // Colour 0, depth 1e30, index -1 (all bits set).
  void Init(int width, int height);
  void SetInfo(int x, int y, const RxInfoForPreFrame& info);
  // The colour image only; depth and index keep their size.
  void SetImg(const ImgTrueColor& image) { m_image.CopyFrom(image); }
  void SetColor(int x, int y, unsigned long color) { m_image.SetPixel(x, y, static_cast<int>(color)); }
  unsigned long GetColor(int x, int y) const { return static_cast<uint32_t>(m_image.GetPixel(x, y)); }
  void SetDepth(int x, int y, float depth) { m_depth.m_cells[x + y * m_depth.m_nx] = depth; }
  float GetDepth(int x, int y) const { return m_depth.m_cells[x + y * m_depth.m_nx]; }
  void SetIndexObject(int x, int y, unsigned long index) { m_index.SetPixel(x, y, static_cast<int>(index)); }
  unsigned long GetIndexObject(int x, int y) const { return static_cast<uint32_t>(m_index.GetPixel(x, y)); }
  ImgTrueColor* GetPtrImg() { return &m_image; }
  const ImgTrueColor& GetImg() const { return m_image; }
  ZmGrid& GetDepthGrid() { return m_depth; }
  const ImgTrueColor& GetIndexImg() const { return m_index; }
  void GetSize(int& width, int& height) const { m_image.GetSize(width, height); }

 private:
  ImgTrueColor m_image;
  ZmGrid m_depth;
  ImgTrueColor m_index;
};
