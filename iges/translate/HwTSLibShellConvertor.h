// A B-rep of the geometry objects (outer shell, voids, faces, loops, edges and vertices in a
// shared pool) as one kernel solid: the topology is written into the kernel's flat description
// and the kernel builds the solid of it, so edges and vertices shared in the pool stay shared.
// Nothing is stitched or closed: an open shell stays open.
#pragma once

#include "Iges/HwTSLibNlibObject.h"

#include "nm/iwbrep.h"

class HwTSLibShellConvertor {
 public:
  HwTSLibShellConvertor(const HwNlibObjectToTSLib& converter, const HwNlibSolidComponents& components)
      : m_converter(converter), m_components(components) {}
  HwTSLibShellConvertor(const HwTSLibShellConvertor&) = delete;
  HwTSLibShellConvertor& operator=(const HwTSLibShellConvertor&) = delete;
  ~HwTSLibShellConvertor();

  long ConvertBrep(const HwNlibBrep* brep, IwBrep*& result);
  long ConvertShell(const HwNlibShell* shell, bool orientation);
  long ConvertFace(unsigned face, unsigned& record);
  long ConvertLoop(unsigned loop, bool parameterization);
  long ConvertEdge(unsigned edge, unsigned& record);
  long ConvertVertex(unsigned vertex, unsigned& record);

  // What has been written so far.
  const IwTopologyData& GetData() const { return m_data; }

 private:
  const HwNlibObjectToTSLib& m_converter;
  const HwNlibSolidComponents& m_components;
  IwTopologyData m_data;
  HwStdMap<unsigned, unsigned> m_faces, m_edges, m_vertices;
  bool m_faceReversed = false;  // the face being converted is used against its surface
};
