// Fixture of the geometry command tests: the editing-state fixture (a document with one drawing
// view and a current layer) with the layer editable, a material of known size, the keys held
// when a command is chosen, and helpers that build small groups and read back what the
// commands did.
#pragma once

#include <string>
#include <vector>

#include "doceditfixture.h"
#include "doctestsupport.h"
#include "geomclasses/boite.h"

class CMarker;

// A box in x and y.
struct Box {
  double x0, y0, x1, y1;
};

class GeometryTest : public DocEditTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A group of the layer holding one rectangle from (x0, y0) to (x1, y1) at height z.
  CZone* AddRect(const std::string& name, double x0, double y0, double x1, double y1, double z = 0);
  // A group of the layer whose first child is a marker at p.
  CZone* AddMarker(const std::string& name, const CVect3D& p);
  // Selects the groups one by one, in this order (each goes to the head of the selection).
  void Pick(std::initializer_list<CObDrafta*> groups);
  // The current layer's child at i, and its box.
  CObDrafta* Child(int i);
  CCube3D BoxOf(int i);
  // Every control point of every curve under the layer's child i, in order.
  std::vector<CVect3D> PointsOf(int i);
  // The current layer holds exactly these boxes, within the tolerance (0: exactly).
  void ExpectBoxes(const std::vector<Box>& want, double tolerance, const char* what);
  // The stored form of the whole drawing, boxes refreshed first.
  Bytes Snapshot();
  // The keys held when the next commands are chosen (kKeyShift, kKeyControl).
  void HoldKeys(int keys);
  // Runs a command of the document's command map.
  void Run(unsigned id);
  // The undo menu's text of the newest step.
  std::string UndoText();

  CTravail* plate = nullptr;

 private:
  std::string savedRoot_;
};
