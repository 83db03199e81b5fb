// The texturing computations.
#include "commands/relief/relieftexture.h"

#include <cmath>

#include "commands/relief/reliefmode.h"
#include "geomclasses/boite.h"
#include "gx/gx.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

namespace {

// The defined triangles of every texture, with the progress of the triangle walk; fill(p1, p2,
// p3) receives each. False when stopped.
template <typename Fill>
bool WalkTextureTriangles(const std::vector<CVbitmap*>& textures, reliefcmd::ReliefProgress* progress, Fill fill) {
  GxVector3 p1, p2, p3;
  // The count runs on across all textures and includes triangles that GetTriangle rejects, so it
  // fits the total from TextureTriangleCount. With textures of 10 and 6 triangles, the second
  // starts at 10 and the last step is 15.
  long long done = 0;
  for (CVbitmap* texture : textures) {
    const int triangles = texture->GetTriangleCount();
    for (int t = 0; t < triangles; ++t, ++done) {
      // Triangles already passed to fill stay in the work map, so after false the caller must drop
      // that map.
      if (progress && !progress->Step(done)) return false;
      if (texture->GetTriangle(t, p1, p2, p3)) fill(p1, p2, p3);
    }
  }
  return true;
}

}  // namespace

std::vector<ReliefOffset> LinearTextureOffsets(const CCube3D& texture, const CCube3D& relief, const CCube3D* curves,
                                               double dx, double dy, int rows, int columns) {
  std::vector<ReliefOffset> kept;
  if (rows < 1 || columns < 1) return kept;
  const double zero = GxGetZero();
  const CVect3D& t0 = texture.GetMin();
  const CVect3D& t1 = texture.GetMax();
  const CVect3D& r0 = relief.GetMin();
  const CVect3D& r1 = relief.GetMax();
  for (int j = 0; j < columns; ++j) {
    for (int k = 0; k < rows; ++k) {
      const double ox = j * dx, oy = k * dy;
      const double xmin = t0.x + ox, ymin = t0.y + oy, xmax = t1.x + ox, ymax = t1.y + oy;
      // The tolerance keeps a copy that only touches the relief's box, while the curve test below
      // is strict and drops one that only touches. With a texture from 0 to 10, a relief from 0 to
      // 25, dx 10, four columns and a tolerance below 5, the offsets 0, 10 and 20 stay and 30
      // goes.
      if (!(xmin < r1.x + zero && ymin < r1.y + zero && xmax > r0.x - zero && ymax > r0.y - zero)) continue;
      if (curves) {
        const CVect3D& c0 = curves->GetMin();
        const CVect3D& c1 = curves->GetMax();
        if (!(xmin < c1.x && ymin < c1.y && xmax > c0.x && ymax > c0.y)) continue;
      }
      kept.push_back({ox, oy});
    }
  }
  return kept;
}

long long TextureTriangleCount(const std::vector<CVbitmap*>& textures) {
  long long n = 0;
  for (CVbitmap* texture : textures) n += texture->GetTriangleCount();
  return n;
}

CVect3D RotateAboutZ(const CVect3D& p, double angle, const CVect3D& centre) {
  // A positive angle turns x towards y: a quarter turn of (2, 0) about (1, 0) gives (1, 1).
  const double c = std::cos(angle), s = std::sin(angle);
  const double x = p.x - centre.x, y = p.y - centre.y;
  return CVect3D(centre.x + c * x - s * y, centre.y + s * x + c * y, p.z);
}

bool FillLinearTexture(ZmVectoriel& work, const std::vector<CVbitmap*>& textures,
                       const std::vector<ReliefOffset>& offsets, reliefcmd::ReliefProgress* progress) {
  return WalkTextureTriangles(textures, progress, [&](const GxVector3& a, const GxVector3& b, const GxVector3& c) {
    const float za = static_cast<float>(a[2]), zb = static_cast<float>(b[2]), zc = static_cast<float>(c[2]);
    // The work grows with triangles times offsets, which is why LinearTextureOffsets drops the
    // copies that cannot matter beforehand.
    for (const ReliefOffset& o : offsets)
      work.FillTriangle(a[0] + o.dx, a[1] + o.dy, za, b[0] + o.dx, b[1] + o.dy, zb, c[0] + o.dx, c[1] + o.dy, zc);
  });
}

bool FillCircularTexture(ZmVectoriel& work, const std::vector<CVbitmap*>& textures, const CVect3D& centre,
                         const CVect3D& reference, int count, bool rotate, reliefcmd::ReliefProgress* progress) {
  if (count < 1) return true;
  // The turn of each copy, and for copies that keep their orientation the move of the reference.
  struct Copy {
    double c, s, mx, my;
  };
  // The check above keeps a negative count from becoming a huge size here.
  std::vector<Copy> copies(static_cast<size_t>(count));
  const double pi = 3.14159265358979323846;
  for (int j = 0; j < count; ++j) {
    // Dividing by count leaves out the full turn, which would repeat copy 0: a count of 4 gives 0,
    // 90, 180 and 270 degrees. Copy 0 lies on the texture itself.
    const double a = j * 2.0 * pi / count;
    const CVect3D moved = RotateAboutZ(reference, a, centre);
    // With the centre at (0, 0), the reference at (10, 0) and a count of 4, copy 1 has its
    // reference at (0, 10), so its move is (-10, 10).
    copies[j] = {std::cos(a), std::sin(a), moved.x - reference.x, moved.y - reference.y};
  }
  return WalkTextureTriangles(textures, progress, [&](const GxVector3& a, const GxVector3& b, const GxVector3& c) {
    const float za = static_cast<float>(a[2]), zb = static_cast<float>(b[2]), zc = static_cast<float>(c[2]);
    for (const Copy& k : copies) {
      if (rotate) {
        // This is the formula of RotateAboutZ with the stored cosine and sine, so they are worked
        // out once per copy and not for each corner.
        auto tx = [&](const GxVector3& p) { return centre.x + k.c * (p[0] - centre.x) - k.s * (p[1] - centre.y); };
        auto ty = [&](const GxVector3& p) { return centre.y + k.s * (p[0] - centre.x) + k.c * (p[1] - centre.y); };
        work.FillTriangle(tx(a), ty(a), za, tx(b), ty(b), zb, tx(c), ty(c), zc);
      } else {
        work.FillTriangle(a[0] + k.mx, a[1] + k.my, za, b[0] + k.mx, b[1] + k.my, zb, c[0] + k.mx, c[1] + k.my, zc);
      }
    }
  });
}
