// Helpers of the contour tests: contours from point tables, archives in memory and a
// little-endian byte builder for golden stored forms.
#pragma once

#include "archivebytes.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "curves/contour.h"

namespace contour_test {

using Bytes = std::vector<uint8_t>;

struct Pt {
  double x, y, z = 0.0;
  int flags = 13;
};

// An open contour of the points (weight 1).
inline CContour Open(std::initializer_list<Pt> points) {
  CContour c;
  for (const Pt& p : points) c.AddPoint(CVect3D(p.x, p.y, p.z), p.flags);
  return c;
}

// A closed contour whose elements are the points (the last one is the start point).
inline CContour Closed(std::initializer_list<Pt> points) {
  CContour c;
  const Pt& last = *(points.end() - 1);
  c.AddPoint(CVect3D(last.x, last.y, last.z), last.flags);
  for (const Pt& p : points) c.AddPoint(CVect3D(p.x, p.y, p.z), p.flags);
  c.ClosePath();
  return c;
}

// The x coordinates of the elements, in array order: enough to name points in the tests.
inline std::vector<double> Xs(const CContour& c) {
  std::vector<double> out;
  for (int i = 0; i < c.GetPointArray().GetSize(); ++i) out.push_back(c.GetPointArray()[i]->GetX());
  return out;
}

class ByteWriter : public testbytes::ByteWriterBase<ByteWriter> {
 public:
  ByteWriter& point(double xw, double yw, double zw, double w, int32_t flags) {
    return f64(xw).f64(yw).f64(zw).f64(w).i32(flags);
  }
};

inline Bytes Contents(CMemFile& file) { return testbytes::Contents(file); }
inline Bytes StoreInline(CObject& object) { return testbytes::StoreInline(object); }
inline Bytes StoreObject(const CObject* object) { return testbytes::StoreObject(object); }

// Loads into an existing object; returns the archive exception's cause, or -1 when none.
inline int LoadInline(CObject& object, const Bytes& bytes) {
  Bytes copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
    ar.Close();
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

// Loads one object record (class tag included); null with *failed set on an archive exception.
inline CObject* LoadObject(const Bytes& bytes, const CRuntimeClass* expected, bool* failed) {
  Bytes copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  *failed = false;
  try {
    CArchive ar(&file, CArchive::load);
    CObject* object = ar.ReadObject(expected);
    ar.Close();
    return object;
  } catch (CArchiveException* e) {
    e->Delete();
    *failed = true;
    return nullptr;
  }
}

}  // namespace contour_test
