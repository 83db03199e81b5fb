#include "tests/testobjects.h"

#include "afx/carchive.h"
#include "objects/marker.h"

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
