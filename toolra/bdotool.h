// A named tool: a name and one tool record, persistent in the class library's archive form.
#pragma once
#include "afx/carchive.h"
#include "afx/cobject.h"
#include "afx/cstring.h"
#include "toutil.h"

class BdOTool : public CObject {
  DECLARE_SERIAL(BdOTool)

 public:
  BdOTool();
  BdOTool(const BdOTool& other);
  BdOTool(const CString& name, const TOutil* record);
  ~BdOTool() override = default;

  void Assign(const BdOTool& other);
  void Assign(const CString& name, const TOutil* record);
  void Assign(const TOutil* record);  // the name is emptied
  BdOTool& operator=(const BdOTool& other) {
    Assign(other);
    return *this;
  }
  // Same name (exact) and the same record bytes 4..887; Index and Flag take no part.
  bool operator==(const BdOTool& other) const;

  void Serialize(CArchive& ar) override;

  void Clear() { m_name.Empty(); }
  TOutil* GetToolData() { return &m_data; }
  const TOutil* GetToolData() const { return &m_data; }
  CString GetToolName() const { return m_name; }
  void SetToolName(const CString& name) { m_name = name; }
  BdO_FormeOutils GetToolType() const { return static_cast<BdO_FormeOutils>(m_data.Type); }
  int GetIndex() const { return m_data.Index; }
  void SetIndex(int index) { m_data.Index = index; }
  bool IsToolActive() const { return !m_name.IsEmpty(); }

  int32_t Flag = 1;

 private:
  CString m_name;
  alignas(8) TOutil m_data;
};
