// Straight tool moves of an ISO G-code file as polylines: each rapid move (G0) starts a
// polyline at its target, each feed move (G1) adds an edge to its target. Vertices and edges
// only, group 0; the moves are added to what the mesh holds.
#pragma once

#include "mxpstmesh.h"

bool MxReadIso(MxPstMesh& mesh, const char* path);
bool MxReadIso(MxPstMesh& mesh, const unsigned short* path);
