// CPcrOutil: the tool outline of a toolpath, a curve bound to a toolpath file.
//
// The outline carries the file's path, the tool and the box read from the file's header, and
// lets the view trace the file's moves as the curve's picture (OpenMoves, ReadMove until it
// answers 0, CloseMoves). Only the curve is stored: the binding lives in memory, so an outline
// read from a document, or copied, is a plain curve until it is bound to a file again.
//
// Lengths in the toolpath file are millimetres; the outline divides every coordinate and length
// it reads there by 1000 to get the drawing's metres. The tool's half angle is in degrees in the
// file and in radians in the tool record.
//
// Transforms: a uniform Scale and Rotate leave the outline as it is (its picture is the file);
// Translate moves its contours but not the toolpath box; the three-factor scale and the matrix
// transform of groups act on its contours.
#pragma once

#include "afx/cstring.h"
#include "curves/courbe.h"
#include "geomclasses/boite.h"
#include "toutil.h"

class CMat4x4;
struct T_stKxvFile;

class CPcrOutil : public CCourbe {
  DECLARE_SERIAL(CPcrOutil)

 public:
  CPcrOutil();
  // The curve copy; the copy is not bound to the file.
  CPcrOutil(const CPcrOutil& other);
  ~CPcrOutil() override;

  // The curve's stored form only.
  void Serialize(CArchive& ar) override;
  // The container's move of the contours; the toolpath box stays.
  void Translate(double dx, double dy, double dz) override;
  // Nothing at all, not even the dirty flag.
  void Scale(double factor, const CVect3D& centre) override;
  CObDrafta* Clone() override;
  // The curve's box recomputation, then the box becomes the toolpath box.
  void UpdateBox() override;

  // Binds the outline to a toolpath file: box, depth and tool from its header. 0 when the file
  // cannot be opened or its header is refused (the outline then stays as it was), else 1.
  int BindFile(const char* path);
  // Opens the bound file for reading its moves; 1 on success, 0 (an unbound outline, a missing
  // or damaged file) otherwise.
  int OpenMoves();
  // The next record of the open file: its type, and by type the point (types 0, 10, 1, 254) and
  // the arc centre (2, 3), in metres. 0 at the end of the file, and where the moves cannot go on
  // (a record cut short, an unknown type, no open file).
  int ReadMove(unsigned char& type, CVect3D& point, CVect3D& centre);
  // Closes the file; 1.
  int CloseMoves();
  // Nothing: the picture is the file's.
  void Rotate(double angle, const CVect3D& centre);
  // The contours are transformed.
  void Transform(const CMat4x4& matrix);

  const CString& GetPath() const { return m_path; }
  const CString& GetFilePath() const { return m_filePath; }
  const CCube3D& GetToolpathBox() const { return m_toolpathBox; }
  const CString& GetToolName() const { return m_toolName; }
  int GetToolShape() const { return m_toolShape; }
  const TOutil& GetTool() const { return m_tool; }
  double GetDepth() const { return m_depth; }

 private:
  CString m_path;
  CString m_filePath;
  CCube3D m_toolpathBox;
  T_stKxvFile* m_file = nullptr;
  CString m_toolName;
  int m_toolShape = 0;
  TOutil m_tool;
  double m_depth = 0.0;
};
