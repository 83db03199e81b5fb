// The named tool.
#include "bdotool.h"

#include "afx/exceptions.h"

#include <cstring>

// Copies, compares and archives a name together with one fixed-size tool record. Serialize
// converts between the record in memory and its byte form, and the tree's leaves call it for their
// own tools.
IMPLEMENT_SERIAL(BdOTool, CObject, 1)

BdOTool::BdOTool() { std::memset(&m_data, 0, sizeof m_data); }

BdOTool::BdOTool(const BdOTool& other) : CObject(other) { Assign(other); }

BdOTool::BdOTool(const CString& name, const TOutil* record) { Assign(name, record); }

void BdOTool::Assign(const BdOTool& other) {
  if (this == &other) return;
  Flag = other.Flag;
  m_name = other.m_name;
  // Copying raw bytes carries the padding along, which operator== compares; a copy made member by
  // member could turn out unequal.
  std::memcpy(&m_data, &other.m_data, sizeof m_data);
}

void BdOTool::Assign(const CString& name, const TOutil* record) {
  Flag = 1;
  m_name = name;
  if (record) std::memcpy(&m_data, record, sizeof m_data);
}

void BdOTool::Assign(const TOutil* record) {
  Flag = 1;
  m_name.Empty();
  if (record) std::memcpy(&m_data, record, sizeof m_data);
}

bool BdOTool::operator==(const BdOTool& other) const {
  if (m_name.Utf8() != other.m_name.Utf8()) return false;
  // Bytes 4 to 887: everything but Index, padding and the bytes after the texts' NULs included.
  const auto* a = reinterpret_cast<const uint8_t*>(&m_data);
  const auto* b = reinterpret_cast<const uint8_t*>(&other.m_data);
  return std::memcmp(a + 4, b + 4, kToolRecordSize - 4) == 0;
}

void BdOTool::Serialize(CArchive& ar) {
  uint8_t bytes[kToolRecordSize];
  if (ar.IsStoring()) {
    ar << Flag;
    ar << m_name;
    ToolRecordToBytes(m_data, bytes);
    ar.Write(bytes, kToolRecordSize);
  } else {
    // Flag and name are read into locals, so a short archive throws before this tool is changed.
    int32_t flag = 0;
    CString name;
    ar >> flag;
    ar >> name;
    // Read may return fewer bytes without throwing, so the length is checked here.
    if (ar.Read(bytes, kToolRecordSize) != kToolRecordSize)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    Flag = flag;
    m_name = name;
    ToolRecordFromBytes(bytes, m_data);
  }
}
