// Img, ImgTrueColor and Img256Grey: the plain images handed to the rendering modules (textures,
// backgrounds, rendered frames; grey coefficient maps of materials). A size, a buffer and
// pixel access: no palette, no physical size, no drawing. Row 0 is the first row of the
// buffer. Pixel access does no bounds check, and HLine takes its ends in order (col1 <= col2).
#pragma once

#include <cstdint>

class Img {
 public:
  Img() = default;
  Img(const Img&) = delete;
  Img& operator=(const Img&) = delete;
  virtual ~Img();

  // 2 for true colour, 1 for grey.
  virtual int GetType() const = 0;
  // Stores the size, a new buffer of height * stride bytes, and copies len bytes from `source`
  // when given; the buffer is not cleared otherwise.
  virtual void SetSize(int width, int height, const void* source = nullptr) = 0;
  virtual void Fill(int value) = 0;
  virtual void* GetData() = 0;
  virtual void* GetBuffer(int& size) = 0;
  virtual void SetPixel(int col, int row, int value) = 0;
  virtual void HLine(int col1, int col2, int row, int value) = 0;
  // The pixel as a colour word 0x00RRGGBB.
  virtual int GetPixel(int col, int row) const = 0;

  void GetSize(int& width, int& height) const {
    width = m_width;
    height = m_height;
  }
  // Stores the two sizes only.
  void SetDims(int width, int height) {
    m_width = width;
    m_height = height;
  }
  int GetStride() const { return m_stride; }
  int GetLength() const { return m_len; }
  const void* GetData() const { return m_data; }

 protected:
  // Frees the buffer and allocates one of the given shape; `source` fills it when given.
  void Reshape(int width, int height, int stride, const void* source);

  int m_width = 0;
  int m_height = 0;
  int m_len = 0;
  int m_stride = 0;
  unsigned char* m_data = nullptr;
};

// 32 bits a pixel, the 32-bit image's colour word; pixel (col, row) is element col + row * width.
class ImgTrueColor : public Img {
 public:
  int GetType() const override { return 2; }
  void SetSize(int width, int height, const void* source = nullptr) override;
  void Fill(int value) override;
  void* GetData() override { return m_data; }
  void* GetBuffer(int& size) override {
    size = m_len;
    return m_data;
  }
  void SetPixel(int col, int row, int value) override { Pixels()[col + row * m_width] = value; }
  void HLine(int col1, int col2, int row, int value) override;
  int GetPixel(int col, int row) const override { return Pixels()[col + row * m_width]; }
  // Takes the other image's size and buffer as they are (no type check).
  void CopyFrom(const Img& image);

 private:
  int32_t* Pixels() const { return reinterpret_cast<int32_t*>(m_data); }
};

// One grey byte a pixel, rows padded to a multiple of 4 bytes; pixel (col, row) is byte
// row * stride + col.
class Img256Grey : public Img {
 public:
  int GetType() const override { return 1; }
  void SetSize(int width, int height, const void* source = nullptr) override;
  void Fill(int value) override;
  void* GetData() override { return m_data; }
  void* GetBuffer(int& size) override {
    size = m_len;
    return m_data;
  }
  void SetPixel(int col, int row, int value) override {
    m_data[row * m_stride + col] = static_cast<unsigned char>(value);
  }
  void HLine(int col1, int col2, int row, int value) override;
  // Grey g as the colour word with g in its three colour bytes (g * 65793).
  int GetPixel(int col, int row) const override { return GetGrey(col, row) * 65793; }
  int GetGrey(int col, int row) const { return m_data[row * m_stride + col]; }
};

// The source's size and pixels into the target when both are of the same type; false, and the
// target unchanged, otherwise.
bool CopyImgIfSameType(Img& target, const Img& source);
