// Process-wide lists of progress callbacks that mesh algorithms invoke with themselves as the
// argument (clone, load/save, transform, projection).
//
// Threads: the list is guarded by a lock. Invoke calls a snapshot of the entries taken under the
// lock, so a listener added or removed on another thread during an invocation takes effect from
// the next one, and a callback may safely add or remove entries.
#pragma once

#include <mutex>

class MxCallbackList {
public:
  typedef void (*Callback)(void* user, void* arg);

  MxCallbackList() = default;
  ~MxCallbackList();
  MxCallbackList(const MxCallbackList&) = delete;
  MxCallbackList& operator=(const MxCallbackList&) = delete;

  // Inserts the pair in front of all others: the most recent pair is called first.
  void Add(Callback fn, void* user);
  // Removes the first equal pair in invocation order.
  bool Remove(Callback fn, void* user);
  void Clear();
  long GetNb() const;
  void Invoke(void* arg) const;

private:
  struct Entry {
    Callback fn;
    void* user;
  };
  struct Entries;
  Entries* entries = nullptr;  // created by the first Add
  mutable std::mutex lock;
};
