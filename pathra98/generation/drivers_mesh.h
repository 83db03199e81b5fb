// Generation drivers on triangle meshes: the selection handed over as closed 2D contours, one per
// mesh (edges only, in the record's length unit), instead of a geometry file. Kind 10 (intaglio)
// sorts the contours into regions (an outer contour and its holes) and machines each along its
// medial axis, writing the file itself through the kernel's toolpath writer; kind 2 (engraving)
// engraves the contours as the engraving of a geometry file does.
//
// Both follow the driver frame: a free output name, the record's tool (refused without one),
// the computation display, the file and a copy of its tool appended to the lists. True when a
// toolpath file was produced and listed; a region that could not be machined, or a file with no
// trajectory, lists nothing. Neither polls the Escape key.
//
// Both register themselves with the generation entry (PcrRegisterMeshDrivers) when the library
// loads.
#pragma once

#include "generation/pathragenerate.h"

class C1OPSParamPcr;
class MxPstMesh;

bool GenerateIntaglioOnMeshes(C1OPSParamPcr* record, MxPstMesh** contours, int count, const CString& outputBase,
                              CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateEngravingOnMeshes(C1OPSParamPcr* record, MxPstMesh** contours, int count, const CString& outputBase,
                               CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);

// The writer operations of one mesh run, in the meshes' unit (times 1000 on the way to the
// file). They act on the run's writer and tool, and do nothing (or answer false) outside a run.
void MeshMoveTo(double x, double y, double z);
void MeshLineTo(double x, double y, double z);
void MeshArcCW(double x, double y, double z, double cx, double cy);
void MeshArcCCW(double x, double y, double z, double cx, double cy);
// The Z (negative) at which the run's tool cuts `radius`; false when it cannot.
bool MeshDepthForRadius(double radius, double* z);
// The cutting radius of the run's tool at `depth`; false when the tool does not reach it.
bool MeshRadiusAtDepth(double depth, double* radius);

// Installs both drivers with the generation entry as the mesh drivers of their kinds.
void PcrRegisterMeshDrivers();
