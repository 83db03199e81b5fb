/*
 * Stores one-bit images, writes images of three kinds as BMP files and passes scene-object
 * elements to and from byte streams. The BMP writer emits header, grey palette and pixel memory in
 * a single pass, so the sizes in the header are worked out before the first byte.
 */
#include "renderimg.h"

#include <limits>

#include "shadrabytes.h"

void ImgMono::SetSize(int width, int height, const void* source) {
  // Rounds up to whole 32-bit words: 32 pixels take 4 bytes, 33 take 8. A width that is not
  // positive, or so large that adding 31 would overflow, gives stride 0.
  const int stride = width > 0 && width <= std::numeric_limits<int>::max() - 31 ? (width + 31) / 32 * 4 : 0;
  Reshape(width, height, stride, source);
}

void ImgMono::Fill(int value) {
  for (int i = 0; i < m_len; ++i) m_data[i] = value ? 0xFF : 0;
}

void ImgMono::SetPixel(int col, int row, int value) {
  // The position indexes the buffer directly, so it must lie inside the image. Column 10 is byte
  // 1, mask 0x20.
  unsigned char& byte = m_data[row * m_stride + col / 8];
  const auto bit = static_cast<unsigned char>(0x80 >> (col % 8));
  if (value)
    byte |= bit;
  else
    byte &= static_cast<unsigned char>(~bit);
}

void ImgMono::HLine(int col1, int col2, int row, int value) {
  // Both ends are included, so 3 to 5 sets three pixels; nothing is drawn when col1 exceeds col2.
  for (int c = col1; c <= col2; ++c) SetPixel(c, row, value);
}

int ImgMono::GetPixel(int col, int row) const {
  return m_data[row * m_stride + col / 8] & (0x80 >> (col % 8)) ? -1 : 0;
}

bool WriteImgBmp(const Img& image, ShadraByteWriter& out) {
  const int type = image.GetType();
  if (type < 0 || type > 2) return false;
  static constexpr int kBitsOfType[3] = {1, 8, 32};
  static constexpr int kColoursOfType[3] = {2, 256, 0};
  const int colours = kColoursOfType[type];
  int width = 0, height = 0;
  image.GetSize(width, height);
  const int length = image.GetLength();
  // The pixels follow 54 header bytes and 4 bytes a palette entry: offset 62 for one-bit, 1078 for
  // grey, 54 for true colour.
  const int offset = 54 + 4 * colours;
  out.UInt16(0x4D42);
  out.Int32(length + offset);
  out.UInt16(0);
  out.UInt16(0);
  out.Int32(offset);
  out.Int32(40);
  out.Int32(width);
  out.Int32(height);
  out.UInt16(1);
  out.UInt16(static_cast<uint16_t>(kBitsOfType[type]));
  out.Int32(0);
  out.Int32(length);
  out.Int32(0);
  out.Int32(0);
  out.Int32(colours);
  out.Int32(colours);
  for (int i = 0; i < colours; ++i) {
    const auto v = static_cast<unsigned char>(type == 0 ? (i ? 255 : 0) : i);
    const unsigned char entry[4] = {v, v, v, 0};
    out.Bytes(entry, 4);
  }
  if (length > 0) out.Bytes(image.GetData(), static_cast<size_t>(length));
  return true;
}

bool WriteImgBmp(const Img& image, const std::string& path) {
  ShadraByteWriter out;
  // The file is touched only once the whole image has been written to memory, so a refused kind
  // leaves an existing file as it was.
  return WriteImgBmp(image, out) && ShadraWriteFile(path, out.Data());
}

void WriteSceneObjectElement(const SceneObjectElement& element, ShadraByteWriter& out) {
  out.String(element.name);
  out.Int32(element.kind);
  out.Int32(element.index);
  out.String(element.material);
}

bool ReadSceneObjectElement(SceneObjectElement& element, ShadraByteReader& in) {
  // Filled aside and moved over only after all four reads succeed; the order must match the
  // writer's.
  SceneObjectElement read;
  read.name = in.String();
  read.kind = in.Int32();
  read.index = in.Int32();
  read.material = in.String();
  if (in.Failed()) return false;
  element = std::move(read);
  return true;
}
