// Shared by the B-rep modelling tests: a fixture that collects the reporter's lines, and a mesh
// writer that keeps the triangles an export sends it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "curves/exportwriter.h"
#include "gx/gx.h"
#include "mxpstmesh.h"
#include "objects/modelbrep/breperror.h"

using MeshTriangle = std::array<GxVector3, 3>;

// Twice the area of the triangle along its normal (a, b, c counter-clockwise seen from its tip).
inline GxVector3 TriangleCross(const MeshTriangle& t) {
  const GxVector3 a = t[1] - t[0], b = t[2] - t[0];
  return GxVector3(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}
inline double TriangleArea(const MeshTriangle& t) { return 0.5 * TriangleCross(t).Length(); }

// A writer to a mesh at the given precision.
struct MeshExport {
  std::unique_ptr<MxPstMesh, void (*)(MxPstMesh*)> mesh{MxPstMesh::CreateMesh(), MxPstMesh::DestroyMesh};
  CExportWriter writer{102};
  explicit MeshExport(double precision) {
    writer.SetMesh(mesh.get());
    writer.SetPrecision(precision);
  }
  // The triangles written, in the order they were written.
  std::vector<MeshTriangle> Triangles() const {
    std::vector<MeshTriangle> out;
    for (auto it = mesh->GetIterFace(); !it.End(); ++it)
      out.push_back({(*it)->v[0]->coo, (*it)->v[1]->coo, (*it)->v[2]->coo});
    std::reverse(out.begin(), out.end());  // the mesh lists its newest face first
    return out;
  }
  double TotalArea() const {
    double area = 0;
    for (const MeshTriangle& t : Triangles()) area += TriangleArea(t);
    return area;
  }
};

class ModelBrepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Current() = &m_lines;
    m_old = SetBrepErrorSink(&Collect);
  }
  void TearDown() override {
    SetBrepErrorSink(m_old);
    Current() = nullptr;
  }
  // The "Error #" lines reported since the last call (message lines left out).
  int TakeReports() {
    int n = 0;
    for (const std::string& line : m_lines)
      if (line.rfind("Error #", 0) == 0) ++n;
    m_lines.clear();
    return n;
  }
  bool Reported(const char* text) const {
    for (const std::string& line : m_lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  static std::vector<std::string>*& Current() {
    static std::vector<std::string>* lines = nullptr;
    return lines;
  }
  static void Collect(const char* text) {
    if (Current()) Current()->push_back(text);
  }
  std::vector<std::string> m_lines;
  BrepErrorSink m_old = nullptr;
};
