// Entity services over the file model: adding entities while writing, the associativity and
// property pointers that trail an entity, inherited display attributes, level and colour
// definitions, and the index of the groups of a file.
#include "Iges/HwIges.h"
#include "Iges/HwStatus.h"

namespace {
// Moves entity data between the in-memory file model and its callers. A writing aid pairs a
// directory entry with parameter data and stores both under one DE, while the lookups walk stored
// parameter data with a field iterator. ReadCountedIntegers is the step they share, since back
// pointers, level lists and group members all have the form of a count followed by that many
// integers. The group search works on the index that CreateIndex builds, so CreateIndex has to run
// first.
const char* const kUnit = "HwIgesInfo.cpp";

}  // namespace

// ---- Writing aid ----------------------------------------------------------------------------

HwIgesWritingAid::HwIgesWritingAid(HwIgesFile& file, const HwIgesDirectoryEntry& templateEntry, unsigned entityType,
                                   unsigned form, unsigned subordinate, unsigned entityUse, unsigned& nextDE)
    : m_file(file), m_entry(templateEntry), m_assembler(m_data), m_nextDE(nextDE) {
  // The template is copied, so these changes do not reach the caller's entry. A directory entry
  // names its entity type on both of its lines, and the two copies must stay equal.
  m_entry.m_entityType = static_cast<int>(entityType);
  m_entry.m_entityType2 = static_cast<int>(entityType);
  m_entry.m_form = static_cast<int>(form);
  m_entry.m_subordinate = static_cast<int>(subordinate);
  m_entry.m_entityUse = static_cast<int>(entityUse);
}

HwIgesWritingAid::HwIgesWritingAid(HwIgesFile& file, const HwIgesDirectoryEntry& templateEntry, unsigned entityType,
                                   unsigned form, unsigned subordinate, unsigned entityUse, const HwStdString& label,
                                   unsigned subscript, unsigned& nextDE)
    : HwIgesWritingAid(file, templateEntry, entityType, form, subordinate, entityUse, nextDE) {
  m_entry.m_label = label;
  m_entry.m_subscript = static_cast<int>(subscript);
}

// The assembler has to be bound to this object's own m_data; taking it over from the other aid
// would tie it to the other aid's data.
HwIgesWritingAid::HwIgesWritingAid(const HwIgesWritingAid& other)
    : m_file(other.m_file),
      m_entry(other.m_entry),
      m_data(other.m_data),
      m_assembler(m_data),
      m_nextDE(other.m_nextDE) {}

long HwIgesWritingAid::WriteData(unsigned& de) {
  HW_TRY(kUnit, m_entry.IsOkay());
  de = m_nextDE;
  HW_TRY(kUnit, m_file.SetDirectoryData(de, m_entry));
  HW_TRY(kUnit, m_file.SetParameterData(de, m_data));
  // An entity takes two directory lines, so DE numbers go up in twos: after writing at 7 the next
  // entity gets 9. The counter moves only once both parts are stored, so a failed write leaves the
  // number unused.
  m_nextDE += 2;
  return kHwOk;
}

// ---- Associativities and properties ---------------------------------------------------------

namespace {
// A count, then that many integers (pointers, levels, members), appended to out.
template <class T>
long ReadCountedIntegers(HwFFDIterator& it, HwStdVector<T>& out) {
  // For the fields 3,7,9,11 this appends 7, 9 and 11 and leaves the iterator behind the 11, so a
  // second counted list can be read straight after. A count of 0 appends nothing.
  int n = it.GetUnsignedInteger(0);
  HW_TRY(kUnit, it++);
  for (int k = 0; k < n; ++k) {
    // The count comes from the file: it cannot ask for more values than the entity has.
    if (it.AtEnd()) return HwFail(kHwCountOutOfRange, kUnit);
    int value = it.GetInteger(0);
    HW_TRY(kUnit, it++);
    out.push_back(static_cast<T>(value));
    if (out.InError()) return HwFail(kHwOutOfMemory, kUnit);
  }
  return kHwOk;
}
}  // namespace

// The iterator must already stand on the associativity count. Fields 2,15,17,1,21 give the
// associativities 15 and 17 and the property 21.
long HwIgesAITEPAHandler::ScanParameterData(unsigned de, HwFFDIterator& iterator) {
  HwIgesAITEPAInfo info;
  HW_TRY(kUnit, ReadCountedIntegers(iterator, info.m_associativities));
  HW_TRY(kUnit, ReadCountedIntegers(iterator, info.m_properties));
  // An entity without pointers gets no map entry. This test comes before the duplicate test, so
  // scanning such an entity again is no error.
  if (info.m_associativities.size() == 0 && info.m_properties.size() == 0) return kHwOk;
  if (m_map.find(de) != m_map.end()) return HwFail(kHwFailure, kUnit);
  // The subscript inserts the slot, which can fail for lack of memory, so the map is checked
  // before the slot is written.
  HwIgesAITEPAInfo& stored = m_map[de];
  HW_TRY(kUnit, m_map.IsOkay());
  stored = info;
  return stored.IsOkay();
}

// ---- Effective directory --------------------------------------------------------------------

long HwIgesEffectiveDirectoryCalculator::Calculate(const HwGTIgesIdentifier& identifier,
                                                   HwIgesDirectoryEntry& entry) const {
  if (!m_file.DirectoryPresent(identifier.GetDE())) return HwFail(kHwNoDirectory, kUnit);
  entry = m_file.GetDirectory(identifier.GetDE());
  HW_TRY(kUnit, entry.IsOkay());
  const HwStdVector<unsigned>& owners = identifier.GetOwningDEs();
  for (unsigned owner : owners) {
    if (!m_file.DirectoryPresent(owner)) return HwFail(kHwNoDirectory, kUnit);
    const HwIgesDirectoryEntry& o = m_file.GetDirectory(owner);
    // Only an owner with hierarchy 0 passes its attributes down, and the first one in the list
    // wins. With owner 21 at hierarchy 1 and owner 33 at hierarchy 0, the six values come from 33;
    // if no owner qualifies, the entity keeps its own.
    if (o.m_hierarchy != 0) continue;
    entry.m_lineFont = o.m_lineFont;
    entry.m_view = o.m_view;
    entry.m_level = o.m_level;
    entry.m_blankStatus = o.m_blankStatus;
    entry.m_lineWeight = o.m_lineWeight;
    entry.m_color = o.m_color;
    break;
  }
  return kHwOk;
}

// ---- Levels and colours ---------------------------------------------------------------------

long HwIgesLookupLevel(const HwIgesFile& file, int level, HwStdVector<int>& levels) {
  if (level >= 0) {
    levels.push_back(level);
    return levels.InError() ? HwFail(kHwOutOfMemory, kUnit) : kHwOk;
  }
  // A negative level is a negated pointer to the entity that lists the levels: -5 leads to DE 5.
  // Subtracting as unsigned avoids the overflow that negating the lowest int would cause.
  unsigned de = 0u - static_cast<unsigned>(level);
  if (!file.ParametersPresent(de)) return HwFail(kHwFailure, kUnit);
  HwFFDIterator it(file.GetParameters(de));
  // The first field of the parameter data is the entity type, so the count starts one field later.
  HW_TRY(kUnit, it++);
  return ReadCountedIntegers(it, levels);
}

long HwIgesLookupColorDefinition(const HwIgesFile& file, int de, HwStdString& name, double& red, double& green,
                                 double& blue) {
  if (de < 0 || !file.ParametersPresent(static_cast<unsigned>(de))) return HwFail(kHwFailure, kUnit);
  HwFFDIterator it(file.GetParameters(static_cast<unsigned>(de)));
  HW_TRY(kUnit, it++);
  // Each value is fetched before the iterator moves on, in the stored order red, green, blue,
  // name. If a later step fails, the colours read so far have already been written to the caller's
  // variables.
  red = it.GetReal(0.0);
  HW_TRY(kUnit, it++);
  green = it.GetReal(0.0);
  HW_TRY(kUnit, it++);
  blue = it.GetReal(0.0);
  HW_TRY(kUnit, it++);
  name = it.GetString(HwStdString(""));
  HW_TRY(kUnit, it++);
  return name.InError() ? HwFail(kHwOutOfMemory, kUnit) : kHwOk;
}

// ---- Groups ---------------------------------------------------------------------------------

HwIgesGroupIndex::~HwIgesGroupIndex() {
  // The index owns the member vectors that CreateIndex allocates.
  for (auto* p = m_groups.begin(); p != m_groups.end(); ++p) delete p->second;
}

long HwIgesGroupIndex::CreateIndex(const HwIgesFile& file) {
  for (const auto* p = file.BeginDirectory(); p != file.EndDirectory(); ++p) {
    const HwIgesDirectoryEntry& e = p->second;
    // In IGES, type 402 with form 1 or 7 is a group; other forms of 402 are different
    // associativities and would not hold a plain member list.
    if (e.m_entityType != 402 || (e.m_form != 1 && e.m_form != 7) || !file.ParametersPresent(p->first)) continue;
    // This is a reference to the pointer inside the map, so the assignment below stores the new
    // vector in the index itself.
    HwStdVector<unsigned>*& members = m_groups[p->first];
    if (m_groups.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
    if (!members) {
      members = new (std::nothrow) HwStdVector<unsigned>;
      if (!members) return HwFail(kHwOutOfMemory, kUnit);
    }
    HwFFDIterator it(file.GetParameters(p->first));
    HW_TRY(kUnit, it++);
    HW_TRY(kUnit, ReadCountedIntegers(it, *members));
  }
  return kHwOk;
}

long HwIgesGroupIndex::FindGroups(const HwGTIgesIdentifier& identifier, HwStdVector<unsigned>& groups) const {
  for (const auto* p = m_groups.begin(); p != m_groups.end(); ++p)
    for (unsigned member : *p->second)
      if (member == identifier.GetDE()) groups.push_back(p->first);
  return groups.InError() ? HwFail(kHwOutOfMemory, kUnit) : kHwOk;
}
