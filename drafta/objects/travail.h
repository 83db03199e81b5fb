// CTravail: the work plate, the root object of a drawing. The document owns exactly one and
// stores it as its single root object; every drawn object hangs below it.
//
// A container whose list children are the layers (CCalque), with three fixed children (1 the
// material, 2 the guide container, 3 the grid) and the document-wide records kept inside it:
// the variables table, the colour-to-tool table, the machine information, the record of the
// automatic text mode, the toolpath tree and the colour machining presets.
//
// Stored form (schema 4, versionable; schemas 1 to 4 are read): the container part (layers,
// then material, guides and grid inline), the variables table, then the colour tools, machine
// information, automatic text record, toolpaths and colour presets, then (schema 3 and later)
// the reserved int, always 0, and (schema 4) the matrix counter. Schemas 1 and 2 stop after
// the records; older documents may end inside the records, and then the records not read keep
// their defaults.
//
// Older documents kept their toolpaths in a side file beside the document ("<name>.3"). When
// one is present on loading, the toolpaths are rebuilt from it instead of being read from the
// document, and once the whole plate is read the side file is renamed "<name>.3.bak" (kept, not
// deleted: the converted toolpaths exist only in memory until the document is saved).
//
// After loading, every object of every layer goes through two passes: surface objects inside
// groups are converted into solids (ForeignKind::kSurface; a surface whose conversion fails is
// kept), and multi-copy objects are replaced by the objects they generate.
#pragma once

#include <memory>

#include "objects/colortool.h"
#include "objects/infomac.h"
#include "objects/obdraftactn.h"
#include "objects/variable.h"

class CColorsAndParams;
class CGrille;
class CInfoVyq;
class CPlanRepere;
class CSupport;
class CToolPathCtn;

class CTravail : public CObDraftaCtn {
  DECLARE_SERIAL(CTravail)

 public:
  // Container default; the records by default construction; a new material, guide container,
  // grid and toolpath root.
  CTravail();
  // Layers cloned; material, guides, grid and toolpaths copied; the machine record copied; the
  // other embedded records are new default ones, not copies; window flag, reserved and matrix
  // counter copied.
  CTravail(const CTravail& other);
  CTravail& operator=(const CTravail&) = delete;
  // Deletes material, guides, grid and toolpaths; a variables table that is current stops
  // being current.
  ~CTravail() override;

  void Serialize(CArchive& ar) override;
  CObDrafta* Clone() override { return new CTravail(*this); }
  // Empty box grown by the material's box and every layer's box (guides and grid left out).
  void UpdateBox() override;
  int GetFixedChildCount() override { return 3; }
  // 1 material, 2 guides, 3 grid; null for any other number.
  CObDrafta* GetFixedChild(int i) override;
  // Replaces the pointer for 1, 2 or 3 (the old object is not deleted). An object of another
  // class than the slot holds is refused: the plate reads its fixed children by their class.
  void SetFixedChild(int i, CObDrafta* child) override;

  CSupport* GetSupport() const { return m_support; }
  CPlanRepere* GetGuides() const { return m_guides; }
  CGrille* GetGrid() const { return m_grid; }
  CToolPathCtn* GetToolPaths() const { return m_toolpaths; }
  CVariable* GetVariables() { return &m_variables; }
  CColorTool* GetColorTools() { return &m_colorTools; }
  CInfoMac* GetInfoMac() { return &m_infoMac; }
  CInfoVyq* GetInfoVyq() { return m_infoVyq.get(); }
  CColorsAndParams* GetColorsAndParams() { return m_colorsAndParams.get(); }
  // The material's working-surface height.
  double GetSurfaceZ();

  // Empty box grown by every layer's box (the material left out).
  void GetLayersBox(CCube3D& out);
  // 1 when at least one layer's box is not inside the material's working box.
  int IsOutsideMaterial();

  // The number handed to the last multi-copy object created: Next adds 1 and returns it,
  // Release takes 1 back (never below 0) and returns the new value.
  int NextMatrixNumber();
  int ReleaseMatrixNumber();
  unsigned GetMatrixCounter() const { return m_matrixCounter; }

  // Set and read by the document's toolpath window commands; not stored.
  bool IsToolPathWindowBuilt() const { return m_toolpathWindowBuilt; }
  void SetToolPathWindowBuilt(bool built) { m_toolpathWindowBuilt = built; }

  // The side file of a document path: its folder and name without extension, then ".3".
  static CString SideFilePath(const CString& documentPath);

 private:
  // Reads the toolpaths from the side file when there is one (inSideFile is true while it is
  // read; importedSide names it once read), else through the document's archive.
  void SerializeToolPaths(CArchive& ar, bool& inSideFile, CString& importedSide);
  // Rebuilds the toolpaths from the side file; false when it cannot be opened.
  bool ImportSideFile(const CString& sidePath);
  void ConvertSurfaces(CObDrafta* ob);
  void ExpandMatrices(CObDrafta* ob);

  CSupport* m_support;
  CPlanRepere* m_guides;
  CGrille* m_grid;
  CVariable m_variables;
  CColorTool m_colorTools;
  CInfoMac m_infoMac;
  std::unique_ptr<CInfoVyq> m_infoVyq;
  CToolPathCtn* m_toolpaths;
  bool m_toolpathWindowBuilt;
  std::unique_ptr<CColorsAndParams> m_colorsAndParams;
  int m_reserved;
  unsigned m_matrixCounter;
};
