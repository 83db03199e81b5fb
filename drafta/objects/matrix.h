// CObMatrix: the multi-copy object. It lays copies of a source group out as a matrix of
// columns and rows on a plate: numbered from a chosen corner, optionally head to tail on every
// other row (the optimised layout), optionally with cutting marks or full cutting lines between
// the cells, and with the document's variables applied to each copy so that every copy carries
// the values of its own row. The copies form the generated object of the re-editable base:
// rebuilt by Regenerate, shown, exported and coloured, never stored.
//
// The parameters are a MatrixParams record. The object that received the record from the multi
// copy command owns it (the record's owner field names it); clones and the objects of the
// following plates take private copies or share it (see Clone and SetParams).
//
// Stored form (schema 2, versionable; schema 1 is read too): after the leaf base part, an int
// telling whether a record follows; then whether this object owns it, the record's stored
// fields, the plate index, the source group (a presence int and the group as an object), the
// matrix number, and (schema 2) the total number. A schema-1 object has no total number: it
// makes every cell of its plates (columns x rows x plates).
#pragma once

#include "afx/collections.h"
#include "objects/obdraftareedit.h"

class CObDraftaCtn;
class CObMatrix;

// The multi-copy parameter record, copied whole between the matrix wizard, the multi copy
// command and the objects. Lengths in metres.
struct MatrixParams {
  double realA = 0.0, realB = 0.0;  // stored; not used by the object
  int startCorner = 0;              // numbering start: 0 top left, 1 top right, 2 bottom left, 3 bottom right
  int columns = 1;                  // repetitions on x
  int rows = 1;                     // repetitions on y
  int layerNumber = 1;              // number of plates
  int totalNumber = 0;              // copies over all plates; higher numbers are not made
  int reserved1 = 0;                // stored; not used by the object
  double objectHeight = 0.0, objectWidth = 0.0;  // size of the source group's box
  double marginX1 = 0.0, marginY1 = 0.0;         // the first margins (left, bottom)
  double marginY2 = 0.0, marginX2 = 0.0;         // the other margins (top, right); not stored
  double oddColumnOffsetY = 0.0;  // y shift of the copies in odd columns (simple layout)
  double oddRowOffsetX = 0.0;     // x shift of the copies in odd rows (simple layout)
  double gapY = 0.0, gapX = 0.0;  // distances between neighbouring copies
  int axesCutting = 0;            // 0 none, 1 marks at the crossings, 2 full cutting lines
  int reserved2 = 0;              // stored; the command sets 0
  int optimisation = 0;           // 1: head-to-tail layout; else the simple layout
  COLORREF axesColour = 0;        // colour of the marks or lines
  int reserved3 = -1;             // stored; the command sets -1
  CObMatrix* owner = nullptr;     // the object that owns this copy of the record; not stored
  double reals[4] = {0.0, 0.0, 0.0, 0.0};  // stored; the command sets 0
};

class CObMatrix : public CObDraftareedit {
  DECLARE_SERIAL(CObMatrix)

 public:
  // Most cells (columns x rows) a multi-copy object lays out; a stored object with more is
  // damage, a record with more regenerates nothing.
  static constexpr long long kMaxCells = 1000000;
  // Most columns, and most rows.
  static constexpr int kMaxRepetitions = 100000;

  // No record, no source, plate index and matrix number -1.
  CObMatrix();
  // Deletes the source and an owned record (its owner cleared first); the linked plates are
  // forgotten, not deleted.
  ~CObMatrix() override;

  // ---- parameters
  // A plateIndex other than -1 becomes the plate index. An object owning its record replaces it
  // by a private copy of params; one sharing a record shares params; one without a record takes
  // a private copy only when params' owner already names it, else keeps none.
  void SetParams(const MatrixParams* params, int plateIndex);
  // The record (null when none); the caller may read it, never keep it past the object.
  const MatrixParams* GetParams() const { return m_record; }
  // Keeps a clone of source (none for null) in place of the current one; an object owning its
  // record takes the source's size from box. Whether a source is held now.
  bool SetSource(CObDrafta* source, const CCube3D& box);
  CObDrafta* GetSource() const { return m_source; }
  // The box the copies of `source` take with the values of rows 1 .. `rows` of the current
  // variables table in place of the names (the source's own box without a table or rows): a
  // text's values may be wider or narrower than its names, and a centred or right-aligned text
  // then starts elsewhere. The cells are sized and placed from it.
  static CCube3D ValuesBox(CObDrafta& source, int rows);
  bool IsRecordOwner() const { return m_record && m_record->owner == this; }
  // A source, a record and a generated object are present.
  bool IsReady() const { return m_source && m_record && m_generated; }
  void SetPlateIndex(int plate) { m_plateIndex = plate; }
  int GetPlateIndex() const { return m_plateIndex; }
  void SetMatrixId(int id) { m_matrixId = id; }
  int GetMatrixId() const { return m_matrixId; }
  // The 1-based number of the copy at column i, row n (both from 0, rows counted from the
  // bottom), by the record's start corner; 1 without a record.
  int CopyIndex(int column, int row) const;

  // ---- object interface
  // With a generated object the box is that object's box; without one it is left as it is.
  void UpdateBox() override;
  // The linked plates: the multi-copy objects of the following plates (not owned).
  int GetChildCount() override { return m_linked.GetCount(); }
  // Links another multi-copy object; anything else is ignored.
  void AddChild(CObDrafta* object) override;
  // Generated object, plate index, number and source copied; no linked plate. The record: a
  // private copy when this object owns it, the same shared record when another object owns it,
  // none when it names no owner.
  CObDrafta* Clone() override { return new CObMatrix(*this); }
  void Serialize(CArchive& ar) override;

  // ---- re-editable operations
  // Lays the copies out anew from the source and the record: a group of copies, then, with
  // axes cutting, a group of marks or lines. 0 (nothing changed) without a source or a record,
  // or with more cells than kMaxCells.
  int Regenerate() override;

 private:
  CObMatrix(const CObMatrix& other);
  void DropRecord();
  void LayOutSimple(CObDraftaCtn& copies);
  void LayOutOptimised(CObDraftaCtn& copies);
  // A clone of the source with the values of variables row `number`, turned by pi about the
  // source's box centre when `turned`, moved by (dx, dy), its box refreshed.
  CObDrafta* MakeCopy(int number, bool turned, double dx, double dy);
  CObDrafta* MakeCuttingMarks();

  MatrixParams* m_record = nullptr;
  CObList m_linked{10};
  int m_plateIndex = -1;
  int m_matrixId = -1;
  CObDrafta* m_source = nullptr;
};
