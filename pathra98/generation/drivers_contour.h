// Generation drivers of the contour (6), finishing (12), relief (14, 19) and 2D milling (4)
// kinds (3D finishing, kind 13, has its own with the V-carving module). The record's metres and radians become the modules' millimetres and degrees.
//
// Every kind here computes and registers with the generation entry; the relief kinds (14, and 19
// for a laser on a relief) take the relief of the selection beside the record.
#pragma once

#include "generation/pathragenerate.h"

class C1OPSParamPcr;
class CMil2dParamPcr;
class CPcrPasses;
class CVbitmap;
struct TOutil;

bool GenerateContouring(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                        CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateFinishing(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                       CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateRelivo(CParamPcr* record, CVbitmap* relief, const CString& geometry, const CString& outputBase,
                    CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateRelivoLaser(CParamPcr* record, CVbitmap* relief, const CString& geometry, const CString& outputBase,
                         CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateMilling2D(CMil2dParamPcr* record, const CString& geometry, const CString& outputBase,
                       CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);

// The contouring module's maximum count: NbMaxCtr while its limit is on, else 0 (no limit).
int ContouringMaxCount(const CPcrPasses& passes);

// The 2D milling module's tool values (millimetres, degrees). A tool given by its radius table is
// approximated by the cone through its radii at the tip and at `passDepth` (metres).
struct MillingTool {
  double radius, angle, tipWidth, tipRadius;
};
MillingTool MillingToolValues(const TOutil& tool, double passDepth);
