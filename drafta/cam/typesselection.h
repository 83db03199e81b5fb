// What the objects selected in the drawing decide for the toolpath types: which types can be
// computed, which relief accompanies a computation, the projection mode proposed to the
// parameter dialog, and the two height sources (a relief's height map or a triangle mesh of
// surfaces) over which 2D toolpaths are draped.
//
// The height sources are one per process: a computation request sets them just before it calls
// the CAM plug-in and frees them after it, so one projected computation runs at a time. All on
// the user-interface thread.
#pragma once

#include <string>

class CDraftaDoc;
class CObDrafta;
class CVbitmap;
class MxPstMesh;
class ZmVectoriel;

// The selection census of the availability rule. With an empty selection the counts are taken
// over the whole document.
struct SelectionCensus {
  int markers = 0;         // markers and holes
  int images = 0;          // bitmap images
  int reliefs = 0;         // relief objects
  int closedContours = 0;  // contours whose closure code is not 0
  int openContours = 0;    // contours whose closure code is 0
  bool noSelection = true;
};

// The census of the document's selection (or of the whole document when nothing is selected).
SelectionCensus TakeSelectionCensus(CDraftaDoc* doc);
// Whether a toolpath type of the kind can be computed with that census: not (no selection and the
// kind needs one) and the CAM plug-in's rule for the counts. The relief kinds need no selection:
// without one they take the document's relief (ReliefToMachine).
bool IsTypeComputable(int kind, const SelectionCensus& census);

// What a toolpath type of the kind needs that the census lacks, in the user's words ("needs a
// relief: ..."); empty when the type can be computed.
std::string TypeNeeds(int kind, const SelectionCensus& census);

// The first relief of the document's selection; null when the selection is empty or holds none.
CVbitmap* GetOneRilvan(CDraftaDoc* doc);
// The relief a computation of the kind works on: the selection's first relief; for the relief
// kinds with nothing selected (as relief mode leaves the drawing) the relief in edition when it is
// in the document, else the document's first relief; null when there is none.
CVbitmap* ReliefToMachine(CDraftaDoc* doc, int kind);

// Projection modes (the record's ModeProj).
enum ProjectionMode : int { kProjectNone = 0, kProjectOnSurfaces = 1, kProjectOnRelief = 2 };
// The mode proposed for a toolpath of the kind: surfaces in the selection give 1; a selected relief
// gives 2 unless the kind itself works on a relief; with an empty selection the first layer's
// surfaces or relief are offered by a Yes/No question (No gives 0), to the kinds that do not work
// on a relief.
int GetProjectionMode(CDraftaDoc* doc, int kind);

// The relief source: the relief's height map (borrowed; must not outlive the relief); null clears.
void SetReliefSource(CVbitmap* relief);
// The height map of the first relief of the object's tree, or none.
void SetReliefSourceFromObject(CObDrafta* object);
ZmVectoriel* GetReliefSource();

// The height callbacks handed to the CAM plug-in: (user data, x, y, out x, out y, out z, flag) ->
// true when they produced a point.
// Over the relief source: false outside the map (its far edges included in it) or on an empty node.
bool ReliefHeightAt(void* user, double x, double y, double* outX, double* outY, double* outZ, bool flag);
// Over the current mesh: a vertical ray from above (flag set) or from below; false on a miss.
bool MeshHeightAt(void* user, double x, double y, double* outX, double* outY, double* outZ, bool fromAbove);

// The current mesh from the surfaces of the document's selection / of one object, exported at the
// precision, its free borders stitched within twice the precision when `stitch` is set. Replaces
// (and frees) the previous mesh.
void BuildSelectionMesh(CDraftaDoc* doc, double precision, bool stitch);
void BuildObjectMesh(CObDrafta* object, double precision, bool stitch);
// Destroys the current mesh.
void FreeProjectionMesh();
MxPstMesh* GetProjectionMesh();
// The mesh's lowest z minus 0.001 and highest z plus 0.001.
double GetProjectionZBelow();
double GetProjectionZAbove();
