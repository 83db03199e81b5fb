// Baublys marking fonts (.s files): single-stroke glyphs written as a pen walk of straight moves
// and circular arcs. Registered as installed fonts of kind 3.
#pragma once

// Lists the Baublys fonts of the configured folder; the number of records added.
int FontsInitBaublys();
void FontsExitBaublys();
