// Builders that turn triangle-mesh geometry back into drawing curves, shared by the commands that
// move artwork through a mesh (mapping, projection onto surfaces).
#pragma once

class CCourbe;
class MxPstMesh;

// Appends to the curve one contour per chain of edges of the mesh: with a tolerance above 1e-11
// fitted by Bezier segments within it, else straight segments through the chain's vertices.
void MeshToCurves(MxPstMesh& mesh, CCourbe& curve, double tolerance);
