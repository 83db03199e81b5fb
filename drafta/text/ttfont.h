// System TrueType font engine: every scalable TrueType/OpenType style installed on the system
// (found through fontconfig, read through FreeType) is an installed font of kind 5 under its
// full name.
#pragma once

// Lists the system's TrueType styles in the installed font list. Returns the number of records
// added.
int FontsInitTrueType();
// Counterpart of FontsInitTrueType, called when the font list is emptied.
void FontsExitTrueType();
