// What the texturing, facet, sweeping, slice, pattern, rendering and perling commands share
// beyond the relief frame (commands/relief/reliefmode.h): their remembered options, the
// combination-mode question, the selection read as lists, and the groups they add to the current
// layer.
#pragma once

#include <vector>

#include "win/windefs.h"

class CDraftaDoc;
class CCube3D;
class CObDrafta;
class CObList;
class CVbitmap;

namespace reliefwork {

// The options these commands remember in the global parameter block (bytes 67200 to 67311). A
// block that never held them (a new installation, or a ZOV.DAT written before) gives the start
// values below.
struct Options {
  int linearColumns = 2, linearRows = 2;
  int circularCount = 2, circularRotate = 1;
  int perlingRotate = 1, perlingNumber = 12, perlingMode = 0;
  double perlingDistance = 0.005;
  double sliceStep = 0.001;
  int sliceCount = 1, sliceDirection = 0;
  int sweepType = 0, sweepExterior = 0, sweepInner = 0, sweepCompression = 0, sweepTwoProfiles = 0,
      sweepThin = 1;
  double skinWidth = 0.001;
  int skinAngular = 0, skinConstantZ = 0;
  double skinAngle = 0.0, skinZ = 0.0;
};
Options LoadOptions();
void SaveOptions(const Options& options);
// The Fill area window's settings (all but the model's path) kept there too, bytes 67312 to
// 67383: StorePatternSettings writes the program's fill settings, RestorePatternSettings takes
// them back when the block holds them.
void StorePatternSettings();
void RestorePatternSettings();

// The "Combination mode" dialog on the remembered mode and switch; OK stores both (the relief
// library's switch too). False on Cancel.
bool AskCombinationMode();

// The selection's collections (oldest selected first), empty without a selection.
int SelectedCurves(CDraftaDoc& doc, CObList& out);
int SelectedMarkers(CDraftaDoc& doc, CObList& out);
std::vector<CVbitmap*> SelectedReliefs(CDraftaDoc& doc);
std::vector<CVbitmap*> ReliefsOf(CObList& list);
// The union box of the listed objects, each box brought up to date first (empty for no object).
CCube3D ListBox(CObList& list);
// The current layer exists, is not locked, and the document is in relief mode with a relief in
// edition.
bool ReliefWorkEnabled(CDraftaDoc& doc);

// A new group holding the objects (taken), box updated, appended to the current layer in one undo
// step with the label. Null (objects deleted) without a current layer.
CObDrafta* AppendNewGroup(CDraftaDoc& doc, const std::vector<CObDrafta*>& objects, UINT label);

// The message box of one of the messages below (its English text when no string table holds it).
void ShowReliefMessage(UINT id);

// Undo labels and messages (string ids of the program's table).
inline constexpr UINT kLabelSweeping = 608;          // ": Sweeping"
inline constexpr UINT kTextCurveCount = 613;         // "Number of curve is not correct ! "
inline constexpr UINT kLabelCreatingPlan = 614;      // ": Creating plan"
inline constexpr UINT kLabelTexturing = 615;         // ": Texturing"
inline constexpr UINT kLabelCircularTexturing = 616; // ": Circular texturing"
inline constexpr UINT kTextInvalidSelection = 617;   // "Invalide selection !"
inline constexpr UINT kTextCompressionCurve = 628;
inline constexpr UINT kTextMaskNotClosed = 637;
inline constexpr UINT kTextTopViewOpen = 638;
inline constexpr UINT kTextLeftViewOpen = 639;
inline constexpr UINT kTextFitMarker = 640;
inline constexpr UINT kTextFitHeights = 641;
inline constexpr UINT kTextFitTopView = 642;
inline constexpr UINT kTextFitLateralView = 643;
inline constexpr UINT kLabelEditBitmap = 16110;      // ": Edit bitmap"
inline constexpr UINT kLabelColorMap = 16121;        // ": New Image for rendering"
inline constexpr UINT kLabelCutRelief = 16124;       // ": Cut a Relivo"
inline constexpr UINT kLabelPerling = 16128;         // ": Duplication of a Relivo along a curve"
inline constexpr UINT kLabelSlices = 16130;          // ": Make slices on Relivo"
inline constexpr UINT kLabelFlatSkin = 16132;        // ": Flat skin"
inline constexpr UINT kLabelProceduralTexturing = 16400;  // ": Procedural texturing"
inline constexpr UINT kLabelPatternFill = 16401;          // ": Pattern fill"

}  // namespace reliefwork
