// The frame every relief command of the document shares: when a relief command is enabled, the
// remembered values the relief commands share, the area mask of selected shapes, a computed relief
// combined into the edited one, the commit of a result as one undoable replacement, and the
// progress window of the long ones with its stop on Escape.
//
// A relief command never changes the edited relief in place: it computes into a new relief (a
// clone of the edited one, or a fresh one on its grid) and hands it to CommitEditedRelief, which
// replaces the edited relief in its parent as one undo step; the undo manager then makes the new
// relief the edited one (and gives the old one back on undo). Every check and every computation
// that can fail or be stopped comes before that, so a command that ends early leaves the drawing
// as it was.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "win/windefs.h"

class CContour;
class CDraftaDoc;
class CObDrafta;
class CObList;
class CVbitmap;
class GxVector3;

namespace reliefcmd {

// ---- enabling
// Relief mode, an editable current layer and a relief in edition.
bool ReliefCommandEnabled(CDraftaDoc& doc);

// ---- remembered values (global parameter block)
// The grid step of a new relief (metres, start 0.0001).
double GridStep();
void SetGridStep(double step);
// The combination mode of the combining commands, 0 "Replace" to 5 "Middle" (start 0), and the
// switch "Modifications only on previously defined area" (start off). The switch is also handed
// to the relief library's own (SetReliefDefinedAreaOnly), which CombineReliefInMask reads.
int CombinationMode();
void SetCombinationMode(int mode);
bool DefinedAreaOnly();
void SetDefinedAreaOnly(bool on);

// ---- the command map
// A relief command: its id, its handler, and what it needs beside the common enabling (null:
// nothing more).
struct ReliefCommandEntry {
  UINT id;
  void (CDraftaDoc::*command)();
  bool (*alsoNeeds)(CDraftaDoc& doc);
};
// Maps each command with its update handler: enabled when ReliefCommandEnabled and alsoNeeds.
void MapReliefCommandTable(CDraftaDoc& doc, const ReliefCommandEntry* entries, size_t count);
// The selection is not empty.
bool ReliefSelectionNotEmpty(CDraftaDoc& doc);

// ---- reading the selection
// The selection's objects, oldest selected first.
std::vector<CObDrafta*> SelectionOldestFirst(CDraftaDoc& doc);
// The only child of a container holding exactly one, else null.
CObDrafta* OnlyChild(CObDrafta* object);

// ---- building
// A clone of the edited relief (null without one or when memory runs out).
std::unique_ptr<CVbitmap> CloneEdited(CDraftaDoc& doc);
// An empty relief on the same origin, extent and node counts.
std::unique_ptr<CVbitmap> EmptyOnGrid(const CVbitmap& relief);
// The mask relief of the listed shapes on the relief's grid: height 0 at the nodes inside them
// (closed shapes filled), empty elsewhere. An empty list gives no mask (null).
std::unique_ptr<CVbitmap> ShapeMask(CObList& shapes, CVbitmap& relief);
// The same for one object.
std::unique_ptr<CVbitmap> ShapeMask(CObDrafta* shape, CVbitmap& relief);
// A clone of the edited relief with computed (same grid) combined in with the mode (table of the
// combination modes); with shapes listed, computed's nodes outside them are emptied first, and
// with definedOnly those where the edited relief is empty. computed may be changed. Null when the
// grids differ or there is no edited relief.
std::unique_ptr<CVbitmap> CombineIntoEdited(CDraftaDoc& doc, CVbitmap& computed, int mode, bool definedOnly,
                                            CObList* shapes = nullptr);
// The contour read as a graph sampled into n entries: its start maps to index 0 and value 0, its
// end to index n and value 1 (a span of 0 in x or y counts as 1); table[k] is the curve's height
// at x = start + k / n of the span. Nothing is written for a contour without segments or n < 1.
bool SampleContourAsGraph(const CContour& contour, int n, float* table);
// The contour as a polyline: each segment walked in steps of at most the given length along it
// (at least 8 a segment); empty for a contour without segments.
std::vector<GxVector3> ContourPolyline(const CContour& contour, double step);

// ---- commit
// Replaces the edited relief by result (box brought up to date first) in one undo step with the
// label (string id); takes result. False (result deleted, nothing recorded) without an edited
// relief in a container.
bool CommitEditedRelief(CDraftaDoc& doc, std::unique_ptr<CVbitmap> result, UINT label);
// A new group holding the relief alone, appended to the current layer in one step with the
// label; takes the relief. The group, or null (relief deleted) without a current layer.
CObDrafta* AppendReliefGroup(CDraftaDoc& doc, std::unique_ptr<CVbitmap> relief, UINT label);

// ---- long work
// The waiting window "Relivo operation" with its Cancel button, open while the object lives.
// Step(done) shows done / total every 1000 items (and lets the window's events through) and
// answers false once the user asked to stop (Escape, Cancel or the close box); the command
// then drops what it computed.
class ReliefProgress {
 public:
  explicit ReliefProgress(long long total);
  ~ReliefProgress();
  ReliefProgress(const ReliefProgress&) = delete;
  ReliefProgress& operator=(const ReliefProgress&) = delete;
  bool Step(long long done);
  // Shows the fraction now and answers as Step.
  bool Show(long long done);
  bool Stopped() const;

 private:
  long long m_total;
  long long m_next = 0;
  bool m_stopped = false;
};

// Undo labels and texts of the relief commands (string ids of the program's table).
inline constexpr UINT kLabelNewRelief = 16300;     // ": New Relivo object"
inline constexpr UINT kTitleReliefOperation = 627;  // "Relivo operation"
inline constexpr UINT kReliefOperationPicture = 1078;
inline constexpr UINT kTitleReliefViewer = 421;     // "Relivo Viewer"
inline constexpr UINT kLabelReliefViewer = 16314;   // ": Relivo viewer"

}  // namespace reliefcmd
