// Generation drivers of the drilling, sweeping, laser and 3D laser engraving kinds (the frame
// and its rules: drivers.h). They register with the generation entry when the library loads,
// all but the 3D laser engraving, whose module is not in this version.
#pragma once

#include "generation/pathragenerate.h"

class CBoringParamPcr;
class CSweepingParamPcr;
class CLaserParamPcr;
class CLaserParamPcr3D;

bool GenerateDrilling(CBoringParamPcr* record, const CString& geometry, const CString& outputBase,
                      CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateSweeping(CSweepingParamPcr* record, const CString& geometry, const CString& outputBase,
                      CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateLaser(CLaserParamPcr* record, const CString& geometry, const CString& outputBase,
                   CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
// Says at once that the kind is not available and answers false, before any name, display or
// list is touched.
bool GenerateLaserEngrave(CLaserParamPcr3D* record, const CString& geometry, const CString& outputBase,
                          CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
