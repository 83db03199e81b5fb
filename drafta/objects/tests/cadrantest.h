// Helpers of the dial tests: the builder's stored form in bytes, a deterministic label font, and
// readers of a generated group (the blocks are in tests/cadranblock.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "objects/cadrangen.h"
#include "tests/cadranblock.h"
#include "objects/zone.h"
#include "tests/testobjects.h"
#include "tests/testsupport.h"
#include "text/paragraphe.h"
#include "text/tests/layouttestfont.h"

namespace cadrantest {

inline Bytes StoreBuilder(const CCadranGen& builder) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    builder.Store(ar);
    ar.Close();
  }
  return testbytes::Contents(file);
}

inline void LoadBuilder(CCadranGen& builder, const Bytes& bytes) {
  Bytes copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  builder.Load(ar);
  ar.Close();
}

// Loads and reports whether the archive raised its exception (freed here).
inline bool LoadBuilderFails(CCadranGen& builder, const Bytes& bytes) {
  try {
    LoadBuilder(builder, bytes);
    return false;
  } catch (CArchiveException* e) {
    e->Delete();
    return true;
  }
}

// The generated group's children by kind, in group order: 'c' a curve, 'p' a paragraph.
inline std::string Kinds(CZone& group) {
  std::string kinds;
  for (int i = 0, n = group.GetChildCount(); i < n; ++i) {
    CObDrafta* c = group.GetChild(i);
    kinds += c->IsKindOf(RUNTIME_CLASS(CParagraphe)) ? 'p' : c->IsKindOf(RUNTIME_CLASS(CCourbe)) ? 'c' : '?';
  }
  return kinds;
}

// The labels' texts and insertion points, in group order.
struct Label {
  std::string text;
  CVect3D point;
};
inline std::vector<Label> Labels(CZone& group) {
  std::vector<Label> out;
  for (int i = 0, n = group.GetChildCount(); i < n; ++i) {
    CObDrafta* c = group.GetChild(i);
    if (!c->IsKindOf(RUNTIME_CLASS(CParagraphe))) continue;
    auto* p = static_cast<CParagraphe*>(c);
    Label label{ShownText(p), CVect3D()};
    p->GetPoint(label.point);
    out.push_back(label);
  }
  return out;
}
inline std::vector<std::string> Texts(CZone& group) {
  std::vector<std::string> out;
  for (const Label& l : Labels(group)) out.push_back(l.text);
  return out;
}

// The first point of each curve's first contour, in group order.
inline std::vector<CVect3D> TickStarts(CZone& group) {
  std::vector<CVect3D> out;
  for (int i = 0, n = group.GetChildCount(); i < n; ++i) {
    CObDrafta* c = group.GetChild(i);
    if (!c->IsKindOf(RUNTIME_CLASS(CCourbe))) continue;
    CVect3D p;
    static_cast<CCourbe*>(c)->GetContour(0)->GetStartPoint3D(p);
    out.push_back(p);
  }
  return out;
}

// The test fonts "Layout A" and "Layout B" are the only installed fonts.
class DialFontTest : public layouttest::LayoutFontTest {};

}  // namespace cadrantest
