#include "objects/leftout.h"

#include <algorithm>
#include <memory>

#include "objects/obdrafta.h"

namespace {

struct LeftOut {
  std::vector<CObDrafta*> asking;                // marked during their read, not yet handed over
  std::vector<std::unique_ptr<CObDrafta>> kept;  // handed over by the reader of owned objects
  std::vector<std::string> notes;
};

LeftOut& State() {
  static LeftOut state;
  return state;
}

}  // namespace

void LeaveOutOfLoad(CObDrafta* object, const char* note) {
  if (!object) return;
  LeftOut& s = State();
  if (std::find(s.asking.begin(), s.asking.end(), object) == s.asking.end()) s.asking.push_back(object);
  s.notes.emplace_back(note ? note : "");
}

bool KeepIfLeftOut(CObDrafta* object) {
  LeftOut& s = State();
  if (s.asking.empty()) return false;
  const auto at = std::find(s.asking.begin(), s.asking.end(), object);
  if (at == s.asking.end()) return false;
  s.asking.erase(at);
  s.kept.emplace_back(object);
  return true;
}

void ForgetLeftOut(const CObDrafta* object) {
  LeftOut& s = State();
  if (s.asking.empty()) return;
  s.asking.erase(std::remove(s.asking.begin(), s.asking.end(), object), s.asking.end());
}

std::vector<std::string> TakeLeftOutNotes() {
  std::vector<std::string> out;
  out.swap(State().notes);
  return out;
}

void ResetLeftOutObjects() {
  LeftOut& s = State();
  // Taken out first: deleting an object calls ForgetLeftOut, which must not meet a list being
  // emptied.
  std::vector<std::unique_ptr<CObDrafta>> kept;
  kept.swap(s.kept);
  s.asking.clear();
  s.notes.clear();
  kept.clear();
}
