// The table of spans of small triangles, shared by the renderers that paint a height grid as two
// flat triangles per cell (the relief viewer's perspective, the NC simulation's view).
//
// A triangle T, A, B of pixels with T the top corner (smallest row), A left of B, A s = -7 ... 8
// columns from T, B c = 0 ... 15 columns from A, and A and B below T by ra and rb = 0 ... 15 rows,
// is entry (s + 7) * 4096 + ra * 256 + c * 16 + rb. An entry is kGxSpanEntryBytes bytes: the last
// row m = max(ra, rb), then for each row 0 ... m the first column of the span (counted from the
// leftmost of T and A) and its length minus one. The table is built once per process, on first
// use, and kept until the process ends.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kGxSpanEntryBytes = 34;
inline constexpr int kGxSpanEntries = 65536;
// The block the table sits in; the bytes past the last entry are zero.
inline constexpr size_t kGxSpanTableBytes = 2300000;

// The process's table (kGxSpanTableBytes bytes); thread-safe.
const uint8_t* GxTriangleSpanTable();
