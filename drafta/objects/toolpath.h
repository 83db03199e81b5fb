// Toolpath objects: a computed toolpath (CToolPath) and the containers that group toolpaths
// (CToolPathCtn).
//
// A toolpath's moves are in a binary toolpath file beside the document; the object keeps only
// the file's name (name and extension), and what produced it: the parameter record, the tool,
// a display colour. The box of a toolpath is the box of its file's header; the view draws it by
// reading the file record by record. The work plate owns one root container; each toolpath
// computation adds a container holding its record and the toolpaths it produced.
//
// Files and folders. Every file name is relative to `ToolpathFolder`, the folder of the current
// document, and `DocumentFolder` is where the computation places new files. The document sets
// both from its own path whenever it is stored or loaded (SetDocumentFolders); the objects never
// take them from whatever archive they are written to or read from, so a crash copy, the
// clipboard or an undo copy cannot redirect them. A stored name is reduced to its name and
// extension, so it can only ever designate a file of that folder.
//
// A toolpath whose object says it owns its file (CheckFile) deletes it when the object is
// destroyed, provided the file-in-use test installed by the application agrees that no other
// toolpath of the current document uses it; without a test the file stays and a message says so.
#pragma once

#include "afx/cstring.h"
#include "bdotool.h"
#include "objects/obdraftactn.h"
#include "objects/obdraftafin.h"

class CParamPcr;
struct T_stKxvFile;

// The folder of the current document's toolpath files, and the folder of the document, each
// with its trailing separator.
extern CString ToolpathFolder;
extern CString DocumentFolder;
// Sets both to the drive and folder of the document's file path.
void SetDocumentFolders(const char* documentPath);

// The file-in-use test: true when the file at that full path may be deleted (no toolpath of the
// current document uses it). The application installs it once while it initialises.
typedef bool (*FileInUseTest)(CString& path);
void SetFileInUseCallback(FileInUseTest test);

class CToolPath : public CObDraftaFin {
  DECLARE_SERIAL(CToolPath)

 public:
  CToolPath();
  // Record cloned, computed flag, file name, title, tool, owns-file and colour index copied; the
  // copy has no open file and no parent.
  CToolPath(const CToolPath& other);
  // Deletes the file when the object owns it and the file-in-use test allows it, then the
  // parameter record.
  ~CToolPath() override;

  // Assigns the four values, takes the record (SetParamPcr), then recomputes the box.
  void SetParams(const CString& fileName, const CString& title, const BdOTool& tool, bool computed,
                 CParamPcr* record);
  // Deletes the current record, keeps the new one, marks dirty.
  void SetParamPcr(CParamPcr* record);
  CParamPcr* GetParamPcr() const { return m_param; }
  BdOTool GetTool() const { return m_tool; }
  // ToolpathFolder + file name.
  CString GetFilePath() const;
  int GetColorIndex() const { return m_colorIndex; }
  void SetColorIndex(int index) { m_colorIndex = index; }
  const CString& GetFileName() const { return m_fileName; }
  const CString& GetTitle() const { return m_title; }
  bool IsComputed() const { return m_computed; }
  bool OwnsFile() const { return m_ownsFile; }

  // check true: the object owns its file when the file can be opened for reading; check false:
  // it does not.
  void CheckFile(bool check);

  // Record reader of the view. OpenFile opens the file and reads its header (false when either
  // fails, the file then closed); ReadRecord gives the next record's type in code and, by type,
  // the point and arc centre in metres (an arc's centre at the end point's height); every
  // trajectory's start (plain or open) gives its point. False at the end of the file, at the end
  // record and where the records cannot go on.
  bool OpenFile();
  bool ReadRecord(unsigned char& code, CVect3D& point, CVect3D& centre);
  int CloseFile();

  CObDrafta* Clone() override;
  // The zero box, then the file header's box in metres when the file can be read.
  void UpdateBox() override;
  void Serialize(CArchive& ar) override;

 private:
  bool m_computed = false;
  CString m_fileName;
  CString m_title;
  BdOTool m_tool;
  int m_colorIndex = 0;
  bool m_ownsFile = false;
  T_stKxvFile* m_file = nullptr;
  CParamPcr* m_param = nullptr;
};

class CToolPathCtn : public CObDraftaCtn {
  DECLARE_SERIAL(CToolPathCtn)

 public:
  CToolPathCtn() = default;
  // The container copy with cloned children, the record cloned, flag and name copied.
  CToolPathCtn(const CToolPathCtn& other);
  ~CToolPathCtn() override;

  // Assigns name and flag, takes the record (SetParamPcr), marks dirty.
  void SetParams(const CString& name, bool computed, CParamPcr* record);
  void SetParamPcr(CParamPcr* record);
  CParamPcr* GetParamPcr() const { return m_param; }
  const CString& GetName() const { return m_name; }
  bool IsComputed() const { return m_computed; }

  CObDrafta* Clone() override;
  // The union of the children's boxes, each refreshed first; empty without children.
  void UpdateBox() override;
  void Serialize(CArchive& ar) override;
  int GetFixedChildCount() override { return 0; }
  CObDrafta* GetFixedChild(int) override { return nullptr; }
  void SetFixedChild(int, CObDrafta*) override {}

 private:
  bool m_computed = false;
  CString m_name;
  CParamPcr* m_param = nullptr;
};
