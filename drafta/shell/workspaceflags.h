// Program-wide flags of the workspace that several modules share.
//
// The material-limit switch: while on, the document's move commands keep moved objects inside
// the material's working box, and the undo manager checks after each step whether a layer has
// left the material. It is turned on when the engraving workspace is entered and off when it is
// left; the status bar's material pane inverts it. The out-of-material indicator is set by the
// undo manager after each performed step (switch on and a layer outside the material) and
// cleared otherwise; the status bar's material pane shows it. Both are 0 when the program starts.
#pragma once

extern int g_nMaterialLimit;
extern int g_nOutOfMaterial;
