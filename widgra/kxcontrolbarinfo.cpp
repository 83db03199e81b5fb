/*
 * Saves and restores the state of one control bar in three forms: profile sections, a
 * TPaletteInfos record and a binary archive. The profile forms share SaveTo and LoadFrom, with a
 * ProfileStore hiding whether values go to the application's profile or to a named ini file.
 * Profile saving leaves out values equal to the defaults that LoadFrom supplies, so keys and
 * defaults must change on both sides together. Positions pass through the dock state, if one is
 * given, on loading only.
 */
#include "kxcontrolbarinfo.h"

#include "afx/carchive.h"
#include "kxdockstate.h"
#include "win/profile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A profile section can claim any number of ids; a dock bar never holds more than the archive
// form can count (16 bits), so a larger claim is cut there rather than read key by key for ever.
constexpr int kMaxStoredIds = 0xFFFF;

// The two profile stores share one writing and reading order; they differ in how a value gets to
// and from the file.
class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  virtual void DeleteSection(const char* section) = 0;
  virtual void WriteInt(const char* section, const char* key, int value) = 0;
  virtual int GetInt(const char* section, const char* key, int defaultValue) = 0;
};

class AppProfileStore : public ProfileStore {
 public:
  void DeleteSection(const char* section) override { qv::WriteProfileString(section, nullptr, nullptr); }
  void WriteInt(const char* section, const char* key, int value) override {
    qv::WriteProfileInt(section, key, value);
  }
  int GetInt(const char* section, const char* key, int defaultValue) override {
    return static_cast<int>(qv::GetProfileInt(section, key, defaultValue));
  }
};

// The ini-file form writes every value as decimal text and reads it back as text.
class PrivateProfileStore : public ProfileStore {
 public:
  explicit PrivateProfileStore(const char* fileName) : m_file(fileName ? fileName : "") {}
  void DeleteSection(const char* section) override {
    WritePrivateProfileString(section, nullptr, nullptr, m_file.c_str());
  }
  void WriteInt(const char* section, const char* key, int value) override {
    char text[16];
    // Sixteen characters hold the longest 32-bit value, "-2147483648", with its terminator.
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileString(section, key, text, m_file.c_str());
  }
  int GetInt(const char* section, const char* key, int defaultValue) override {
    char def[16];
    std::snprintf(def, sizeof def, "%d", defaultValue);
    // Allocated at the first read and reused by this store for each later key.
    if (m_buffer.empty()) m_buffer.resize(65535);
    GetPrivateProfileString(section, key, def, m_buffer.data(), static_cast<DWORD>(m_buffer.size()),
                            m_file.c_str());
    return ToInt(m_buffer.data());
  }

 private:
  // The leading decimal number of the text; 0 when there is none, clamped to 32 bits.
  static int ToInt(const char* text) {
    errno = 0;
    // strtoll stops at the first character that is not part of the number and saturates on
    // overflow, so the clamps below also catch huge values: "12abc" gives 12 and "3000000000"
    // gives 2147483647.
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
  }
  std::string m_file;
  std::vector<char> m_buffer;
};

// Each bar has a section of its own: the profile name "Tools" with index 2 gives "Tools-Bar2". A
// null profile name counts as empty.
std::string SectionName(LPCSTR profileName, int index) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "-Bar%d", index);
  return std::string(profileName ? profileName : "") + buf;
}

BOOL SaveTo(const KXControlBarInfo& info, ProfileStore& store, LPCSTR profileName, int index) {
  const std::string section = SectionName(profileName, index);
  const char* s = section.c_str();
  // Clearing the section first matters because default values are not written: a bar hidden at the
  // last save would otherwise keep its old "Visible" entry of 0 after being shown again.
  store.DeleteSection(s);
  // FALSE means that there was nothing worth storing. The section stays deleted, so a later load
  // finds "BarID" 0 and returns FALSE too.
  if (info.HasDefaultState()) return FALSE;

  store.WriteInt(s, "BarID", info.m_nBarID);
  if (!info.m_bVisible) store.WriteInt(s, "Visible", info.m_bVisible);
  // "Horz" is stored only for a floating bar; for any other it reads back as 1.
  if (info.m_bFloating) {
    store.WriteInt(s, "Horz", info.m_bHorz);
    store.WriteInt(s, "Floating", info.m_bFloating);
  }
  if (info.m_pointPos.x != -1) store.WriteInt(s, "XPos", info.m_pointPos.x);
  if (info.m_pointPos.y != -1) store.WriteInt(s, "YPos", info.m_pointPos.y);
  if (info.m_nMRUWidth != 32767) store.WriteInt(s, "MRUWidth", info.m_nMRUWidth);
  // The nine keys of this block belong together, and LoadFrom reads the others only when "Docking"
  // is not 0.
  if (info.m_bDocking) {
    store.WriteInt(s, "Docking", info.m_bDocking);
    // Unsigned values go through int. In the ini-file form 0xFFFFFFFF is written as "-1" and the
    // cast on loading turns it back.
    store.WriteInt(s, "MRUDockID", static_cast<int>(info.m_uMRUDockID));
    store.WriteInt(s, "MRUDockLeftPos", info.m_rectMRUDockPos.left);
    store.WriteInt(s, "MRUDockTopPos", info.m_rectMRUDockPos.top);
    store.WriteInt(s, "MRUDockRightPos", info.m_rectMRUDockPos.right);
    store.WriteInt(s, "MRUDockBottomPos", info.m_rectMRUDockPos.bottom);
    store.WriteInt(s, "MRUFloatStyle", static_cast<int>(info.m_dwMRUFloatStyle));
    store.WriteInt(s, "MRUFloatXPos", info.m_ptMRUFloatPos.x);
    store.WriteInt(s, "MRUFloatYPos", info.m_ptMRUFloatPos.y);
  }
  // A list with a single id is not stored and comes back as no ids at all.
  if (info.m_arrBarID.size() > 1) {
    store.WriteInt(s, "Bars", static_cast<int>(info.m_arrBarID.size()));
    char key[24];
    for (size_t i = 0; i < info.m_arrBarID.size(); ++i) {
      std::snprintf(key, sizeof key, "Bar#%d", static_cast<int>(i));
      store.WriteInt(s, key, static_cast<int>(info.m_arrBarID[i]));
    }
  }
  return TRUE;
}

BOOL LoadFrom(KXControlBarInfo& info, ProfileStore& store, LPCSTR profileName, int index, CDockState* dockState) {
  const std::string section = SectionName(profileName, index);
  const char* s = section.c_str();

  // The defaults here stand for the keys that SaveTo left out. m_bDockBar is not part of the
  // profile form and keeps the value it had.
  info.m_nBarID = store.GetInt(s, "BarID", 0);
  info.m_bVisible = store.GetInt(s, "Visible", 1);
  info.m_bHorz = store.GetInt(s, "Horz", 1);
  info.m_bFloating = store.GetInt(s, "Floating", 0);
  info.m_pointPos.x = store.GetInt(s, "XPos", -1);
  info.m_pointPos.y = store.GetInt(s, "YPos", -1);
  if (dockState) dockState->ScalePoint(info.m_pointPos);

  info.m_nMRUWidth = store.GetInt(s, "MRUWidth", 32767);
  info.m_bDocking = store.GetInt(s, "Docking", 0);
  // Without docking, the docking fields keep the values they had before the call.
  if (info.m_bDocking) {
    info.m_uMRUDockID = static_cast<UINT>(store.GetInt(s, "MRUDockID", 0));
    info.m_rectMRUDockPos.left = store.GetInt(s, "MRUDockLeftPos", 0);
    info.m_rectMRUDockPos.top = store.GetInt(s, "MRUDockTopPos", 0);
    info.m_rectMRUDockPos.right = store.GetInt(s, "MRUDockRightPos", 0);
    info.m_rectMRUDockPos.bottom = store.GetInt(s, "MRUDockBottomPos", 0);
    if (dockState) dockState->ScaleRectPos(info.m_rectMRUDockPos);
    info.m_dwMRUFloatStyle = static_cast<DWORD>(store.GetInt(s, "MRUFloatStyle", 0));
    info.m_ptMRUFloatPos.x = store.GetInt(s, "MRUFloatXPos", 0);
    info.m_ptMRUFloatPos.y = store.GetInt(s, "MRUFloatYPos", 0);
    if (dockState) dockState->ScalePoint(info.m_ptMRUFloatPos);
  }

  int bars = store.GetInt(s, "Bars", 0);
  // A claim of 70000 ids is cut to 65535; a negative one makes the loop run zero times.
  if (bars > kMaxStoredIds) bars = kMaxStoredIds;
  char key[24];
  for (int i = 0; i < bars; ++i) {
    std::snprintf(key, sizeof key, "Bar#%d", i);
    // Ids are appended, so the list should be empty before loading. A missing "Bar#" key adds a 0
    // and does not shorten the list.
    info.m_arrBarID.push_back(static_cast<DWORD>(store.GetInt(s, key, 0)));
  }
  // Bar id 0 means that no bar was stored, although the fields have been filled with defaults by
  // then.
  return info.m_nBarID != 0;
}

}  // namespace

void WidgraSetProfileFile(const char* fileName) { qv::SetProfileFile(fileName ? fileName : ""); }

KXControlBarInfo::KXControlBarInfo()
    : m_nBarID(0),
      m_bVisible(FALSE),
      m_bFloating(FALSE),
      m_bHorz(FALSE),
      m_bDockBar(FALSE),
      m_pointPos{-1, -1},
      m_nMRUWidth(32767),
      m_bDocking(FALSE),
      m_uMRUDockID(0),
      m_dwMRUFloatStyle(0),
      m_pBar(nullptr) {}

KXControlBarInfo::~KXControlBarInfo() = default;

// Only a dock bar can be in the default state. Any other bar gets saved even when it is visible,
// not floating and without a position.
bool KXControlBarInfo::HasDefaultState() const {
  return m_bDockBar && m_bVisible && !m_bFloating && m_pointPos.x == -1 && m_pointPos.y == -1 &&
         m_arrBarID.size() <= 1;
}

BOOL KXControlBarInfo::SaveStateProfile(LPCSTR profileName, int index) {
  // The store is needed only for the length of the call; it keeps no state between bars.
  AppProfileStore store;
  return SaveTo(*this, store, profileName, index);
}

BOOL KXControlBarInfo::LoadStateProfile(LPCSTR profileName, int index, CDockState* dockState) {
  AppProfileStore store;
  return LoadFrom(*this, store, profileName, index, dockState);
}

BOOL KXControlBarInfo::SaveStateProfilePrivate(LPCSTR fileName, LPCSTR profileName, int index) {
  PrivateProfileStore store(fileName);
  return SaveTo(*this, store, profileName, index);
}

BOOL KXControlBarInfo::LoadStateProfilePrivate(LPCSTR fileName, LPCSTR profileName, int index,
                                               CDockState* dockState) {
  PrivateProfileStore store(fileName);
  return LoadFrom(*this, store, profileName, index, dockState);
}

BOOL KXControlBarInfo::SaveState(TPaletteInfos* record, int /*index*/, int /*ignored*/) {
  // In the default state the record is left untouched, so its earlier contents remain.
  if (!record || HasDefaultState()) return FALSE;
  record->m_nBarID = m_nBarID;
  record->m_bVisible = m_bVisible;
  record->m_bFloating = m_bFloating;
  record->m_bHorz = m_bHorz;
  record->m_bDockBar = m_bDockBar;
  record->m_pointPos = m_pointPos;
  record->m_nMRUWidth = m_nMRUWidth;
  record->m_bDocking = m_bDocking;
  record->m_uMRUDockID = m_uMRUDockID;
  record->m_rectMRUDockPos = m_rectMRUDockPos;
  record->m_dwMRUFloatStyle = m_dwMRUFloatStyle;
  record->m_ptMRUFloatPos = m_ptMRUFloatPos;
  if (m_arrBarID.size() > 1) {
    // The record's array holds pointers, so each id is widened to pointer size and stored as the
    // pointer value itself; nothing is allocated. Add appends to what the record already holds.
    for (DWORD id : m_arrBarID) record->m_arrBarID.Add(reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
  }
  record->m_pBar = m_pBar;
  return TRUE;
}

BOOL KXControlBarInfo::LoadState(TPaletteInfos* record, int /*index*/, int /*ignored*/, CDockState* dockState) {
  if (!record) return FALSE;
  m_nBarID = record->m_nBarID;
  m_bVisible = record->m_bVisible;
  m_bFloating = record->m_bFloating;
  m_bHorz = record->m_bHorz;
  // Unlike the profile and archive forms, the record carries the dock-bar flag and the bar
  // pointer.
  m_bDockBar = record->m_bDockBar;
  m_pointPos = record->m_pointPos;
  if (dockState) dockState->ScalePoint(m_pointPos);
  m_nMRUWidth = record->m_nMRUWidth;
  m_bDocking = record->m_bDocking;
  // The same rule as in LoadFrom: a record without docking leaves the present docking fields
  // alone.
  if (m_bDocking) {
    m_uMRUDockID = record->m_uMRUDockID;
    m_rectMRUDockPos = record->m_rectMRUDockPos;
    if (dockState) dockState->ScaleRectPos(m_rectMRUDockPos);
    m_dwMRUFloatStyle = record->m_dwMRUFloatStyle;
    m_ptMRUFloatPos = record->m_ptMRUFloatPos;
    if (dockState) dockState->ScalePoint(m_ptMRUFloatPos);
  }
  m_pBar = record->m_pBar;
  // Mirrors the condition in SaveState. Ids are added to those already in m_arrBarID, and a record
  // with one id or none leaves the list as it is.
  if (record->m_arrBarID.GetSize() > 1) {
    for (int i = 0; i < record->m_arrBarID.GetSize(); ++i)
      m_arrBarID.push_back(static_cast<DWORD>(reinterpret_cast<uintptr_t>(record->m_arrBarID[i])));
  }
  return m_nBarID != 0;
}

void KXControlBarInfo::Serialize(CArchive& ar, CDockState* dockState) {
  // Version 1 has neither the width nor the docking block; without a dock state the fuller layout
  // is used for both directions.
  const DWORD version = dockState ? dockState->GetVersion() : 2;
  if (ar.IsStoring()) {
    // The casts fix the width of each value in the archive. Nothing in the stream names the
    // fields, so the order here and in the reading half below must stay the same.
    ar << static_cast<LONG>(m_nBarID) << static_cast<LONG>(m_bVisible) << static_cast<LONG>(m_bFloating)
       << static_cast<LONG>(m_bHorz) << static_cast<LONG>(m_pointPos.x) << static_cast<LONG>(m_pointPos.y);
    if (version > 1) {
      ar << static_cast<LONG>(m_nMRUWidth) << static_cast<LONG>(m_bDocking);
      // The docking flag goes out just before this block because the reader needs it to know
      // whether the eight values follow.
      if (m_bDocking) {
        ar << static_cast<DWORD>(m_uMRUDockID) << static_cast<LONG>(m_rectMRUDockPos.left)
           << static_cast<LONG>(m_rectMRUDockPos.top) << static_cast<LONG>(m_rectMRUDockPos.right)
           << static_cast<LONG>(m_rectMRUDockPos.bottom) << static_cast<DWORD>(m_dwMRUFloatStyle)
           << static_cast<LONG>(m_ptMRUFloatPos.x) << static_cast<LONG>(m_ptMRUFloatPos.y);
      }
    }
    // The count is written even for an empty list, and a single id is stored here, unlike in the
    // profile and record forms.
    ar << static_cast<WORD>(m_arrBarID.size());
    for (DWORD id : m_arrBarID) ar << id;
    return;
  }

  // Read in the order written above: id, visible, floating, horizontal, x, y.
  LONG v[6];
  for (LONG& x : v) ar >> x;
  m_nBarID = v[0];
  m_bVisible = v[1];
  m_bFloating = v[2];
  m_bHorz = v[3];
  m_pointPos = KxPoint{v[4], v[5]};
  if (version > 1) {
    if (dockState) dockState->ScalePoint(m_pointPos);
    LONG width, docking;
    ar >> width >> docking;
    m_nMRUWidth = width;
    m_bDocking = docking;
    // Skipping this block when the flag is 0 keeps the stream in step, as the writer stored
    // nothing for it.
    if (m_bDocking) {
      DWORD dockId, floatStyle;
      LONG r[4], p[2];
      ar >> dockId >> r[0] >> r[1] >> r[2] >> r[3] >> floatStyle >> p[0] >> p[1];
      m_uMRUDockID = dockId;
      m_rectMRUDockPos = KxRect{r[0], r[1], r[2], r[3]};
      if (dockState) dockState->ScaleRectPos(m_rectMRUDockPos);
      m_dwMRUFloatStyle = floatStyle;
      m_ptMRUFloatPos = KxPoint{p[0], p[1]};
      if (dockState) dockState->ScalePoint(m_ptMRUFloatPos);
    }
  }
  WORD count;
  ar >> count;
  // Resizing and then overwriting each element replaces the old list, where the other two load
  // forms append.
  m_arrBarID.resize(count);
  for (DWORD& id : m_arrBarID) ar >> id;
}
