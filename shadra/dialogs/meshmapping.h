// Texture coordinates for the vertices of a mesh: none, planar, cylindric or spheric, along a
// chosen plane or axis. The coordinates reach the vertices through the plug-in's uv attacher,
// which puts the ray tracer's mapping attribute in front of the vertex's other attributes.
#pragma once

#include "mx/mxpstmesh.h"

// Attaches (u, v) to a vertex of a mesh. By default it is the ray tracer's mapping attribute, put
// in front of the vertex's other attributes; with none set the generators and the scene reader
// compute the coordinates but attach nothing.
using ShUVAttacher = void (*)(MxPstMesh& mesh, MxPstMesh::vertex* v, float u, float v2);
void ShSetUVAttacher(ShUVAttacher attacher);
ShUVAttacher ShGetUVAttacher();

// The mapping choice the Materials Affectation dialog keeps: kind 0 planar (axis 0, 1, 2 take
// (u, v) from (x, y), (x, z), (y, z)), 1 cylindric, 2 spheric (axis X, Y, Z), anything else none.
struct ShMappingChoice {
  int kind = 0;
  int axis = 0;
};

// (u, v) of a point for a choice, in the box [lo, hi] of its mesh. False for an axis or plane
// outside 0..2 of a kind that has one (such a mapping does nothing); kinds other than 0..2 give
// (0, 0). A point on the cylinder's axis gets u = 0; the sphere's centre gets (0, 0.5).
bool ShMappingUV(const ShMappingChoice& c, const GxVector3& lo, const GxVector3& hi, const GxVector3& p,
                 float& u, float& v);

void ShMapNone(MxPstMesh& mesh);
void ShMapPlanar(MxPstMesh& mesh, int plane);
void ShMapCylindric(MxPstMesh& mesh, int axis);
void ShMapSpheric(MxPstMesh& mesh, int axis);
void ShApplyMapping(MxPstMesh& mesh, const ShMappingChoice& c);
