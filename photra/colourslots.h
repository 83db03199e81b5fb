// CColourSlots: the editor's four remembered colours; slot 0 is the current drawing colour.
// For a palette image each slot also carries the palette index painting writes.
#pragma once

#include <cstdint>

class Bmp;

class CColourSlots {
 public:
  void InitFromImage(const Bmp& image);
  void RefreshFromPalette(const Bmp& image);
  void Push(int red, int green, int blue);
  void PushIndexed(int index, int red, int green, int blue);
  void Rotate();
  void MakeCurrent(int slot);
  int GetCount() const { return m_count; }
  int GetColour(int slot) const;  // 0x00RRGGBB
  int GetIndex(int slot) const { return m_index[slot & 3]; }
  // The palette index in palette mode, else the colour.
  int GetDrawValue(int slot) const { return m_paletteMode ? GetIndex(slot) : GetColour(slot); }
  void Set(int slot, int index, int red, int green, int blue);
  void SetColour(int slot, int red, int green, int blue);
  bool IsPaletteMode() const { return m_paletteMode; }

 private:
  uint8_t m_red[4] = {};
  uint8_t m_green[4] = {};
  uint8_t m_blue[4] = {};
  uint8_t m_index[4] = {};
  uint8_t m_count = 0;
  bool m_paletteMode = false;
};
