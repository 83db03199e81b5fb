// View preferences: section PREFERENCEVIEW of the application profile.
#include "shell/prefview.h"

#include <cstdlib>
#include <string>

#include "afx/carchive.h"
#include "win/numbers.h"
#include "win/profile.h"

// Creating an object from an archive goes through the default constructor, which fills it from the
// profile.
IMPLEMENT_SERIAL(CPrefDraftaView, CObject, 1)

namespace {

constexpr const char kSection[] = "PREFERENCEVIEW";

// Ties a profile key to an int member through a member pointer, so loading, saving and copying
// share one table. A new int preference needs a row here and its key in the save order.
struct IntKey {
  const char* key;
  int CPrefDraftaView::*member;
  const char* defaultText;
};

// In the order in which they are loaded.
constexpr IntKey kLoadOrder[] = {
    {"SymbAccrochage", &CPrefDraftaView::SymbAccrochage, "14"},
    {"SymbAccrochage2", &CPrefDraftaView::SymbAccrochage2, "4"},
    {"SupportVisible", &CPrefDraftaView::SupportVisible, "1"},
    {"GrilleDevant", &CPrefDraftaView::GrilleDevant, "0"},
    {"GrilleType", &CPrefDraftaView::GrilleType, "50"},
    {"RepereDevant", &CPrefDraftaView::RepereDevant, "0"},
    {"RegleVisible", &CPrefDraftaView::RegleVisible, "1"},
    {"DistanceProximite", &CPrefDraftaView::DistanceProximite, "8"},
    {"PrecMainLeve", &CPrefDraftaView::PrecMainLeve, "5"},
    {"VisuBitmap", &CPrefDraftaView::VisuBitmap, "1"},
    {"VisuSens", &CPrefDraftaView::VisuSens, "1"},
    {"VisuPtDep", &CPrefDraftaView::VisuPtDep, "0"},
    {"VisuPtEC", &CPrefDraftaView::VisuPtEC, "0"},
    {"CoulBitmap", &CPrefDraftaView::CoulBitmap, "00000000"},
    {"CoulNeutre", &CPrefDraftaView::CoulNeutre, "00000000"},
    {"CoulOuvert", &CPrefDraftaView::CoulOuvert, "00000000"},
    {"CoulDextro", &CPrefDraftaView::CoulDextro, "16711680"},
    {"CoulLevo", &CPrefDraftaView::CoulLevo, "32768"},
    {"CoulLB", &CPrefDraftaView::CoulLB, "8421504"},
    {"CoulAccrochage", &CPrefDraftaView::CoulAccrochage, "255"},
    {"SupportCouleurBord", &CPrefDraftaView::SupportCouleurBord, "0"},
    {"SupportCouleurMarge", &CPrefDraftaView::SupportCouleurMarge, "12632256"},
    {"GrilleCouleur", &CPrefDraftaView::GrilleCouleur, "8421504"},
    {"RepereCouleur", &CPrefDraftaView::RepereCouleur, "0"},
    {"CouleurFond", &CPrefDraftaView::CouleurFond, "16777215"},
    {"CouleurSel", &CPrefDraftaView::CouleurSel, "255"},
    {"CouleurSelRect", &CPrefDraftaView::CouleurSelRect, "255"},
    {"CoulPcrU", &CPrefDraftaView::CoulPcrU, "0000000"},
    {"CoulPcrR", &CPrefDraftaView::CoulPcrR, "0000000"},
    {"PasSurface", &CPrefDraftaView::PasSurface, "5"},
    {"RenderRilvan", &CPrefDraftaView::RenderRilvan, "1"},
};
// DepArrow is a floating-point value and cannot sit in the table of int members, so loading,
// saving and copying each handle it separately.
constexpr const char kDepArrowKey[] = "DepArrow";
constexpr const char kDepArrowDefault[] = "0.001";

// In the order in which they are saved; DepArrow comes between PasSurface and RenderRilvan.
constexpr const char* kSaveOrder[] = {
    "VisuBitmap",     "VisuSens",        "VisuPtDep",       "VisuPtEC",           "CoulBitmap",
    "CoulNeutre",     "CoulOuvert",      "CoulDextro",      "CoulLevo",           "CoulLB",
    "CoulPcrU",       "CoulPcrR",        "CoulAccrochage",  "SymbAccrochage",     "SymbAccrochage2",
    "SupportVisible", "SupportCouleurBord", "SupportCouleurMarge", "GrilleDevant", "GrilleType",
    "GrilleCouleur",  "RepereDevant",    "RepereCouleur",   "RegleVisible",       "CouleurFond",
    "CouleurSel",     "CouleurSelRect",  "DistanceProximite", "PrecMainLeve",     "PasSurface",
    "DepArrow",       "RenderRilvan",
};

// atol of a 32-bit long: leading blanks and a sign, the digits up to the first other character,
// 0 without digits; a value beyond the range is clamped.
int LeadingInt(const std::string& text) {
  // strtoll itself stops at the limits of long long, so even a very long number reaches the clamps
  // below with the right sign: "3000000000" gives 2147483647, and "00000000" gives 0.
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > 2147483647LL) return 2147483647;
  if (v < -2147483647LL - 1) return -2147483647 - 1;
  return static_cast<int>(v);
}

// Compares the characters, not the pointers, and returns null for an unknown key. SaveProfile uses
// the result directly, so every name in the save order except DepArrow must have a row in the load
// table.
const IntKey* FindKey(const char* key) {
  for (const IntKey& k : kLoadOrder)
    if (std::string_view(k.key) == key) return &k;
  return nullptr;
}

}  // namespace

CPrefDraftaView::CPrefDraftaView() { LoadProfile(); }

void CPrefDraftaView::LoadProfile() {
  // The default is text and goes through the same conversion as a stored value, so a missing key
  // and a key holding that text give the same number.
  for (const IntKey& k : kLoadOrder) this->*k.member = LeadingInt(qv::GetProfileString(kSection, k.key, k.defaultText));
  DepArrow = qv::AtofC(qv::GetProfileString(kSection, kDepArrowKey, kDepArrowDefault).c_str());
  // The bitmap colour follows the grid colour; the stored value is not kept.
  CoulBitmap = GrilleCouleur;
}

void CPrefDraftaView::SaveProfile() {
  for (const char* key : kSaveOrder) {
    double value;
    if (std::string_view(key) == kDepArrowKey) {
      value = DepArrow;
    } else {
      // An int converts to double exactly and has at most ten digits, so the 15 significant digits
      // asked for below keep it whole.
      value = this->*FindKey(key)->member;
    }
    // A failed write is skipped; the next keys are still written.
    qv::WriteProfileString(kSection, key, qv::Gcvt(value, 15).c_str());
  }
}

// Copies the preferences but leaves this object's own RenderRilvan as it was. The profile is not
// written; that takes a call to SaveProfile.
void CPrefDraftaView::CopyFrom(const CPrefDraftaView& other) {
  const int renderRilvan = RenderRilvan;
  // The table includes RenderRilvan, so this loop overwrites it; that is why it is saved before
  // the loop and put back afterwards.
  for (const IntKey& k : kLoadOrder) this->*k.member = other.*k.member;
  DepArrow = other.DepArrow;
  RenderRilvan = renderRilvan;
}

// None of the preferences enter the archive. They travel through the profile only, so an object
// read from a document shows the current user's settings, not those in force when it was stored.
void CPrefDraftaView::Serialize(CArchive& ar) { CObject::Serialize(ar); }
