// Control points of contours.
//
// CPtCtr4D is the stored form: a homogeneous point (x·w, y·w, z·w, w), a flags word and a
// back-pointer to the contour whose array holds it. CPtCtr3D is the cartesian form handed out
// to callers that want a plain position with its flags. CPtCtrArray is the owning point array
// of a contour.
//
// Flags word (bits 10-31 are never set by the system):
//   bit 0     on-curve: the curve passes through the point (segment end); 0 for off-curve points
//   bit 1     tangent: on-curve points only; 1 tangent-continuous, 0 a corner
//   bits 2-9  degree code: the degree of the representation the point came from (3 for the
//             curve builders, so their points carry 13 on-curve and 12 off-curve)
//
// Arithmetic works on the stored (homogeneous) values, so blends of points are blends of
// homogeneous points: de Casteljau and de Boor constructions stay exact for rational segments.
// A weight of 0 is outside the model; no operation accepts it.
//
// Stored form (little-endian): CPtCtr4D = x·w, y·w, z·w, w (doubles), flags (int32): 36 bytes;
// CPtCtr3D = x, y, z (doubles), flags (int32): 28 bytes. Points inside a contour are written
// without a class tag.
#pragma once

#include <memory>
#include <vector>

#include "geomclasses/vect.h"

class CArchive;
class CContour;
class CPtCtr3D;

class CPtCtr4D : public CVect4D {
  DECLARE_SERIAL(CPtCtr4D)

 public:
  static constexpr int kOnCurve = 0x1;
  static constexpr int kTangent = 0x2;
  static constexpr int kFieldMask = 0x3FF;  // the three fields: bits 0-9

  // (0, 0, 0, 1), flags 1, no owner.
  CPtCtr4D() : CVect4D(), m_flags(1), m_contour(nullptr) {}
  // The four stored values as given.
  CPtCtr4D(double xw, double yw, double zw, double w, int flags)
      : CVect4D(xw, yw, zw, w), m_flags(flags), m_contour(nullptr) {}
  // The copy takes the stored values and the flags, never the owner.
  CPtCtr4D(const CPtCtr4D& o) : CVect4D(o), m_flags(o.m_flags), m_contour(nullptr) {}
  // A cartesian point with a weight: stores (x·w, y·w, z·w, w).
  CPtCtr4D(const CVect3D& p, double w, int flags)
      : CVect4D(p.x * w, p.y * w, p.z * w, w), m_flags(flags), m_contour(nullptr) {}
  // The four values of v taken as stored values.
  CPtCtr4D(const CVect4D& v, int flags) : CVect4D(v), m_flags(flags), m_contour(nullptr) {}
  ~CPtCtr4D() override = default;

  void Set(double xw, double yw, double zw, double w, int flags) {
    x = xw, y = yw, z = zw, this->w = w;
    m_flags = flags;
  }
  void Set(const CVect4D& v, int flags) { Set(v.x, v.y, v.z, v.w, flags); }
  void Set(const CVect3D& p, double w, int flags) { Set(p.x * w, p.y * w, p.z * w, w, flags); }

  // Copies the stored values and the flags; the owner stays.
  CPtCtr4D& operator=(const CPtCtr4D& o) {
    CVect4D::operator=(o);
    m_flags = o.m_flags;
    return *this;
  }

  int GetFlags() const { return m_flags; }
  // Stores the low 10 bits of the value in the three fields; bits 10-31 keep their value.
  void SetFlags(int flags) { m_flags = (m_flags & ~kFieldMask) | (flags & kFieldMask); }
  bool IsOnCurve() const { return (m_flags & kOnCurve) != 0; }
  bool IsTangent() const { return (m_flags & kTangent) != 0; }
  int GetDegreeCode() const { return (m_flags >> 2) & 0xFF; }

  CContour* GetContour() const { return m_contour; }
  void SetContour(CContour* contour) { m_contour = contour; }

  // Cartesian coordinates (stored value / w). GetX and GetY come from CVect4D.
  double GetZ() const { return z / w; }
  CVect3D GetPoint3D() const { return CVect3D(x / w, y / w, z / w); }
  // Set a cartesian coordinate: stored value = value · w, weight unchanged.
  void SetX(double v) { x = v * w; }
  void SetY(double v) { y = v * w; }
  void SetZ(double v) { z = v * w; }
  void SetPoint3D(const CVect3D& p) { x = p.x * w, y = p.y * w, z = p.z * w; }
  // Add d to a cartesian coordinate.
  void TranslateX(double d) { x = w * (x / w + d); }
  void TranslateY(double d) { y = w * (y / w + d); }
  void TranslateZ(double d) { z = w * (z / w + d); }

  // (x·w/w, y·w/w, z·w/w) with the same flags word.
  CPtCtr3D ToPtCtr3D() const;

  // Component-wise on the stored values; the result has the left operand's flags, no owner.
  CPtCtr4D operator+(const CPtCtr4D& o) const { return CPtCtr4D(x + o.x, y + o.y, z + o.z, w + o.w, m_flags); }
  CPtCtr4D operator-(const CPtCtr4D& o) const { return CPtCtr4D(x - o.x, y - o.y, z - o.z, w - o.w, m_flags); }
  // Scaling of the stored values; the result has the default flags 1 and no owner.
  CPtCtr4D operator*(double s) const { return CPtCtr4D(x * s, y * s, z * s, w * s, 1); }
  CPtCtr4D operator/(double s) const { return CPtCtr4D(x / s, y / s, z / s, w / s, 1); }
  // 1 when the four stored values are exactly equal (flags and owner not compared).
  int operator==(const CPtCtr4D& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  // The same test against a bare homogeneous value.
  bool SameValue(const CVect4D& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

  // x·w, y·w, z·w, w, flags (the whole 32-bit word). Loading refuses a zero weight and values
  // that are not finite (CArchiveException) and then leaves the point as it was.
  void Serialize(CArchive& ar) override;

 private:
  int m_flags;
  CContour* m_contour;  // not owned, not stored, not copied
};

class CPtCtr3D : public CVect3D {
  DECLARE_SERIAL(CPtCtr3D)

 public:
  // (0, 0, 0), flags 1.
  CPtCtr3D() : CVect3D(), m_flags(1) {}
  CPtCtr3D(double ax, double ay, double az, int flags) : CVect3D(ax, ay, az), m_flags(flags) {}
  CPtCtr3D(const CPtCtr3D& o) : CVect3D(o), m_flags(o.m_flags) {}
  CPtCtr3D(const CVect3D& p, int flags) : CVect3D(p), m_flags(flags) {}
  ~CPtCtr3D() override = default;

  void Set(double ax, double ay, double az, int flags) {
    x = ax, y = ay, z = az;
    m_flags = flags;
  }
  void Set(const CVect3D& p, int flags) { Set(p.x, p.y, p.z, flags); }
  CPtCtr3D& operator=(const CPtCtr3D& o) {
    CVect3D::operator=(o);
    m_flags = o.m_flags;
    return *this;
  }

  int GetFlags() const { return m_flags; }
  void SetFlags(int flags) { m_flags = flags; }
  bool IsOnCurve() const { return (m_flags & CPtCtr4D::kOnCurve) != 0; }

  // x, y, z, flags.
  void Serialize(CArchive& ar) override;

 private:
  int m_flags;
};

inline CPtCtr3D CPtCtr4D::ToPtCtr3D() const { return CPtCtr3D(x / w, y / w, z / w, m_flags); }

// The owning point array of a contour. Whatever is added or inserted belongs to the array and
// gets the array's owner as its contour; RemoveAt only detaches a point (the caller then owns
// it); the destructor deletes every point. Indexes outside [0, size) give null from GetAt.
class CPtCtrArray {
 public:
  CPtCtrArray() = default;
  explicit CPtCtrArray(CContour* owner) : m_owner(owner) {}
  // Deep copy; the copy has no owner until SetOwner.
  CPtCtrArray(const CPtCtrArray& other);
  CPtCtrArray& operator=(const CPtCtrArray&) = delete;
  ~CPtCtrArray();

  int GetSize() const { return static_cast<int>(m_points.size()); }
  bool IsEmpty() const { return m_points.empty(); }
  CPtCtr4D* GetAt(int i) const {
    return i >= 0 && i < GetSize() ? m_points[static_cast<size_t>(i)] : nullptr;
  }
  CPtCtr4D* operator[](int i) const { return GetAt(i); }
  // Index of the point (by address), -1 when absent.
  int IndexOf(const CPtCtr4D* point) const;

  // Take ownership and set the point's owner. Add returns the new index; InsertAt clamps the
  // index to [0, size].
  int Add(CPtCtr4D* point);
  void InsertAt(int i, CPtCtr4D* point);
  // Detaches point i (owner cleared) and returns it; null for a bad index.
  CPtCtr4D* RemoveAt(int i);
  // Detaches and deletes point i.
  void DeleteAt(int i);
  // Deletes the points of [first, last) (clamped to the array) in one pass.
  void DeleteRange(int first, int last);
  // Deletes every point and empties the array.
  void DeleteAll();
  // Replaces the contents by deep copies of the other array's points.
  void Copy(const CPtCtrArray& other);
  // A new copy of point i (stored values and flags, no owner); null for a bad index.
  std::unique_ptr<CPtCtr4D> GetCopyAt(int i) const;
  // Reverses the order of the elements in [first, last).
  void ReverseRange(int first, int last);
  // Moves the elements so that element i becomes element 0 (a rotation; no copies).
  void RotateToFront(int i);

  // Sets the owner and the back-pointer of every point.
  void SetOwner(CContour* owner);
  CContour* GetOwner() const { return m_owner; }

  // Count (int32) then the points. Loading refuses a negative count, and a count that the
  // archive cannot hold, before it allocates; on any failure the array is left as it was.
  void Serialize(CArchive& ar);

 private:
  std::vector<CPtCtr4D*> m_points;
  CContour* m_owner = nullptr;
};
