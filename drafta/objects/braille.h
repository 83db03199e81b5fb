// CObBraille: a text to be engraved or drilled as Braille.
//
// The object keeps the text, a text style and an insertion point. It lays the text out as a
// paragraph whose style names a Braille font, so that every character becomes the outline of its
// Braille cell as that font draws it: the dot patterns come from the font's glyphs, not from a
// table of the object. The outlines are copied as curves into a generated group, the contents,
// with a rectangular frame around the Braille block when asked and, in the mode with a printed
// line, the same text set in "Arial" under the Braille in its own colour. The view and the
// conversion into curves meet the contents; the export writer receives a freshly built group of
// Braille cells and frame only. No font of the suite is a Braille font: the style must name one
// installed on the machine, and a style naming a font of ordinary letters lays out ordinary
// letters.
//
// Texts are laid out through the Windows-1252 code page, the code page of their stored form: a
// character without a 1252 form is shown and stored as '?'.
//
// A Braille object is never scaled or turned: a scale only marks its box dirty, and the group's
// axis scale, rotation and matrix transform pass it by.
#pragma once

#include "afx/cstring.h"
#include "objects/obdraftafin.h"
#include "text/txtattrstyle.h"

class CParagraphe;
class CZone;

class CObBraille : public CObDraftaFin {
  DECLARE_SERIAL(CObBraille)

 public:
  // Mode 1 (printed line), printed colour red at half the Braille height, a frame of margin 0
  // around the block, black cells; no text, no paragraph, no contents.
  CObBraille();
  // Every field; the contents and the paragraph cloned, the copy and the contents' direct
  // children parented to the new object.
  CObBraille(const CObBraille& other);
  CObBraille& operator=(const CObBraille&) = delete;
  ~CObBraille() override;

  // Schema 3 is written; 1, 2 and 3 are read (schema 1 strings hold at most 4 bytes; schema 3
  // adds the text copy). Nothing is rebuilt after loading. A damaged or unknown stored form
  // raises the archive's exception and leaves the object as it was.
  void Serialize(CArchive& ar) override;
  // Moves the paragraph, the contents and the position.
  void Translate(double dx, double dy, double dz) override;
  void Scale(double, const CVect3D&) override { SetFlags(1); }
  // The contents are child -1 for FindChild; the other child operations go to the contents.
  int FindChild(CObDrafta* target, CObDrafta** container, int* index) override;
  int FindCorresponding(CObDrafta* target, CObDrafta* twin, CObDrafta** out) override;
  CObDrafta* GetChild(int index) override;
  void SetChild(int index, CObDrafta* child) override;
  CObDrafta* Clone() override { return new CObBraille(*this); }
  COLORREF GetColor() override { return m_colour; }
  // The curves already built keep their colour until the next build.
  void SetColor(COLORREF colour) override { m_colour = colour; }
  void CollectColors(CPtrList& colours) override;
  // A group of the Braille cells and the frame built for the writer (no printed line); the
  // stored contents stay, the paragraph is the one built.
  void Export(CExportWriter& writer) override;
  // The contents' box; (0, 0, 0)-(1, 1, 0) without contents.
  void UpdateBox() override;

  // Lines of the text are separated by "\r": each "\r\n" of the argument becomes "\r" (in the
  // argument too). The object is then no longer generated.
  void SetText(CString& text);
  // The text, with "\r\n" between lines when crlf is true.
  void GetText(CString& out, bool crlf) const;
  // Rebuilds the paragraph and the contents from the fields, unless frozen. Returns the
  // generated flag: 0 when there is no text to build.
  int Regenerate();
  // Marks the style's font and the paragraph's fonts in the document font table being saved
  // (the document's font-table builder reaches Braille objects by their class).
  void MarkUsedFonts();

  CZone* GetContents() { return m_contents; }
  CParagraphe* GetParagraph() { return m_paragraph; }
  int IsGenerated() const { return m_generated; }
  const CString& GetBrailleText() const { return m_brailleText; }
  const CTxtAttrStyle& GetStyle() const { return m_style; }
  void SetStyle(const CTxtAttrStyle& style) { m_style = style; }
  const CVect3D& GetPosition() const { return m_position; }
  void SetPosition(const CVect3D& p) { m_position = p; }
  // 1: a printed line under the Braille; 0: Braille only.
  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  COLORREF GetPrintedColor() const { return m_printedColour; }
  void SetPrintedColor(COLORREF colour) { m_printedColour = colour; }
  // The printed line's character height as a fraction of the Braille style's.
  double GetPrintedHeightFactor() const { return m_printedFactor; }
  void SetPrintedHeightFactor(double factor) { m_printedFactor = factor; }
  int IsFrozen() const { return m_frozen; }
  void SetFrozen(int frozen) { m_frozen = frozen; }
  // Frame flag 1: a rectangle at the margin's distance around the Braille block.
  int GetFrameFlag() const { return m_frameFlag; }
  double GetFrameMargin() const { return m_frameMargin; }
  void SetFrame(int flag, double margin) {
    m_frameFlag = flag;
    m_frameMargin = margin;
  }

 private:
  // Lays the Braille text out into a new paragraph centred horizontally on the position; 0 (no
  // paragraph) for an empty Braille text.
  int BuildBrailleParagraph();
  // The Braille paragraph, then the printed line's curves into the contents.
  int BuildWithPrintedLine();
  // The Braille cells' curves and the frame into the group.
  void AddBrailleCells(CZone& group);

  CZone* m_contents;
  CParagraphe* m_paragraph;
  COLORREF m_printedColour;
  int m_mode;
  double m_printedFactor;
  int m_generated;
  int m_frozen;
  double m_frameMargin;
  CString m_text;
  CString m_brailleText;
  CString m_textCopy;
  int m_reserved1;
  int m_frameFlag;
  int m_reserved2;
  COLORREF m_colour;
  CTxtAttrStyle m_style;
  CVect3D m_position;
};
