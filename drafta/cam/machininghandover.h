// The hand-over of toolpath files and their tools to the machining framework (Cutra): every route
// that machines from the program ends here.
//
// The tools are registered with the tool database as the list of used tools, each file's header
// receives its tool's index in that list and the tool's dimensions, and CutraMachining (bound by
// name in the module "Cutra") shows the machining dialog; it returns when the dialog is closed.
// Paths and names go over in full, whatever their length.
#pragma once

#include "afx/carray.h"
#include "afx/collections.h"
#include "afx/cstring.h"
#include "bdotool.h"

class CDraftaDoc;
class CObject;
class CWnd;

typedef CArray<BdOTool, const BdOTool&> CMachiningToolArray;

// Machines freshly computed files (names relative to the document's folder), one display name
// and one tool per file. Nothing happens without a tool; files beyond the last tool are left out.
// The used-tool list is empty afterwards.
void MachineToolPaths(CDraftaDoc& doc, CStringArray& files, CStringArray& names, CMachiningToolArray& tools);
// The second half of MachineToolPaths: the headers stamped, the job handed to Cutra (one layer).
void SendToMachining(CDraftaDoc& doc, CStringArray& files, CStringArray& names, CMachiningToolArray& tools);
// Machines the toolpaths stored under a node of the document (a toolpath container or one
// toolpath): one layer per sub-container, the container's own toolpaths in a last layer; then
// the tools edited in the machining dialog go back into the document (one undo step). A node
// inside the document's toolpath list hands over the whole list with only the node's toolpaths
// selected.
void MachineDocumentToolPaths(CDraftaDoc& doc, CObject* node, CWnd* parent, const CString& documentPath);

// 1 for a toolpath, the sum over the children for a container, 0 for anything else.
int CountToolPaths(CObject* node);
// Writes the tool's number in the used-tool list (-1 leaves the header's number) and its four
// dimensions (diameter, angle, tip truncation, corner radius) into the file's header. False,
// with the file untouched, when it is missing or its header is not a sound toolpath header.
bool StampToolIntoToolPathFile(const CString& path, const BdOTool& tool, int index);
// False as soon as a toolpath under the node has that full file path; true otherwise.
bool IsFileUsedByToolPaths(const CString& path, CObject* node);

// The module "Cutra"'s entry, or null (reported) when the module or its entry is missing.
using CutraMachiningFn = void (*)(CWnd*, char*, int, int, char**, char**, int*, double, double, double, double,
                                  double, double);
CutraMachiningFn BindCutraMachining();
// Its entry with a selected flag per file, or null (not reported) when the module has none.
using CutraMachiningSelectionFn = void (*)(CWnd*, char*, int, int, char**, char**, int*, int*, double, double, double,
                                           double, double, double);
CutraMachiningSelectionFn BindCutraMachiningSelection();
