// CColorTool: the per-colour tool table of a document. Machining by colour gives every drawing
// colour its own tool and cutting parameters; each entry pairs a reference colour with a name and
// a parameter record (a little-endian byte block the machining framework fills and reads).
// Stored with the work plate.
#pragma once

#include "afx/carchive.h"
#include "afx/cobject.h"
#include "afx/cstring.h"

#include <cstdint>
#include <vector>

class CColorTool : public CObject {
  DECLARE_SERIAL(CColorTool)

 public:
  static constexpr int kMaxEntries = 200;
  static constexpr int kDefaultEntries = 10;
  // Sizes of the parameter record: the fixed part, and one pass.
  static constexpr int32_t kRecordFixedSize = 584;
  static constexpr int32_t kPassSize = 24;
  static constexpr int32_t kDefaultRecordSize = kRecordFixedSize + kPassSize;

  // Ten entries "<prefix> 0" .. "<prefix> 9" in the default colours, each with a default record.
  CColorTool();
  ~CColorTool() override = default;

  int16_t GetCount() const { return m_count; }
  // Entries are addressed from 0; an index outside the table's 200 slots is refused (an empty
  // name, colour 0, size 0, nothing copied or stored).
  CString GetName(int16_t i) const;
  int32_t GetRefColor(int16_t i) const;
  void SetRefColor(int16_t i, int32_t colour);
  int16_t FindColor(int32_t colour) const;
  // With dst null the record's size; else copies min(max, size) bytes and returns that number.
  int32_t GetData(int16_t i, int32_t max, void* dst) const;
  void SetData(int16_t i, int32_t len, const void* src);
  // Cutting radius of the colour's tool at the depth of its last pass; 0 when the colour has no
  // entry, the record is not of version 1 and method 1, or its pass count points past the record.
  double GetToolRadius(int32_t colour) const;

  void Serialize(CArchive& ar) override;

  // The entry name prefix, set once at start-up from the language text 528 ("Tool").
  static void SetNamePrefix(const CString& prefix);
  // The default parameter record built from section "PARAMTOOL" of the application profile.
  static std::vector<uint8_t> DefaultRecord();

 private:
  static bool Valid(int16_t i) { return i >= 0 && i < kMaxEntries; }

  int16_t m_count = 0;
  int32_t m_colours[kMaxEntries] = {};
  CString m_names[kMaxEntries];
  std::vector<uint8_t> m_records[kMaxEntries];  // empty: no record
};
