// TEST-ONLY bodies of the image library's images, the "New Image" dialog and the relief's
// picture for the bitmap editor (see general_standins.h).
#include "general_standins.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/newimagedlg.h"
#include "objects/image.h"
#include "relief/vbitmap.h"
#include "ui/msgbox.h"

// ---- images

namespace {
constexpr int kOneBit = Bmp::kOneBit;
constexpr int kEightBit = Bmp::kEightBit;
constexpr int kTrueColour = Bmp::kTrueColour;

// An image's state. The classes derived from Bmp reach it through the registry below (the
// library's own data is private to the base class).
struct TestBmpData {
  int kind = 0;
  int width = 0, height = 0;
  double physicalWidth = 0, physicalHeight = 0;
  int grey = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::vector<uint8_t> rows;      // bottom row first, each of Stride() bytes

  int Bits() const { return kind == kOneBit ? 1 : kind == kEightBit ? 8 : 32; }
  int Stride() const { return (Bits() * width + 31) / 32 * 4; }
  void Resize(int w, int h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    palette.assign(kind == kOneBit ? 2 : kind == kEightBit ? 256 : 0, 0u);
    rows.assign(static_cast<size_t>(Stride()) * height, 0);
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint8_t* Row(int y) { return rows.data() + static_cast<size_t>(y) * Stride(); }
  const uint8_t* Row(int y) const { return rows.data() + static_cast<size_t>(y) * Stride(); }
  unsigned Get(int x, int y) const {
    const uint8_t* r = Row(y);
    if (kind == kOneBit) return (r[x >> 3] >> (7 - (x & 7))) & 1u;
    if (kind == kEightBit) return r[x];
    return (r[4 * x] | r[4 * x + 1] << 8 | r[4 * x + 2] << 16) & 0xFFFFFFu;
  }
  void Set(int x, int y, unsigned v) {
    uint8_t* r = Row(y);
    if (kind == kOneBit) {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      r[x >> 3] = static_cast<uint8_t>((v & 1) ? (r[x >> 3] | bit) : (r[x >> 3] & ~bit));
    } else if (kind == kEightBit) {
      r[x] = static_cast<uint8_t>(v);
    } else {
      for (int k = 0; k < 4; ++k) r[4 * x + k] = static_cast<uint8_t>(k < 3 ? v >> (8 * k) : 0);
    }
  }
  // The grey level (0 to 255) of a pixel.
  unsigned Grey(int x, int y) const {
    unsigned v = Get(x, y);
    if (kind != kTrueColour) v = v < palette.size() ? palette[v] : 0u;
    return ((v >> 16 & 0xFF) * 299 + (v >> 8 & 0xFF) * 587 + (v & 0xFF) * 114) / 1000;
  }
};

std::map<const Bmp*, TestBmpData*>& Registry() {
  static std::map<const Bmp*, TestBmpData*> images;
  return images;
}
TestBmpData& DataOf(const Bmp& image) { return *Registry().at(&image); }

void Put32(unsigned char* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
}
uint32_t Get32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
int PixelsPerMetre(int pixels, double metres) {
  return metres > 0 ? static_cast<int>(pixels / metres + 0.5) : CImage::kDefaultPixelsPerMetre;
}
}  // namespace

struct Bmp::Data : TestBmpData {};

Bmp::Bmp(int kind, int width, int height, double physicalWidth, double physicalHeight) : m_data(new Data) {
  Registry()[this] = m_data;
  m_data->kind = kind;
  m_data->physicalWidth = physicalWidth;
  m_data->physicalHeight = physicalHeight;
  m_data->Resize(width, height);
}
Bmp::~Bmp() {
  Registry().erase(this);
  delete m_data;
}
int Bmp::GetKind() const { return m_data->kind; }
int Bmp::GetWidth() const { return m_data->width; }
int Bmp::GetHeight() const { return m_data->height; }
double Bmp::GetPhysicalWidth() const { return m_data->physicalWidth; }
double Bmp::GetPhysicalHeight() const { return m_data->physicalHeight; }
void Bmp::SetPhysicalSize(double width, double height) {
  m_data->physicalWidth = width;
  m_data->physicalHeight = height;
}
void Bmp::Clear() { std::fill(m_data->rows.begin(), m_data->rows.end(), 0); }

unsigned char* Bmp::ToPackedDib(int& size) const {
  const TestBmpData& d = *m_data;
  const size_t palette = d.palette.size();
  const size_t total = CImage::kHeaderSize + 4 * palette + d.rows.size();
  auto* dib = static_cast<unsigned char*>(std::calloc(total, 1));
  size = dib ? static_cast<int>(total) : 0;
  if (!dib) return nullptr;
  Put32(dib, CImage::kHeaderSize);
  Put32(dib + 4, static_cast<uint32_t>(d.width));
  Put32(dib + 8, static_cast<uint32_t>(d.height));
  dib[12] = 1;
  dib[14] = static_cast<unsigned char>(d.Bits());
  Put32(dib + 20, static_cast<uint32_t>(d.rows.size()));
  Put32(dib + 24, static_cast<uint32_t>(PixelsPerMetre(d.width, d.physicalWidth)));
  Put32(dib + 28, static_cast<uint32_t>(PixelsPerMetre(d.height, d.physicalHeight)));
  Put32(dib + 32, static_cast<uint32_t>(palette));
  for (size_t i = 0; i < palette; ++i) Put32(dib + CImage::kHeaderSize + 4 * i, d.palette[i]);
  if (!d.rows.empty()) std::memcpy(dib + CImage::kHeaderSize + 4 * palette, d.rows.data(), d.rows.size());
  return dib;
}

Bmp* Bmp::FromPackedDib(const void* block, int size) {
  if (!CImage::CheckDIB(block, size)) return nullptr;
  const auto* dib = static_cast<const unsigned char*>(block);
  const int width = static_cast<int>(Get32(dib + 4));
  const int height = static_cast<int>(Get32(dib + 8));
  const int bits = dib[14] | dib[15] << 8;
  const int xpm = static_cast<int>(Get32(dib + 24));
  const int ypm = static_cast<int>(Get32(dib + 28));
  const double pw = xpm > 0 ? static_cast<double>(width) / xpm : 0.0;
  const double ph = ypm > 0 ? static_cast<double>(height) / ypm : 0.0;
  Bmp* image = bits == 1 ? static_cast<Bmp*>(new Bmp1(width, height, pw, ph))
               : bits == 8 ? static_cast<Bmp*>(new Bmp8(width, height, pw, ph))
               : bits == 32 ? static_cast<Bmp*>(new Bmp32(width, height, pw, ph))
                            : nullptr;
  if (!image) return nullptr;
  TestBmpData& d = *image->m_data;
  const uint32_t used = Get32(dib + 32);
  const size_t palette = used ? used : (bits == 1 ? 2 : bits == 8 ? 256 : 0);
  for (size_t i = 0; i < palette && i < d.palette.size(); ++i)
    d.palette[i] = Get32(dib + CImage::kHeaderSize + 4 * i) & 0xFFFFFFu;
  std::memcpy(d.rows.data(), dib + CImage::kHeaderSize + 4 * palette, d.rows.size());
  return image;
}

Bmp1::Bmp1(int width, int height, double pw, double ph) : Bmp(kOneBit, width, height, pw, ph) {}
void Bmp1::SetBlackWhitePalette() {
  DataOf(*this).palette = {0x000000u, 0xFFFFFFu};
  DataOf(*this).grey = 1;
}

Bmp8::Bmp8(int width, int height, double pw, double ph) : Bmp(kEightBit, width, height, pw, ph) {}
void Bmp8::SetGreyLevels() {
  TestBmpData& d = DataOf(*this);
  for (uint32_t i = 0; i < 256; ++i) d.palette[i] = i << 16 | i << 8 | i;
  d.grey = 1;
}
void Bmp8::SetFromGrey(const Bmp& image) {
  const TestBmpData& from = DataOf(image);
  TestBmpData& d = DataOf(*this);
  d.physicalWidth = from.physicalWidth;
  d.physicalHeight = from.physicalHeight;
  d.Resize(from.width, from.height);
  SetGreyLevels();
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) d.Set(x, y, from.Grey(x, y));
}

Bmp32::Bmp32(int width, int height, double pw, double ph) : Bmp(kTrueColour, width, height, pw, ph) {}
void Bmp32::SetGreyLevels() { DataOf(*this).grey = 1; }

unsigned TestBmpPixel(const Bmp& image, int x, int y) {
  const TestBmpData& d = DataOf(image);
  return d.Inside(x, y) ? d.Get(x, y) : 0u;
}
void SetTestBmpPixel(Bmp& image, int x, int y, unsigned value) {
  TestBmpData& d = DataOf(image);
  if (d.Inside(x, y)) d.Set(x, y, value);
}
unsigned TestBmpPaletteEntry(const Bmp& image, int index) {
  const TestBmpData& d = DataOf(image);
  return index >= 0 && static_cast<size_t>(index) < d.palette.size() ? d.palette[static_cast<size_t>(index)] : 0u;
}
int TestBmpPaletteSize(const Bmp& image) { return static_cast<int>(DataOf(image).palette.size()); }
int TestBmpIsGrey(const Bmp& image) { return DataOf(image).grey; }
int LiveTestBmps() { return static_cast<int>(Registry().size()); }

// ---- the windows

std::function<int(CNewImageDlg&)>& NewImageDlgScript() {
  static std::function<int(CNewImageDlg&)> script;
  return script;
}

CNewImageDlg::CNewImageDlg(CWnd* parent) : m_pParent(parent) {}
CNewImageDlg::~CNewImageDlg() = default;
int CNewImageDlg::DoModal() { return NewImageDlgScript() ? NewImageDlgScript()(*this) : IDCANCEL; }

// ---- the relief's picture

void CVbitmap::RenderToImage(CImage* image) {
  const int nx = GetNbX(), ny = GetNbY();
  float lowest = kEmpty, highest = -kEmpty;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const float h = *GetCell(i, j);
      if (h >= kEmpty) continue;
      if (h < lowest) lowest = h;
      if (h > highest) highest = h;
    }
  const int w = image->GetPixelWidth() < nx ? image->GetPixelWidth() : nx;
  const int hgt = image->GetPixelHeight() < ny ? image->GetPixelHeight() : ny;
  for (int j = 0; j < hgt; ++j)
    for (int i = 0; i < w; ++i) {
      const float h = *GetCell(i, j);
      int grey = 0;
      if (h < kEmpty) grey = highest > lowest ? static_cast<int>((h - lowest) / (highest - lowest) * 254 + 1) : 1;
      image->SetPixel(i, j, grey);
    }
}

void CVbitmap::SetFromImage(CImage* image, double lowest, double highest) {
  const int w = image->GetPixelWidth() < GetNbX() ? image->GetPixelWidth() : GetNbX();
  const int h = image->GetPixelHeight() < GetNbY() ? image->GetPixelHeight() : GetNbY();
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const unsigned g = image->GetPixel(i, j);
      SetPixel(i, j, g == 0 ? kEmpty : static_cast<float>(lowest + (g - 1) / 254.0 * (highest - lowest)));
    }
}
