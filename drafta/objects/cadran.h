// CObCadran: the dial, a graduated scale of ticks and labels laid along a line, an arc of circle or
// a curve of the drawing (dials, verniers and rulers to engrave). The dial generator wizard fills
// its parameter block; the dial keeps the block in its builder (CCadranGen, objects/cadrangen.h)
// and rebuilds its geometry from it whenever needed.
//
// The geometry is an ordinary group (the contents, a CZone whose parent is the dial): the kept
// base curves and one curve per tick (two for a bar with needle) in the tick colour, one paragraph
// per label in the label colour. The view draws the contents, the export writes a fresh copy of
// them, and the conversion into curves takes them over. The dial also owns its base curve: the
// line or arc rebuilt from the block (kinds 0 and 1), or a copy of the curve it was laid on
// (kind 2).
//
// Stored form (schema 2; schema 1 is read): the leaf part; int32 base-curve flag and the curve (only
// a dial along a curve stores its base); int32 contents flag and the group; the tick and the label
// colours (int32); the variable name as an int32 byte count and its bytes (schema 1: four bytes,
// the text up to the first zero); int32 variables flag and the table; int32 builder flag and the
// builder (CCadranGen::Store). A dial stored without its contents regenerates when it loads; a
// straight or circular dial rebuilds its base curve from its block when it loads, so that moving it
// keeps the block and the geometry in step.
#pragma once

#include "afx/cstring.h"
#include "objects/obdraftafin.h"
#include "win/windefs.h"

class CCadranGen;
class CCourbe;
class CTxtAttrStyle;
class CVariable;
class CZone;
struct CadranParam;

class CObCadran : public CObDraftaFin {
  DECLARE_SERIAL(CObCadran)

 public:
  // No contents, base curve, builder or variables; tick colour 0xC0C0C0, label colour 0x808080.
  CObCadran();
  // Copies of the contents, base curve, builder and variables (each missing part stays missing).
  CObCadran(const CObCadran& other);
  CObCadran& operator=(const CObCadran&) = delete;
  ~CObCadran() override;

  // ---- parts
  CZone* GetContents() { return m_contents; }
  // Replaces the pointer only (the caller keeps the old group).
  void SetContents(CZone* contents) { m_contents = contents; }
  CCourbe* GetBaseCurve() { return m_baseCurve; }
  // The dial owns the curve from now on; the old pointer is replaced only.
  void SetBaseCurve(CCourbe* curve);
  // Copies the block into the builder (made when missing); null changes nothing.
  void SetParams(const CadranParam* params);
  // The builder's block; null without a builder.
  CadranParam* GetParams();
  CCadranGen* GetBuilder() { return m_builder; }
  // Kept with the builder; without a builder nothing happens.
  void SetTextStyle(const CTxtAttrStyle& style);
  // The two colours, without regenerating.
  void SetColors(COLORREF tick, COLORREF label);
  COLORREF GetTickColor() const { return m_tickColour; }
  COLORREF GetLabelColor() const { return m_labelColour; }
  void SetVariableName(const char* name) { m_variableName = name ? name : ""; }
  const char* GetVariableName() const { return m_variableName; }
  // Keeps a copy of the table (null changes nothing).
  void SetVariables(CVariable* table);
  CVariable* GetVariables() { return m_variables; }
  // Marks the fonts of the label paragraphs in the document font table being saved.
  void MarkUsedFonts();
  // Rebuilds the contents (and the base curve of a straight or circular dial) from the block;
  // nothing without a builder, for a dial along a curve without its curve, or for another kind.
  void Regenerate();

  // The schema of the dial read last (0 after the common reset).
  static void ResetLoadedSchema();
  static UINT GetLoadedSchema();

  // ---- drawing-object overrides
  void Serialize(CArchive& ar) override;
  // Contents, base curve and block move together; nothing unless the dial has all three.
  void Translate(double dx, double dy, double dz) override;
  // A dial keeps its size: only marked dirty.
  void Scale(double factor, const CVect3D& centre) override;
  CObDrafta* Clone() override { return new CObCadran(*this); }
  // The tick colour, then the label colour, each once.
  void CollectColors(CPtrList& colours) override;
  // Both colours, then regenerates.
  void SetColor(COLORREF colour) override;
  // Writes a freshly generated copy of the contents; the contents stay as they are.
  void Export(CExportWriter& writer) override;
  // The contents' box (refreshed while the dial is dirty); (0, 0, 0)-(1, 1, 0) without contents.
  void UpdateBox() override;

 private:
  // The kind's temporary builder, holding a copy of the block and the dial's name and variables.
  CCadranGen* TemporaryBuilder(int kind);
  void ReplaceContents(CZone* contents);
  void Load(CArchive& ar);

  CZone* m_contents = nullptr;
  CCourbe* m_baseCurve = nullptr;
  CCadranGen* m_builder = nullptr;
  COLORREF m_tickColour = 0xC0C0C0;
  COLORREF m_labelColour = 0x808080;
  CString m_variableName;
  CVariable* m_variables = nullptr;
};
