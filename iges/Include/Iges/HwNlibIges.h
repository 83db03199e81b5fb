// Between the IGES file model and the library's geometry objects: the entity writer that adds
// geometry to a file being built for writing.
#pragma once

#include "Iges/HwIges.h"
#include "Iges/HwNlibObject.h"

// Adds geometry as IGES entities to a file model, numbering them 1, 3, 5 ... in the order written,
// every dependent entity before the entity that points to it. sub is the subordinate switch, use
// the entity use flag of the entity's directory entry; de receives its DE number.
class HwNlibIgesCreator
{
public:
    explicit HwNlibIgesCreator(HwIgesFile& file) : m_file(file) {}
    HwNlibIgesCreator(const HwNlibIgesCreator&) = delete;
    HwNlibIgesCreator& operator=(const HwNlibIgesCreator&) = delete;

    // The start line, a default global section naming the file, the first DE number.
    long StartWriting(const HwStdString& path);
    // The minimum resolution of the global section; after StartWriting, which replaces it.
    void SetTolerance(double tolerance) { m_file.GetGlobalSection().m_minResolution = tolerance; }
    void SetLevel(int level) { m_template.m_level = level; }
    void SetColor(int color) { m_template.m_color = color; }
    void SetStraightWriting(bool on) { m_straights = on; }
    void SetCircleWriting(bool on) { m_circles = on; }
    void SetCurrentDE(unsigned de) { m_nextDE = de; }
    unsigned GetCurrentDE() const { return m_nextDE; }

    long WritePoint(const Nu::point* point, unsigned sub, unsigned use, unsigned& de);
    long WritePoint(const Nu::point* point);
    long WritePoint(const HwNlibPoint* point);
    long WriteStraight(const Nu::point& start, const Nu::point& end, unsigned sub, unsigned use, unsigned& de);
    long WriteTransform(const Nu::rmatrix* matrix, unsigned& de);
    long WriteCircle(const HwNlibCircle* circle, unsigned sub, unsigned use, unsigned& de);
    long WriteCurve(const Nu::curve* curve, unsigned sub, unsigned use, unsigned& de);
    long WriteCurve(const HwNlibCurve* curve, unsigned sub, unsigned use, unsigned& de);
    long WriteCurve(const Nu::curve* curve);
    long WriteCurve(const HwNlibCurve* curve);
    long WriteSurface(const Nu::surface* surface, unsigned sub, unsigned use, unsigned& de);
    long WriteSurface(const HwNlibSurface* surface, unsigned sub, unsigned use, unsigned& de);
    long WriteSurface(const Nu::surface* surface);
    long WriteSurface(const HwNlibSurface* surface);
    long Write143(const HwNlibTrimmedSurface* surface, unsigned sub, unsigned use, unsigned& de);
    long Write144(const HwNlibTrimmedSurface* surface, unsigned sub, unsigned use, unsigned& de);
    // 144 when the loops are ordered, else 143 when they are oriented, else 1001.
    long WriteTrimmedSurface(const HwNlibTrimmedSurface* surface);
    long WriteBrep(const HwNlibSolidComponents& components, const HwNlibBrep* brep);

private:
    long WriteCompositeCurve(const HwStdVector<unsigned>& members, unsigned sub, unsigned use, unsigned& de);
    long Write141(const HwNlibTrimLoop* loop, bool parameterSpace, unsigned surfaceDE, unsigned sub, unsigned use,
                  unsigned& de);
    long Write142(const HwNlibTrimLoop* loop, unsigned surfaceDE, bool omitParameterCurve, unsigned sub,
                  unsigned use, unsigned& de);
    long WriteVertices(const HwNlibSolidComponents& components, unsigned& de);
    long WriteEdges(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned& de);
    long WriteLoop(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned edgeDE,
                   const HwNlibSolidLoop* loop, unsigned& de);
    long WriteFace(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned edgeDE,
                   const HwNlibSolidFace* face, unsigned& de);
    long WriteShell(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned edgeDE,
                    const HwNlibShell* shell, bool openShell, unsigned& de);

    HwIgesFile& m_file;
    unsigned m_nextDE = 1;
    HwIgesDirectoryEntry m_template;
    HwStdMap<unsigned, unsigned> m_faces;
    bool m_straights = true;
    bool m_circles = false;
};
