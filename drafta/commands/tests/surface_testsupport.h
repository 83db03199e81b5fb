// Fixture of the surface and mapping command tests: a document with a drawing view and an editable
// current layer in objects mode, the keys held when a command is chosen, the message boxes
// watched; builders of curves, markers and surfaces in groups of their own, and
// readers of the surfaces the commands made.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "doctestsupport.h"
#include "geomclasses/vect.h"
#include "ui/msgbox.h"
#include "view/draftaview.h"

class CCalque;
class CObBrep;
class CObDrafta;
class CZone;

inline constexpr double kPi = 3.14159265358979323846;

class SurfaceCommandTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A group of the layer holding one curve through the points (closed: back to the first).
  CZone* AddCurve(std::initializer_list<CVect3D> points, bool closed = false);
  // A group of the layer holding a marker at p.
  CZone* AddMarker(const CVect3D& p);
  // A group of the layer holding the B-rep object.
  CZone* AddBrep(CObBrep* brep);
  // Selects the groups one by one, in this order.
  void Pick(std::initializer_list<CObDrafta*> groups);
  void Pick(const std::vector<CObDrafta*>& groups);
  void HoldKeys(int keys);
  // Runs a command of the document's command map.
  void Run(unsigned id);
  // Whether the command's update handler enables it.
  bool Enabled(unsigned id);
  // The stored form of the whole drawing.
  Bytes Snapshot();
  int LayerCount();
  CObDrafta* Child(int i);
  // The B-rep of the layer's child i (a group holding one), or null.
  CObBrep* BrepAt(int i);
  // The text of the last message box ("" when none was shown since the last Clear).
  std::string LastMessage();
  std::string UndoText();

  std::unique_ptr<CDraftaDoc> doc;
  CDraftaView view;
  CCalque* layer = nullptr;
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;

 private:
  std::string savedRoot_;
};

// Points of an n x n grid over every surface of the solid.
std::vector<CVect3D> SurfaceGrid(CObBrep* object, int n);
// The distance from p to the nearest point of the solid's surfaces (a grid search refined on the
// parameters); large when the solid has no surface.
double DistanceToSurface(CObBrep* object, const CVect3D& p);
// The summed area of the solid's surfaces (fine triangle grid).
double SurfaceArea(CObBrep* object);
// The surface point at fractions (s, t) of the natural domain of the solid's first surface.
CVect3D SurfacePointAt(CObBrep* object, double s, double t);
