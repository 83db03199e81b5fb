// The character boxes of a paragraph: one small box per character from its last recompute, the
// four corners of the character's cell (bottom left, top left, top right, bottom right, in the
// character's own axes) in single precision, and the z of the cell. The view draws the text
// cursor and the selection with them and the text tools hit-test characters with them, without
// laying the text out again.
//
// Stored form: the count as int32, then per box the eight corner values (x0, y0 .. x3, y3) and z,
// IEEE singles: 36 bytes per box.
#pragma once

#include <memory>

#include "afx/cobject.h"

class CVect3D;

class uneBoite : public CObject {
  DECLARE_DYNAMIC(uneBoite)

 public:
  uneBoite() = default;
  uneBoite(const uneBoite&) = default;
  uneBoite& operator=(const uneBoite&) = default;
  ~uneBoite() override = default;

  float corners[4][2] = {};  // (x, y) of corners 0 to 3
  float z = 0.0f;            // height of the cell's base point
};

class CParaCharBox : public CObject {
  DECLARE_SERIAL(CParaCharBox)

 public:
  CParaCharBox() = default;
  CParaCharBox(const CParaCharBox& other);
  CParaCharBox& operator=(const CParaCharBox& other);
  ~CParaCharBox() override;

  int GetCount() const { return m_count; }
  // count = n; max(n, 1) boxes, all 0, replace the old ones. A negative n counts as 0.
  void SetCount(int n);
  // Indices are the caller's to keep in range: 0 <= i < count, 0 <= k <= 3.
  uneBoite* GetBox(int i) { return &m_boxes[i]; }
  const uneBoite* GetBox(int i) const { return &m_boxes[i]; }
  // The point (x_k, y_k, z) of box i.
  void GetCorner(CVect3D& out, int i, int k) const;
  // x_k and y_k of box i become p.x and p.y, and the box's z becomes p.z, rounded to single
  // precision.
  void SetCorner(int i, int k, const CVect3D& p);
  // Loading checks the count against the data that arrives: a negative count raises generic and
  // a short archive endOfFile, leaving the boxes as they were.
  void Serialize(CArchive& ar) override;

 private:
  int m_count = 0;
  std::unique_ptr<uneBoite[]> m_boxes;
};
