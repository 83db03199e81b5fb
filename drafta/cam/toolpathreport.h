// The CAM plug-in's toolpath report: a rich-text report begun, given one section for each record
// with its toolpath files, ended and shown. Bound by name in the plug-in (shell/pathra98link.cpp,
// bodies in pathra98/report/); without the plug-in no section is made and showing the report
// tells the user it is not available.
#pragma once

#include "afx/collections.h"
#include "afx/cstring.h"

class CParamPcr;

void Pathra98BeginToolpathReport(CString& report);
// The section of a record with its toolpath files and their names, under the path (groups'
// names separated by "\") and the name given; false when no section was made.
bool Pathra98AddPcrToolpathReport(CParamPcr* record, CStringArray& files, CStringArray& names, CString& section,
                                  CString& path, CString& name);
void Pathra98EndToolpathReport(CString& report);
// Shows the report; false when it was not shown.
bool Pathra98ShowReport(CString& report);
