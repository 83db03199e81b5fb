// Small drawing classes for the tests of the bases: a leaf and a container with two fixed
// children, both counting their live instances so that tests can see what a failed load
// freed. The curve and the group used with them are the real ones.
#pragma once

#include "curves/courbe.h"
#include "objects/obdraftactn.h"
#include "objects/obdraftafin.h"
#include "objects/obdraftareedit.h"

#include <string>
#include <vector>

class CSurface;
class CObBrep;
class CObMatrix;

class CMarker;
class CParagraphe;

int& LiveTestObjects();

// A new marker at (x, y, z).
CMarker* MarkerAt(double x, double y, double z);

class TestLeaf : public CObDraftaFin {
  DECLARE_SERIAL(TestLeaf)

 public:
  TestLeaf() { ++LiveTestObjects(); }
  TestLeaf(const TestLeaf& o) : CObDraftaFin(o), value(o.value) { ++LiveTestObjects(); }
  ~TestLeaf() override { --LiveTestObjects(); }
  CObDrafta* Clone() override { return new TestLeaf(*this); }
  void Serialize(CArchive& ar) override;
  void UpdateBox() override;
  void SetSimpleFlag(int s) { m_simple = s; }

  double value = 0.0;  // the box becomes (value, value, value)-(value + 1, value + 1, value + 1)
};

class TestCtn : public CObDraftaCtn {
  DECLARE_SERIAL(TestCtn)

 public:
  TestCtn();
  TestCtn(const TestCtn& o);
  ~TestCtn() override;
  CObDrafta* Clone() override { return new TestCtn(*this); }
  void UpdateBox() override {
    m_box.SetEmpty();
    CObDraftaCtn::UpdateBox();
  }
  int GetFixedChildCount() override { return 2; }
  CObDrafta* GetFixedChild(int i) override { return (i == 1 || i == 2) ? fixed[i - 1] : nullptr; }
  void SetFixedChild(int i, CObDrafta* c) override {
    if (i == 1 || i == 2) fixed[i - 1] = c;
  }

  CObDrafta* fixed[2];
};

// A real multi-copy object laying out `copies` copies, in one row, of a group holding a marker at
// the origin; with copies below 0 it has no record and cannot regenerate.
CObMatrix* MarkerMatrix(int copies);

// A real paragraph (mode 0, not laid out) holding a UTF-8 text, and the text it shows.
CParagraphe* TextParagraph(const char* text);
std::string ShownText(CParagraphe* paragraph);

// Drawing classes of later subsystems, as far as the group, the variables table and the work
// plate meet them: each registered under the class name of its subsystem, its operations
// reached through the hooks of objects/foreignobjects.h (InstallFakeHooks). They record what
// they were asked.
namespace fake {

// A surface object holding the flat unit square at height z, its corner poles (x, y, z) for x, y in
// {0, 1}; an empty surface object (no net) cannot become a solid.
::CSurface* SquareSurface(double z = 0.0);
// A B-rep object holding one face on the same square; a corner of its solid (within 1e-9).
::CObBrep* SquareSolid(double z = 0.0);
bool SolidHasCorner(::CObBrep* solid, double x, double y, double z);

// Installs the hooks of every class above (idempotent).
void InstallFakeHooks();

}  // namespace fake
