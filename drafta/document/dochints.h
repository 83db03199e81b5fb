// The view notifications that the document's editing state sends (CDocument::UpdateAllViews with
// no sender).
//
// The canvas draws the selection feedback by inversion, so hint 3 toggles what it names: sent
// once it shows the feedback, sent again it removes it. Its hint object is
//   - null: the selection feedback of the current mode (in text mode the highlight of the
//     selected range together with the text cursor);
//   - kAllMarks (the value -1, not an object: test for it before using the pointer): the general
//     marks, that is the selection frame and the text cursor;
//   - a drawing object: the selection marks of that object (in point mode, a control point);
//   - a CCharHint: the highlight of one character of the edited paragraph.
// Hint 2 carries an undo action record used as a change notice: a removal (kind 3) or a
// replacement (kind 1) with the same object in its subject, old and new fields; the view
// redraws that object's area.
// Hint 9 carries what an import added (a layer, or a group): the view brings its box into view
// when the box is not wholly in the view already, and redraws everything.
#pragma once

#include <cstdint>

#include "afx/cobject.h"

inline constexpr intptr_t kHintChangeNotice = 2;
inline constexpr intptr_t kHintSelectionMarks = 3;
inline constexpr intptr_t kHintShowImported = 9;

// Hint object of hint 3 that names the general marks.
inline CObject* const kAllMarks = reinterpret_cast<CObject*>(intptr_t(-1));

// Hint object of hint 3 that names one character of the edited paragraph.
class CCharHint : public CObject {
  DECLARE_DYNAMIC(CCharHint)

 public:
  explicit CCharHint(int index) : m_nIndex(index) {}
  int m_nIndex;
};
