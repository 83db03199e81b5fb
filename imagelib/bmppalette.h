// Colours of the image library: one palette entry (BmpColor), the colour table of an image
// (BmpPalette) and the helpers on packed colours 0x00RRGGBB (blue in bits 0 to 7, green 8 to 15,
// red 16 to 23), the pixel of a 32-bit image.
#pragma once

#include <cstdint>

class BmpColor {
 public:
  BmpColor() = default;
  BmpColor(uint8_t red, uint8_t green, uint8_t blue) : m_red(red), m_green(green), m_blue(blue) {}
  explicit BmpColor(int packed)
      : m_red(static_cast<uint8_t>(packed >> 16)), m_green(static_cast<uint8_t>(packed >> 8)),
        m_blue(static_cast<uint8_t>(packed)) {}
  // Each channel from 0 (none) to 1 (full).
  BmpColor(float red, float green, float blue) { SetFromFloats(red, green, blue); }

  uint8_t GetRed() const { return m_red; }
  uint8_t GetGreen() const { return m_green; }
  uint8_t GetBlue() const { return m_blue; }
  int Pack() const { return m_red << 16 | m_green << 8 | m_blue; }
  unsigned Distance2(const BmpColor& other) const;
  void Set(uint8_t red, uint8_t green, uint8_t blue) {
    m_red = red;
    m_green = green;
    m_blue = blue;
  }
  // A channel is trunc(256 x value), kept within 0 to 255: 0.5 gives 128 and 1.0 full intensity.
  void SetFromFloats(float red, float green, float blue);
  bool operator==(const BmpColor& other) const = default;

 private:
  uint8_t m_red = 0, m_green = 0, m_blue = 0;
};

class BmpPalette {
 public:
  BmpPalette() = default;
  explicit BmpPalette(int count);  // count entries, all black
  BmpPalette(const BmpPalette& other);
  BmpPalette& operator=(const BmpPalette& other);
  ~BmpPalette();

  int GetCount() const { return m_count; }
  // Discards the entries and makes count black ones.
  void Resize(int count);
  void Assign(const BmpPalette& other) { *this = other; }
  // The caller keeps index below the count.
  BmpColor GetAt(int index) const { return m_entries[static_cast<uint16_t>(index)]; }
  // No range check: the caller keeps the index below the count.
  BmpColor& SetAt(int index, const BmpColor& colour) { return m_entries[static_cast<uint16_t>(index)] = colour; }

  // 256 entries, entry i grey i.
  void SetGreyRamp();
  // 1 when there are exactly 256 entries and entry i is grey i.
  int IsGreyRamp() const;
  void Negative();
  // Percent changes of each channel (-100 removes it, +100 doubles it, capped at 255).
  void AdjustRGB(int redPercent, int greenPercent, int bluePercent);
  void AdjustHSV(int huePercent, int saturationPercent, int valuePercent);
  // brightness shifts every channel; contrast scales its distance from the mean colour's
  // channel by (contrast + 255) / 255.
  void Contrast(int brightness, int contrast, int meanColour);
  // Index of the first entry equal to the colour, -1 when none.
  int FindExact(const BmpColor& colour) const;
  // Index of the first of the nearest entries, -1 for an empty palette.
  int FindNearest(const BmpColor& colour) const;

 private:
  BmpColor* m_entries = nullptr;
  uint16_t m_count = 0;
};

void SplitColor(int colour, int& red, int& green, int& blue);
int ColorDistance2(int colour1, int colour2);
// Exchanges red and blue (to and from the 0x00BBGGRR order), bits 24 to 31 cleared.
int SwapRedBlue(int colour);
int IsGreyColor(int colour);
inline int ColorRgbBits(int value) { return value & 0x00FFFFFF; }
// The grey of a colour, in all three channels: 0.30 blue + 0.19 green + 0.51 red, truncated.
int GreyOfColor(int colour);
// Channels 0 to 255 in; hue in degrees (0 to below 360), saturation and value 0 to 1 out.
void RgbToHsv(int red, int green, int blue, float& hue, float& saturation, float& value);
void HsvToRgb(float hue, float saturation, float value, int& red, int& green, int& blue);
float Max3(float a, float b, float c);
// The colour corrections of one packed colour, as the palette's of the same names apply them.
int AdjustColorRGB(int colour, int redPercent, int greenPercent, int bluePercent);
int AdjustColorHSV(int colour, int huePercent, int saturationPercent, int valuePercent);
int ContrastColor(int colour, int brightness, int contrast, int meanColour);
float Min3(float a, float b, float c);
