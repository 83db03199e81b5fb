// The kinds and modes the drawing document's operations take (CDraftaDoc, draftadoc.h), kept
// apart so that callers name them without the document's whole header. The numbers are those
// the program has always used: the palettes, the CAM module and the command tables pass them on.
#pragma once

// The document's editing modes (CDraftaDoc::SetMode / GetMode). 5 is not used; before the first
// mode a document answers CDraftaDoc::kNoModeYet.
enum DocMode : int {
  kModeObjects = 1,  // objects
  kModePoints = 2,   // curve points
  kModeText = 3,     // text
  kModeRelief = 4,   // relief
  kModeCam = 6,      // CAM module
};

// The boolean operations of the selected objects (CDraftaDoc::BooleanOfSelection).
enum BooleanOp : int {
  kBooleanUnion = 0,
  kBooleanIntersection = 1,
  kBooleanSubtraction = 2,
  kBooleanXor = 3,
};
