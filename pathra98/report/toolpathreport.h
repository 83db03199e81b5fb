// The toolpath report: one rich-text (RTF) document over the toolpaths the user selected, built
// by the main program through the four exports below (begin, one section per toolpath or
// sequence, end, show), and the measured facts of a toolpath file that the report and the
// information pages of the parameter sheet share.
//
// Every text that enters the document (names, paths, the words of the string table, unit names)
// is escaped: a name holding braces or a control word stays a name in any RTF reader.
#pragma once

#include <string>

#include "afx/collections.h"
#include "afx/cstring.h"

class CParamPcr;
struct TOutil;

// The exports the main program binds by name (drafta/cam/toolpathreport.h,
// drafta/shell/pathra98link.cpp): same names and signatures, visible from the plug-in.
__attribute__((visibility("default"))) void Pathra98BeginToolpathReport(CString& report);
// Appends the section of a record with its toolpath files and their names (in the same order) to
// `section`, under `path` (the containers above it joined with "\") and, for a sequence, `name`.
// Always true.
__attribute__((visibility("default"))) bool Pathra98AddPcrToolpathReport(CParamPcr* record, CStringArray& files,
                                                                         CStringArray& names, CString& section,
                                                                         CString& path, CString& name);
__attribute__((visibility("default"))) void Pathra98EndToolpathReport(CString& report);
// Shows the report in the modal report dialog (report/reportdlg.cpp); true.
__attribute__((visibility("default"))) bool Pathra98ShowReport(CString& report);

// The RTF form of a UTF-8 text: "\", "{" and "}" escaped, a tab as \tab, other control characters
// as spaces, every character past ASCII as \uN? (N the signed 16-bit UTF-16 unit, surrogate pairs
// past U+FFFF) with "?" for readers without Unicode; a byte that is not UTF-8 becomes "?".
std::string RtfEscape(const std::string& utf8);

// What a toolpath file says of itself: its box and the machining depth in metres (the file's
// millimetres / 1000), its cutting and rapid lengths in metres.
struct ToolpathFacts {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  double cutting = 0, rapid = 0;
  double depth = 0;  // 0 when the header has no extension
};
// Reads a file's header and measures its lengths (which refreshes the box and trajectory count
// the header keeps); false, with `facts` untouched, when the file cannot be opened, its header
// cannot be read or it holds no trajectory.
bool ReadToolpathFacts(const char* path, ToolpathFacts& facts);

// Machining time in whole seconds of a cutting and a rapid length (metres) with the tool's
// nominal and rapid feeds (metres per minute); a term whose feed is 0 is left out, nothing to
// machine or no feed at all gives 0.
long long MachiningSeconds(double cutting, double rapid, const TOutil& tool);
// "HH H :MM M :SS S": the hours within the day (whole days are not shown), minutes, seconds.
std::string MachiningTimeText(long long seconds);
