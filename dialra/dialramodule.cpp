// The plug-in's module state and the bodies of its two entries.
#include "dialramodule.h"

#include "dialrasheet.h"
#include "dialrastate.h"
#include "ui/stringtable.h"

#include <algorithm>

namespace {

// The module's own texts.
const qv::ui::StringTable& OwnStrings() {
  // The table is filled once, on the first call, and later calls share it.
  static const qv::ui::StringTable table = [] {
    qv::ui::StringTable t;
    t.Set(kIdsCentre, "Centre :");
    t.Set(kIdsOrigin, "Origin :");
    t.Set(kIdsWizard, "Wizard");
    t.Set(kIdsRadiusPositive, "Radius must be greater than 0");
    t.Set(kIdsLengthPositive, "Length must be greater than 0");
    t.Set(kIdsTooManyTicks, "The dial would have more than 1000000 ticks: reduce the number of spaces or ticks.");
    return t;
  }();
  return table;
}

// The resource handle: the language resource library BonjourCadran loaded, if any.
struct ModuleState {
  bool haveLanguage = false;
  qv::ui::StringTable language;
};

ModuleState& State() {
  // The object is created on first use because DialraResetModule is already called while the
  // module's static objects are being constructed, possibly before a global in this place would
  // exist.
  static ModuleState state;
  return state;
}

}  // namespace

std::string DialraText(unsigned id) {
  const ModuleState& m = State();
  // The fallback works per id: a language library lacking one text still serves the others. An id
  // that neither table has gives an empty string.
  const std::string* s = m.haveLanguage ? m.language.Find(id) : nullptr;
  if (!s) s = OwnStrings().Find(id);
  return s ? *s : std::string();
}

// The former module name is saved before the body changes it, so that the destructor can put it
// back.
DialraModuleScope::DialraModuleScope() : m_previous(qv::ui::CurrentModule()) {
  const ModuleState& m = State();
  qv::ui::RegisterModuleStrings(kDialraStrings, m.haveLanguage ? m.language : qv::ui::StringTable(), OwnStrings());
  qv::ui::SetCurrentModule(kDialraStrings);
  LoadUnitTable();
}

DialraModuleScope::~DialraModuleScope() { qv::ui::SetCurrentModule(m_previous.c_str()); }

void DialraResetModule() {
  State().haveLanguage = false;
  State().language = qv::ui::StringTable();
}

void DialraBonjour(CadranPathLookup lookup) {
  // Forgetting comes first, so a failed lookup also ends the use of a language found by an earlier
  // call.
  DialraResetModule();
  const char* path = lookup ? lookup(nullptr, kDialraWord, "DLL") : nullptr;
  if (!path || !*path) return;
  qv::ui::StringTable table;
  // The library is checked in a local table and moved into the state only when it passes, so no
  // rejected table is kept.
  if (!table.Load(path) || table.Version() != qv::ui::kLanguageVersion || !table.IsLoaded()) return;
  State().language = std::move(table);
  State().haveLanguage = true;
}

bool DialraFinish(DialraState& state, CadranParam& param) {
  // The limits are tested first, so no pattern is built for a dial that is too large.
  if (!state.FitsLimits() || !state.BuildPattern()) return false;
  // The result is built in a block of its own, which is freed whether or not the copy succeeds.
  CadranParam* block = state.BuildBlock();
  if (!block) return false;
  const bool copied = CopyBlock(param, *block);
  FreeBlock(block);
  return copied;
}

int32_t DialraDoCadran(void* parent, const char* /*text*/, int32_t unit, CadranParam* param, int32_t colourCount,
                       const CadranColour* colours, int32_t nameCount, const char* const* names,
                       int32_t /*reserved*/) {
  if (!param) return kCadranCancel;
  // A window of the host is used for the call only: it is never deleted here.
  struct HostWindow : CWnd {
    using CWnd::CWnd;
    ~HostWindow() override { Detach(); }
  } host(static_cast<QWidget*>(parent));
  // The caller binds this as a plain C entry, so exceptions are turned into a cancel result here.
  try {
    DialraModuleScope scope;
    SetCurrentUnit(unit);
    // Kind 2 follows a curve of the drawing; only then is the block's closed flag passed on to the
    // sheet.
    const bool edit = param->kind == 2;
    CDialraPSheet sheet(std::max(colourCount, 0), colours, std::max(nameCount, 0), names, edit,
                        edit ? param->closed : 0, param->hostData, host.GetWidget() ? &host : nullptr);
    sheet.State().Load(*param);
    if (sheet.DoModal() != ID_WIZFINISH) return kCadranCancel;
    // A finish that cannot be carried out is reported to the host as a cancel.
    return DialraFinish(sheet.State(), *param) ? kCadranFinish : kCadranCancel;
  } catch (...) {
    return kCadranCancel;
  }
}
