// BmpBitMask: a packed mask of one bit a cell for the relief and height-map code. Cell (x, y)
// is bit x + y * width of the whole array (byte i / 8, bit i % 8, least significant first),
// rows following each other without fill bits, so the array is exactly ceil(width * height / 8)
// bytes. A set bit is 1. An empty mask is 0 x 0 without an array.
#pragma once

class BmpBitMask {
 public:
  BmpBitMask() = default;
  BmpBitMask(int width, int height);
  BmpBitMask(const BmpBitMask& other);
  BmpBitMask& operator=(const BmpBitMask& other);
  ~BmpBitMask();

  // Drops the bits; with both sizes non-zero a cleared array of the new size, else empty.
  void Resize(int width, int height);
  void Assign(const BmpBitMask& other);
  void Clear();
  // Complements every byte, the spare bits of the last one too.
  void Invert();

  void GetSize(int& width, int& height) const {
    width = m_width;
    height = m_height;
  }
  int GetByteCount() const { return m_byteCount; }
  const unsigned char* GetBits() const { return m_bits; }
  bool IsInside(int x, int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }

  // No bounds check: callers stay inside.
  bool GetBit(int x, int y) const {
    const unsigned i = static_cast<unsigned>(x + y * m_width);
    return (m_bits[i >> 3] >> (i & 7)) & 1;
  }
  void SetBit(int x, int y, int value) {
    const unsigned i = static_cast<unsigned>(x + y * m_width);
    unsigned char& byte = m_bits[i >> 3];
    byte = static_cast<unsigned char>((byte & ~(1u << (i & 7))) | ((value & 1u) << (i & 7)));
  }

  // Erodes the set area with a disc of `radius`, sampled at the mask's pitch
  // physWidth / (width - 1) by physHeight / (height - 1); cells beyond the mask's edge do not
  // erode.
  void ErodeDisc(double physWidth, double physHeight, double radius);
  // Grows the set area by one cell in the four axis directions.
  void Dilate4();
  // Steps of the closed 8-neighbour boundary walk from the set cell (x, y) back to it; -1 when
  // the cell is clear or isolated.
  int ContourLength(int x, int y) const;

 private:
  int m_width = 0;
  int m_height = 0;
  int m_byteCount = 0;
  unsigned char* m_bits = nullptr;
};

// One step of the boundary walk that ContourLength and the height-map tracer share: from
// `direction` (an index of the table (1,-1), (1,0), (1,1), (0,1), (-1,1), (-1,0), (-1,-1),
// (0,-1)) less two, the eight neighbours are tried upward and the walk moves to the first set
// one inside the mask, which gives the new direction. False, and nothing changed, when no
// neighbour is set. A walk starts at a set cell with direction 2 and ends when it is back there.
bool BmpBitMaskWalkStep(const BmpBitMask& mask, int& x, int& y, int& direction);
