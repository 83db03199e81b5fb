// The programming interface that the main program exports to the libraries it links with and the
// plug-ins it loads: plain functions (C++ names, so overloads keep their argument types in the
// exported symbol) over the current document (shell/draftaapicurrent.h) and over drawing objects
// the caller builds piece by piece. Lengths are metres. Everything runs on the user-interface
// thread, inside a call the program made into the library or plug-in.
//
// Objects returned by the functions whose names end in New belong to the caller until it adds
// them to a group with ZoneAdd (or deletes them); a group handed back to the program belongs to
// the program. The curve builders (CourbeNew ... CourbeClosePath, CourbeSetColor) are declared
// with the curve in curves/courbe.h.
//
// Every function answers cleanly to what a plug-in reading an outside file may hand over: a null
// object does nothing (or answers 0, null, an empty text); without a current document the
// document functions do nothing and answer 0 or an empty text; a colour-tool index outside 0..199,
// a cell outside a relief grid, a caller's buffer or a stored block too short for what is asked
// are refused the same way.
#pragma once

#include "afx/cstring.h"
#include "shell/draftaapicurrent.h"

class CImage;
class CMarker;
class CObBrep;
class CParagraphe;
class CSurface;
class CTxtAttrStyle;
class CVbitmap;
class CZone;
class CCourbe;
class IwBrep;
struct EMREXTCREATEFONTINDIRECTW;
struct LOGFONTA;

// ---- machine information of the current document

void MacSetMacName(const CString& name);
// Owned by the document (an empty text without one).
const CString& MacGetMacName();
void MacSetMacDrv(const CString& driver);
const CString& MacGetMacDrv();
void MacSetMacDim(const double& xmin, const double& ymin, const double& zmin, const double& xmax,
                  const double& ymax, const double& zmax);
// In the order in which they were set; zeros without a document.
void MacGetMacDim(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax);
// Replaces the stored block by a copy of length bytes (none for 0).
void MacSetData(long length, void* data);
// Null buffer: the stored length; else copies min(size, length) bytes and returns that count.
int MacGetData(long size, void* buffer);

// ---- colour-tool table of the current document (entries 0 to 199)

unsigned long ColorToolGetRefColor(short n);
void ColorToolSetRefColor(short n, unsigned long colour);
CString ColorToolGetName(short n);
// The name cut to size - 1 bytes (never inside a character) and always ended with a zero.
void ColorToolGetName(short n, char* buffer, long size);
void ColorToolSetData(short n, long length, void* data);
// Null buffer: the stored length; else copies min(size, length) bytes and returns that count.
int ColorToolGetData(short n, long size, void* buffer);
// The parameter block of an entry, as the machining framework writes it: ints 1 and 1, then at
// bytes 472-583 the general information (its second int the number of passes p), then the p
// passes of 24 bytes from byte 584.
static constexpr long kColorToolInfosGenOffset = 472;
static constexpr long kColorToolInfosGenSize = 112;
static constexpr long kColorToolPassOffset = 584;
static constexpr long kColorToolPassSize = 24;
// Null buffer: 112. Else the general information into the buffer and 112; 0 when the entry has
// none (no 1, 1 header, a block shorter than 584 bytes or than its passes) or the buffer is
// smaller than 112.
long ColorToolGetInfosGen(short n, void* buffer, long size);
// Null buffer: 24. Else pass k into the buffer and 24; 0 when the entry has no general
// information, k is not a pass, or the buffer is smaller than 24.
long ColorToolGetInfosPasse(short n, short k, void* buffer, long size);

// ---- engraving defaults (section PARAMTOOL of the program's profile)

// The 72-byte record: nine little-endian doubles VXY_MAX, VXY_MID, VXY_MIN, VZ_MAX, VZ_MID,
// VZ_MIN, DW_MAX, DW_MID, DW_MIN. Each fills (writes with "%g") the record when it is not null
// and returns 72.
static constexpr long kParamGravureSize = 72;
long GetDefaultParamGravure(void* record);
long SetDefaultParamGravure(void* record);

// ---- working box recorded before the last import (zeros before the first)

void TravailGetCooMarge(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax);

// ---- groups, markers, solids

CZone* ZoneNew();
// Appends the object to the group, which becomes its parent and owner.
void ZoneAdd(CZone* zone, CCourbe* curve);
void ZoneAdd(CZone* zone, CImage* image);
void ZoneAdd(CZone* zone, CSurface* surface);
void ZoneAdd(CZone* zone, CVbitmap* relief);
void ZoneAdd(CZone* zone, CParagraphe* paragraph);
void ZoneAdd(CZone* zone, const CObBrep* solid);
void ZoneAdd(CZone* zone, const CMarker* marker);
void ZoneDeplace(CZone* zone, double dx, double dy, double dz);
// Recomputes the group's box.
void MajMinMax(CZone* zone);
// The group's box (zeros for a null group).
void GetMinMax(CZone* zone, double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax);
void ZoneHomotetie(CZone* zone, double factor, double cx, double cy, double cz);
// Rotation in the XY plane, radians.
void ZoneRotation(CZone* zone, double angle, double cx, double cy, double cz);

CObBrep* BrepNew();
// A copy of the solid; the caller keeps its own.
void BrepSet(CObBrep& object, const IwBrep* brep);
void BrepSetColor(CObBrep* object, unsigned long colour);
void BrepSetTolerance(CObBrep& object, double tolerance, int all);

CMarker* MarkerNew();
void MarkerSet(CMarker& marker, double x, double y, double z);
void MarkerSetLook(CMarker& marker, int look);
void MarkerSetColor(CMarker& marker, unsigned long colour);

// ---- text paragraphs

// Each text builder takes a style from the interface's current text style, places the frame at
// (x, y) with the width and height given, lays the text out in that frame (layout mode 2),
// inserts the text and recomputes the paragraph. One-byte texts are Windows-1252, of any length.
CParagraphe* ParagrapheNew();
void ParagrapheSetPoint(CParagraphe* paragraph, double x, double y, double z);
// useFontHeight != 0: the character height is the font record's logical height.
void ParagrapheSetChaineA(CParagraphe* paragraph, const char* text, double x, double y, double width, double height,
                          EMREXTCREATEFONTINDIRECTW font, int useFontHeight);
void ParagrapheSetChaineA(CParagraphe* paragraph, const char* text, double x, double y, double width, double height,
                          double charHeight, EMREXTCREATEFONTINDIRECTW font, int useFontHeight);
// useFont != 0: the font is the installed font named by the record's face name (Arial when none).
void ParagrapheSetChaineW(CParagraphe* paragraph, const char16_t* text, double x, double y, double width,
                          double height, double charHeight, EMREXTCREATEFONTINDIRECTW font, int useFont);
// Starts from the style of the paragraph's first character; inserts at the position (0: after
// the last character).
void ParagrapheSetChaineA(CParagraphe* paragraph, const char* text, double x, double y, double width, double height,
                          int position);
void ParagrapheSetChaineW(CParagraphe* paragraph, const char16_t* text, double x, double y, double width,
                          double height, int position);
// The top of the letter M above its base line in the record's font, at the record's logical
// height (0 when the font has no M).
void ParagrapheCalculHauteurPoliceW(CParagraphe* paragraph, EMREXTCREATEFONTINDIRECTW font, double& height);
void ParagrapheSetCorps(CParagraphe* paragraph, double size);
void ParagrapheSetFont(CParagraphe* paragraph, LOGFONTA font, char* unused);
void ParagrapheGetStyle(CParagraphe* paragraph, CTxtAttrStyle& style, int first, int last);
void ParagrapheSetStyle(CParagraphe* paragraph, CTxtAttrStyle style, int first, int last);

// ---- images, surfaces, unit

CImage* ImageNew();
// Copies the packed DIB block (its whole size) into the image over the rectangle at height z:
// 1; 0 when the block is not a sound DIB (the image is unchanged).
int ImageSetDIB(CImage* image, const void* dib, long size, double x1, double y1, double x2, double y2, double z);
CSurface* SurfaceNew();
// nu x nv poles of four doubles (x, y, z, w), pole (i, j) at i + nu * j; nu + pu + 1 knots in
// u and nv + pv + 1 in v; then restricted to [umin, umax] x [vmin, vmax] (whole when the range
// covers the knot domain). Refused (surface unchanged) for counts that do not make a net.
void SurfaceSet(CSurface* surface, int pu, int pv, int flagsU, int flagsV, double umin, double umax, double vmin,
                double vmax, int nu, int nv, const double* poles, const double* knotsU, const double* knotsV);
// The display unit of the active document's material; the installation's unit without one.
int GetDraftaUnit();

// ---- relief grids

// The record handed to the photo editor: the relief's box, its grid size and its cells (owned
// by the relief).
struct CRilvanExt {
  double xmax, ymax, zmax;
  double xmin, ymin, zmin;
  int nx, ny;
  float* cells;
};

CVbitmap* VbitmapNew();
// The third double is not used. data: nx * ny floats, or null for empty cells.
void VbitmapSet(CVbitmap* relief, double x0, double y0, double unused, double sx, double sy, int nx, int ny,
                const float* data);
// The cell nearest to the world point; nothing outside the grid.
void VbitmapSetPixel(CVbitmap* relief, double x, double y, double z);
// Cell (i, j); nothing outside the grid.
void VbitmapSetPixel(CVbitmap* relief, int i, int j, double z);
void VbitmapLine(CVbitmap* relief, double x1, double y1, double z1, double x2, double y2, double z2);
void VbitmapTriangleGouraud(CVbitmap* relief, int i1, int j1, double z1, int i2, int j2, double z2, int i3, int j3,
                            double z3);
// 1e30 (an empty cell) outside the grid.
double VbitmapGetPixel(CVbitmap* relief, int i, int j);
int VbitmapGetNbX(CVbitmap* relief);
int VbitmapGetNbY(CVbitmap* relief);
void VbitmapGetSize(CVbitmap* relief, double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                    double& zmax);
// The first cell; null for an empty relief.
float* VbitmapGetData(CVbitmap* relief);
// Cell (i, j); null outside the grid.
float* VbitmapGetData(CVbitmap* relief, int i, int j);
// x of column i, y of row j: x0 + sx * i / (nx - 1); a grid of one column (row) gives x0 (y0).
double VbitmapGetXi(CVbitmap* relief, int i);
double VbitmapGetYi(CVbitmap* relief, int j);
// Fills the record from the relief that the current document edits; unchanged without one.
void VbitmapGetCur(CRilvanExt* record);
// The relief viewer's edit handed back: the relief that the current document edits takes the
// record's cells (same grid) as one undo step, which marks the document modified; cells equal to
// its own make no step. 0 without a relief in edition or for another grid (nothing changes).
int VbitmapPutCur(const CRilvanExt* record);
