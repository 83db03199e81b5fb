// 128-bit universally unique identifier in the platform layout: a 32-bit field, two 16-bit
// fields and eight bytes. New identifiers are random (version 4) from the system's random source.
#pragma once

#include <cstdint>

#include "win/windefs.h"

class GxUuid {
 public:
  GxUuid() = default;  // not initialised

  void InitWithNew();
  void InitWithNil();
  // The standard text form, 8-4-4-4-12 hexadecimal digits; false for anything else.
  bool InitWithString(const char* text);
  bool InitWithString(const char16_t* text);
  // The four 32-bit words in memory order; always true.
  bool InitWithDword(const DWORD words[4]);

  // 36 characters and a terminating zero (lower-case digits); out holds at least 37.
  void GetString(char* out) const;
  void GetString(char16_t* out) const;
  void GetDword(DWORD out[4]) const;

  bool operator<(const GxUuid& o) const { return Compare(o) < 0; }
  bool operator>(const GxUuid& o) const { return Compare(o) > 0; }
  bool operator==(const GxUuid& o) const { return Compare(o) == 0; }

 private:
  // -1, 0 or 1: by the 32-bit field, then the two 16-bit fields, then the eight bytes.
  int Compare(const GxUuid& o) const;

  uint32_t m_data1;
  uint16_t m_data2;
  uint16_t m_data3;
  uint8_t m_data4[8];
};
