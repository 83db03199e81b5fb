// Toolpath parameter records as the main program handles them.
//
// A parameter record (CParamPcr) describes one toolpath computation: its kind, its name and its
// parameters. The CAM plug-in creates every record through its kind factory; the main program
// only keeps records, stores and reloads them inside its documents, copies and frees them, all
// through the plug-in's exported functions below. The class and the bodies belong to the
// plug-in; this header is the main program's view of them.
#pragma once

#include "win/dynlib.h"

class CArchive;
class CParamPcr;

// Writes the record's kind (an int, -1000 for none), then the record's own stored form.
QV_EXPORT void SaveParamPcr(CParamPcr* record, CArchive& ar);
// Reads the kind and builds the record through the kind factory; null for -1000.
QV_EXPORT CParamPcr* LoadParamPcr(CArchive& ar);
// A deep copy (the record's virtual clone); null for null.
QV_EXPORT CParamPcr* CloneParamPcr(const CParamPcr* record);
// Deletes a record created by the plug-in; null is accepted.
QV_EXPORT void DeleteParamPcr(CParamPcr* record);
// The next toolpath colour index of a cycling counter.
QV_EXPORT int PATHRAGetNumColoForToolPath();
