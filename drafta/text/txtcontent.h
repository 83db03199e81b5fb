// CTxtContent: the text of one paragraph object: the block attributes, one paragraph record per
// piece of text ended by a carriage return, and one character record per character, the last of
// which is always the end marker (code 0). The end marker carries the attributes of text typed at
// the end; the editing operations never delete it and GetText never returns it; the character
// count includes it, so valid indices run from 0 to count - 1.
//
// Paragraph i holds the characters after the i-th carriage return up to and including the next one
// (the last paragraph ends with the end marker), so there is one paragraph record more than there
// are carriage returns. Right-to-left text is stored in visual order (see InsertTextRtl).
//
// The line list exists only while a layout runs (BuildLines to FreeLines); it is never stored.
//
// Stored form (no schema of its own): the block record, the paragraph count (int32) and records,
// the character count (int32, end marker included) and records. A new content stores 192 bytes.
#pragma once

#include "afx/collections.h"
#include "text/txtattrstyle.h"

class CCourbe;
class CCube3D;
class CVect3D;

// Receives each laid-out glyph: the curve holding its outline (kind 0) or an underline band
// (kind 1), the four corners of its cell (bottom left, top left, top right, bottom right) and the
// caller's user pointer.
using GlyphCallback = void (*)(CCourbe* curve, CVect3D* corners, int kind, void* user);

class CTxtContent : public CObject {
 public:
  // One default paragraph record and the end marker.
  CTxtContent();
  CTxtContent(const CTxtContent& other);
  // Copies the block and every record of the source; the line list is not copied.
  CTxtContent& operator=(const CTxtContent& other);
  ~CTxtContent() override;

  // Loading reads into new lists and takes them only when the whole content arrived intact (at
  // least the end marker, one paragraph record per carriage return plus one); otherwise the
  // archive's exception is raised and the content stays as it was.
  void Serialize(CArchive& ar) override;

  // ---- queries
  int GetCharCount() const;
  int GetParaCount() const;
  // Carriage returns among characters 0 to n, both included.
  int CountReturns(int n) const;
  // List position of character n; null outside 0..count - 1.
  POSITION FindChar(int n) const;
  // List position of the paragraph record of character n (a carriage return belongs to the
  // paragraph it ends); the last paragraph for an n beyond the text, the first for n <= 0.
  POSITION FindPara(int n) const;
  // Swaps when last < first, then keeps both ends within 0..count - 1.
  void NormalizeRange(int& first, int& last) const;
  // Copies the codes of characters first to last - 1 (range normalized) and a closing 0; returns
  // the number of units copied. The buffer has room for count + 1 units.
  int GetText(int first, int last, char16_t* out) const;
  int GetAllText(char16_t* out) const;
  // 0 when some character's font is negative, else 1.
  int HasValidFonts() const;
  // Marks the font of every character, end marker included, in the document font table.
  void MarkFontsUsed() const;

  // ---- editing
  // Inserts the zero-terminated text before character `index` (clamped into 0..count - 1); on
  // return `index` designates the character after the inserted text.
  void InsertText(const char16_t* text, int& index, CTxtAttrStyle style);
  // The same, honouring the right-to-left direction of the style's character part.
  void InsertTextRtl(const char16_t* text, int& index, CTxtAttrStyle style);
  // Deletes characters first to last - 1 (one character when they are equal), never the end
  // marker; on return last equals first.
  void Delete(int& first, int& last);
  void SetStyle(CTxtAttrStyle style, int first, int last);
  // The common style of the range; first == last gives character first alone.
  void GetStyle(CTxtAttrStyle& style, int first, int last) const;
  // Factors are non-zero; their absolute values are used.
  void Scale(double f);
  void ScaleXY(double fx, double fy);

  // ---- layout (txtline.cpp, glyphplace.cpp)
  void BuildLines();
  void LayoutInFrame(CCourbe* curve, double x0, double y0, double z0);
  void FitToContours(CCourbe* curve, int storeLengths);
  void ClampToBox(const CCube3D& box, const CVect3D& point, double angle, CCourbe* curve);
  void EnumGlyphs(GlyphCallback callback, void* user, CCourbe* work);
  void FreeLines();

  CTxtAttrBlock block;
  CObList paraList{10};       // owned CTxtAttrPara
  CObList charList{10};       // owned CTxtAttrChar, the end marker last
  CObList* lineList = nullptr;  // owned CTxtLine while a layout runs

 private:
  void DeleteRecords();
};
