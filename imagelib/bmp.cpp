// The image base: sizes, row layout, buffers, copies and the images made alike.
#include "imagelib/bmp.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>

#include "imagelib/bmpfloat.h"
#include "imagelib/bmpwork.h"

namespace {
std::atomic<int> g_liveImages{0};
}  // namespace

int Bmp::GetLiveCount() { return g_liveImages.load(); }

std::ostream& operator<<(std::ostream& out, BmpKind kind) { return out << static_cast<int>(kind); }

Bmp::Bmp() : m_work(new Work(0)) { ++g_liveImages; }

Bmp::Bmp(int width, int height, double physicalWidth, double physicalHeight, BmpKind kind) : m_kind(kind) {
  // A size the kind cannot hold makes an empty picture rather than a wrapped or short one.
  if (CanHold(width, height, kind)) {
    m_width = static_cast<uint16_t>(width);
    m_height = static_cast<uint16_t>(height);
    m_physWidth = physicalWidth;
    m_physHeight = physicalHeight;
  }
  ComputeStride();
  AllocateFirstBuffers();
}

Bmp::Bmp(const Bmp& other)
    : m_kind(other.m_kind), m_width(other.m_width), m_height(other.m_height), m_physWidth(other.m_physWidth),
      m_physHeight(other.m_physHeight), m_palette(other.m_palette), m_scaleX(other.m_scaleX),
      m_scaleY(other.m_scaleY) {
  ComputeStride();
  AllocateFirstBuffers();
  if (m_len && other.m_data) std::memcpy(m_data, other.m_data, static_cast<size_t>(m_len));
}

Bmp::~Bmp() {
  FreeBuffers();
  --g_liveImages;
}

void Bmp::ComputeStride() {
  switch (m_kind) {
    case kOneBit: {
      const int bytes = (m_width + 7) / 8;
      m_pad = static_cast<uint8_t>((4 - bytes % 4) % 4);
      m_stride = bytes + m_pad;
      break;
    }
    case kEightBit:
      m_pad = static_cast<uint8_t>((4 - m_width % 4) % 4);
      m_stride = m_width + m_pad;
      break;
    case kTrueColour:
    case kFloat:
      m_pad = 0;
      m_stride = m_width;
      break;
    default:
      m_pad = 0;
      m_stride = 0;
  }
  // A size no picture holds (set by a caller past CanHold) gets no buffer at all.
  const long long len = BufferLength(m_width, m_height, m_kind);
  m_len = len <= kMaxBytes ? static_cast<int>(len) : 0;
}

void Bmp::AllocateBuffers() {
  // Both buffers, or, when the memory refuses one, none: the picture is then empty (nothing
  // leaks, nothing points at a missing buffer) and the exception goes on to the caller.
  try {
    std::unique_ptr<uint32_t[]> data(m_len ? new uint32_t[(static_cast<size_t>(m_len) + 3) / 4] : nullptr);
    m_work = new Work(m_height);
    m_data = data.release();
  } catch (const std::bad_alloc&) {
    m_width = m_height = 0;
    m_len = m_stride = 0;
    m_pad = 0;
    m_data = nullptr;
    m_work = new (std::nothrow) Work(0);
    throw;
  }
}

void Bmp::AllocateFirstBuffers() {
  try {
    AllocateBuffers();
  } catch (const std::bad_alloc&) {
    // No image is made: its destructor does not run, so the stand-in work lists go here.
    delete m_work;
    throw;
  }
  // Counted once made: an allocation that throws leaves no image behind.
  ++g_liveImages;
}

void Bmp::FreeBuffers() {
  if (!m_borrowedData) delete[] m_data;
  m_borrowedData = false;
  m_data = nullptr;
  delete m_work;
  m_work = nullptr;
}

bool Bmp::ReInit(int width, int height, double physicalWidth, double physicalHeight, BmpKind kind) {
  FreeBuffers();
  m_kind = kind;
  const bool fits = CanHold(width, height, kind);
  m_width = fits ? static_cast<uint16_t>(width) : 0;
  m_height = fits ? static_cast<uint16_t>(height) : 0;
  m_physWidth = fits ? physicalWidth : 0.0;
  m_physHeight = fits ? physicalHeight : 0.0;
  ComputeStride();
  AllocateBuffers();
  return fits;
}

Bmp* Bmp::MakeLike(int width, int height) const {
  // An empty size makes an empty image, as an empty image's copy needs; a size past what the kind
  // holds makes none.
  if (width > 0 && height > 0 && !CanHold(width, height, m_kind)) return nullptr;
  const double pw = m_width ? m_physWidth * width / m_width : 0.0;
  const double ph = m_height ? m_physHeight * height / m_height : 0.0;
  Bmp* image = nullptr;
  switch (m_kind) {
    case kOneBit: image = new Bmp1(width, height, pw, ph); break;
    case kEightBit: image = new Bmp8(width, height, pw, ph); break;
    case kTrueColour: image = new Bmp32(width, height, pw, ph); break;
    case kFloat: image = new BmpFloat(width, height, pw, ph); break;
    default: return nullptr;
  }
  image->m_palette = m_palette;
  return image;
}

void Bmp::Assign(const Bmp& other) {
  if (this == &other) return;
  ReInit(other.m_width, other.m_height, other.m_physWidth, other.m_physHeight, other.m_kind);
  m_scaleX = other.m_scaleX;
  m_scaleY = other.m_scaleY;
  if (other.m_palette.GetCount() > 0) m_palette = other.m_palette;
  if (m_len && other.m_data) std::memcpy(m_data, other.m_data, static_cast<size_t>(m_len));
}

void Bmp::Clear() {
  if (m_data) std::memset(m_data, 0, static_cast<size_t>(m_len));
}

void Bmp::Fill(int value) {
  for (int y = 0; y < m_height; ++y) HLine(0, m_width - 1, y, value);
}

void Bmp::SetBlackWhitePalette() {
  m_palette.Resize(2);
  m_palette.SetAt(0, BmpColor(uint8_t{0}, uint8_t{0}, uint8_t{0}));
  m_palette.SetAt(1, BmpColor(uint8_t{255}, uint8_t{255}, uint8_t{255}));
}
