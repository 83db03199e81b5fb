// The renderer's exchange images beside the true-colour and grey ones of the image library: the
// one-bit image, the BMP writer for the three kinds, and the scene-object element of scene files.
#pragma once

#include <cstdint>
#include <string>

#include "imagelib/renderimage.h"

class ShadraByteReader;
class ShadraByteWriter;

// One bit a pixel, rows padded to 32 bits; pixel x of a row is bit 7 - x % 8 of byte x / 8, and a
// set bit is white.
class ImgMono : public Img {
 public:
  int GetType() const override { return 0; }
  void SetSize(int width, int height, const void* source = nullptr) override;
  // Every byte 0xFF for a non-zero value, else 0.
  void Fill(int value) override;
  void* GetData() override { return m_data; }
  void* GetBuffer(int& size) override {
    size = m_len;
    return m_data;
  }
  void SetPixel(int col, int row, int value) override;
  void HLine(int col1, int col2, int row, int value) override;
  // -1 (a white colour word) for a set bit, else 0.
  int GetPixel(int col, int row) const override;
};

// The image as a BMP file (bottom-up rows in memory order: row 0 is the picture's bottom row).
// False, with nothing written, for an image of another kind than 0, 1 or 2.
bool WriteImgBmp(const Img& image, ShadraByteWriter& out);
// The same into a file created or truncated; false on a file error too.
bool WriteImgBmp(const Img& image, const std::string& path);

// An object of the material affectation as scene files keep it.
struct SceneObjectElement {
  std::string name;
  int32_t kind = 0;
  int32_t index = 0;
  std::string material;
  bool operator==(const SceneObjectElement&) const = default;
};
void WriteSceneObjectElement(const SceneObjectElement& element, ShadraByteWriter& out);
// False when the data end inside the element or a string is longer than 999 bytes; the element
// is then unchanged.
bool ReadSceneObjectElement(SceneObjectElement& element, ShadraByteReader& in);
