// A table of cells for the tool tests: two columns by two rows of left-aligned texts "0a", "0b"
// (first row), "1a", "1b", ruled all round, its contents built, anchored at the origin.
#pragma once

#include "objects/tcolgr.h"
#include "text/paragraphe.h"

inline CObTColGR* NewTwoByTwoTable() {
  auto* table = new CObTColGR;
  TColGRParam p;
  p.mode = 1;
  p.anchorPos = 8;
  p.nbCols = 2;
  p.nbRows = 2;
  p.rowHeight = 0.01;
  p.baseline = 0.002;
  p.colWidths = {0.03, 0.03};
  p.zoneWidths = {0.028, 0.028};
  p.zoneOffsets = {0.001, 0.001};
  p.colAligns = {0, 0};
  p.colRules = {1, 1, 1};
  p.rowRules = {1, 1, 1};
  if (table->SetParam(p) != 1) return table;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      auto* cell = new CParagraphe;
      int at = 0;
      const char16_t text[3] = {char16_t(u'0' + r), char16_t(u'a' + c), 0};
      cell->InsertText(text, at, CTxtAttrStyle());
      delete table->SetCell(r, c, cell);
    }
  table->BuildContents();
  return table;
}
