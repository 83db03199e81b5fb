// The temporary file Ingra leaves for the host, as the tests make it (in the test program and in
// the tests' plug-in): the font table, then an object list of layers. StoreLayerList deletes the
// layers once written.
#pragma once

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "objects/calque.h"
#include "text/fonttable.h"

// Writes the list as it is; the objects stay the caller's.
inline bool WriteLayerListFile(const char* path, CObList& layers) {
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return false;
  CArchive ar(&file, CArchive::store);
  FontTableBeginSave();
  FontTableWrite(ar);
  layers.Serialize(ar);
  FontTableEndSave();
  ar.Close();
  file.Close();
  return true;
}

inline bool StoreLayerList(const char* path, CObList& layers) {
  const bool written = WriteLayerListFile(path, layers);
  for (POSITION pos = layers.GetHeadPosition(); pos;) delete layers.GetNext(pos);
  layers.RemoveAll();
  return written;
}
