// Small drawing classes for the tests of the bases: a leaf and a container with two fixed
// children, both counting their live instances so that tests can see what a failed load
// freed. The curve and the group used with them are the real ones.
#pragma once

#include "curves/courbe.h"
#include "objects/obdraftactn.h"
#include "objects/obdraftafin.h"

class CMarker;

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
