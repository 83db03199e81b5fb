#include "imagelib/renderimage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

Img::~Img() { delete[] m_data; }

void Img::Reshape(int width, int height, int stride, const void* source) {
  m_width = width;
  m_height = height;
  delete[] m_data;
  m_data = nullptr;
  // A negative size, or one whose length does not fit the 32-bit length, makes an image
  // without pixels rather than a wrapped length.
  const long long len = static_cast<long long>(stride) * height;
  if (width <= 0 || height <= 0 || stride <= 0 || len > std::numeric_limits<int>::max()) {
    m_stride = width > 0 && stride > 0 ? stride : 0;
    m_len = 0;
    return;
  }
  m_stride = stride;
  m_len = static_cast<int>(len);
  m_data = new unsigned char[static_cast<size_t>(m_len)];
  if (source) std::memcpy(m_data, source, static_cast<size_t>(m_len));
}

void ImgTrueColor::SetSize(int width, int height, const void* source) {
  Reshape(width, height, width > 0 && width <= std::numeric_limits<int>::max() / 4 ? width * 4 : 0, source);
}

void ImgTrueColor::Fill(int value) {
  if (m_data) std::fill(Pixels(), Pixels() + static_cast<size_t>(m_width) * m_height, value);
}

void ImgTrueColor::HLine(int col1, int col2, int row, int value) {
  int32_t* line = Pixels() + static_cast<ptrdiff_t>(row) * m_width;
  for (int c = col1; c <= col2; ++c) line[c] = value;
}

void ImgTrueColor::CopyFrom(const Img& image) {
  if (&image == this) return;
  int width = 0, height = 0;
  image.GetSize(width, height);
  SetSize(width, height);
  // A grey source has a smaller buffer than a true-colour image of its size: only the bytes it
  // has are copied, the rest is left as the new buffer came.
  const int bytes = std::min(m_len, image.GetLength());
  if (m_data && image.GetData() && bytes > 0) std::memcpy(m_data, image.GetData(), static_cast<size_t>(bytes));
}

void Img256Grey::SetSize(int width, int height, const void* source) {
  Reshape(width, height, width > 0 && width <= std::numeric_limits<int>::max() - 3 ? (width + 3) & ~3 : 0, source);
}

void Img256Grey::Fill(int value) {
  if (m_data) std::memset(m_data, value & 0xFF, static_cast<size_t>(m_len));
}

void Img256Grey::HLine(int col1, int col2, int row, int value) {
  unsigned char* line = m_data + static_cast<ptrdiff_t>(row) * m_stride;
  for (int c = col1; c <= col2; ++c) line[c] = static_cast<unsigned char>(value);
}

bool CopyImgIfSameType(Img& target, const Img& source) {
  if (target.GetType() != source.GetType()) return false;
  if (&target == &source) return true;
  int width = 0, height = 0;
  source.GetSize(width, height);
  target.SetSize(width, height, source.GetData());
  return true;
}
