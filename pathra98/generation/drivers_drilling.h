// Generation drivers of the drilling, sweeping, laser and 3D laser engraving kinds (the frame
// and its rules: drivers.h). They register with the generation entry when the library loads.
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
// The frame without measuring the file afterwards: its header is the module's.
bool GenerateLaserEngrave(CLaserParamPcr3D* record, const CString& geometry, const CString& outputBase,
                          CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
