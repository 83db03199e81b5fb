// Conversions of rendering images for the ray tracer: colour maps in true colour, coefficient
// maps in grey, height maps shown as grey. Each gives a new image owned by the caller, or null.
#pragma once

class Img;
class Img256Grey;
class ImgTrueColor;
class ZmVectoriel;

// Null for an image of a kind other than 0 (one bit), 1 (grey) or 2 (true colour).
ImgTrueColor* ImgToTrueColor(const Img& image);
// Grey levels as they are, set one-bit pixels 255; a true-colour pixel 0x00RRGGBB gives
// trunc(0.3 B + 0.19 G + 0.51 R), the renderer's own weights.
Img256Grey* ImgToGrey(const Img& image);
// One grey pixel a node: trunc((h - min) * 256 / (max - min)), at most 255, over the defined
// heights; undefined nodes, and every node of a flat or empty grid, give 0.
Img256Grey* HeightsToGrey(const ZmVectoriel& map);
