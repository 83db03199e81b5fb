// The dial generator command (ID_RULER_DIALER "Ruler\Dialer"), its settings file and its steps.
//
// The command (CDraftaDoc::RunDialGenerator) loads the dial generator plug-in Dialra, greets it
// with the program's path lookup, and runs RunDialWizard with the plug-in's wizard entry. The
// wizard edits a dial parameter block: the last settings (CONFIG\CDRPARAM.DAT) for a new dial,
// with the selected curve's length and closedness for a dial along a curve, or the block of the
// selected dial to edit it. On Finish the block is saved as the new settings and a dial is built
// from it, put into the drawing as one undo step.
//
// Settings file, little-endian: int32 version 100; the block's first 112 bytes; the pattern as
// an int32 byte count and its bytes, followed by that many 56-byte tick records; the doubles at
// 120 and 128, labelBase, labelOrientation, labelAngle; the font name; countEachTick,
// numberLabels, labelStart, labelStep, decimals, trimZeros, legacyNumbering; the reserved text;
// variableLabels, variableIndex; the variable name; labelColour. A text is an int32 byte count and
// its bytes (Windows-1252 when every character fits, else UTF-8). fontNumber is not kept.
#pragma once

#include <string>

#include "dialra/cadranparam.h"

class CCourbe;
class CDraftaDoc;
class CObCadran;
class CObDrafta;

// Reads the settings file into the record. 1 when read; 0 for a missing file, another version or
// damaged data, the record then unchanged. The record's previous texts and ticks are freed when
// new ones replace them.
int CadranParamRead(const char* path, CadranParam* record);
// Writes the record as the settings file (replacing the file whole); 1 on success.
int CadranParamWrite(const char* path, const CadranParam* record);
// Frees the record's texts and tick array and sets them to null (nothing for null).
void CadranParamFree(CadranParam** record);
// The settings file under the installation root.
std::string DialSettingsPath();

// What the command edits, decided from the selection.
struct DialTarget {
  enum Mode { kRefused, kCurve, kEdit, kFree };
  Mode mode = kRefused;
  CObDrafta* selected = nullptr;  // the single selected object (curve and edit modes)
  CCourbe* curve = nullptr;       // curve mode: the selected curve
  CObCadran* edited = nullptr;    // edit mode: the selected dial
  CObCadran* copy = nullptr;      // edit mode: its copy, whose block the wizard edits (owned)
  DialTarget() = default;
  DialTarget(const DialTarget&) = delete;
  DialTarget& operator=(const DialTarget&) = delete;
  ~DialTarget();
};

// Fills the block for the wizard from the selection: a single object whose first child is a
// curve with a contour gives kind 2 with the curve's closedness and length; one whose first child
// is a dial gives a copy of the dial (its block is the one to edit); no selection turns a stored
// kind 2 into 0. Any other selection refuses (0).
int PrepareDialBlock(CDraftaDoc& doc, CadranParam& block, DialTarget& target);
// After Finish: saves the block as the settings, then builds the dial from it and puts it into the
// drawing as one undo step ":Create dial". colourCount and colours are the colour list shown to
// the wizard. Returns the new dial, or null when nothing could be put into the drawing.
CObCadran* FinishDial(CDraftaDoc& doc, CadranParam& block, DialTarget& target, int colourCount,
                      const CadranColour* colours);
// The command with the wizard's entry: prepares the block, offers the document's colours and
// variable names, calls the entry, finishes on kCadranFinish. Returns the new dial or null.
CObCadran* RunDialWizard(CDraftaDoc& doc, DoCadranProc wizard);
