// CParagraphe: the drawing object that holds one text, as far as the document's editing state
// uses it (the text cursor, the text bars and the end of text editing).
//
// A paragraph's characters are indexed from 0; its length counts the end marker, so an empty
// text has length 1 and the text cursor runs from 0 to length - 1.
//
// The bodies belong to the text subsystem (drafta/text), which is not built yet; the rest of the
// class comes with it.
#pragma once

#include "objects/obdraftafin.h"
#include "win/windefs.h"

class CTxtAttrStyle;

class CParagraphe : public CObDraftaFin {
  DECLARE_SERIAL(CParagraphe)

 public:
  CParagraphe();
  ~CParagraphe() override;
  CObDrafta* Clone() override;

  // Number of characters of the text, end marker included.
  int GetLength();
  // 16-bit code of character `index` (0 end marker, 9 tab, 13 carriage return, 32 space).
  WORD GetChar(int index);
  // The common style of characters first..last: fields that differ stay undefined.
  void GetStyle(CTxtAttrStyle& out, int first, int last);
  // Rotation angle in radians.
  double GetAngle();
  // Rebuilds the text layout (lines, character boxes, box); callers pass 0.
  void Recompute(int flags);
};
