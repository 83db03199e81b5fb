// Colour machining presets: which machining methods (parameter records of the CAM plug-in) every
// object of a drawing colour is machined with, in machining order.
//
// CColorsAndParams is a document property: the work plate constructs one, stores it inline after
// its other records (through Serialize) and destroys it. The same block, alone in a file, is a
// preset file "*.spc" (LoadColourPresetFile, SaveColourPresetFile).
//
// Stored form (little-endian, no class header; each block is written by calling Serialize):
//   collection: int version (1), int n, then n colour blocks;
//   colour:     int version (1), int colour (0x00BBGGRR), CString name, int m, then m records
//               as SaveParamPcr writes them (the kind as an int, -1000 for none, then the record).
//
// A block of a version above 1 was written by a newer program: it is refused with a message, and
// the load abandoned (the rest of a document could not be found past it). A colour met twice is
// merged into its first entry; counts outside their bounds are damage. Every failure of a load
// leaves the collection as it was.
#pragma once

#include <vector>

#include "afx/cobject.h"
#include "afx/cstring.h"
#include "win/windefs.h"

class CArchive;
class CParamPcr;

// The machining methods of one colour. Owns its records (released with DeleteParamPcr).
class CPcrsForAColor : public CObject {
  DECLARE_SERIAL(CPcrsForAColor)

 public:
  // Bounds of a stored colour block.
  static constexpr int kMaxRecords = 4096;

  CPcrsForAColor();
  ~CPcrsForAColor() override;
  CPcrsForAColor(const CPcrsForAColor&) = delete;
  CPcrsForAColor& operator=(const CPcrsForAColor&) = delete;

  // Takes the record (null is ignored).
  void Add(CParamPcr* record);
  // Releases the record at index and puts the given one in its place (takes it); an index outside
  // the list releases the given record and changes nothing.
  void SetAt(int index, CParamPcr* record);
  // Removes and releases the record at index; nothing outside the list.
  void RemoveAt(int index);
  // Moves the record at `from` so that it ends just before the record that was at `to` (to may be
  // the count: to the end). Indexes outside the list do nothing.
  void Move(int from, int to);
  // Takes every record of `other` to the end of this list, in order; `other` is left empty.
  void TakeRecords(CPcrsForAColor& other);

  CParamPcr* GetAt(int index) const;
  int GetCount() const { return static_cast<int>(m_records.size()); }
  DWORD GetColor() const { return m_color; }
  void SetColor(DWORD colour) { m_color = colour; }
  const CString& GetName() const { return m_name; }
  void SetName(const CString& name) { m_name = name; }
  // The version the last load read (1 for a new entry).
  int GetVersion() const { return m_version; }

  void Serialize(CArchive& ar) override;

 private:
  void Clear();

  int m_version = 1;
  std::vector<CParamPcr*> m_records;
  DWORD m_color = 0;  // 0x00BBGGRR
  CString m_name;
};

// The colours of a drawing and their methods: entry i belongs to colour i; each colour at most
// once.
class CColorsAndParams : public CObject {
  DECLARE_SERIAL(CColorsAndParams)

 public:
  // Bound of a stored collection: more entries than distinct colour references.
  static constexpr int kMaxEntries = 1 << 24;

  CColorsAndParams();
  ~CColorsAndParams() override;
  CColorsAndParams(const CColorsAndParams&) = delete;
  CColorsAndParams& operator=(const CColorsAndParams&) = delete;

  // The name given to the entries created from now on.
  void SetDefaultName(const CString& name) { m_defaultName = name; }
  const CString& GetDefaultName() const { return m_defaultName; }

  // The entry of that colour, or null; its index, or -1.
  CPcrsForAColor* Find(DWORD colour) const;
  int IndexOf(DWORD colour) const;
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  CPcrsForAColor* GetEntry(int index) const;
  DWORD GetColor(int index) const;

  // Appends the record (taken) to the colour's entry, made with the default name when the colour
  // has none. A null record changes nothing.
  void Add(DWORD colour, CParamPcr* record);
  // Replaces record `index` of the colour's entry (the record is taken; released when the colour
  // has no entry or the index is outside it).
  void SetAt(DWORD colour, int index, CParamPcr* record);
  // Removes and releases one record; an entry left empty leaves the collection.
  void RemoveAt(DWORD colour, int index);
  // Deletes the colour's entry with its records.
  void RemoveColor(DWORD colour);
  // Deletes every entry.
  void Reset();
  // Exchanges the contents (entries and version) with another collection; the default names stay.
  void Swap(CColorsAndParams& other);
  // The version the last load read.
  int GetVersion() const { return m_version; }

  void Serialize(CArchive& ar) override;

 private:
  CString m_defaultName;
  int m_version = 1;
  std::vector<DWORD> m_colors;
  std::vector<CPcrsForAColor*> m_entries;
};

// The text shown when a block was written by a newer version of the program.
extern const char* const kColourPresetsNewerText;

// Reads a preset file into `presets`, replacing its contents. False when the file cannot be
// opened (error left empty: nothing to tell) or cannot be read (the reason in *error, which may
// be null); `presets` is unchanged then. A newer file's message has already been shown.
bool LoadColourPresetFile(const char* path, CColorsAndParams& presets, CString* error = nullptr);
// Writes the collection as a preset file; false (the reason in *error) when it cannot be written,
// and an existing file is then left as it was.
bool SaveColourPresetFile(const char* path, CColorsAndParams& presets, CString* error = nullptr);
