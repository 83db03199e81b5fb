// The older tool list: numbered slots of ten text lines in section "TOOLS" of a profile file,
// from before the database file existed. Only read, by the conversion and two combo fillers.
#pragma once
#include "toutil.h"

#include <string>
#include <vector>

class OldToolList {
 public:
  // A native or Windows-style profile path ("CONFIG\DBTOOL.INI").
  explicit OldToolList(std::string profileFile);

  // Slots in use (line 1 not empty) below "NbOutil", in increasing order. The count comes from
  // the file, so only slots that really have a line 1 are visited.
  const std::vector<int>& UsedSlots() const { return m_used; }
  int FindOldSlot(const std::string& name) const;
  int LastOldSlot() const;
  // Line 1 of the slot when it is not empty (at most 1023 bytes).
  bool OldSlotName(int slot, std::string& name) const;
  bool ReadOldTool(const std::string& name, TOutil& tool) const;
  int OldToolShape(const std::string& name) const;

 private:
  std::string Line(int slot, int line) const;
  std::string m_file;
  std::vector<int> m_used;
};

// Shape 0..6 with its bit set in the mask.
bool ShapeInMask(int shape, int mask);
