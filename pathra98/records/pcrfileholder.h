// The toolpath file holder: one produced toolpath file with the tool that machines it (path,
// description, tool name and record, cutting and rapid lengths, box, machining depth). The
// preview and the report read toolpath files through it: construct on a path, Open, ReadRecord
// until false, Close.
//
// It lives in the namespace pathra98 because the main program has a drawing object of the
// same class name (a tool outline curve); the two never meet in one archive.
#pragma once

#include "afx/cobject.h"
#include "afx/cstring.h"
#include "vect.h"
#include "toutil.h"

class CArchive;
class CVbitmap;
struct T_stKxvFile;
struct T_stKxvRecord;

namespace pathra98 {

class CPcrOutil : public CObject {
  DECLARE_DYNCREATE(CPcrOutil)

 public:
  static constexpr int kSchema = 1;

  CPcrOutil();
  explicit CPcrOutil(const CString& path);
  // Tool record from the database by name; box and depth from the file's header.
  CPcrOutil(const CString& path, const CString& description, const CString& toolName, double cuttingLength,
            double rapidLength, CVbitmap* relief);
  // Does not close an open file.
  ~CPcrOutil() override = default;
  CPcrOutil(const CPcrOutil&) = delete;
  CPcrOutil& operator=(const CPcrOutil&) = delete;

  // Stores the file's name only (no folder); loading puts it in the folder of the path held
  // before loading and refuses a stored name with a folder or "..".
  void Serialize(CArchive& ar) override;

  bool Open();
  // The next record; a trajectory start of the second form (10) reads as 0. False without an
  // open file, at the end and on any read error.
  bool ReadRecord(T_stKxvRecord& record);
  int Tell() const;
  void Seek(int offset);
  // Reading position over the file's length: 0 at the start, 1 at the end.
  double GetReadFraction() const;
  int Close();

  void SetLengths(double cuttingLength, double rapidLength);
  // Whole seconds, at least 1; 0 when the tool has no feed at all.
  int GetMachiningTime() const;
  // Deletes the file; says so when it cannot.
  void RemoveFile();
  // Box from the relief (or empty) widened by the file header's box.
  void UpdateBox();

  const CString& GetPath() const { return m_path; }
  void SetPath(const CString& path) { m_path = path; }
  const CString& GetDescription() const { return m_description; }
  const CString& GetToolName() const { return m_toolName; }
  const TOutil& GetTool() const { return m_tool; }
  const CVect3D& GetBoxMin() const { return m_boxMin; }
  const CVect3D& GetBoxMax() const { return m_boxMax; }
  double GetCuttingLength() const { return m_cuttingLength; }
  double GetRapidLength() const { return m_rapidLength; }
  double GetDepth() const { return m_depth; }
  CVbitmap* GetRelief() const { return m_relief; }

  // Archives whose tool records have the older 760-byte form (process-wide, off by default).
  static void SetOldToolForm(bool old);
  static bool IsOldToolForm();

 private:
  CString m_path;
  CString m_description;
  CString m_toolName;
  double m_cuttingLength = 0;
  double m_rapidLength = 0;
  CVect3D m_boxMin;
  CVect3D m_boxMax;
  TOutil m_tool{};
  double m_depth = 0;
  T_stKxvFile* m_file = nullptr;
  CVbitmap* m_relief = nullptr;
};

}  // namespace pathra98
