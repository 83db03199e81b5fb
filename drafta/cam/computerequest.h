// Toolpath computation requests: the toolpath windows hand an edited parameter record and the
// request computes it with the CAM plug-in, storing every produced toolpath file in the document,
// as new toolpaths under the toolpath group of the current layer (or of the layer computed) or in
// place of the list item being modified. Each request is one undo step of the document (": New
// toolpath" or ": Modify a toolpath").
//
// Arguments common to the routes: the document; the record (the caller's: each stored toolpath
// gets its own clone); the relief the kind works on, or null; the document's full path (output
// base of the toolpath files); the document's name (unused by the routes); the name given to the
// stored toolpaths; new (add) or modify (the first result replaces `replaced`); the list window
// holding the replaced item (null when new; the routes replace through ReplaceItemForNewPcrs on the
// document's toolpath list, so they also run without the window). User-interface thread only.
#pragma once

#include "afx/cstring.h"

class CDraftaDoc;
class CObDrafta;
class CParamPcr;
class CVbitmap;
class CWListToolPath;
class CZone;
class MxPstMesh;

// The file-based routes (the record's UseNewAlgo is 0): the selection, or every layer when
// nothing is selected; a projected record with respected groups goes the multizone way.
void ComputeToolPathRequest(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                            CString& documentName, CString& itemName, bool isNew, CWListToolPath* listWindow,
                            CObDrafta* replaced);
// Every layer, each under its own layer's group, inside the caller's undo step; Escape stops
// between generations.
void ComputeToolPathAllLayers(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                              CString& documentName, CString& itemName, bool isNew, CWListToolPath* listWindow,
                              CObDrafta* replaced, bool respectGroups);
// Zones of a surface (or relief) with the curves selected after it, each projected onto it; by
// the mapping's ModeProj (1 surfaces, 2 reliefs, else nothing).
void ComputeMultizoneProjection(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                                CString& documentName, CString& itemName, bool isNew,
                                CWListToolPath* listWindow, CObDrafta* replaced);
void ComputeMultizoneOnSurfaces(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                                CString& documentName, CString& itemName, bool isNew,
                                CWListToolPath* listWindow, CObDrafta* replaced);
void ComputeMultizoneOnReliefs(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                               CString& documentName, CString& itemName, bool isNew, CWListToolPath* listWindow,
                               CObDrafta* replaced);
// The mesh route (UseNewAlgo nonzero): the selected contours as meshes, checked, then generated.
void ComputeToolPathFromMeshes(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                               CString& documentName, CString& itemName, bool isNew, CWListToolPath* listWindow,
                               CObDrafta* replaced);

// One mesh per selected contour at the precision, `count` their number; null (after the message,
// the bad vertices' markers added to the current layer as one undo step and selected) when a
// contour is not valid. The caller destroys the meshes and frees the array (FreeContourMeshes).
MxPstMesh** BuildContourMeshes(CDraftaDoc& doc, int& count, double precision);
void FreeContourMeshes(MxPstMesh** meshes, int count);
// A group of markers at the vertices whose border is not closed exactly once; null when every
// contour is valid.
CZone* FindBadContourVertices(MxPstMesh** meshes, int count);

// Whether Escape was pressed, asked by the all-layers route before each generation (replaceable;
// by default the pending input is processed and an Escape press among it counts).
extern bool (*ComputeEscapeHeld)();
