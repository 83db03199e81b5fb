// The relief shader: tables, light and the shading of a height map into grey images.
#include "relief/object/reliefshading.h"

#include <cmath>
#include <cstring>

#include "imagelib/bmp.h"
#include "relief/grid/zmvectoriel.h"

CReliefShader theReliefShader;

namespace {

// The constant of the tables, kept as the stored tables have always used it.
constexpr double kShaderPi = 3.141592654;

// Slope (height per length) held to the range the slope-angle table covers; a slope that is not
// a number (a map of zero size) counts as flat.
inline float ShaderClampSlope(float g) {
  if (g > 127.0f) return 127.0f;
  if (g >= -128.0f) return g;
  return g < -128.0f ? -128.0f : 0.0f;
}

}  // namespace

CReliefShader::CReliefShader()
    : m_slopeAngle(new uint8_t[65536]), m_norm(new double[65536]), m_shade(new uint8_t[65536]) {
  BuildTables();
  m_light[0] = m_light[1] = m_light[2] = 0.0;
  SetLightDirection(-1.0, -1.0, -1.0);
}

CReliefShader::~CReliefShader() {
  delete[] m_slopeAngle;
  delete[] m_norm;
  delete[] m_shade;
}

void CReliefShader::BuildTables() {
  for (int i = 0; i < 65536; ++i) {
    const int t = static_cast<int>(std::atan((i - 32768) / 256.0) * 256.0 / kShaderPi);
    m_slopeAngle[i] = static_cast<uint8_t>(((128 + t) % 256 + 256) % 256);
  }
  for (int k = 0; k < 256; ++k) m_sine[k] = std::sin((k - 128) * kShaderPi / 128.0);
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) m_norm[i * 256 + j] = std::sqrt(m_sine[i] * m_sine[i] + m_sine[j] * m_sine[j] + 1.0);
}

void CReliefShader::BuildShadeTable() {
  const double lx = m_light[0], ly = m_light[1], lz = m_light[2];
  for (int i = 0; i < 256; ++i) {
    for (int j = 0; j < 256; ++j) {
      double m = (m_sine[i] * lx + m_sine[j] * ly - lz) / m_norm[i * 256 + j];
      if (m > 1.0) m = 1.0;
      if (!(m >= 0.0)) m = 0.0;
      m_shade[i * 256 + j] = static_cast<uint8_t>(31.0 + 224.0 * m * m);
    }
  }
}

void CReliefShader::SetLightDirection(double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  // A zero or non-finite vector has no direction: the present light stays.
  if (!(length > 0.0) || !std::isfinite(length)) return;
  const double light[3] = {x / length, y / length, z / length};
  // The table of the present light stands (the stored light is set again at every start).
  if (light[0] == m_light[0] && light[1] == m_light[1] && light[2] == m_light[2]) return;
  m_light[0] = light[0];
  m_light[1] = light[1];
  m_light[2] = light[2];
  BuildShadeTable();
}

void CReliefShader::GetLightDirection(double& x, double& y, double& z) const {
  x = m_light[0];
  y = m_light[1];
  z = m_light[2];
}

Bmp8* CReliefShader::Shade() const { return ShadeInto(nullptr); }

Bmp8* CReliefShader::ShadeWithMask(Bmp8** mask) const {
  if (mask) *mask = nullptr;
  return ShadeInto(mask);
}

Bmp8* CReliefShader::ShadeInto(Bmp8** mask) const {
  if (!m_map) return nullptr;
  int nx = 0, ny = 0;
  m_map->GetSize(nx, ny);
  const float* cells = m_map->GetCells();
  // The image library holds at most 65535 pixels a side.
  if (nx <= 0 || ny <= 0 || nx > 65535 || ny > 65535 || !cells) return nullptr;
  double sx = 0, sy = 0;
  m_map->GetDimensions(sx, sy);
  auto* image = new Bmp8(nx, ny, sx, sy);
  image->SetGreyLevels();
  image->Clear();
  Bmp8* second = nullptr;
  if (mask) {
    second = new Bmp8(nx, ny, sx, sy);
    second->SetGreyLevels();
    std::memset(second->GetBits(), 255, static_cast<size_t>(second->GetLen()));
    *mask = second;
  }
  const float kx = static_cast<float>(0.5 / m_map->m_pitchX);
  const float ky = static_cast<float>(0.5 / m_map->m_pitchY);
  const int stride = image->GetStride();
  unsigned char* bits = image->GetBits();
  unsigned char* maskBits = second ? second->GetBits() : nullptr;
  const uint8_t* slope = m_slopeAngle;
  const uint8_t* shade = m_shade;
  constexpr float kEmpty = ZmGrid::kEmpty;
  for (int r = 1; r < ny - 1; ++r) {
    const float* row = cells + static_cast<size_t>(r) * nx;
    const float* below = row - nx;
    const float* above = row + nx;
    unsigned char* out = bits + static_cast<size_t>(r) * stride;
    unsigned char* outMask = maskBits ? maskBits + static_cast<size_t>(r) * stride : nullptr;
    for (int c = 1; c < nx - 1; ++c) {
      const float left = row[c - 1], right = row[c + 1], down = below[c], up = above[c];
      if (left == kEmpty || right == kEmpty || down == kEmpty || up == kEmpty) continue;
      const float gx = ShaderClampSlope((right - left) * kx);
      const float gy = ShaderClampSlope((up - down) * ky);
      const int a = slope[static_cast<int>(gx * 256.0f + 32768.0f)];
      const int b = slope[static_cast<int>(gy * 256.0f + 32768.0f)];
      const unsigned char level = shade[a * 256 + b];
      out[c] = level;
      if (outMask) outMask[c] = level;
    }
  }
  return image;
}
