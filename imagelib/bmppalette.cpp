// Palette entries, palettes and the colour helpers of the image library.
#include "imagelib/bmppalette.h"

#include <algorithm>
#include <cmath>

namespace {
// Holds the arithmetic behind palette entries, whole palettes and packed colours. The palette
// corrections pack an entry, pass it through the free helper for one packed colour and build a new
// entry from the result, so a palette and a 32-bit pixel get the same arithmetic. Those helpers
// take colours apart with SplitColor, and the HSV one goes through RgbToHsv and HsvToRgb. A
// palette owns its array, which is null exactly while the count is 0 once an operation has
// finished.
uint8_t FloatChannel(float value) {
  // Full intensity (1.0 and above) stays full instead of wrapping to 0.
  const int v = static_cast<int>(value * 256.0f);
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}
uint8_t ClampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
}  // namespace

unsigned BmpColor::Distance2(const BmpColor& other) const {
  // The bytes widen to int before the subtraction, so a difference may be negative; the largest
  // sum, 3 x 255 x 255 = 195075, fits easily.
  const int r = m_red - other.m_red, g = m_green - other.m_green, b = m_blue - other.m_blue;
  return static_cast<unsigned>(r * r + g * g + b * b);
}

void BmpColor::SetFromFloats(float red, float green, float blue) {
  m_red = FloatChannel(red);
  m_green = FloatChannel(green);
  m_blue = FloatChannel(blue);
}

BmpPalette::BmpPalette(int count) { Resize(count); }

// The member initialisers have already made the array null and the count 0, which the assignment
// relies on when it deletes the old array.
BmpPalette::BmpPalette(const BmpPalette& other) { *this = other; }

BmpPalette& BmpPalette::operator=(const BmpPalette& other) {
  // Self-assignment must leave here: the delete below would free the very entries to be copied.
  if (this == &other) return *this;
  delete[] m_entries;
  m_entries = nullptr;
  m_count = other.m_count;
  if (m_count) {
    m_entries = new BmpColor[m_count];
    std::copy(other.m_entries, other.m_entries + m_count, m_entries);
  }
  return *this;
}

BmpPalette::~BmpPalette() { delete[] m_entries; }

void BmpPalette::Resize(int count) {
  delete[] m_entries;
  m_entries = nullptr;
  // The count is kept in 16 bits, and the test and allocation below use the reduced value, so
  // array and count agree.
  m_count = static_cast<uint16_t>(count);
  if (m_count) m_entries = new BmpColor[m_count];
}

void BmpPalette::SetGreyRamp() {
  Resize(256);
  for (int i = 0; i < 256; ++i) m_entries[i].Set(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
}

int BmpPalette::IsGreyRamp() const {
  if (m_count != 256) return 0;
  for (int i = 0; i < 256; ++i) {
    const BmpColor& c = m_entries[i];
    if (c.GetRed() != i || c.GetGreen() != i || c.GetBlue() != i) return 0;
  }
  return 1;
}

void BmpPalette::Negative() {
  for (int i = 0; i < m_count; ++i) {
    BmpColor& c = m_entries[i];
    c.Set(static_cast<uint8_t>(255 - c.GetRed()), static_cast<uint8_t>(255 - c.GetGreen()),
          static_cast<uint8_t>(255 - c.GetBlue()));
  }
}

void BmpPalette::AdjustRGB(int redPercent, int greenPercent, int bluePercent) {
  for (int i = 0; i < m_count; ++i)
    m_entries[i] = BmpColor(AdjustColorRGB(m_entries[i].Pack(), redPercent, greenPercent, bluePercent));
}

void BmpPalette::AdjustHSV(int huePercent, int saturationPercent, int valuePercent) {
  for (int i = 0; i < m_count; ++i)
    m_entries[i] = BmpColor(AdjustColorHSV(m_entries[i].Pack(), huePercent, saturationPercent, valuePercent));
}

void BmpPalette::Contrast(int brightness, int contrast, int meanColour) {
  for (int i = 0; i < m_count; ++i)
    m_entries[i] = BmpColor(ContrastColor(m_entries[i].Pack(), brightness, contrast, meanColour));
}

int AdjustColorRGB(int colour, int redPercent, int greenPercent, int bluePercent) {
  // A change below -100 % leaves nothing of the channel (never a negative factor).
  auto channel = [](int c, int percent) {
    // The factor is in hundredths and the division truncates: 200 at -25 gives 200 x 75 / 100 =
    // 150, and 200 at +50 gives 300, capped at 255.
    const unsigned f = static_cast<unsigned>(std::max(0, 100 + percent));
    return static_cast<int>(std::min(255u, static_cast<unsigned>(c) * f / 100));
  };
  int r, g, b;
  SplitColor(colour, r, g, b);
  return channel(r, redPercent) << 16 | channel(g, greenPercent) << 8 | channel(b, bluePercent);
}

int AdjustColorHSV(int colour, int huePercent, int saturationPercent, int valuePercent) {
  int r, g, b;
  SplitColor(colour, r, g, b);
  float h, s, v;
  RgbToHsv(r, g, b, h, s, v);
  // The hue is scaled, not shifted: 120 degrees at +50 becomes 180, while red at hue 0 stays red
  // whatever the percentage.
  h = static_cast<float>(huePercent + 100) * h / 100.0f;
  s = static_cast<float>(saturationPercent + 100) * s / 100.0f;
  v = static_cast<float>(valuePercent + 100) * v / 100.0f;
  // A hue scaled past the circle stops at 359 instead of wrapping; HsvToRgb still takes exactly
  // 359 as it is, but anything above it as 0.
  if (h >= 360.0f) h = 359.0f;
  if (s > 1.0f) s = 1.0f;
  if (v > 1.0f) v = 1.0f;
  HsvToRgb(h, s, v, r, g, b);
  return ClampByte(r) << 16 | ClampByte(g) << 8 | ClampByte(b);
}

int ContrastColor(int colour, int brightness, int contrast, int meanColour) {
  int r, g, b, mr, mg, mb;
  SplitColor(colour, r, g, b);
  SplitColor(meanColour, mr, mg, mb);
  // Brightness is added before the scaling, so contrast stretches it too: channel 150, brightness
  // 10, mean 100 and contrast 51 give 60 x 306 / 255 + 100 = 172. A contrast of -255 leaves just
  // the mean.
  auto channel = [&](int c, int mc) { return ClampByte((c + brightness - mc) * (contrast + 255) / 255 + mc); };
  return channel(r, mr) << 16 | channel(g, mg) << 8 | channel(b, mb);
}

int BmpPalette::FindExact(const BmpColor& colour) const {
  for (int i = 0; i < m_count; ++i)
    if (m_entries[i] == colour) return i;
  return -1;
}

int BmpPalette::FindNearest(const BmpColor& colour) const {
  int best = -1;
  // 2^30 lies above the largest possible distance, 195075, so the first entry is always accepted;
  // the strict comparison below then keeps the earlier of equals.
  unsigned bestDistance = 1073741824u;
  for (int i = 0; i < m_count; ++i) {
    const unsigned d = m_entries[i].Distance2(colour);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void SplitColor(int colour, int& red, int& green, int& blue) {
  // Masking after the shift drops bits 24 to 31, and with them the sign bits a negative colour
  // shifts in.
  red = colour >> 16 & 0xFF;
  green = colour >> 8 & 0xFF;
  blue = colour & 0xFF;
}

int ColorDistance2(int colour1, int colour2) {
  int r1, g1, b1, r2, g2, b2;
  SplitColor(colour1, r1, g1, b1);
  SplitColor(colour2, r2, g2, b2);
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

int SwapRedBlue(int colour) { return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF); }

int IsGreyColor(int colour) {
  int r, g, b;
  SplitColor(colour, r, g, b);
  return r == g && g == b ? 1 : 0;
}

int GreyOfColor(int colour) {
  int r, g, b;
  SplitColor(colour, r, g, b);
  const int v = static_cast<int>(b * 0.30 + g * 0.19 + r * 0.51);
  // The multiplication copies the grey into all three bytes: 0x80 becomes 0x808080.
  return v * 0x010101;
}

float Max3(float a, float b, float c) { return std::max(a, std::max(b, c)); }
float Min3(float a, float b, float c) { return std::min(a, std::min(b, c)); }

void RgbToHsv(int red, int green, int blue, float& hue, float& saturation, float& value) {
  const float r = static_cast<float>(red) / 255.0f, g = static_cast<float>(green) / 255.0f,
              b = static_cast<float>(blue) / 255.0f;
  const float max = Max3(r, g, b), min = Min3(r, g, b);
  value = max;
  saturation = max != 0.0f ? (max - min) / max : 0.0f;
  // Greys and black leave here with hue 0, since delta would be 0 and the divisions below need it
  // nonzero.
  if (saturation == 0.0f) {
    hue = 0.0f;
    return;
  }
  const float delta = max - min;
  if (r == max)
    hue = (g - b) / delta;
  else if (g == max)
    hue = 2.0f + (b - r) / delta;
  else
    hue = 4.0f + (r - g) / delta;
  hue *= 60.0f;
  // Reds leaning to blue come out negative: (255, 0, 128) gives about -30 and becomes 330.
  if (hue < 0.0f) hue += 360.0f;
}

void HsvToRgb(float hue, float saturation, float value, int& red, int& green, int& blue) {
  float r, g, b;
  if (saturation < 0.00001f) {
    r = g = b = value;
  } else {
    if (hue > 359.0f) hue = 0.0f;
    const float h = hue / 60.0f;
    // The sector of 60 degrees, 0 to 5, with f the position inside it. Hue 90 with full saturation
    // and value gives sector 1, f 0.5 and q 0.5, hence (127, 255, 0) after truncation.
    const uint16_t i = static_cast<uint16_t>(std::floor(h));
    const float f = h - i;
    const float p = value * (1 - saturation), q = value * (1 - saturation * f),
                t = value * (1 - saturation * (1 - f));
    switch (i) {
      case 0: r = value, g = t, b = p; break;
      case 1: r = q, g = value, b = p; break;
      case 2: r = p, g = value, b = t; break;
      case 3: r = p, g = q, b = value; break;
      case 4: r = t, g = p, b = value; break;
      default: r = value, g = p, b = q; break;
    }
  }
  red = static_cast<int>(r * 255.0f);
  green = static_cast<int>(g * 255.0f);
  blue = static_cast<int>(b * 255.0f);
}
