/*
 * Computes the colour seen where a ray hits a surface. An object first stores the hit (point,
 * normal, tangents, u and v) in the material, and GetIlluminationOnDir then reads it. The Phong
 * material adds ambient, diffuse and specular light, then an environment map and the colours
 * brought back by reflected and refracted rays, which go through the scene with one level of depth
 * less. Each colour or coefficient is either a constant or a map read at the tiled (u, v). Images
 * and grids are held by plain pointer and must outlive the materials and their clones.
 */
#include "rx/rxmaterial.h"

#include <cmath>

#include "imagelib/renderimage.h"
#include "relief/grid/zmvectoriel.h"
#include "rx/rxcamera.h"
#include "rx/rxgeom.h"
#include "rx/rxpreframe.h"
#include "rx/rxscene.h"

ImgColor GetColorBilinear(const Img& image, double u, double v) {
  int w = 0, h = 0;
  image.GetSize(w, h);
  if (w <= 0 || h <= 0) return ImgColor();
  // Held on the border: a coordinate outside 0..1 (or not a number) never reads outside.
  if (!(u >= 0.0)) u = 0.0;
  if (u > 1.0) u = 1.0;
  if (!(v >= 0.0)) v = 0.0;
  if (v > 1.0) v = 1.0;
  // Pixel centres span the range, so 0 and 1 fall exactly on the first and last pixel. With w = 5,
  // u = 0.6 gives 2.4: pixels 2 and 3, weighted 0.6 and 0.4.
  const double gu = (w - 1) * u, gv = (h - 1) * v;
  int i = static_cast<int>(gu), j = static_cast<int>(gv);
  // At u = 1 the cell steps back by one and the fraction becomes 1, so the last pixel is read
  // without needing a neighbour beyond it. For a width of 1 this gives -1, which the test below
  // returns to 0.
  if (i >= w - 1) i = w - 2;
  if (j >= h - 1) j = h - 2;
  if (i < 0) i = 0;
  if (j < 0) j = 0;
  double fu = gu - i, fv = gv - j;
  fu = fu < 0.0 ? 0.0 : (fu > 1.0 ? 1.0 : fu);
  fv = fv < 0.0 ? 0.0 : (fv > 1.0 ? 1.0 : fv);
  const int i1 = w > 1 ? i + 1 : i, j1 = h > 1 ? j + 1 : j;
  const ImgColor c00(static_cast<uint32_t>(image.GetPixel(i, j)));
  const ImgColor c10(static_cast<uint32_t>(image.GetPixel(i1, j)));
  const ImgColor c01(static_cast<uint32_t>(image.GetPixel(i, j1)));
  const ImgColor c11(static_cast<uint32_t>(image.GetPixel(i1, j1)));
  const float a = static_cast<float>(fu), b = static_cast<float>(fv);
  return (c00 * (1.0f - a) + c10 * a) * (1.0f - b) + (c01 * (1.0f - a) + c11 * a) * b;
}

void RxMaterial::AssignHit(const RxMaterial* other) {
  m_point = other->m_point;
  m_normal = other->m_normal;
  m_tangentU = other->m_tangentU;
  m_tangentV = other->m_tangentV;
}

// A source without (u, v) passes on only its hit; the present coordinates stay.
void RxMaterialUVMap::AssignUV(const RxMaterial* other) {
  AssignHit(other);
  if (const auto* uv = dynamic_cast<const RxMaterialUVMap*>(other)) {
    m_u = uv->m_u;
    m_v = uv->m_v;
  }
}

ImgColor RxSelfIllum::GetIlluminationOnDir(const RxRayon&, RxScene*, int, bool) {
  if (!m_image) return ImgColor();
  // v is flipped, so v = 0 reads the last row of the image and v = 1 the first.
  return GetColorBilinear(*m_image, m_u, 1.0 - m_v);
}

// The caller owns the new object; the image itself is shared, not copied.
RxMaterial* RxSelfIllum::Clone() const {
  auto* copy = new RxSelfIllum;
  copy->Assign(this);
  return copy;
}

void RxSelfIllum::Assign(const RxMaterial* other) {
  AssignUV(other);
  if (const auto* self = dynamic_cast<const RxSelfIllum*>(other)) m_image = self->m_image;
}

// ---------------------------------------------------------------------------------------------
// Phong

void RxMaterialPhong::SetColor(ImgTrueColor* texture) {
  // With a mix of 0 the texture shows alone; the constant colour is kept and returns if the
  // texture is null.
  m_colorConstant = false;
  m_mix = 0.0;
  m_texture = texture;
}

void RxMaterialPhong::SetColor(const ImgColor& color) {
  m_colorConstant = true;
  m_color = color;
}

void RxMaterialPhong::SetColor(double mix, const ImgColor& color, ImgTrueColor* texture) {
  if (!(mix >= 0.0)) mix = 0.0;
  if (mix > 1.0) mix = 1.0;
  // The mix is the share of the constant colour: 0.25 gives a quarter colour and three quarters
  // texture. A NaN has become 0 above.
  m_mix = mix;
  m_colorConstant = false;
  m_color = color;
  m_texture = texture;
}

void RxMaterialPhong::SetCoefSpecular(double ks, double exponent) {
  m_specularConstant = true;
  m_ks = ks;
  m_exponent = exponent;
}
void RxMaterialPhong::SetCoefSpecular(Img256Grey* map, double exponent) {
  m_specularConstant = false;
  m_specularMap = map;
  m_exponent = exponent;
}
void RxMaterialPhong::SetCoefDiffuse(double kd) {
  m_diffuseConstant = true;
  m_kd = kd;
}
void RxMaterialPhong::SetCoefDiffuse(Img256Grey* map) {
  m_diffuseConstant = false;
  m_diffuseMap = map;
}
void RxMaterialPhong::SetTransparency(double kt) {
  m_transparencyConstant = true;
  m_kt = kt;
}
void RxMaterialPhong::SetTransparency(Img256Grey* map) {
  m_transparencyConstant = false;
  m_transparencyMap = map;
}
void RxMaterialPhong::SetReflection(double kr) {
  m_reflectionConstant = true;
  m_kr = kr;
}
void RxMaterialPhong::SetReflection(Img256Grey* map) {
  m_reflectionConstant = false;
  m_reflectionMap = map;
}
void RxMaterialPhong::SetBumpMapping(ZmVectoriel* grid) {
  m_bumpMap = grid;
  m_bump = true;
}
void RxMaterialPhong::SetEnvMap(ImgTrueColor* map, double coefficient) {
  m_envMap = map;
  m_envCoef = coefficient;
}

RxMaterial* RxMaterialPhong::Clone() const {
  auto* copy = new RxMaterialPhong;
  copy->Assign(this);
  return copy;
}

// Another Phong material is copied whole, settings and map pointers included. From a different
// kind only the hit and (u, v) are taken, so this material keeps its own look.
void RxMaterialPhong::Assign(const RxMaterial* other) {
  if (other == this) return;
  if (const auto* phong = dynamic_cast<const RxMaterialPhong*>(other)) {
    *this = *phong;
    return;
  }
  AssignUV(other);
}

double RxMaterialPhong::TileCoord(double value, double scale, double offset) {
  // Wrapped with floor, so that a negative offset or scale still lands in 0..1 and every texture
  // read stays inside its image.
  const double t = value * scale + offset;
  if (!std::isfinite(t)) return 0.0;
  // For a value of 0.25, scale 2 and offset -1, t is -0.5, its floor -1 and the result 0.5. A
  // whole number, such as 1, wraps to 0.
  const double f = t - std::floor(t);
  // A tiny negative t can round to exactly 1 after the subtraction, which would break the bound
  // below 1.
  return f >= 1.0 ? 0.0 : f;
}

ImgColor RxMaterialPhong::GetLocalColor() const {
  if (m_colorConstant || !m_texture) return m_color;
  const Tiling& t = m_tilings[kColorTiling];
  const ImgColor tex = GetColorBilinear(*m_texture, TileCoord(m_u, t.scaleU, t.offsetU), TileCoord(m_v, t.scaleV, t.offsetV));
  if (m_mix != 0.0) return tex * static_cast<float>(1.0 - m_mix) + m_color * static_cast<float>(m_mix);
  return tex;
}

double RxMaterialPhong::GetLocalCoef(int which) const {
  static const int tilingOf[4] = {kSpecularTiling, kDiffuseTiling, kTransparencyTiling, kReflectionTiling};
  const bool constant[4] = {m_specularConstant, m_diffuseConstant, m_transparencyConstant, m_reflectionConstant};
  const double value[4] = {m_ks, m_kd, m_kt, m_kr};
  const Img256Grey* map[4] = {m_specularMap, m_diffuseMap, m_transparencyMap, m_reflectionMap};
  // A coefficient set to a map that is null counts as 0, whereas a missing colour texture falls
  // back to the constant colour.
  if (constant[which] || !map[which]) return constant[which] ? value[which] : 0.0;
  const Tiling& t = m_tilings[tilingOf[which]];
  const ImgColor g = GetColorBilinear(*map[which], TileCoord(m_u, t.scaleU, t.offsetU), TileCoord(m_v, t.scaleV, t.offsetV));
  // The low byte of the pixel is the value: 51 gives 0.2. A map therefore stays within 0 to 1,
  // while constants are used as set.
  return (g.ToPixel() & 0xFF) / 255.0;
}

namespace {
// The normal of a height map at a node from its neighbours' heights; false where a neighbour
// needed for the slope has no height.
bool RxPhongNodeNormal(const ZmVectoriel& map, int col, int row, GxVector3& n) {
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  const float* z = map.GetCells();
  auto at = [&](int c, int r) { return z[c + r * nx]; };
  // Slopes are taken across both neighbours; on the border the node itself replaces the missing
  // one and the span shrinks to one cell.
  const int c0 = col > 0 ? col - 1 : col, c1 = col < nx - 1 ? col + 1 : col;
  const int r0 = row > 0 ? row - 1 : row, r1 = row < ny - 1 ? row + 1 : row;
  if (c0 == c1 || r0 == r1) return false;
  const float zl = at(c0, row), zr = at(c1, row), zb = at(col, r0), zt = at(col, r1);
  // The empty marker is no height, and a slope taken from it would be meaningless.
  if (zl == ZmGrid::kEmpty || zr == ZmGrid::kEmpty || zb == ZmGrid::kEmpty || zt == ZmGrid::kEmpty) return false;
  double sx = 0, sy = 0;
  map.GetDimensions(sx, sy);
  // With 11 nodes over a width of 10, an inner node has dx = 2 * 10 / 10 = 2. Heights of 1 and 2
  // on its two sides then give a slope of 0.5 and an x component of -0.5 before normalising.
  const double dx = (c1 - c0) * sx / (nx - 1), dy = (r1 - r0) * sy / (ny - 1);
  n = GxVector3(-(zr - zl) / dx, -(zt - zb) / dy, 1.0);
  n.Normalize();
  return true;
}

// The normal at a relative position of the map, interpolated from the four corners of its cell.
bool RxPhongBumpNormal(const ZmVectoriel& map, double u, double v, GxVector3& normal) {
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  if (nx < 2 || ny < 2 || !map.GetCells()) return false;
  const double gu = u * (nx - 1), gv = v * (ny - 1);
  int i = static_cast<int>(gu), j = static_cast<int>(gv);
  if (i > nx - 2) i = nx - 2;
  if (j > ny - 2) j = ny - 2;
  if (i < 0) i = 0;
  if (j < 0) j = 0;
  GxVector3 n00, n10, n01, n11;
  if (!RxPhongNodeNormal(map, i, j, n00) || !RxPhongNodeNormal(map, i + 1, j, n10) ||
      !RxPhongNodeNormal(map, i, j + 1, n01) || !RxPhongNodeNormal(map, i + 1, j + 1, n11))
    return false;
  const double s = gu - i, t = gv - j;
  normal = (n00 * (1 - s) + n10 * s) * (1 - t) + (n01 * (1 - s) + n11 * s) * t;
  return true;
}
}  // namespace

GxVector3 RxMaterialPhong::GetBumpedNormal() const {
  if (m_bump && m_bumpMap) {
    const Tiling& t = m_tilings[kBumpTiling];
    GxVector3 b;
    if (RxPhongBumpNormal(*m_bumpMap, TileCoord(m_u, t.scaleU, t.offsetU), TileCoord(m_v, t.scaleV, t.offsetV), b)) {
      // The map's x and y follow the surface tangents and its z the normal, so a flat map,
      // (0,0,1), leaves the normal's direction as it was.
      GxVector3 n = m_tangentU * b[0] + m_tangentV * b[1] + m_normal * b[2];
      n.Normalize();
      return n;
    }
  }
  return m_normal;
}

// Depth limits the recursion: secondary rays start only above 1 and carry depth - 1, so a call
// with 3 allows two further levels. Scene must not be null. The sums are not clamped here.
ImgColor RxMaterialPhong::GetIlluminationOnDir(const RxRayon& ray, RxScene* scene, int depth, bool) {
  // Everything the shading needs is read before a secondary ray can overwrite the hit.
  const GxVector3 point = m_point;
  int count = 0;
  const RxLightIllumination* lights = scene->GetLightIllumination(point, count);
  const ImgColor c = GetLocalColor();
  const double ks = GetLocalCoef(0), kd = GetLocalCoef(1), kt = GetLocalCoef(2), kr = GetLocalCoef(3);
  const GxVector3 n = GetBumpedNormal();
  const GxVector3& d = ray.m_direction;
  // A material that lets light through is lit from both sides, so below the absolute value
  // replaces the cut at zero.
  const bool twoSided = kt > 0.01;

  ImgColor result = scene->GetCouleurAmbient();
  result *= c;
  const GxVector3 view = -d;
  for (int i = 0; i < count; ++i) {
    const GxVector3 l = -lights[i].m_direction;
    double diffuse = GxDot(n, l);
    diffuse = twoSided ? std::fabs(diffuse) : (diffuse < 0.0 ? 0.0 : diffuse);
    ImgColor lc = lights[i].m_color;
    ImgColor local = lc;
    local *= c;
    // The more transparent the surface, the less diffuse light it returns; the highlight below
    // keeps its full strength and the light's own colour.
    result += local * static_cast<float>(kd * diffuse) * static_cast<float>(1.0 - kt);
    GxVector3 half = l + view;
    const double len = half.Length();
    // Light and view directions that are exactly opposite add up to zero and have no halfway
    // vector.
    if (len > 0.0) {
      half = half / len;
      double s = GxDot(n, half);
      s = twoSided ? std::fabs(s) : (s < 0.0 ? 0.0 : s);
      result += lc * static_cast<float>(std::pow(s, m_exponent) * ks);
    }
  }
  if (kr > 0.0 && depth > 1) {
    const GxVector3 r = d - n * (2.0 * GxDot(d, n));
    RxRayon reflected(point, r);
    // The start is moved a little along the ray so that it does not hit the surface it leaves.
    reflected.m_origin = reflected.m_origin + reflected.m_direction * 1e-6;
    RxInfoForPreFrame info;
    if (scene->IsIlluminationAlongRay(reflected, depth - 1, info, true)) result += info.m_color * static_cast<float>(kr);
  }
  if (m_envCoef > 0.0 && m_envMap && scene->GetCamera()) {
    // The lookup depends only on the normal in camera axes: x and y from -1 to 1 map to 0 to 1, so
    // a normal along the camera's z axis reads the middle of the image.
    GxVector3 nc = scene->GetCamera()->GetVectorFromWC(n);
    nc.Normalize();
    result += GetColorBilinear(*m_envMap, (nc[0] + 1) / 2, (nc[1] + 1) / 2) * static_cast<float>(m_envCoef);
  }
  if (kt > 0.0 && depth > 1) {
    const double c1 = GxDot(d, n);
    // The part of the direction along the surface, reversed; that is why it is subtracted from t
    // below.
    const GxVector3 tangential = n * c1 - d;
    const double lt = tangential.Length();
    const double medium = scene->GetIndiceMilieuAmbient();
    GxVector3 t;
    double s;
    // Snell's law, n1 sin(a1) = n2 sin(a2), with lt the sine of the incidence. A ray travelling
    // along the outward normal leaves the material (material into medium); one travelling against
    // it enters (medium into material) and bends towards the normal in a denser material. Beyond
    // the critical angle no ray passes: the light is reflected whole, on the side it came from.
    const bool leaving = c1 >= 0.0;
    s = leaving ? lt * m_index / medium : medium * lt / m_index;
    if (s > 1.0) {
      t = d - n * (2.0 * c1);
    } else {
      t = leaving ? n * std::sqrt(1.0 - s * s) : -n * std::sqrt(1.0 - s * s);
      // At near-vertical incidence lt is close to zero and the division would fail; the ray then
      // simply follows the normal.
      if (s > 1e-6) t -= tangential * (s / lt);
    }
    RxRayon refracted(point, t);
    refracted.m_origin = refracted.m_origin + refracted.m_direction * 1e-6;
    RxInfoForPreFrame info;
    if (scene->IsIlluminationAlongRay(refracted, depth - 1, info, true)) result += info.m_color * static_cast<float>(kt);
  }
  return result;
}
