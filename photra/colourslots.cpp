/*
 * Keeps a short list of colours in parallel arrays, one each for red, green, blue and palette
 * index, where one subscript means one slot. InitFromImage sets the mode and count and fills the
 * list through the push methods, which put the newest entry in slot 0. Whatever moves a colour in
 * palette mode must move its index too, or painting writes another colour than the one shown.
 */
#include "photra/colourslots.h"

#include <utility>

#include "imagelib/bmp.h"

void CColourSlots::InitFromImage(const Bmp& image) {
  if (image.GetKind() == Bmp::kTrueColour) {
    m_paletteMode = false;
    m_count = 4;
    // Each push moves the earlier colours down, so the slots end as black, white, red and blue.
    // The count is set first because Push shifts just the slots it covers.
    Push(0, 0, 255);
    Push(255, 0, 0);
    Push(255, 255, 255);
    Push(0, 0, 0);
    return;
  }
  m_paletteMode = true;
  m_count = 4;
  const BmpPalette& palette = image.GetPalette();
  const int entries = image.GetKind() == Bmp::kEightBit ? 4 : 2;
  // An eight-bit image ends with index 3 in slot 0 and index 0 in slot 3; an entry the palette
  // lacks gets a default colour.
  for (int i = 0; i < entries; ++i) {
    const BmpColor c = i < palette.GetCount() ? palette.GetAt(i) : BmpColor();
    PushIndexed(i, c.GetRed(), c.GetGreen(), c.GetBlue());
  }
  if (image.GetKind() == Bmp::kOneBit) m_count = 2;
}

void CColourSlots::RefreshFromPalette(const Bmp& image) {
  const BmpPalette& palette = image.GetPalette();
  for (int i = 0; i < m_count; ++i) {
    // An index beyond a palette that has shrunk keeps its last known colour.
    if (m_index[i] >= palette.GetCount()) continue;
    const BmpColor c = palette.GetAt(m_index[i]);
    m_red[i] = c.GetRed();
    m_green[i] = c.GetGreen();
    m_blue[i] = c.GetBlue();
  }
}

void CColourSlots::Push(int red, int green, int blue) {
  // Runs from the end down, so that no slot is overwritten before it has been copied.
  for (int i = m_count - 1; i > 0; --i) {
    m_red[i] = m_red[i - 1];
    m_green[i] = m_green[i - 1];
    m_blue[i] = m_blue[i - 1];
  }
  m_red[0] = static_cast<uint8_t>(red);
  m_green[0] = static_cast<uint8_t>(green);
  m_blue[0] = static_cast<uint8_t>(blue);
}

void CColourSlots::PushIndexed(int index, int red, int green, int blue) {
  for (int i = m_count - 1; i > 0; --i) m_index[i] = m_index[i - 1];
  m_index[0] = static_cast<uint8_t>(index);
  Push(red, green, blue);
}

void CColourSlots::Rotate() {
  if (m_count < 2) return;
  // With four slots A B C D become B C D A; the return above keeps this subscript from being -1.
  const int last = m_count - 1;
  const uint8_t r = m_red[0], g = m_green[0], b = m_blue[0], x = m_index[0];
  for (int i = 0; i < last; ++i) {
    m_red[i] = m_red[i + 1];
    m_green[i] = m_green[i + 1];
    m_blue[i] = m_blue[i + 1];
    m_index[i] = m_index[i + 1];
  }
  m_red[last] = r;
  m_green[last] = g;
  m_blue[last] = b;
  m_index[last] = x;
}

void CColourSlots::MakeCurrent(int slot) {
  // The mask keeps the subscript inside the arrays: 5 becomes 1. Slot 0 is swapped with itself and
  // nothing changes.
  slot &= 3;
  std::swap(m_red[0], m_red[slot]);
  std::swap(m_green[0], m_green[slot]);
  std::swap(m_blue[0], m_blue[slot]);
  std::swap(m_index[0], m_index[slot]);
}

int CColourSlots::GetColour(int slot) const {
  slot &= 3;
  return m_red[slot] << 16 | m_green[slot] << 8 | m_blue[slot];
}

void CColourSlots::Set(int slot, int index, int red, int green, int blue) {
  m_index[slot & 3] = static_cast<uint8_t>(index);
  SetColour(slot, red, green, blue);
}

void CColourSlots::SetColour(int slot, int red, int green, int blue) {
  slot &= 3;
  // The casts keep the low eight bits, so callers pass 0 to 255: 256 would be stored as 0.
  m_red[slot] = static_cast<uint8_t>(red);
  m_green[slot] = static_cast<uint8_t>(green);
  m_blue[slot] = static_cast<uint8_t>(blue);
}
