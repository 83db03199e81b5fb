// The geometry handed to the CAM plug-in, and toolpath files read back as drawing curves.
//
// The plug-in never reads the drawing: before every generation the selection (or one object, or
// one colour of it) is written into private temporary files in the toolpath-file form (format 10
// of the export writer, lengths in millimetres) whose names start with "Theo". Each writer
// appends the full paths of the files it made to the caller's list and never clears it; the
// caller deletes the files once the plug-in has read them. The document path that the writers
// take is not used: the files always go to the temporary folder.
#pragma once

#include "afx/collections.h"
#include "afx/cstring.h"

class CDraftaDoc;
class CExportWriter;
class CObDrafta;
class CCube3D;
class CObList;
class CZone;

// Toolpath files go beside the document: a document never saved shows 602 ("Please save your
// document before creating toolpaths !!!") with OK, which opens the save dialog, and Cancel; false
// when it stays unsaved.
bool EnsureSavedBeforeComputing(CDraftaDoc& doc);

// Makes a new empty private temporary file "Theo..." and gives its full path; false (path empty)
// when none can be made.
bool MakeTheoTempFileName(CString& path);

// The writers below answer true once their files are written; false when a temporary file could
// not be made or written, which they report (the file list then holds the files made before).
// The selection of the document: one file, or one per selected object (the last selected first;
// the selection list keeps it at its head) when groups are respected.
bool GetTheoGeometryFiles(CDraftaDoc& doc, CStringArray& files, const CString& documentPath, double precision,
                          bool respectGroups);
// The outline of a relief (its rectangle in the plane) as one closed contour: the limits of a
// relief kind when no closed contour bounds it.
bool GetReliefOutlineFile(CObDrafta* relief, CStringArray& files, double precision);
// One object: one file, or one per child (in index order) when groups are respected.
bool GetTheoGeometryFilesOfObject(CObDrafta* object, CStringArray& files, const CString& documentPath,
                                  double precision, bool respectGroups);
// One file of the selection, the object, or the root's child at the index, filtered to one
// colour (0x00BBGGRR).
bool GetTheoColorFile(CDraftaDoc& doc, CStringArray& files, const CString& documentPath, double precision,
                      int colour);
bool GetTheoColorFileOfObject(CObDrafta* object, CStringArray& files, const CString& documentPath, double precision,
                              int colour);
bool GetTheoColorFileOfLayer(CDraftaDoc& doc, int layer, CStringArray& files, const CString& documentPath,
                             double precision, int colour);

// The export rules of the CAM geometry: a curve whole, a container child by child, a leaf unless
// it is a relief or a surface; nothing for anything else. A list goes from its head to its tail:
// a selection from its last selected object to its first.
void ExportObjectForCam(CObDrafta* object, CExportWriter& writer);
void ExportSelectionForCam(CObList& list, CExportWriter& writer);

// The engine factor of a precision: 1e-5 / precision (1 at the default 1e-5).
double CamToleranceFactor(double precision);

// Writes the selection into the existing toolpath file at the path (its tool part kept), then
// offers to delete the selected objects ("Destroy curve ?") as one undo step. False when the
// file could not be written.
bool WriteSelectionIntoToolPathFile(CDraftaDoc& doc, const CString& path, double precision);

// Reads the records from the descriptor's position to the end of the file into a new group of
// curves (millimetres back to metres). Null, with nothing made, when the records are damaged
// (a record cut short, a value that is no finite number, a read error).
CZone* ReadToolPathFileAsCurves(int fd);

// Whether the toolpath file at the path cuts nothing: it holds no point, or every point of it lies
// above the plate's working surface (z 0), as a model standing on the plate machined from the
// surface down gives. A file that cannot be read is not judged (false).
bool ToolPathCutsNothing(const char* path);

// Whether a toolpath item (a toolpath, or a group of them) has files and the points of every one
// lie within the box (metres, x and y) grown by the file's tool radius: the toolpaths computed
// from objects lying in the box. A file that cannot be read does not lie within.
bool ToolPathItemWithin(CObDrafta* item, const CCube3D& box);
