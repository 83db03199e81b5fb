// Schemas remembered during a load.
//
// Several versioned drawing classes read the archive's schema of the first object of their
// class in an archive and use it for every later object of that class in the same archive.
// Each such class keeps one CLoadedSchema; ResetLoadedSchemas clears them all, so that each
// document (and each transfer of objects through an archive) is read with its own schemas. The
// work plate calls it at the start of its Serialize, the document at the start of every
// transfer.
#pragma once

#include "win/windefs.h"

class CArchive;

class CLoadedSchema {
 public:
  // currentSchema: the class's own schema, taken when the archive has no schema to give (an
  // object serialised inline rather than read as an object record).
  explicit CLoadedSchema(UINT currentSchema);
  CLoadedSchema(const CLoadedSchema&) = delete;
  CLoadedSchema& operator=(const CLoadedSchema&) = delete;

  // While loading and while nothing is remembered, remembers the archive's schema of the
  // object being read; returns the remembered schema (0 when storing with nothing remembered).
  UINT Take(CArchive& ar);
  UINT Get() const { return m_schema; }
  void Reset() { m_schema = 0; }

 private:
  friend void ResetLoadedSchemas();

  UINT m_schema = 0;
  UINT m_current;
  CLoadedSchema* m_next;
};

// Clears the remembered schema of every class that keeps one.
void ResetLoadedSchemas();
