// ImgColor: the colour value of the rendering images and of the ray tracer, three single-precision
// floats red, green, blue; 0 is none of a channel and 1 its full intensity. A plain value
// copied by value (its layout, three floats in this order, is part of the ray tracer's
// interface). Nothing keeps the components in 0..1: Clamp brings them back, and ToPixel limits
// each channel of the packed value without touching the colour.
//
// The packed pixel is that of the true-colour images: red in bits 16-23, green in 8-15, blue in
// 0-7, bits 24-31 zero when packed and ignored when read. A Windows-style colour reference (red in
// its low byte) is taken apart byte by byte into the integer constructor.
//
// Everything is inline: colours are made and combined for every ray and every pixel.
#pragma once

#include <cstdint>

#include "gx/gxscalar.h"

class ImgColor {
 public:
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;

  ImgColor() = default;
  ImgColor(float r, float g, float b) : red(r), green(g), blue(b) {}
  // Channel values nominally 0..255, not limited: 510 gives 2, -255 gives -1.
  ImgColor(int32_t r, int32_t g, int32_t b)
      : red(static_cast<float>(r / 255.0)), green(static_cast<float>(g / 255.0)), blue(static_cast<float>(b / 255.0)) {}
  explicit ImgColor(uint32_t pixel) { SetFromPixel(pixel); }

  void Set(float r, float g, float b) {
    red = r;
    green = g;
    blue = b;
  }
  void Set(const ImgColor& other) { *this = other; }
  void SetFromPixel(uint32_t pixel) {
    blue = static_cast<float>((pixel & 0xFF) / 255.0);
    green = static_cast<float>(((pixel >> 8) & 0xFF) / 255.0);
    red = static_cast<float>(((pixel >> 16) & 0xFF) / 255.0);
  }

  ImgColor operator+(const ImgColor& o) const { return ImgColor(red + o.red, green + o.green, blue + o.blue); }
  ImgColor operator-(const ImgColor& o) const { return ImgColor(red - o.red, green - o.green, blue - o.blue); }
  void operator+=(const ImgColor& o) {
    red += o.red;
    green += o.green;
    blue += o.blue;
  }
  void operator-=(const ImgColor& o) {
    red -= o.red;
    green -= o.green;
    blue -= o.blue;
  }
  ImgColor operator*(float s) const { return ImgColor(red * s, green * s, blue * s); }
  void operator*=(float s) {
    red *= s;
    green *= s;
    blue *= s;
  }
  // Channel by channel.
  ImgColor& operator*=(const ImgColor& o) {
    red *= o.red;
    green *= o.green;
    blue *= o.blue;
    return *this;
  }
  // A divisor that the maths library counts as zero gives black (`/`) or leaves the colour as it
  // was (`/=`).
  ImgColor operator/(float s) const {
    if (GxIsZero(static_cast<double>(s))) return ImgColor();
    return ImgColor(red / s, green / s, blue / s);
  }
  void operator/=(float s) {
    if (GxIsZero(static_cast<double>(s))) return;
    red /= s;
    green /= s;
    blue /= s;
  }

  // Each component into 0..1; a component that is not a number becomes 0.
  void Clamp() {
    red = ClampedChannel(red);
    green = ClampedChannel(green);
    blue = ClampedChannel(blue);
  }
  // The packed pixel: 255 times each component, truncated toward zero and limited to 0..255, so
  // that 0.5 gives 127 and only a component of 1 or more gives 255; every byte that SetFromPixel
  // reads comes back unchanged.
  uint32_t ToPixel() const {
    return (PackedChannel(red) << 16) | (PackedChannel(green) << 8) | PackedChannel(blue);
  }

 private:
  static float ClampedChannel(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // below 0, or not a number
    return v > 1.0f ? 1.0f : v;
  }
  static uint32_t PackedChannel(float v) {
    const double scaled = static_cast<double>(v) * 255.0;
    if (!(scaled > 0.0)) return 0;  // negative, zero or not a number
    if (scaled >= 255.0) return 255;
    return static_cast<uint32_t>(scaled);
  }
};
