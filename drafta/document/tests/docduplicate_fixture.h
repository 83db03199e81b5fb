// Fixture of the duplication command tests: a document with a view, an editable current layer,
// a private profile file, the commands' remembered values put back, recorded message boxes, and
// helpers that build groups and drive the dialogs the commands open.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "curves/courbe.h"
#include "doceditfixture.h"
#include "doctestsupport.h"
#include "objects/marker.h"
#include "ui/msgbox.h"

class QWidget;

inline constexpr double kTol = 1e-12;

// The centre of an object's box (refreshed first).
CVect3D Centre(CObDrafta* object);
// The position of the first marker among a group's children.
CVect3D MarkerIn(CObDrafta* group);
CCourbe* Rectangle(double x0, double y0, double x1, double y1);
CMarker* Marker(double x, double y);

class Duplication : public DocEditTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Profile(const char* section, const char* key, const char* value);
  // A group of the layer holding a rectangle.
  CZone* Box(const std::string& name, double x0, double y0, double x1, double y1);
  // The drawing as stored, boxes refreshed first.
  Bytes Drawing();
  std::vector<CObDrafta*> Layer();
  // Runs a command; the next modal window gets `driver` (its OK button pressed when null).
  void Command(UINT id, std::function<void(QWidget*)> driver = nullptr);
  bool Enabled(UINT id, int* checked = nullptr);

  std::string dir_;
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes_;
  std::string previousRoot_;
};
