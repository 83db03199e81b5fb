// The resampling steps of the relief combining commands, apart from their dialogs and undo step.
#pragma once

class CVbitmap;
class MxPstMesh;

namespace reliefcmd {

class ReliefProgress;

// Every triangle of the relief (two a cell, none with an empty corner), or every face of the
// mesh, filled into the grid with heights interpolated across it (a node is only ever raised).
// False when the progress reports a stop (what was filled so far stays: the caller drops it).
bool FillReliefTriangles(CVbitmap& into, const CVbitmap& from, ReliefProgress* progress);
bool FillMeshTriangles(CVbitmap& into, const MxPstMesh& mesh, ReliefProgress* progress);
// The warping grid's count as the warp takes it: at least 2 (fewer has no cell to map into), at
// most 4000 a side.
int WarpCount(int typed);

}  // namespace reliefcmd
