// Shared by the tests of the generation drivers that run through the generation entry: the
// kernel at its defaults with a scratch folder, a private installation root, the message boxes
// recorded, the entry's lists, and the toolpath files the folder holds.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "generation/pathragenerate.h"
#include "records_support.h"
#include "toolpath_read.h"
#include "ui/msgbox.h"

namespace gensupport {

// A tool record in metres and radians: its index, shape, diameter, flank half angle and fillet.
inline TOutil Tool(int index, int type, double diameter, double halfAngle, double fillet) {
  TOutil t;
  std::memset(&t, 0, sizeof t);
  t.Index = index;
  t.Type = type;
  t.Diametre = diameter;
  t.Angle = halfAngle;
  t.RayonConge = fillet;
  t.AngleLimite = 3.141592653589793 / 2;
  return t;
}

class EntryTest : public tpread::ModuleTest {
 protected:
  // Toolpath files ("PLATE" and its numbered extensions) in the folder.
  int Files() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
      n += e.path().filename().string().rfind("PLATE", 0) == 0;
    return n;
  }
  // The output base the entry numbers its files from.
  CString Base() const { return CString(folder.File("PLATE").c_str()); }

  PathraRoot root;
  qv::ui::MessageBoxRecorder boxes;
  CStringArray produced;
  CPcrToolArray tools;
};

}  // namespace gensupport
