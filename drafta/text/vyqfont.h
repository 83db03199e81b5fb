// VYQ outline fonts (.chr files): scrambled files of big-endian glyph records with lines, arcs,
// quadratic and rational cubic pieces, plus kerning pairs. Registered as installed fonts of kind 2.
#pragma once

// Lists the VYQ fonts of the configured folder; the number of records added.
int FontsInitVyq();
void FontsExitVyq();
