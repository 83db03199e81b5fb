// What the two theoretical machining dialogs share: the tool shape of a database tool, the
// machining run behind the "Waiting ..." dialog and the tool's picture.
#pragma once

#include "relief/compute/zmfootprint.h"
#include "win/windefs.h"

class BdOTool;
class CWnd;
class KxDialog;
class ZmVectoriel;

// The footprint builder's shape of a database tool: half the diameter, half the tip width
// ("Troncature" is the width of the flat tip, so its radius is half of it), the flank half-angle
// and the corner radius.
CToolShape ToolMachiningShape(const BdOTool& tool);
// The surface the tool can cut from the source into the result (same geometry), or with
// onlyDilatation the height of its lowest point, with the "Waiting ..." dialog open over parent.
// False, the result untouched, when the tool is too large for the map's pitch to have a footprint.
bool RunToolMachining(CWnd* parent, const ZmVectoriel& source, ZmVectoriel& result, const BdOTool& tool,
                      bool onlyDilatation);
// Shows the picture of the tool's kind in the static control, stretched to the dialog's font; an
// unknown kind shows none.
void ShowToolMachiningPicture(KxDialog* dialog, int control, const BdOTool& tool);
// What the dialogs say when RunToolMachining refuses the tool.
extern const char* const kToolMachiningTooLarge;
// The tool button's picture.
void ShowToolMachiningButton(KxDialog* dialog, int button);
// The tool database's choice over the dialog, on the tool named (none when empty), among the
// kinds the machining takes (mask 191); true and the tool chosen in `tool` after OK.
bool ChooseToolForMachining(CWnd* parent, const char* name, BdOTool& tool);
