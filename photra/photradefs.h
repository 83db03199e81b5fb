// Numbers the bitmap editor shares between its window, document, panes and dialogs: command ids of
// its menu and tool bars, tool families and tool ids, and the integer point and rectangle the
// panes and tool contexts exchange (client, image or DIB pixels, as each call says).
#pragma once

#include <iosfwd>

#include "imagelib/bmpgeom.h"
#include "imagelib/bmppoints.h"

namespace photra {

// Tool families of a tool context.
inline constexpr int kFamilyNone = 0;
inline constexpr int kFamilyMask = 1;
inline constexpr int kFamilyPaint = 2;
inline constexpr int kFamilyZoom = 3;
inline constexpr int kFamilyRelief = 4;

// Mask tools (family 1).
inline constexpr int kToolSymbol = 1;
inline constexpr int kToolRectangle = 2;
inline constexpr int kToolEllipse = 3;
inline constexpr int kToolPolyline = 4;
inline constexpr int kToolFreeContour = 5;
inline constexpr int kToolMoveMask = 6;
inline constexpr int kToolRotate = 7;
inline constexpr int kToolTaperH = 8;
inline constexpr int kToolTaperV = 9;
inline constexpr int kToolNgon = 10;
inline constexpr int kToolFourthCell = 11;
inline constexpr int kToolPullVertices = 12;
inline constexpr int kToolMagicWand = 13;
// Zoom (family 3).
inline constexpr int kToolZoomArea = 14;
// Painting tools (family 2).
inline constexpr int kToolPencil = 15;
inline constexpr int kToolBrush = 16;
inline constexpr int kToolSoften = 17;
inline constexpr int kToolSharpen = 18;
inline constexpr int kToolLine = 19;
inline constexpr int kToolSpray = 20;
inline constexpr int kToolPaintPolyline = 21;
inline constexpr int kToolPaintPolygon = 22;
inline constexpr int kToolEmptyRect = 23;
inline constexpr int kToolFilledRect = 24;
inline constexpr int kToolEmptyEllipse = 25;
inline constexpr int kToolFillArea = 26;
inline constexpr int kToolFilledEllipse = 27;
inline constexpr int kToolEyedropper = 28;

// Commands.
enum Command : unsigned {
  kCmdPageSetup = 32773,
  kCmdPrint = 32774,
  kCmdNew = 32775,
  kCmdScrollLock = 32783,
  kCmdScrollUnlock = 32784,
  kCmdErrorDiffusion = 32785,
  kCmdHalftone = 32786,
  kCmdMakeTreatment = 32795,
  kCmdMoreOptions = 32782,
  kCmdSave = 32797,
  kCmdSaveAs = 32798,
  kCmdImageInfo = 32799,
  kCmdGrey8 = 32800,
  kCmdTo32 = 32802,
  kCmdUndo = 32803,
  kCmdDeform = 32804,
  kCmdMoveMask = 32813,
  kCmdCutInside = 32817,
  kCmdPolylineMask = 32821,
  kCmdCutOutside = 32824,
  kCmdCentreY = 32825,
  kCmdCentreX = 32826,
  kCmdMaskAsImage = 32827,
  kCmdRotateMask = 32830,
  kCmdEraseMask = 32832,
  kCmdTaperH = 32834,
  kCmdStretchH = 32835,
  kCmdStretchV = 32836,
  kCmdTaperV = 32837,
  kCmdFullPage1 = 32838,
  kCmdScalable1 = 32841,
  kCmdPullVertices = 32843,
  kCmdChooseMask = 32845,
  kCmdFreeContour = 32846,
  kCmdZoomArea = 32848,
  kCmdZoomIn1 = 32849,
  kCmdZoomOut1 = 32850,
  kCmdNoZoom1 = 32856,
  kCmdColourReduction = 32860,
  kCmdHistogram = 32861,
  kCmdCorrectColours = 32862,
  kCmdGreyScale = 32863,
  kCmdFilters = 32869,
  kCmdNegative = 32873,
  kCmdMagicWand = 32876,
  kCmdPencil = 32878,
  kCmdBrush = 32879,
  kCmdEmptyRect = 32880,
  kCmdFilledRect = 32881,
  kCmdEmptyEllipse = 32882,
  kCmdFilledEllipse = 32883,
  kCmdSoften = 32884,
  kCmdSharpen = 32885,
  kCmdFillArea = 32887,
  kCmdLine = 32890,
  kCmdColourSelection = 32891,
  kCmdSpray = 32892,
  kCmdShowMask = 32895,
  kCmdPaintPolyline = 32898,
  kCmdEyedropper = 32899,
  kCmdViewer1 = 32902,
  kCmdViewer2 = 32903,
  kCmdPaintPolygon = 32917,
  kCmdFillOutsideMask = 32918,
  kCmdFillInsideMask = 32919,
  kCmdZoomIn2 = 32923,
  kCmdZoomOut2 = 32925,
  kCmdFullPage2 = 32927,
  kCmdScalable2 = 32928,
  kCmdNoZoom2 = 32929,
  kCmdStrokeMask = 32932,
  kCmdViewer3 = 32933,
  // The relief viewer's tools beside camera, light and altitude.
  kCmdEngrave = 32911,
  kCmdChooseTool = 32913,
  kCmdFillHoles = 32934,
  kCmdInclination = 32935,
  kCmdGouge = 32937,
  kCmdNewAlt = 57600,
  kCmdOpen = 57601,
  kCmdCopy = 57634,
  kCmdCut = 57635,
  kCmdPaste = 57637,
  kCmdQuit = 57665,
};

// Modes of the editor window: the photo treatment (DoGrainor), the bitmap editor (DoBmpEdit) and
// the relief viewer (CreateRilvanViewer). Each entry sets its own; the mode is stored nowhere.
enum class EditorMode { kPhoto = 0, kBitmap = 1, kViewer = 2 };
inline constexpr EditorMode kModePhoto = EditorMode::kPhoto;
inline constexpr EditorMode kModeBitmap = EditorMode::kBitmap;
inline constexpr EditorMode kModeViewer = EditorMode::kViewer;
// The mode's number, for messages and logs.
std::ostream& operator<<(std::ostream& out, EditorMode mode);

// No-dot marker of the spray; a 32-bit pixel value at or above it is a marked pixel.
inline constexpr int kNoDot = 0x1000000;

// The grey of every exclusive-or figure of the editor (rubber bands, outlines, handles).
inline constexpr int kXorGrey = 0x808080;

using Point = BmpIntPoint;
// Rectangle of corners (left, top) and (right, bottom); right and bottom lie outside, as the
// window system's rectangles.
using Rect = BmpIntRect;

}  // namespace photra
