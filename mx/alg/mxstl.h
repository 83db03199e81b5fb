// STL files, text and binary.
//
// The writer produces the text layout with upper-case keywords and CR LF line ends, or 50-byte
// binary records after an 80-byte header and a triangle count. The reader decides the kind from
// the content: text when the file begins with "solid" and a facet or the solid's end follows that
// first line (keywords in any case, any spacing, blank lines), binary otherwise, whatever its
// header says. A binary file's count is used when the file holds that many records, otherwise the
// size gives the number of whole records. A text file cut short (no end line, or cut inside a
// facet) gives the facets it holds in full. Corners are merged through the mesh builder, facets of
// no area dropped, and each triangle turned to agree with its stored normal. A damaged file is
// reported as a failure and the mesh is left as it was.
#pragma once

#include "mxpstmesh.h"

// Polled about every 100 triangles: true stops the operation.
typedef bool (*MxCbAbort)();
// Fraction done, 0 to 1.
typedef void (*MxCbProgress)(float fraction);

bool MxWriteStl(const MxPstMesh& mesh, const char* path, bool binary, MxCbAbort abort, MxCbProgress progress);
bool MxWriteStl(const MxPstMesh& mesh, const unsigned short* path, bool binary, MxCbAbort abort,
                MxCbProgress progress);
bool MxReadStl(MxPstMesh& mesh, const char* path, MxCbAbort abort, MxCbProgress progress);
bool MxReadStl(MxPstMesh& mesh, const unsigned short* path, MxCbAbort abort, MxCbProgress progress);
