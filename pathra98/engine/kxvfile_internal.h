// The handle of the toolpath file library and what its two sources share (kxvfile.cpp: fields,
// header, life cycle and records; kxvfile_utils.cpp: the whole-file utilities and the planar and
// arc helpers). Private to those two sources.
#pragma once

#include <cstddef>

#include "kxvfile.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kTwoPi = 2.0 * kPi;
const double kArcTolerance = 1e-5;
const size_t kReadBuffer = 262144;
const size_t kWriteBuffer = 65536;
const size_t kMoveBlock = 2048;

}  // namespace

struct T_stKxvFile {
  T_stKxvHeader header;
  char* path;          // the path as opened (messages, temporary files beside it)
  int fd;
  int lastSize;        // size of the last record read or written; 0 after a seek
  long position;       // the position as the library counts it
  int count;           // records read or written since the last seek
  // Read-ahead: buf holds the file bytes [bufStart, bufStart + bufLen); the descriptor stands at
  // bufStart + bufLen while the buffer is live. Any write, seek or size change drops it.
  unsigned char* buf;
  long bufStart;
  size_t bufLen;
  // Write-behind: out holds the bytes written at [outStart, outStart + outLen) that have not yet
  // reached the descriptor (outStart -1: none). While they wait, the position lies inside that
  // window, the descriptor stands at outStart and the read-ahead is dropped. Record writes, tell
  // and seeks inside the window keep them; everything else writes them out first.
  unsigned char* out;
  long outStart;
  size_t outLen;
  int writeFailed;  // waiting bytes could not be written: the file is incomplete
};

namespace kxvfile_internal {

// Writes out the waiting bytes and puts the descriptor at the library's position.
int flushPending(T_stKxvFile* f);
// The size of the open file, -1 when it cannot be told.
long fileSize(int fd);

}  // namespace kxvfile_internal

using kxvfile_internal::fileSize;
using kxvfile_internal::flushPending;
