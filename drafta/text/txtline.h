// Text line layout: every paragraph of a text content (one run of characters ended by a carriage
// return, the last one by the end marker) becomes one laid-out line, measured from the fonts'
// metrics, fitted to the length of a contour of a base curve (compressed when too long, spread by
// tabs or justification when short) and aligned. There is no automatic line breaking.
//
// Line i lies on contour i of the base curve that the paragraph object supplies: the curve drawn
// by the user, a straight base line, or in frame mode the stack of straight contours that the
// frame layout builds. The glyph placement (glyphplace.h) then walks each line along its contour.
//
// Lengths are metres; font metrics are font units, 1 being the character's nominal height. The
// reference point of a character is the centre of its glyph's black box.
//
// The CTxtContent operations BuildLines, LayoutInFrame, FitToContours, ClampToBox and FreeLines
// hand the content's own lists to the functions at the end of this header; the lines exist only
// within one layout call of the paragraph object.
#pragma once

#include <vector>

#include "afx/cobject.h"
#include "text/glyphplace.h"
#include "text/txtattrstyle.h"

class CContour;
class CCourbe;
class CCube3D;
class CObList;
class CVect3D;

// The allocator of a line's character copies. An element of the array is a CTxtAttrChar itself,
// never a derived class, so each is destroyed through that class's own destructor: a call through
// the object's class would read every copy back from memory only to empty the array, and a layout
// empties the arrays of all its lines when it ends.
template <class T>
struct ExactClassAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = ExactClassAllocator<U>;
  };
  ExactClassAllocator() = default;
  template <class U>
  ExactClassAllocator(const ExactClassAllocator<U>&) {}
  template <class U>
  void destroy(U* p) {
    p->U::~U();
  }
};
using CTxtCharArray = std::vector<CTxtAttrChar, ExactClassAllocator<CTxtAttrChar>>;

class CTxtLine : public CObject {
 public:
  // Empty: no characters, default paragraph attributes, no arrays, no contour.
  CTxtLine();
  ~CTxtLine() override;
  CTxtLine(const CTxtLine&) = delete;
  CTxtLine& operator=(const CTxtLine&) = delete;

  // Measures the line: the five per-character arrays, lineWidth, ascent, maxHeight, descent and
  // descentWithGap. Applies the script, case and small-caps rules to the character copies.
  void Compute();
  // Ratio that brings the natural width within the paragraph copy's maxLength (with a margin of
  // 0.001 so that positions never run past the contour's end); 1.0 when the line fits.
  double GetFitRatio() const;
  // Compresses by the ratio (widths, or whole characters by compressionKind), spreads the free
  // space over tabs or justified characters, then aligns.
  void Fit(double ratio);
  // Places the glyphs along the line's contour and hands each one (and each underline band) to
  // the callback; nothing for a line without a contour. work is the caller's curve, empty when
  // passed, that receives each outline in turn.
  void EnumGlyphs(GlyphCallback callback, void* user, CCourbe* work);
  // The same walk for the boxes of the glyph outlines alone: every character with its outline's
  // box (as the curve of EnumGlyphs would have it) and its cell corners; no underline bands.
  void EnumGlyphBoxes(GlyphBoxCallback callback, void* user);

  // Appends a copy of a character (the layout changes the copies, never the text).
  void AddChar(const CTxtAttrChar& c) { chars.push_back(c); }
  // Back to the state of a new line; the arrays keep their room.
  void Clear();
  int GetCharCount() const { return static_cast<int>(chars.size()); }

  // The characters of the paragraph, its carriage return or the end marker included.
  CTxtCharArray chars;
  // The paragraph's record; the layout changes its maxLength and xPos copies.
  CTxtAttrPara para;
  double lineWidth = 0.0;
  double ascent = 0.0;
  double maxHeight = 0.0;
  double descent = 0.0;
  double descentWithGap = 0.0;
  // One entry per character (null before Compute): the advance from the previous character's
  // reference point to this one's and from this one's to the next; the top of the character,
  // the top of its nominal height and its bottom, relative to the base line.
  double* before = nullptr;
  double* after = nullptr;
  double* top = nullptr;
  double* capTop = nullptr;
  double* bottom = nullptr;
  // The contour of the base curve the line lies on (not owned); null when the curve has fewer
  // contours than there are lines.
  CContour* contour = nullptr;

  // What the last glyph box walk placed on the contour: per character its glyph transform and the
  // height (z) of its place (kPlacedValues values), and the contour's points as they stood then.
  // Emptied by every measure and fit; the glyph walk takes them while the contour is unchanged.
  static constexpr int kPlacedValues = 7;
  std::vector<double> placed;
  std::vector<double> placedOn;

  // The width in font units that Compute measured for character i, when the character still has
  // the code it had then and font is the font it was measured in; false otherwise.
  bool MeasuredWidth(int i, int code, int font, double& width) const {
    if (i < 0 || static_cast<size_t>(i) >= m_measured.size()) return false;
    const Measured& m = m_measured[static_cast<size_t>(i)];
    if (m.code != code || m.font != font) return false;
    width = m.width;
    return true;
  }

 private:
  struct Measured {
    int code;
    int font;
    double width;
  };
  // One block holds the five arrays.
  std::vector<double> m_arrays;
  std::vector<Measured> m_measured;
};

// Clamps the line into a frame of width frameWidth (0: no limit) by its alignment, giving the
// extent [left, right] from the frame's left edge; stores maxLength and xPos in the line's copy
// and in the paragraph record (maxLength there only when it was not 0).
void FitLineInFrame(CTxtLine& line, CTxtAttrPara& para, double frameWidth, double& left, double& right);

// True when present and its code is not 0, 9 or 13.
inline bool IsVisibleChar(const CTxtAttrChar* c) { return c && c->code != 0 && c->code != 9 && c->code != 13; }
// The same, and not a space.
inline bool IsPrintingChar(const CTxtAttrChar* c) { return IsVisibleChar(c) && c->code != 32; }
// Case mapping of one UTF-16 unit; 0xFFFF and units without a mapping come back unchanged.
int CharToUpper(int code);
int CharToLower(int code);
// Number of tab characters.
int CountTabs(const CTxtCharArray& chars);

// ---- the layout of a whole content, on its own lists (paragraph records and character records,
// in text order; the line list holds owned CTxtLine objects)

// A new line list, one measured line per paragraph record. Writes back into the content: the end
// marker's code becomes 0, a carriage return that follows another character of its paragraph
// takes over that character's attributes, and each paragraph record's lengthUsed.
CObList* BuildTxtLines(CObList& paragraphs, CObList& characters);
// Frame mode: stacks the lines in the block's frame from the reference point (x0, y0, z0) and
// appends one straight two-point contour per line to the curve; writes each paragraph record's
// xPos, yPos and maxLength (when set) and the block's verticalCompression.
void LayoutLinesInFrame(CObList& lines, CObList& paragraphs, CTxtAttrBlock& block, CCourbe* curve, double x0,
                        double y0, double z0);
// Gives line i contour i of the curve and fits it; writes each paragraph record's
// compressionApplied and, with store set, its maxLength (the contour's length on a curve).
void FitLinesToContours(CObList& lines, CObList& paragraphs, CCourbe* curve, int store);
// Free text at a multiple of a quarter turn: shortens the straight base line of paragraph i
// (contour i of the curve) into the box along the lines' axis and stores the paragraph record's
// maxLength; a centred line is shortened symmetrically about the insertion point. Nothing at
// other angles.
void ClampLinesToBox(CObList& paragraphs, const CCube3D& box, const CVect3D& point, double angle, CCourbe* curve);
// Deletes every line and the list; the pointer becomes null. The lines' arrays are kept, within a
// bound, for the next lines this thread builds.
void FreeTxtLines(CObList*& lines);
