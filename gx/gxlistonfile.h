// Doubly linked list of variable-size byte records kept in a private temporary file, with one
// current position for walking, reading, inserting and erasing. Records are opaque.
//
// File layout: one filler byte, then records appended at the end and never moved: previous
// position (4 bytes), next position (4), data size n (4), all little-endian, then n data bytes.
// A link of 0 means none. Erasing only relinks the neighbours.
#pragma once

#include <cstdint>

class GxListOnFile {
 public:
  enum MoveToFlag { MoveFirst = 0, MoveLast = 1, MovePrevious = 2, MoveNext = 3 };

  GxListOnFile();
  ~GxListOnFile();
  GxListOnFile(const GxListOnFile&) = delete;
  GxListOnFile& operator=(const GxListOnFile&) = delete;

  // False when the temporary file could not be created: the list then stays empty and refuses
  // insertions.
  bool IsOpen() const { return m_fd >= 0; }
  unsigned GetNbEle() const { return m_count; }
  bool MoveTo(MoveToFlag f);
  // 0 when empty or unreadable; with a null buffer the current element's size; otherwise copies
  // min(max, size) bytes and returns 1 when all of them were read.
  unsigned GetEle(unsigned max, void* buffer);
  // After the last element (atEnd) or before the current one; the current element stays.
  bool InsertEle(unsigned size, const void* data, bool atEnd);
  bool EraseEle();
  // Starts over with a new, empty file; false when it could not be created.
  bool ClearEles();

 private:
  struct Header {
    uint32_t prev = 0, next = 0, size = 0;
  };

  bool createFile();
  void closeFile();
  bool readEle(uint32_t pos);
  bool writeEle(uint32_t pos);
  bool readHeader(uint32_t pos, Header& h) const;
  bool writeHeader(uint32_t pos, const Header& h) const;
  bool readData(uint32_t pos, void* buffer, uint32_t n) const;
  bool writeData(uint32_t pos, const void* buffer, uint32_t n) const;

  int m_fd = -1;
  uint32_t m_count = 0;
  uint32_t m_first = 1;
  uint32_t m_last = 1;
  uint32_t m_current = 1;
  Header m_hdr;  // the header last read or about to be written
};
