// Fixture of the text command tests: a document with a drawing view and one current layer, the
// installed single-stroke fonts and the system's TrueType fonts listed, message boxes recorded.
#pragma once

#include <memory>
#include <string>

#include "doctestsupport.h"
#include "view/draftaview.h"

class CCalque;
class CParagraphe;
class CZone;

class TextCommandsTest : public DocTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A text in a new group of the layer: the characters in the font at the height, laid out from
  // the point.
  CParagraphe* AddText(const std::u16string& characters, int font, const CVect3D& at = CVect3D(0.02, 0.03, 0),
                       double height = 0.01);
  // Edits the text (text mode) with the characters first .. last selected.
  void Edit(CParagraphe* text, int first, int last);
  // The whole drawing as it is stored, to compare with after undo.
  std::unique_ptr<CObDrafta> Snapshot();
  // Ends the text editing in objects mode, undoes the last `steps` steps and compares the drawing
  // with the snapshot.
  ::testing::AssertionResult UndoneTo(CObDrafta* before, int steps = 1);
  // Empties the layer and the undo history for the next case of a table.
  void Clear();
  std::string UndoText();
  int Steps();
  std::u16string Characters(CParagraphe* text);
  void Dravenmark(bool on);

  std::unique_ptr<TestDoc> doc;
  CDraftaView view;
  CCalque* layer = nullptr;
  int hershey = -1;   // "Hershey Simplex", a shipped single-stroke font
  int trueType = -1;  // "DejaVu Sans"
};
