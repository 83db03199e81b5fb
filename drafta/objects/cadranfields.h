// The fields of a dial parameter block and of a tick record in the order every file form writes
// them, so that one walk serves writing and reading (the dial's stored form, the settings file).
// f is called with each field (an int32_t or a double, const when the record is).
#pragma once

#include "dialra/cadranparam.h"

// The block's first 112 bytes.
template <class Block, class F>
void CadranFixedFields(Block& r, F&& f) {
  f(r.kind);
  f(r.hostData);
  f(r.closed);
  f(r.directNumbering);
  f(r.origin[0]);
  f(r.origin[1]);
  f(r.origin[2]);
  f(r.lineAngle);
  f(r.radius);
  f(r.tickStep);
  f(r.length);
  f(r.tickCount);
  f(r.reserved76);
  f(r.startAngle);
  f(r.keepCurves);
  f(r.offsetOn);
  f(r.offset);
  f(r.tickColour);
  f(r.reserved108);
}

// A tick record: 56 bytes with its padding words (as in memory), 48 without.
template <class Tick, class F>
void CadranTickFields(Tick& t, bool padding, F&& f) {
  f(t.kindIndex);
  f(t.shape);
  f(t.alignment);
  if (padding) f(t.padding12);
  f(t.length);
  f(t.width);
  f(t.labelled);
  if (padding) f(t.padding36);
  f(t.labelHeight);
  f(t.labelSpace);
}
