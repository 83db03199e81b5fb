// Fixture of the tests of the structural and conversion commands: the editing-state fixture's
// document, view and layer, in objects mode on an editable layer, with the commands' stand-ins
// reset, message boxes recorded and the sounds they play collected.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "doceditfixture.h"
#include "doctestsupport.h"
#include "geomclasses/vect.h"
#include "ui/msgbox.h"

class CContour;
class CCourbe;
class CMarker;

// A new curve of one polyline contour through the points (closed on request), its pen and brush
// in the colour.
CCourbe* MakePolyline(std::initializer_list<CVect3D> points, bool closed = false, int colour = 0);
// Adds one more polyline contour to the curve; returns it.
CContour* AddPolylineContour(CCourbe* curve, std::initializer_list<CVect3D> points, bool closed = false);
// The on-curve points of a contour, in order.
std::vector<CVect3D> OnCurvePoints(const CContour* contour);
CMarker* MakeMarker(double x, double y, double z);

class StructureTest : public DocEditTest {
 public:
  // The sounds played since the start of the test.
  static std::vector<std::string>& Sounds();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Selects the objects, the first one oldest.
  void SelectInOrder(std::initializer_list<CObDrafta*> objects);
  // The selection oldest first.
  std::vector<CObDrafta*> Selected();
  // The layer's children in order.
  std::vector<CObDrafta*> LayerChildren();
  // The stored form of the whole drawing, boxes brought up to date first.
  Bytes Snapshot();
  // Through the document's command map: whether the command is enabled; the command itself.
  bool Enabled(unsigned id);
  void Run(unsigned id);
  // The undo menu's text (": Group selection") and the number of steps kept.
  std::string UndoText();
  int Steps();

  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;
  std::string previousRoot;
};
