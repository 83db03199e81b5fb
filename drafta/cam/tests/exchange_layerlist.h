// The temporary file Ingra leaves for the host, as the tests make it (in the test program and in
// the tests' plug-in): the font table, then an object list of layers. The layers are deleted.
#pragma once

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "objects/calque.h"
#include "text/fonttable.h"

inline bool StoreLayerList(const char* path, CObList& layers) {
  CFile file;
  bool opened = file.Open(path, CFile::modeCreate | CFile::modeWrite);
  if (opened) {
    CArchive ar(&file, CArchive::store);
    FontTableBeginSave();
    FontTableWrite(ar);
    layers.Serialize(ar);
    FontTableEndSave();
    ar.Close();
    file.Close();
  }
  for (POSITION pos = layers.GetHeadPosition(); pos;) delete layers.GetNext(pos);
  layers.RemoveAll();
  return opened;
}
