// The programming interface's object builders: text paragraphs, images, surfaces and relief
// grids, and the display unit.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/surface.h"
#include "objects/travail.h"
#include "geomclasses/bsplines.h"
#include "relief/object/vbitmap.h"
#include "shell/draftaapi.h"
#include "shell/draftaapibox.h"
#include "shell/draftaapifont.h"
#include "shell/installservices.h"
#include "shell/paramblock.h"
#include "text/fontengine.h"
#include "text/paragraphe.h"
#include "text/ttfont.h"
#include "text/txtattrstyle.h"
#include "win/codepage.h"

static_assert(offsetof(CRilvanExt, xmin) == 24 && offsetof(CRilvanExt, nx) == 48 &&
                  offsetof(CRilvanExt, ny) == 52 && offsetof(CRilvanExt, cells) == 56,
              "the relief record keeps its field places, the cell pointer at byte 56");

namespace {

// The text style that the programming interface works with.
const CTxtAttrStyle& InterfaceTextStyle() { return g_ParameterBlock.textStyles[2]; }

// A one-byte text of the ANSI code page (Windows-1252: one character per byte) as UTF-16, of
// whatever length.
std::u16string AnsiText(const char* text) {
  std::u16string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    out.push_back(static_cast<char16_t>(AnsiToWideChar(*p)));
  return out;
}

// A fixed face-name field as UTF-8, up to its zero or its end.
std::string FaceName(const char16_t* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n]) ++n;
  return qv::Utf16ToUtf8(std::u16string_view(field, n));
}

std::string FaceName(const char* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n]) ++n;
  return qv::Cp1252ToUtf8(std::string_view(field, n));
}

// The top of the letter M above the base line, in the units of a logical font height: a
// negative height is the character (em) height, a positive one the cell height (ascent plus
// descent), as fonts are sized from such records. 0 for a zero height or a font without M.
double MHeight(const std::string& faceName, int32_t logicalHeight) {
  if (logicalHeight == 0) return 0.0;
  const int index = FontFindByName(faceName.c_str());
  CFontEngine* record = FontGetRecord(index);
  if (!record) return 0.0;
  const int previous = FontGetCurrentIndex();
  FontSelect(index);
  double top = 0.0;
  CCube3D box;
  CGlyphTransform identity;
  // In the registry's units the top of M is the character height 1 (what the font measures its
  // M by); the box is asked all the same, for a font whose M is missing.
  if (FontGlyphBox('M', &identity, &box)) top = box.GetMax().y;
  double unitsPerHeight = 0.0;  // registry units in one unit of the logical height
  auto* trueType = dynamic_cast<CGdiFontEngine*>(record);
  if (logicalHeight < 0 && trueType && trueType->GetEmSize() > 0 && trueType->GetUnitScale() > 0) {
    unitsPerHeight = trueType->GetEmSize() * trueType->GetUnitScale();
  } else {
    double ascent = 0, descent = 0, withGap = 0;
    FontMetrics(&ascent, &descent, &withGap);
    unitsPerHeight = ascent + descent;
  }
  if (previous >= 0) FontSelect(previous);
  if (!(unitsPerHeight > 0) || !std::isfinite(top)) return 0.0;
  return std::fabs(static_cast<double>(logicalHeight)) * top / unitsPerHeight;
}

// Steps 2 to 5 of every text builder: the frame, the layout mode, the insertion, the layout.
// `position` < 0 inserts at the start; 0 after the last character; else before that index.
void InsertFramed(CParagraphe* paragraph, const std::u16string& text, CTxtAttrStyle style, double x, double y,
                  double width, double height, int position) {
  style.para.flags.baseLinePos = 0;
  style.block.flags.verticalAlign = 0;
  style.para.xPos = x;
  style.para.yPos = y;
  style.block.frameHeight = height;
  style.block.frameWidth = width;
  paragraph->SetLayoutMode(2);
  const int last = paragraph->GetLength() - 1;  // the end marker stays last
  int index = position < 0 ? 0 : position == 0 ? last : std::min(position, last);
  const int start = index;
  paragraph->InsertText(text.c_str(), index, style);
  // The insertion gives the characters their part of the style; the frame and the placing of
  // the lines are the text's and its paragraphs' parts, set over what was inserted.
  if (index > start) {
    CTxtAttrStyle frame = style;
    frame.chr.SetUndefined();  // the characters have theirs (and keep their codes)
    paragraph->SetStyle(frame, start, index - 1);
  }
  paragraph->Recompute();
  paragraph->RefreshBox();
}

// The style of the font-record builders: the interface's current style over a fresh one.
CTxtAttrStyle RecordStyle() {
  CTxtAttrStyle style;
  style.Apply(InterfaceTextStyle());
  return style;
}

// The style of the position builders: the paragraph's first character under the current style.
CTxtAttrStyle PositionStyle(CParagraphe* paragraph) {
  CTxtAttrStyle style;
  paragraph->GetStyle(style, 0, 0);
  style.Apply(InterfaceTextStyle());
  return style;
}

// The logical height of a record as a character height (its size, whatever the sign's meaning).
double RecordHeight(const EMREXTCREATEFONTINDIRECTW& font) {
  return std::fabs(static_cast<double>(font.elfw.elfLogFont.lfHeight));
}

// A relief with cells: nx and ny of at least 1.
bool HasGrid(CVbitmap* relief) { return relief && relief->GetNbX() > 0 && relief->GetNbY() > 0; }

bool InGrid(CVbitmap* relief, int i, int j) {
  return HasGrid(relief) && i >= 0 && j >= 0 && i < relief->GetNbX() && j < relief->GetNbY();
}

// The document the user works in: the active view's, else the template's first one.
CDraftaDoc* ActiveDocument() {
  CDocument* document = nullptr;
  if (auto active = DocServices().activeView)
    if (CView* view = active()) document = view->GetDocument();
  if (!document)
    if (auto first = DocServices().firstDocument) document = first();
  return document && document->IsKindOf(RUNTIME_CLASS(CDraftaDoc)) ? static_cast<CDraftaDoc*>(document) : nullptr;
}

}  // namespace

// ---- paragraphs

CParagraphe* ParagrapheNew() { return new (std::nothrow) CParagraphe; }

void ParagrapheSetPoint(CParagraphe* paragraph, double x, double y, double z) {
  if (paragraph) paragraph->SetPoint(CVect3D(x, y, z));
}

void ParagrapheSetChaineA(CParagraphe* paragraph, const char* text, double x, double y, double width, double height,
                          EMREXTCREATEFONTINDIRECTW font, int useFontHeight) {
  if (!paragraph || !text) return;
  CTxtAttrStyle style = RecordStyle();
  if (useFontHeight) style.chr.height = RecordHeight(font);
  InsertFramed(paragraph, AnsiText(text), style, x, y, width, height, -1);
}

void ParagrapheSetChaineA(CParagraphe* paragraph, const char* text, double x, double y, double width, double height,
                          double charHeight, EMREXTCREATEFONTINDIRECTW font, int useFontHeight) {
  if (!paragraph || !text) return;
  CTxtAttrStyle style = RecordStyle();
  style.chr.height = useFontHeight ? RecordHeight(font) : charHeight;
  InsertFramed(paragraph, AnsiText(text), style, x, y, width, height, -1);
}

void ParagrapheSetChaineW(CParagraphe* paragraph, const char16_t* text, double x, double y, double width,
                          double height, double charHeight, EMREXTCREATEFONTINDIRECTW font, int useFont) {
  if (!paragraph || !text) return;
  CTxtAttrStyle style = RecordStyle();
  style.chr.height = charHeight;
  if (useFont) style.chr.font = FontFindByName(FaceName(font.elfw.elfLogFont.lfFaceName, 32).c_str());
  InsertFramed(paragraph, std::u16string(text), style, x, y, width, height, -1);
}

void ParagrapheSetChaineA(CParagraphe* paragraph, const char* text, double x, double y, double width, double height,
                          int position) {
  if (!paragraph || !text) return;
  InsertFramed(paragraph, AnsiText(text), PositionStyle(paragraph), x, y, width, height, position < 0 ? 0 : position);
}

void ParagrapheSetChaineW(CParagraphe* paragraph, const char16_t* text, double x, double y, double width,
                          double height, int position) {
  if (!paragraph || !text) return;
  InsertFramed(paragraph, std::u16string(text), PositionStyle(paragraph), x, y, width, height,
               position < 0 ? 0 : position);
}

void ParagrapheCalculHauteurPoliceW(CParagraphe*, EMREXTCREATEFONTINDIRECTW font, double& height) {
  height = MHeight(FaceName(font.elfw.elfLogFont.lfFaceName, 32), font.elfw.elfLogFont.lfHeight);
}

void ParagrapheSetCorps(CParagraphe* paragraph, double size) {
  if (!paragraph) return;
  CTxtAttrStyle style;
  paragraph->GetStyle(style, 0, 0);
  style.chr.height = size;
  paragraph->SetStyle(style, 0, 0);
}

void ParagrapheSetFont(CParagraphe* paragraph, LOGFONTA font, char*) {
  if (!paragraph) return;
  const std::string face = FaceName(font.lfFaceName, sizeof font.lfFaceName);
  CTxtAttrStyle style;
  paragraph->GetStyle(style, 0, 0);
  style.chr.font = FontFindByName(face.c_str());
  style.chr.height = MHeight(face, font.lfHeight);
  paragraph->SetStyle(style, 0, 0);
}

void ParagrapheGetStyle(CParagraphe* paragraph, CTxtAttrStyle& style, int first, int last) {
  style.Apply(InterfaceTextStyle());
  if (paragraph) paragraph->GetStyle(style, first, last);
}

void ParagrapheSetStyle(CParagraphe* paragraph, CTxtAttrStyle style, int first, int last) {
  if (paragraph) paragraph->SetStyle(style, first, last);
}

// ---- images, surfaces, unit

CImage* ImageNew() { return new (std::nothrow) CImage; }

int ImageSetDIB(CImage* image, const void* dib, long size, double x1, double y1, double x2, double y2, double z) {
  if (!image || !dib || size <= 0 || size > std::numeric_limits<int>::max()) return 0;
  return image->SetDIBFromGlobal(dib, static_cast<int>(size), x1, y1, x2, y2, z);
}

CSurface* SurfaceNew() { return new (std::nothrow) CSurface; }

void SurfaceSet(CSurface* surface, int pu, int pv, int flagsU, int flagsV, double umin, double umax, double vmin,
                double vmax, int nu, int nv, const double* poles, const double* knotsU, const double* knotsV) {
  if (!surface || !poles || !knotsU || !knotsV) return;
  // A net needs more poles than its degree in each direction, degrees of at least 1.
  if (pu < 1 || pv < 1 || nu <= pu || nv <= pv) return;
  const int64_t count = int64_t{nu} * nv;
  if (count > std::numeric_limits<int>::max() / 4) return;
  std::vector<CVect4D> net(static_cast<size_t>(count));
  for (int64_t k = 0; k < count; ++k) net[k] = CVect4D(poles[4 * k], poles[4 * k + 1], poles[4 * k + 2], poles[4 * k + 3]);
  surface->SetBSpline(pu, pv, flagsU, flagsV, nu, nv, net.data(), knotsU, knotsV);
  CBSplineS* spline = surface->GetBrep();
  if (spline) {
    const double u0 = spline->GetUStart(), u1 = spline->GetUEnd();
    const double v0 = spline->GetVStart(), v1 = spline->GetVEnd();
    const bool whole = umin <= u0 && umax >= u1 && vmin <= v0 && vmax >= v1;
    const double a = std::max(umin, u0), b = std::min(umax, u1);
    const double c = std::max(vmin, v0), d = std::min(vmax, v1);
    // A range that leaves nothing of the domain keeps the surface whole.
    if (!whole && a < b && c < d) spline->SubSurface(a, b, c, d, nullptr);
  }
  surface->SetFlags(1);
}

int GetDraftaUnit() {
  if (CDraftaDoc* document = ActiveDocument())
    if (CTravail* root = document->GetTravail())
      if (CSupport* material = root->GetSupport()) return material->GetUnit();
  return GetGlobalUnit();
}

// ---- relief grids

CVbitmap* VbitmapNew() { return new (std::nothrow) CVbitmap; }

void VbitmapSet(CVbitmap* relief, double x0, double y0, double, double sx, double sy, int nx, int ny,
                const float* data) {
  if (!relief || nx < 1 || ny < 1) return;
  if (int64_t{nx} * ny > std::numeric_limits<int>::max()) return;
  relief->Set(x0, y0, sx, sy, nx, ny, data);
}

// The relief's cell edits leave its box alone; a plug-in reads the box next (VbitmapGetSize), so
// each edit here marks it out of date.
void VbitmapSetPixel(CVbitmap* relief, double x, double y, double z) {
  if (HasGrid(relief) && relief->SetPixelAt(x, y, z)) relief->SetFlags(1);
}

void VbitmapSetPixel(CVbitmap* relief, int i, int j, double z) {
  if (!InGrid(relief, i, j)) return;
  relief->SetPixel(i, j, z);
  relief->SetFlags(1);
}

void VbitmapLine(CVbitmap* relief, double x1, double y1, double z1, double x2, double y2, double z2) {
  if (!HasGrid(relief)) return;
  relief->Line(x1, y1, z1, x2, y2, z2);
  relief->SetFlags(1);
}

void VbitmapTriangleGouraud(CVbitmap* relief, int i1, int j1, double z1, int i2, int j2, double z2, int i3, int j3,
                            double z3) {
  if (!HasGrid(relief)) return;
  // Raises the cells under the triangle that lie below it; empty cells stay empty.
  relief->DrawTriangleGouraud(i1, j1, z1, i2, j2, z2, i3, j3, z3);
}

double VbitmapGetPixel(CVbitmap* relief, int i, int j) {
  return InGrid(relief, i, j) ? *relief->GetCell(i, j) : static_cast<double>(CVbitmap::kEmpty);
}

int VbitmapGetNbX(CVbitmap* relief) { return relief ? relief->GetNbX() : 0; }

int VbitmapGetNbY(CVbitmap* relief) { return relief ? relief->GetNbY() : 0; }

void VbitmapGetSize(CVbitmap* relief, double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                    double& zmax) {
  if (!relief) {
    xmin = ymin = zmin = xmax = ymax = zmax = 0.0;
    return;
  }
  relief->RefreshBox();
  BoxToSix(*relief->GetBoxPtr(), xmin, ymin, zmin, xmax, ymax, zmax);
}

float* VbitmapGetData(CVbitmap* relief) { return HasGrid(relief) ? relief->GetCell(0, 0) : nullptr; }

float* VbitmapGetData(CVbitmap* relief, int i, int j) { return InGrid(relief, i, j) ? relief->GetCell(i, j) : nullptr; }

double VbitmapGetXi(CVbitmap* relief, int i) { return HasGrid(relief) ? relief->GetNodeX(i) : 0.0; }

double VbitmapGetYi(CVbitmap* relief, int j) { return HasGrid(relief) ? relief->GetNodeY(j) : 0.0; }

void VbitmapGetCur(CRilvanExt* record) {
  CDraftaDoc* document = GetCurrentDocument();
  if (!record || !document) return;
  CVbitmap* relief = document->GetEditedRelief();
  if (!relief) return;
  relief->RefreshBox();
  const CCube3D* box = relief->GetBoxPtr();
  record->xmax = box->GetMax().x;
  record->ymax = box->GetMax().y;
  record->zmax = box->GetMax().z;
  record->xmin = box->GetMin().x;
  record->ymin = box->GetMin().y;
  record->zmin = box->GetMin().z;
  record->nx = relief->GetNbX();
  record->ny = relief->GetNbY();
  record->cells = VbitmapGetData(relief);
}
