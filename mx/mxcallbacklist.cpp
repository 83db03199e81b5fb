/*
 * Keeps callback pairs in a list made on demand and guarded by one mutex. Invoke copies the pairs
 * under the lock and calls them after releasing it, because a callback that calls Add or Remove
 * would otherwise lock the same non-recursive mutex twice. The destructor takes no lock, so no
 * other call may still be running then.
 */
#include "mxcallbacklist.h"

#include <vector>

// Entries in invocation order: index 0 is the most recently added pair.
struct MxCallbackList::Entries {
  std::vector<Entry> items;
};

MxCallbackList::~MxCallbackList() { delete entries; }

void MxCallbackList::Add(Callback fn, void* user) {
  std::lock_guard<std::mutex> g(lock);
  if (!entries) entries = new Entries;
  // Duplicates are kept: a pair added twice is called twice and needs two Remove calls.
  entries->items.insert(entries->items.begin(), Entry{fn, user});
}

bool MxCallbackList::Remove(Callback fn, void* user) {
  std::lock_guard<std::mutex> g(lock);
  if (!entries) return false;
  for (auto it = entries->items.begin(); it != entries->items.end(); ++it) {
    if (it->fn == fn && it->user == user) {
      entries->items.erase(it);
      return true;
    }
  }
  return false;
}

void MxCallbackList::Clear() {
  std::lock_guard<std::mutex> g(lock);
  if (entries) entries->items.clear();
}

long MxCallbackList::GetNb() const {
  std::lock_guard<std::mutex> g(lock);
  return entries ? long(entries->items.size()) : 0;
}

void MxCallbackList::Invoke(void* arg) const {
  Entry small[8];
  std::vector<Entry> large;
  const Entry* list = small;
  size_t n = 0;
  {
    std::lock_guard<std::mutex> g(lock);
    if (!entries || entries->items.empty()) return;
    n = entries->items.size();
    // Up to 8 pairs are copied to the stack without a heap allocation; a ninth moves the copy to
    // the vector.
    if (n <= 8) {
      for (size_t i = 0; i < n; ++i) small[i] = entries->items[i];
    } else {
      large = entries->items;
      list = large.data();
    }
  }
  for (size_t i = 0; i < n; ++i) list[i].fn(list[i].user, arg);
}
