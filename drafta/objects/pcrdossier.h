// Older toolpath dossiers: the side file in which earlier versions kept a document's toolpaths
// (up to 1296 groups of a main record and eight further records, each a toolpath file with its
// tool). The work plate reads one once when it opens such a document and turns it into its
// toolpath tree; both classes also write the same form.
#pragma once

#include "afx/cobject.h"
#include "afx/cstring.h"
#include "geomclasses/vect.h"
#include "toutil.h"

class CObDrafta;

class CPcrOutilBidon : public CObject {
  DECLARE_SERIAL(CPcrOutilBidon)

 public:
  CPcrOutilBidon();
  // For loading: `folder` (drive and folder, with its separator) prefixes the stored file name.
  explicit CPcrOutilBidon(const CString& folder);
  // From values: the tool comes from the tool database by name; the corners from the source
  // object's box (or the empty box), then from the toolpath file's header when it opens.
  CPcrOutilBidon(const CString& file, const CString& text2, const CString& toolName, const int values[4],
                 CObDrafta* source = nullptr);
  ~CPcrOutilBidon() override = default;

  // The file's name and extension, text 2, tool name, four ints, two corners, the 888-byte tool
  // record (760 bytes in dossiers of version 0), the value.
  void Serialize(CArchive& ar) override;

  const CString& GetFile() const { return m_file; }
  const CString& GetText2() const { return m_text2; }
  const CString& GetToolName() const { return m_toolName; }
  const TOutil& GetTool() const { return m_tool; }
  const CVect3D& GetCorner1() const { return m_corner1; }
  const CVect3D& GetCorner2() const { return m_corner2; }
  int GetValue(int i) const { return m_values[i & 3]; }
  double GetStoredValue() const { return m_value; }

  // The version of the dossier being read, which decides the stored form of the tool record.
  static void SetLoadingVersion(int version);

 private:
  void ReadCornersFromFile();

  CString m_folder;
  CString m_file;
  CString m_text2;
  CString m_toolName;
  int m_values[4] = {0, 0, 0, 0};
  CVect3D m_corner1;
  CVect3D m_corner2;
  TOutil m_tool;
  double m_value = 0.0;
  void* m_transient[2] = {nullptr, nullptr};
};

class CDossierBidon : public CObject {
  DECLARE_SERIAL(CDossierBidon)

 public:
  static constexpr int kGroups = 1296;
  static constexpr int kFurther = 8;

  CDossierBidon();
  ~CDossierBidon() override;
  CDossierBidon(const CDossierBidon&) = delete;
  CDossierBidon& operator=(const CDossierBidon&) = delete;

  // The path of the side file: its drive and folder prefix the records' file names on loading.
  void SetPath(const CString& path) { m_path = path; }
  const CString& GetPath() const { return m_path; }

  // Header " 3" and 14 spaces, current, count, the main records then the further ones (each
  // behind a presence byte), six doubles, the trailing int. A count above 1296 is refused with
  // an archive exception.
  void Serialize(CArchive& ar) override;

  int GetCount() const { return m_count; }
  int GetCurrent() const { return m_current; }
  // The main record of group g; record j (0..7) of group g. Null when absent or out of range.
  CPcrOutilBidon* GetMainRecord(int group) const;
  CPcrOutilBidon* GetRecord(int group, int j) const;
  // Takes ownership; the count grows to cover the group. False when out of range.
  bool SetMainRecord(int group, CPcrOutilBidon* record);
  bool SetRecord(int group, int j, CPcrOutilBidon* record);
  double GetSixValue(int i) const { return m_six[i % 6]; }
  int GetTrailingValue() const { return m_trailing; }

 private:
  void Clear();

  CString m_path;
  CString m_text2;
  int m_current = -1;
  int m_count = 0;
  CPcrOutilBidon** m_main;     // kGroups
  CPcrOutilBidon** m_further;  // kGroups * kFurther
  double m_six[6] = {0, 0, 0, 0, 0, 0};
  int m_trailing = 0;
};
