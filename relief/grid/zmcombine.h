// Combining two height grids cell by cell, the merge every relief command ends with: the other
// grid is laid into the receiving one under one of six modes. Cells are matched by index, never
// by world position, so both grids must have the same counts; grids of different counts are
// refused and the receiving grid is left as it was.
//
// In every mode an empty receiving cell takes the other's cell as it is, and an empty other cell
// leaves the receiving cell alone; the modes differ only where both cells hold a height.
#pragma once

class ZmGrid;

// Modes of the kernels: 1 copy, 2 add, 3 subtract, 4 minimum, 5 maximum, 6 mean.
enum ZmCombineMode {
  kZmCombineCopy = 1,
  kZmCombineAdd = 2,
  kZmCombineSubtract = 3,
  kZmCombineMin = 4,
  kZmCombineMax = 5,
  kZmCombineMean = 6,
};

// Combines other into receiving by the mode; any other mode number changes nothing. False when
// nothing was combined (an unknown mode or grids of different counts).
bool ZmCombine(ZmGrid& receiving, const ZmGrid& other, int mode);
bool ZmCombineCopy(ZmGrid& receiving, const ZmGrid& other);
bool ZmCombineAdd(ZmGrid& receiving, const ZmGrid& other);
bool ZmCombineSubtract(ZmGrid& receiving, const ZmGrid& other);
bool ZmCombineMin(ZmGrid& receiving, const ZmGrid& other);
bool ZmCombineMax(ZmGrid& receiving, const ZmGrid& other);
bool ZmCombineMean(ZmGrid& receiving, const ZmGrid& other);
