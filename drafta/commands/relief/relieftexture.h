// The relief texturing computations: the selected reliefs repeated on a grid of columns and rows
// or round a centre into a work height map.
#pragma once

#include <vector>

class CCube3D;
class CVbitmap;
class CVect3D;
class ZmVectoriel;
namespace reliefcmd {
class ReliefProgress;
}

struct ReliefOffset {
  double dx, dy;
};

// The offsets (j dx, k dy) of a matrix of columns x rows copies of the texture box (columns outer,
// rows inner) kept when the moved box overlaps the relief's box widened by the zero tolerance and,
// with a curves' box, that box too. Nothing for fewer than one row or column.
std::vector<ReliefOffset> LinearTextureOffsets(const CCube3D& texture, const CCube3D& relief, const CCube3D* curves,
                                               double dx, double dy, int rows, int columns);

// p turned by angle (radians) about the vertical axis through centre; z is kept.
CVect3D RotateAboutZ(const CVect3D& p, double angle, const CVect3D& centre);

// The number of triangles of the textures, the progress total of the two fills.
long long TextureTriangleCount(const std::vector<CVbitmap*>& textures);
// Every defined triangle of the textures filled into work at every offset (the higher height wins
// where copies overlap). The progress counts triangles; false when stopped.
bool FillLinearTexture(ZmVectoriel& work, const std::vector<CVbitmap*>& textures,
                       const std::vector<ReliefOffset>& offsets, reliefcmd::ReliefProgress* progress);
// count copies at angles j 2 pi / count about the centre: turned with rotate, else moved by the
// reference point's turn so that each keeps the texture's orientation. False when stopped.
bool FillCircularTexture(ZmVectoriel& work, const std::vector<CVbitmap*>& textures, const CVect3D& centre,
                         const CVect3D& reference, int count, bool rotate, reliefcmd::ReliefProgress* progress);
