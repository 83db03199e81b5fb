// Bodies, for the program only, of what the program calls in subsystems this version does not
// have yet. Each answers as the subsystem's absence calls for: no window, no module, nothing
// handed over, a load that meets the subsystem's data fails cleanly, and a user command that needs
// the subsystem says it is not available. Tests never link this library; each body goes when its
// subsystem lands.
#include <string>

#include "document/draftadoc.h"
#include "vbitmap.h"
#include "relief/grid/zmvectoriel.h"
#include "ui/msgbox.h"

// ---- reliefs, surfaces and solids: objects that hold nothing. Only plug-ins build them, and
// none exists yet; their classes are not registered with the archive, so a drawing that holds
// one is refused when it is read.

IMPLEMENT_DYNCREATE(CVbitmap, CObDraftaFin)
CVbitmap::CVbitmap() = default;
CVbitmap::~CVbitmap() = default;
CObDrafta* CVbitmap::Clone() { return new CVbitmap; }
void CVbitmap::UpdateBox() { m_flags = 0; }
void CVbitmap::CollectReliefs(CObList& list) { list.AddHead(this); }
void CVbitmap::Set(double, double, double, double, int, int, const float*) {}
ZmVectoriel& CVbitmap::GetZMap() {
  static ZmVectoriel none;
  return none;
}
int CVbitmap::GetNbX() const { return 0; }
int CVbitmap::GetNbY() const { return 0; }
float* CVbitmap::GetCell(int, int) { return nullptr; }
CVect3D CVbitmap::GetCellPoint(int, int) { return CVect3D(); }
double CVbitmap::GetColumnX(int) const { return 0.0; }
double CVbitmap::GetRowY(int) const { return 0.0; }
void CVbitmap::SetPixel(int, int, float) {}
void CVbitmap::SetPixelAt(double, double, double) {}
void CVbitmap::Line(double, double, double, double, double, double) {}
void FillGridTriangle(ZmVectoriel&, int, int, double, int, int, double, int, int, double) {}


