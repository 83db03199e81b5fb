// What the document's geometry commands share with their callers: the material values of the
// material command, and the state of Shift and Ctrl when a command is chosen (several commands
// keep their sources, copy or take an edge instead of the centre while one is held).
//
// The geometry operations themselves are members of CDraftaDoc (the block "Booleans, offset,
// material, grid, guides, transforms and alignment" of document/draftadoc.h).
#pragma once

// The material's zero point, sizes and margins (metres), as the material dialog edits them.
struct MaterialSettings {
  double x0 = 0, y0 = 0, z0 = 0;
  double width = 0, height = 0, depth = 0;
  double left = 0, right = 0, bottom = 0, top = 0;
  double depthTop = 0, depthBottom = 0;  // the depth margins below the top face and above the bottom
};

// Keys held when a command is chosen: kKeyShift and kKeyControl ORed.
inline constexpr int kKeyShift = 1;
inline constexpr int kKeyControl = 2;
int CommandKeyState();
// For tests: while a hook is installed CommandKeyState answers it (null: the keyboard again).
using CommandKeyStateHook = int (*)();
void SetCommandKeyStateHook(CommandKeyStateHook hook);
