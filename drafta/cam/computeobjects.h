// Toolpath objects from the files the CAM plug-in computed: a toolpath (CToolPath) per file, or a
// group (CToolPathCtn) with one toolpath per produced step of a sequence record, placed into a
// named group of the document's toolpath tree, into a given container, or in place of an item
// being recomputed; and the collectors that go the other way, from a subtree back to the lists
// of files, names and tools the plug-in's viewers, report and simulations take.
//
// The builders take the record (it belongs to the new object) and the plug-in's lists: `files`
// the produced files (name and extension, beside the document) in computation order, `tools` one
// tool per file, `steps` one flag per step of a sequence record (1 when that step produced its
// file). User-interface thread only.
#pragma once

#include "afx/cstring.h"
#include "bdotool.h"
#include "generation/pathragenerate.h"

class CDraftaDoc;
class CObDrafta;
class CParamPcr;
class CStringArray;
class CToolPathCtn;

// Tool-shape masks of the collectors (bit s for the tool shape code s).
constexpr unsigned kEveryToolShape = 255;      // information, report, tool replacement
constexpr unsigned kSimulationToolShapes = 127;  // shapes 0 to 6
constexpr unsigned kVolumeToolShapes = 95;     // shapes 0, 1, 2, 3, 4 and 6
// The record kind of vinyl cutting, left out of some collections.
constexpr int kVinylKind = 17;
// The length of the step flag arrays handed to the CAM plug-in's generation; the builders read no
// more flags than that.
constexpr int kSequenceStepFlags = 1000;

// Appends one toolpath per produced step of the sequence record to the container (each with a
// clone of its step record carrying the sequence's precision, the next file and tool); true.
bool AddSequenceSteps(const CString& name, CParamPcr* record, CStringArray& files, CPcrToolArray& tools,
                      const int* steps, CToolPathCtn* container);
// The first group of that name (exact) in pre-order, the container included; null when none.
CToolPathCtn* FindToolPathGroup(const CString& name, CToolPathCtn* container);
// The first direct child group of that name; null when none.
CToolPathCtn* FindChildGroup(const CString& name, CToolPathCtn* container);
// A non-empty name: false when a group of that name exists below the document's toolpath
// container, else the group appended as one undo step ": Add a layer" and true. An empty name:
// a group for every layer that has none, in layer order at the end, as one undo step ": Add an
// item in toolpath list"; true when none was missing.
bool EnsureLayerGroups(CDraftaDoc& doc, const CString& name);
// The new toolpath (or sequence group) appended to the named group below the document's
// toolpath container (the container itself is not one of them) in the document's open undo step;
// false (nothing made, the record the caller's) when no group there carries that name.
bool AddComputedToGroup(CDraftaDoc& doc, const CString& name, CParamPcr* record, CStringArray& files,
                        CPcrToolArray& tools, const int* steps, const CString& groupName);
// The same appended directly to a container that is not in the document yet (no undo action).
bool AddComputedToContainer(const CString& name, CParamPcr* record, CStringArray& files, CPcrToolArray& tools,
                            const int* steps, CToolPathCtn* container);
// Replaces the object being recomputed (a toolpath, or a group when files were produced) by its
// new version in the document's open undo step; false (nothing made, the record the caller's)
// when it cannot be replaced. The toolpath list window's ReplaceItemForNewPcrs is this call.
bool ReplaceItemForNewPcrs(CDraftaDoc& doc, const CString& name, CParamPcr* record, CStringArray& files,
                           CPcrToolArray& tools, const int* steps, CObDrafta* object);
// The file paths, names (the record's, else the file path) and tools of the toolpaths at or below
// the object whose tool shape is in the mask, depth first; vinyl toolpaths left out on request.
void CollectToolPathFiles(CObDrafta* object, CStringArray& files, CStringArray& names, CPcrToolArray& tools,
                          unsigned mask, bool leaveOutVinyl);
// The smallest precision of the records of the toolpaths below the object whose tool shape is in
// the mask; -1 when there is none.
double GetSmallestPrecision(CObDrafta* object, unsigned mask);
