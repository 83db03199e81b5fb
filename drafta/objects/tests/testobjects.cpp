/*
 * Builds small drawing objects for tests to store, load, clone and measure. The two test classes
 * share one live count, raised by their constructors and lowered by their destructors, so a test
 * compares it before and after an operation. The other functions return new objects that the
 * caller must delete.
 */
#include "tests/testobjects.h"

#include "afx/carchive.h"
#include "objects/marker.h"
#include "objects/matrix.h"
#include "objects/zone.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "win/codepage.h"

// The count sits inside the function and is returned by reference, so constructors and destructors
// change it directly. A new TestCtn raises it by three: itself and its two leaves.
int& LiveTestObjects() {
  static int live = 0;
  return live;
}

CMarker* MarkerAt(double x, double y, double z) {
  auto* m = new CMarker;
  m->SetPosition(x, y, z);
  return m;
}

IMPLEMENT_SERIAL(TestLeaf, CObDraftaFin, 1)
IMPLEMENT_SERIAL(TestCtn, CObDraftaCtn, 1)

void TestLeaf::Serialize(CArchive& ar) {
  // The base part comes first, then the double; loading has to read them in the same order.
  CObDraftaFin::Serialize(ar);
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}

void TestLeaf::UpdateBox() {
  m_box.Set(value, value, value, value + 1, value + 1, value + 1);
  SetFlags(0);
}

TestCtn::TestCtn() {
  ++LiveTestObjects();
  for (int i = 0; i < 2; ++i) {
    fixed[i] = new TestLeaf;
    fixed[i]->SetParent(this);
  }
}

TestCtn::TestCtn(const TestCtn& o) : CObDraftaCtn(o) {
  ++LiveTestObjects();
  // Each child is cloned because the destructor deletes both slots, and a shared child would be
  // deleted twice. Both slots of the source must be filled.
  for (int i = 0; i < 2; ++i) {
    fixed[i] = o.fixed[i]->Clone();
    fixed[i]->SetParent(this);
  }
}

TestCtn::~TestCtn() {
  --LiveTestObjects();
  delete fixed[0];
  delete fixed[1];
}

// ---- drawing classes of later subsystems

#include "afx/collections.h"
#include "objects/foreignobjects.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "geomclasses/bsplines.h"
#include "objects/surface.h"
#include "objects/obbrep.h"
#include "nm/iwbrep.h"
#include <cmath>

namespace fake {

void InstallFakeHooks() {
  // The surface object is the real one; a solid stands for what it becomes.
  ForeignObjectHooks surface = GetForeignObjectHooks(ForeignKind::kSurface);
  // A converter already in place is kept, so a second call changes nothing.
  if (!surface.convertToSolid) {
    surface.convertToSolid = [](CObDrafta* ob) -> CObDrafta* {
      return static_cast<::CSurface*>(ob)->GetSurface()->HasNet() ? SquareSolid() : nullptr;
    };
    SetForeignObjectHooks(ForeignKind::kSurface, surface);
  }
}

::CSurface* SquareSurface(double z) {
  const CVect4D poles[4] = {CVect4D(0, 0, z, 1), CVect4D(1, 0, z, 1), CVect4D(0, 1, z, 1), CVect4D(1, 1, z, 1)};
  // Two poles of degree 1 need 2 + 1 + 1 = 4 knots; the doubled end knots make the surface reach
  // its corner poles.
  const double knots[4] = {0, 0, 1, 1};
  auto* s = new ::CSurface;
  s->Set(1, 1, 0, 0, 2, 2, poles, knots, knots);
  return s;
}

::CObBrep* SquareSolid(double z) {
  IwContext context;
  IwBrep solid(context, 0.001);
  IwBSplineSurface* square = nullptr;
  IwBSplineSurface::CreateBilinearSurface(context, IwPoint3d(0, 0, z), IwPoint3d(1, 0, z), IwPoint3d(0, 1, z),
                                          IwPoint3d(1, 1, z), square);
  IwFace* face = nullptr;
  solid.CreateFaceFromSurface(square, IwExtent2d(0, 0, 1, 1), face);
  auto* ob = new ::CObBrep;
  ob->SetBrep(&solid);
  return ob;
}

bool SolidHasCorner(::CObBrep* solid, double x, double y, double z) {
  IwTA<IwVertex*> vertices;
  solid->GetBrep()->GetVertices(vertices);
  for (unsigned i = 0; i < vertices.GetSize(); ++i) {
    const IwPoint3d p = vertices[i]->GetPoint();
    // Each coordinate is compared by itself, so a vertex 1e-6 away in z alone does not match.
    if (std::fabs(p.x() - x) < 1e-9 && std::fabs(p.y() - y) < 1e-9 && std::fabs(p.z() - z) < 1e-9) return true;
  }
  return false;
}

}  // namespace fake


CObMatrix* MarkerMatrix(int copies) {
  auto* m = new CObMatrix;
  // A negative count leaves before SetParams, while 0 still gets a record.
  if (copies < 0) return m;
  MatrixParams p;
  p.columns = copies;
  p.totalNumber = copies;
  p.owner = m;
  m->SetParams(&p, 1);
  CZone source;
  source.AddChild(MarkerAt(0, 0, 0));
  // The group's box must be computed before it is handed to SetSource with the group.
  source.RefreshBox();
  m->SetSource(&source, *source.GetBoxPtr());
  return m;
}

CParagraphe* TextParagraph(const char* text) {
  auto* p = new CParagraphe;
  const std::u16string u = qv::Utf8ToUtf16(text);
  int index = 0;
  p->InsertText(u.c_str(), index, CTxtAttrStyle());
  return p;
}

std::string ShownText(CParagraphe* paragraph) {
  // One extra unit leaves room for a terminator; the string is then cut to the length GetAllText
  // returns.
  std::u16string u(static_cast<size_t>(paragraph->GetLength()) + 1, u'\0');
  u.resize(static_cast<size_t>(paragraph->GetAllText(u.data())));
  std::string out;
  for (char16_t c : u) qv::AppendUtf8(out, c);
  return out;
}
