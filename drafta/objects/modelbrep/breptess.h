// Tessellated export of a B-rep solid: every face trimmed by its loops, cut into triangles in its
// parameter plane and evaluated on its surface, handed to the export writer as triangles.
#pragma once

class CExportWriter;
class IwBrep;

// 1 when every face was written; 0 (reported) when the writer takes no surfaces, the solid has
// no faces or a face fails (the triangles of the faces before it stay written).
int BrepExportTriangles(const IwBrep& solid, CExportWriter& writer);
