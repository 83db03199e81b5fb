// Machine list, template scan and machine-file accessors.
#include "machlist.h"

#include <sys/stat.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cutramodule.h"
#include "ui/dialog.h"
#include "win/installroot.h"
#include "win/numbers.h"
#include "win/profile.h"
#include "win/tempfile.h"

namespace {

constexpr const char kListSection[] = "ListMachine";
constexpr const char kMachiningSection[] = "MACHINING";
// Passed as the default when a real is read, so that ParseReal can tell an absent key from a
// stored number.
constexpr const char kSentinel[] = "COUCOU";
constexpr size_t kMachineNameMax = 254;
constexpr size_t kStringMax = 1023;
constexpr size_t kRealMax = 31;

// Guards every name taken from the list before it is joined to a folder: "MAC#0.MAH" passes, while
// "..", "a/b" and "C:x" do not. The explicit length 4 is needed because the set includes a NUL, at
// which a plain C string would end.
bool IsBareFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// The trailing slash is kept so that a file name can be appended directly: "/a/CONFIG/CUTRA.INI"
// gives "/a/CONFIG/". A path without a slash gives an empty folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string SlotKey(int slot) { return qv::FormatC("FicMachine#%d", slot); }

// The source is read completely before the target is touched, so a source that cannot be read
// leaves an existing target as it was.
bool CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  return qv::ReplaceFileContents(to, bytes.data(), bytes.size(), 0644);
}

// Setting bit 0x20 turns an ASCII capital into its small letter, so ".MAC" and ".mac" both match
// without depending on the locale.
bool EndsWithMacNoCase(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string ext = name.substr(name.size() - 4);
  return ext[0] == '.' && (ext[1] | 0x20) == 'm' && (ext[2] | 0x20) == 'a' && (ext[3] | 0x20) == 'c';
}

// The scan: the matching names of POSTPRO, taken once when it begins, and the position in them.
struct MacScan {
  std::vector<std::string> files;
  size_t next = 0;
  bool open = false;
};

// One scan is shared by the whole program: BeginMacScan and GetMacFileByIndex both discard a scan
// that is still running.
MacScan& Scan() {
  static MacScan scan;
  return scan;
}

// Gives the default for an absent key, an empty value, and a number that is out of range or not
// finite.
double ParseReal(const std::string& raw, double defaultValue) {
  const std::string text = qv::Utf8Prefix(raw, kRealMax);
  if (text.empty()) return defaultValue;
  if (text.size() == sizeof kSentinel - 1 && CString(text.c_str()).CompareNoCase(kSentinel) == 0) return defaultValue;
  // The conversion sets errno on a range error but does not clear it on success, so a stale ERANGE
  // would otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const double v = qv::StrtodC(text.c_str(), &end);
  if (errno == ERANGE || !std::isfinite(v)) return defaultValue;
  return v;
}

// The user's own machine list made from the installation's: the machine files it names first,
// the list last, so that a list in the user's folder always has its machines beside it.
bool MakeOwnMachineList(const std::string& installed, const std::string& own) {
  const std::string from = FolderOf(installed), to = FolderOf(own);
  // The folder is passed without its trailing slash and must exist before the first copy.
  if (!qv::MakeFolderPath(to.substr(0, to.size() - 1))) return false;
  struct stat st;
  if (::stat(installed.c_str(), &st) != 0) return true;  // nothing installed yet: the list starts empty
  const int n = std::clamp(qv::ProfileGetInt(installed.c_str(), kListSection, "NbMachine", 0), 0, kMaxMachineSlots);
  for (int slot = 0; slot < n; ++slot) {
    // An entry that is empty, not a bare name or without a file is skipped. Failing to copy a file
    // that does exist stops everything before the list is written, so the user's list stays absent
    // and the next MachineListPath call tries again.
    const std::string name = qv::ProfileGetString(installed.c_str(), kListSection, SlotKey(slot).c_str(), "");
    if (IsBareFileName(name) && ::stat(qv::MatchCase(from + name).c_str(), &st) == 0 &&
        !CopyFile(qv::MatchCase(from + name), to + name))
      return false;
  }
  return CopyFile(installed, own);
}

}  // namespace

// The user's own list wins as soon as it exists. Without one, the installed list is used directly
// when its folder can be written, and only otherwise is a copy made.
std::string MachineListPath() {
  const std::string installed = qv::NativePath("CONFIG\\CUTRA.INI");
  const std::string own = qv::UserCopyPath("CONFIG/CUTRA.INI");
  struct stat st;
  // An empty `own` means there is no user location, which leaves only the installed list.
  if (own.empty() || ::stat(own.c_str(), &st) == 0) return own.empty() ? installed : own;
  if (qv::InstallFolderWritable("CONFIG")) return installed;
  // If the copy fails, the installed list is still returned, so its machines can at least be read.
  return MakeOwnMachineList(installed, own) ? own : installed;
}

CString GetCutraIniPath() { return CString(CutraProfilePath()); }

CString GetPostproFolder() {
  std::string folder = qv::ResolveInstallPath("POSTPRO");
  folder += '/';
  return CString(folder);
}

// This is the upper bound of the slot numbers, not the number of machines: slots emptied by
// RemoveMachine are still counted, so loops must skip them.
int GetNbMachine() {
  const int n = qv::ProfileGetInt(GetCutraIniPath(), kListSection, "NbMachine", 0);
  return std::clamp(n, 0, kMaxMachineSlots);
}

// An empty result covers a negative slot, an emptied one and an entry that is not a bare file
// name; callers need to test only for that.
CString GetMachineFileName(int slot) {
  if (slot < 0) return CString();
  std::string name = qv::ProfileGetString(GetCutraIniPath(), kListSection, SlotKey(slot).c_str(), "");
  if (!IsBareFileName(name)) return CString();
  return CString(std::move(name));
}

// Machine files are looked for beside the list, wherever the list currently is, so the two must be
// moved together.
CString GetMachineFilePath(int slot) {
  const CString name = GetMachineFileName(slot);
  if (name.IsEmpty()) return CString();
  return CString(FolderOf(GetCutraIniPath().Utf8()) + name.Utf8());
}

// An unusable slot gives an empty name, whereas a machine file without NomMachine gives "Default".
CString GetMachineName(int slot) {
  const CString path = GetMachineFilePath(slot);
  if (path.IsEmpty()) return CString();
  return CString(qv::Utf8Prefix(MacGetString(path, "NomMachine", "Default").Utf8(), kMachineNameMax));
}

// Returns 1 on success and 0 when the name is not bare, the slots are full or the copy fails;
// `slotOut` is set only on success. The first emptied slot is reused: with 3 slots and slot 1
// empty, the machine goes into slot 1 and the count stays 3.
int AddMachine(const CString& templateName, int* slotOut) {
  if (!IsBareFileName(templateName.Utf8())) return 0;
  const std::string ini = GetCutraIniPath().Utf8();
  const int n = GetNbMachine();
  int slot = n;
  for (int i = 0; i < n; ++i) {
    if (qv::ProfileGetString(ini.c_str(), kListSection, SlotKey(i).c_str(), "").empty()) {
      slot = i;
      break;
    }
  }
  if (slot >= kMaxMachineSlots) return 0;
  const std::string source = GetPostproFolder().Utf8() + templateName.Utf8();
  // The file is named after its slot, not its template, so one template can be installed several
  // times. A file left over under that name is replaced.
  const std::string target = qv::FormatC("MAC#%d.MAH", slot);
  // The copy comes first: a template that cannot be installed leaves the list as it was.
  if (!CopyFile(qv::MatchCase(source), FolderOf(ini) + target)) return 0;
  // The count grows only when the machine was appended; a reused slot already lies within it.
  if (slot == n) qv::ProfileWriteInt(ini.c_str(), kListSection, "NbMachine", n + 1);
  qv::ProfileWriteString(ini.c_str(), kListSection, SlotKey(slot).c_str(), target.c_str());
  if (slotOut) *slotOut = slot;
  return 1;
}

// The entry is emptied but NbMachine is not lowered, so the other machines keep their slot
// numbers, which DEFMACHINE also refers to. A negative slot is accepted and does nothing.
int RemoveMachine(int slot) {
  if (slot < 0) return 1;
  const std::string ini = GetCutraIniPath().Utf8();
  const std::string old = qv::ProfileGetString(ini.c_str(), kListSection, SlotKey(slot).c_str(), "");
  // The old name has to be read before this line. Clearing the entry before the deletion means a
  // file that cannot be deleted is merely left behind, not still listed.
  qv::ProfileWriteString(ini.c_str(), kListSection, SlotKey(slot).c_str(), "");
  // Only a file of the CONFIG folder is ever deleted, whatever the list says.
  if (IsBareFileName(old)) ::unlink((FolderOf(ini) + old).c_str());
  return 1;
}

// The slot is returned as stored, without a check against the list; it may have been emptied
// since, in which case GetMachineFilePath gives an empty path.
int GetDefaultMachine() { return qv::ProfileGetInt(GetCutraIniPath(), kMachiningSection, "DEFMACHINE", 0); }

void SetDefaultMachine(int slot) { qv::ProfileWriteInt(GetCutraIniPath(), kMachiningSection, "DEFMACHINE", slot); }

void FillMachineCombo(CComboBox* combo) {
  if (!combo) return;
  combo->ResetContent();
  const int n = GetNbMachine();
  for (int slot = 0; slot < n; ++slot) {
    // Skipped slots make the position in the combo differ from the slot: with slots 0 and 2 in
    // use, slot 2 is the second item. Callers must therefore take the slot from the item data.
    if (GetMachineFilePath(slot).IsEmpty()) continue;
    const int index = combo->AddString(GetMachineName(slot));
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD>(slot));
  }
}

bool BeginMacScan() {
  MacScan& scan = Scan();
  // Starting from a fresh object drops the names and position of any earlier scan.
  scan = MacScan();
  scan.open = true;
  std::string folder = GetPostproFolder().Utf8();
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (!EndsWithMacNoCase(name)) continue;
      const std::string path = folder + name;
      if (::access(path.c_str(), R_OK) != 0) continue;
      scan.files.push_back(name);
    }
    ::closedir(dir);
  }
  // The directory is read in no defined order; sorting gives GetMacFileByIndex the same index for
  // the same file as long as the folder is unchanged.
  std::sort(scan.files.begin(), scan.files.end());
  if (scan.files.empty()) scan.open = false;
  return scan.open;
}

// Call after BeginMacScan until it returns false; the outputs are then left untouched. The scan is
// closed while the last file is being delivered, and that call still returns true.
bool NextMacFile(CString& fileName, CString& machineName, int& type) {
  MacScan& scan = Scan();
  if (!scan.open || scan.next >= scan.files.size()) {
    scan.open = false;
    return false;
  }
  const std::string& name = scan.files[scan.next++];
  const CString path(GetPostproFolder().Utf8() + name);
  fileName = CString(name);
  machineName = CString(qv::Utf8Prefix(MacGetString(path, "NomMachine", "Default").Utf8(), kMachineNameMax));
  type = MacGetInt(path, "TypeMachine", 0);
  if (scan.next >= scan.files.size()) scan.open = false;
  return true;
}

bool GetMacFileByIndex(int index, CString& fileName, CString& machineName) {
  fileName.Empty();
  machineName.Empty();
  if (index < 0) return false;
  // Every call scans the folder again and opens the files up to the index, so use the Begin/Next
  // pair to go through them all. An empty folder needs no test here, since NextMacFile returns
  // false on a closed scan.
  BeginMacScan();
  CString file, name;
  int type = 0;
  for (int i = 0; NextMacFile(file, name, type); ++i) {
    if (i == index) {
      fileName = file;
      machineName = name;
      return true;
    }
  }
  return false;
}

// ---- single keys

CString MacGetSectionString(const CString& file, const CString& section, const CString& key,
                            const CString& defaultValue) {
  return CString(qv::Utf8Prefix(qv::ProfileGetString(file, section, key, defaultValue), kStringMax));
}

int MacGetSectionInt(const CString& file, const CString& section, const CString& key, int defaultValue) {
  return qv::ProfileGetInt(file, section, key, defaultValue);
}

double MacGetSectionDouble(const CString& file, const CString& section, const CString& key, double defaultValue) {
  return ParseReal(qv::ProfileGetString(file, section, key, kSentinel), defaultValue);
}

void MacSetSectionString(const CString& file, const CString& section, const CString& key, const CString& value) {
  qv::ProfileWriteString(file, section, key, value);
}

void MacSetSectionInt(const CString& file, const CString& section, const CString& key, int value) {
  qv::ProfileWriteInt(file, section, key, value);
}

void MacSetSectionDouble(const CString& file, const CString& section, const CString& key, double value) {
  // Six decimals are kept: 0.002 is written as "0.002000", and 0.0000001 would be written as zero.
  qv::ProfileWriteString(file, section, key, qv::FormatC("%lf", value).c_str());
}

CString MacGetString(const CString& file, const CString& key, const CString& defaultValue) {
  return MacGetSectionString(file, "Principal", key, defaultValue);
}
int MacGetInt(const CString& file, const CString& key, int defaultValue) {
  return MacGetSectionInt(file, "Principal", key, defaultValue);
}
double MacGetDouble(const CString& file, const CString& key, double defaultValue) {
  return MacGetSectionDouble(file, "Principal", key, defaultValue);
}
void MacSetString(const CString& file, const CString& key, const CString& value) {
  MacSetSectionString(file, "Principal", key, value);
}
void MacSetInt(const CString& file, const CString& key, int value) { MacSetSectionInt(file, "Principal", key, value); }
void MacSetDouble(const CString& file, const CString& key, double value) {
  MacSetSectionDouble(file, "Principal", key, value);
}

// ---- multi-value keys

namespace {

// Spelled out because isspace depends on the locale and is undefined for negative char values,
// which bytes of UTF-8 text can be.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Parses the values of a comma list one by one; `one` reads a value at p and returns the end, or
// null when there is none.
template <class T, class F>
int ParseList(const char* text, T* values, int count, F one) {
  // Returns how many values were read; the entries after them are not touched, which is how
  // callers keep their defaults.
  if (!text || !values) return 0;
  const char* p = text;
  int read = 0;
  while (read < count) {
    while (IsBlank(*p)) ++p;
    // The item is read into a local first, so a failed one leaves its place in the array alone:
    // "1,,3" stores 1 and stops.
    T v{};
    const char* end = one(p, v);
    if (!end) break;
    values[read++] = v;
    p = end;
    // A comma is required only while more values are wanted, so text after the last one is
    // ignored. Blanks are skipped before a value but not before a comma: "1 ,2" yields one value.
    if (read < count) {
      if (*p != ',') break;
      ++p;
    }
  }
  return read;
}

// The count values, each as `one` writes it, separated by commas.
template <class T, class F>
CString FormatList(const T* values, int count, F one) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += ',';
    text += one(values[i]);
  }
  return CString(std::move(text));
}

}  // namespace

int MacParseDoubles(const char* text, double* values, int count) {
  return ParseList(text, values, count, [](const char* p, double& v) -> const char* {
    char* end = nullptr;
    errno = 0;
    v = qv::StrtodC(p, &end);
    // Text that is no number, and infinity or NaN, ends the list at this item.
    if (end == p || !std::isfinite(v)) return nullptr;
    return end;
  });
}

int MacParseInts(const char* text, int* values, int count) {
  return ParseList(text, values, count, [](const char* p, int& v) -> const char* {
    const char* q = p;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (*q < '0' || *q > '9') return nullptr;
    long long n = 0;
    // The cap at 2^32 keeps a long run of digits from overflowing while still exceeding the int
    // range, so the clamp below sees it: 99999999999 ends as INT_MAX and its negative as INT_MIN.
    for (; *q >= '0' && *q <= '9'; ++q) n = std::min<long long>(n * 10 + (*q - '0'), 1LL << 32);
    if (negative) n = -n;
    v = static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
    return q;
  });
}

CString MacFormatDoubles(const double* values, int count) {
  return FormatList(values, count, [](double v) { return qv::FormatC("%lf", v); });
}

CString MacFormatInts(const int* values, int count) {
  return FormatList(values, count, [](int v) { return qv::FormatC("%d", v); });
}
