// Helpers of the curve tests: archives in memory, the expected stored form built field by field,
// the control points of a contour read back, and a count of the live allocations of this test
// program (operator new is counted) that tells a load that leaked from one that freed all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "tests/contour_geom_fixture.h"

class CContour;
class CCourbe;

namespace curve_test {

using Bytes = std::vector<uint8_t>;

// Little-endian stored fields, in order.
class Fields {
 public:
  Fields& i32(int32_t v);
  Fields& u16(uint16_t v);
  Fields& f64(double v);
  // A new-class tag: 0xFFFF, schema, name length, name.
  Fields& newClass(uint16_t schema, const std::string& name);
  // The stored base part of a drawing object with an empty box: box, flags word with the marker,
  // version 1, simple flag 1.
  Fields& emptyBasePart(int32_t flags);
  // One control point record: stored values x·w, y·w, z·w, w, flags.
  Fields& point(double xw, double yw, double zw, double w, int32_t flags);
  const Bytes& bytes() const { return b_; }

 private:
  Bytes b_;
};

Bytes Store(const CObject* object);
// Loads one object record; throws what the archive throws.
CObject* Load(const Bytes& bytes, const CRuntimeClass* expected);
// 1: loaded (and deleted), 0: the archive exception (freed); anything else escapes.
int TryLoad(const Bytes& bytes, const CRuntimeClass* expected);

// Allocations through operator new not yet freed, in the whole program.
long LiveAllocations();

// A control point as a test reads it: cartesian position, weight, flags.
using Node = cgeom_test::Pt;
inline std::vector<Node> Nodes(const CContour& c) { return cgeom_test::Elements(c); }
// The nodes of contour i of the curve (empty when there is none).
std::vector<Node> Nodes(CCourbe& curve, int i);
// Expects the cartesian positions and flags of the nodes, in order, within tol.
void ExpectNodes(const std::vector<Node>& actual, const std::vector<Node>& expected, double tol = 1e-12);

}  // namespace curve_test
