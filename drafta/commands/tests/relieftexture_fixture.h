// Fixture of the relief work command tests (texturing, facet, sweeping, slices, pattern fill,
// rendering, perling): the relief commands' document with reliefs placed by origin and pitch, an
// edited relief read by position, and the modal dialogs of a command answered in turn, the waiting
// dialog of the long commands aside.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reliefmode_fixture.h"

class QWidget;

// Answers the modal dialogs that open while it lives, one driver each in order (a dialog past the
// last driver, or with a null driver, is cancelled). The waiting dialog is not counted.
class ReliefDialogScript {
 public:
  explicit ReliefDialogScript(std::vector<std::function<void(QWidget*)>> drivers);
  ~ReliefDialogScript();
  ReliefDialogScript(const ReliefDialogScript&) = delete;
  ReliefDialogScript& operator=(const ReliefDialogScript&) = delete;
  int Answered() const;

 private:
  class Filter;
  std::unique_ptr<Filter> m_filter;
};

// A driver that clicks OK, and one that enters values into edits first.
std::function<void(QWidget*)> ClickOk();
std::function<void(QWidget*)> TypeThenOk(std::vector<std::pair<int, std::string>> fields);

class ReliefWorkTest : public ReliefCommandTest {
 protected:
  // A group holding an nx x ny relief from (x0, y0) at the pitch, node heights z(x, y).
  CZone* AddReliefAt(double x0, double y0, double pitch, int nx, int ny, const std::function<float(double, double)>& z);
  // Relief mode on a new relief of one height (kEmpty: none), nothing selected.
  CVbitmap* MakeEdited(double x0, double y0, double pitch, int nx, int ny, float z);
  // Relief mode on the relief of the group, nothing selected.
  void EditGroup(CZone* group);
  std::vector<float> Heights() { return ReliefCommandTest::Heights(Edited()); }
  // The height of the edited relief's node nearest to (x, y).
  float HeightAt(double x, double y);
};
