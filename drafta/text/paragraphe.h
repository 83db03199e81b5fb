// CParagraphe: the drawing object that holds one text. Every text of a drawing is one: free
// texts, texts along a curve, texts in a frame, table cells, the printed text of Braille objects
// and the texts that plug-ins build.
//
// The paragraph owns its text (CTxtContent), the curve whose contours carry the lines, the curve
// of the text frame, an insertion point, an angle and one box per character. Glyphs are never
// kept: Recompute lays the text out and keeps only the character boxes (text cursor, selection,
// hit-testing) and the union of the glyph boxes (bounding box); drawing, export and machining
// lay the text out again through EnumGlyphs, which walks the lines of the thread's last layout
// instead when nothing they were made from has changed since.
//
// Layout modes: 0 the lines lie on the contours of the base curve as they stand; 1 along a curve
// (line i on contour i, each line as long as its contour, no more lines than contours); 2 in a
// frame (straight base lines rebuilt on every Recompute from the point, the angle and the frame
// attributes; the frame rectangle is kept as a second curve).
//
// Character indices run from 0 to GetLength() - 1, the last being the end marker. The editing
// operations leave the derived data stale; their callers call Recompute once the edit is done.
// The transforms recompute themselves.
//
// Sources: paragraphe.cpp (object, owner data, editing), paragraphe_layout.cpp (recompute,
// transforms, glyphs), paragraphe_vars.cpp (variables, combine and uncombine),
// paragraphe_store.cpp (storage, older layouts through CLegacyParagraphe).
#pragma once

#include "objects/obdraftafin.h"
#include "win/windefs.h"

#include <cstdint>

class CCourbe;
class CObList;
class CParaCharBox;
class CStringList;
class CTxtAttrStyle;
class CTxtContent;
class CVariable;
class uneBoite;

class CParagraphe : public CObDraftaFin {
  DECLARE_SERIAL(CParagraphe)

 public:
  // Receives each glyph outline (kind 0) or underline band (kind 1) with the four corners of its
  // cell; the curve is a work curve that is emptied afterwards (copy it to keep it).
  using GlyphSink = void (*)(CCourbe* curve, CVect3D* corners, int kind, void* context);

  // An empty text (one end marker), layout mode 0, empty base and frame curves.
  CParagraphe();
  // A deep copy: contents, curves, owner data and character boxes; the copy has no parent.
  CParagraphe(const CParagraphe& other);
  CParagraphe& operator=(const CParagraphe&) = delete;
  ~CParagraphe() override;

  // ------------------------------------------------------------ drawing-object overrides
  // Stores the current layout; loads it and the older layouts (paragraphe_store.cpp).
  void Serialize(CArchive& ar) override;
  // Moves the point and both curves, recomputes, keeps the text inside the material when asked.
  void Translate(double dx, double dy, double dz) override;
  void Scale(double factor, const CVect3D& centre) override;
  // The base curve is the paragraph's one child, at index -1.
  int FindChild(CObDrafta* target, CObDrafta** container, int* index) override;
  int FindCorresponding(CObDrafta* target, CObDrafta* twin, CObDrafta** out) override;
  CObDrafta* GetChild(int index) override;
  // Index -1: the object (a curve) becomes the base curve; the old one is not deleted.
  void SetChild(int index, CObDrafta* child) override;
  CObDrafta* Clone() override;
  // {1, closed, open} summed over the outlines of every glyph and underline band.
  ContourCounts& CountContours(ContourCounts& out) override;
  // The colour of every character, each once.
  void CollectColors(CPtrList& colours) override;
  // Gives every character the colour; the caller recomputes.
  void SetColor(COLORREF colour) override;
  void Export(CExportWriter& writer) override;
  // The union of the base curve (left out for a frameless frame text in the Dravenmark mode),
  // the frame curve and the glyph box.
  void UpdateBox() override;

  // Forgets the layout remembered from the archive being read; called before each load.
  static void ResetLoadSchema();

  // ------------------------------------------------------------------ layout and geometry
  int GetLayoutMode() const { return m_layoutMode; }
  // Stores the mode and marks the paragraph dirty (no recompute).
  void SetLayoutMode(int mode);
  CCourbe* GetBaseCurve() { return m_baseCurve; }
  // Deletes the current base curve and takes the new one (null accepted: give a curve, or
  // recompute in mode 2, before the next layout).
  void SetBaseCurve(CCourbe* curve);
  CCourbe* GetFrameCurve() { return m_frameCurve; }
  void GetPoint(CVect3D& out) const { out = m_point; }
  void SetPoint(const CVect3D& point);
  // Rotation of the text in radians, counter-clockwise.
  double GetAngle() { return m_angle; }
  // Lays the text out and rebuilds everything derived from it: base lines and frame of mode 2,
  // character boxes, glyph box; then refreshes the box of a parent that is not a group.
  void Recompute();
  void Rotate(double angle, const CVect3D& centre);
  void ScaleAxes(double sx, double sy, double sz, const CVect3D& centre);
  // Lays the text out on the current base curve and hands every glyph and underline band to sink.
  void EnumGlyphs(GlyphSink sink, void* context);
  // In modes 0 and 2, while the keep-inside-material switch is on, shortens the straight base
  // lines of a frameless text to the material's working box and fits the glyphs, the character
  // boxes and the glyph box to the shortened lines.
  void FitToWorkBox();

  // ------------------------------------------------------------------------ text editing
  // Characters, end marker included.
  int GetLength();
  // Text paragraphs: 1 plus the carriage returns.
  int GetParaCount();
  // UTF-16 code of a character (0 outside the text).
  WORD GetChar(int index);
  // Codes of characters first .. last - 1 into out, zero-terminated; returns the count. out
  // holds GetLength() + 1 units.
  int GetText(int first, int last, char16_t* out);
  int GetAllText(char16_t* out);
  void SetStyle(const CTxtAttrStyle& style, int first, int last);
  // The common style of first..last; untouched when first < 0 or last < -1.
  void GetStyle(CTxtAttrStyle& out, int first, int last);
  // Inserts a zero-terminated UTF-16 text before index; index ends after the inserted text. In
  // mode 1 the text is first cut so that the lines do not outnumber the base curve's contours
  // (the caller's text itself is not changed).
  void InsertText(const char16_t* text, int& index, CTxtAttrStyle style);
  // The same, honouring right-to-left characters (typing, Braille objects).
  void InsertTextRtl(const char16_t* text, int& index, CTxtAttrStyle style);
  // Deletes first..last - 1 (one character when equal); the end marker stays. last ends = first.
  void Delete(int& first, int& last);
  // Replaces the word that ends at character index end: oldWord's characters before end are
  // deleted and newWord is inserted there in the style of the word's first character. Indices
  // and lengths are UTF-16 characters. Returns 1; 0 (nothing changed) when the text before end
  // is not oldWord.
  int ReplaceWord(int end, const char16_t* oldWord, const char16_t* newWord);
  // Marks every font of the text (and of the user's text behind shown values) in the document
  // font table being saved.
  void MarkUsedFonts();

  // ------------------------------------------- character boxes (from the last Recompute)
  // Box i, null when there is none.
  uneBoite* GetCharBox(int i);
  // The four corners of box i ((0, 0, 0) each when there is none).
  void GetCharCorners(int i, CVect3D* corners);
  void GetCharCorner(CVect3D& out, int i, int k);

  // -------------------------------------------------------------------------- variables
  // Shows row r of the table in place of the fields (names between vertical bars); row 0 shows
  // the user's text again. A missing name or row gives an empty value and a beep.
  void ApplyVariables(CVariable& table, int row);
  // Makes the values of row r the paragraph's own text. A field whose name or row is missing
  // keeps its text instead of vanishing; returns the number of such fields.
  int FreezeVariables(CVariable& table, int row);
  // Appends every field name of the user's text, in text order.
  void CollectVariableNames(CStringList& names);
  int GetVariableRow() const { return m_variableRow; }

  // ------------------------------------------------------------------------------ owner
  void SetOwnerKind(int kind) { m_ownerKind = kind; }
  int GetOwnerKind() const { return m_ownerKind; }
  // Stores a copy of n bytes (none for n <= 0 or a null source).
  void SetOwnerData(int n, const void* source);
  // Null destination: the stored length. Otherwise copies min(n, length) bytes and returns it.
  int GetOwnerData(int n, void* destination) const;

  // ------------------------------------------------------------------ split and join
  // New groups (CZone), each holding one new paragraph; the caller owns the list and the groups.
  CObList* Uncombine();
  // Puts the texts of the other paragraphs in front of this text (frame texts only); the caller
  // deletes the others afterwards.
  void Combine(CObList& others);

  // ------------------------------------------------------- state for storage and tests
  int GetColour() const { return m_colour; }
  CTxtContent* GetContent() { return m_text; }
  CTxtContent* GetSourceContent() { return m_sourceText; }
  const CCube3D& GetGlyphBox() const { return m_glyphBox; }
  CParaCharBox* GetCharBoxes() { return m_charBoxes; }

 private:
  friend class CParagrapheStore;

  // Cuts text in mode 1 (see InsertText); returns the text to insert.
  const char16_t* CutForMode1(const char16_t* text, char16_t*& owned);
  // Drops the substituted text and brings back the user's (no recompute).
  void RestoreSourceText();
  // The substitution of ApplyVariables; keepMissing leaves a field without value as it stands.
  int Substitute(CVariable& table, int row, bool keepMissing);
  void TakeCurve(CCourbe*& slot, CCourbe* curve);
  // Fits the built lines to the base curve as it stands, numbers the character boxes, collects
  // the glyph box and frees the lines (the last steps of Recompute).
  void FitAndCollectBoxes();
  // A parent that is not a group takes the paragraph's new box at once (a group brings its box
  // up to date on its own).
  void RefreshParentBox();

  int m_layoutMode;
  CTxtContent* m_text;
  CCourbe* m_baseCurve;
  CCourbe* m_frameCurve;
  CVect3D m_point;
  double m_angle;
  int m_variableRow;
  CTxtContent* m_sourceText;
  int m_colour;
  int m_ownerKind;
  int m_ownerLength;
  unsigned char* m_ownerData;
  CCube3D m_glyphBox;
  CParaCharBox* m_charBoxes;
};

// Owner data of the texts that the "Text into rectangle" tool and the "Automatic text" command
// build (owner kind 13): 40 bytes, the rectangle's corner x and y, its width and height (doubles),
// an int32 parameter, then four bytes always written as 0.
struct RectTextOwnerData {
  static constexpr int kOwnerKind = 13;
  static constexpr int kSize = 40;

  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  int32_t parameter = 0;

  // Little-endian, every byte written.
  void ToBytes(unsigned char out[kSize]) const;
  // False (this unchanged) unless exactly kSize bytes are given.
  bool FromBytes(const unsigned char* bytes, int n);
};
