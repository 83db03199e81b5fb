// The 2D DXF import of the import library (module DXF2DIN, format type code 2): the drawing of a
// DXF file, ASCII or binary, R12 to the current versions, built through CApiImpKx.
//
// Each DXF layer becomes a layer of the import named as in the file, each colour used on it a
// collection; lines, arcs, circles, ellipses (and their arcs), light and old-style polylines (a
// bulge makes an arc; widths are not kept), splines, points (markers), texts and multiline texts
// (paragraphs in the style's font when it is installed, else the default font, the missing font
// named) and block references (scale, rotation,
// mirror, column and row arrays, nesting) are built in metres from the drawing's units ($INSUNITS,
// millimetres when it is missing or unitless; the message names other units). Every entity read
// is imported, left out or not drawn (as the file does not draw it), counted by name in the
// report; entities on layers the file has off or frozen come in, and the report names those
// layers. Lines, arcs, open polylines and open splines of one layer and colour whose ends meet
// are joined into one contour in the order they chain, closed when the chain closes. A damaged file (a pair spoilt, or the data ending before the pair (0, EOF)) keeps the
// entities read whole before the damage.
#pragma once

#include <cstddef>
#include <map>
#include <string>

class CApiImpKx;

namespace dxf2d {

struct DxfImportResult {
  bool dxf = false;        // the block held DXF pairs at all
  bool damaged = false;    // a pair is spoilt or cut, or the pairs stop before (0, EOF)
  size_t damageAt = 0;     // byte offset of the damage
  bool cancelled = false;  // the user stopped the import
  long built = 0;          // structures built
  long entities = 0;       // entities read (block contents once each, references expanded)
  long long placed = 0;    // objects the block references made, every copy of their arrays counted
  long long placedPoints = 0;  // what those objects hold: vertices, poles, knots, fit points (one at least each)
  long imported = 0;       // entities that came in (a block reference: when its block was placed)
  long long units = -1;    // $INSUNITS as the file gives it, -1 when it gives none
  std::map<std::string, long> leftOut;   // entity name (and why) -> count
  std::map<std::string, long> notDrawn;  // entities the file does not draw either -> count
  std::map<std::string, std::string> hiddenLayers;  // layer off or frozen in the file -> which
  long chains = 0;        // contours joined of two or more pieces (lines, arcs, open polylines, splines)
  long closedChains = 0;  // contours the joining closed (a lone piece whose ends meet too)
  long joinedPieces = 0;  // the pieces the joined contours were made of
  long wide = 0;          // polylines with widths: only their centre lines came in
  std::map<std::string, long> missingFonts;  // font a text style names, not installed -> texts in the default font
};

struct DxfImportOptions {
  // Reports progress and looks at the user's stop request (the module's run); off for callers
  // without a progress dialog.
  bool progress = true;
};

DxfImportResult ImportDxf(const char* data, size_t size, CApiImpKx& api, const DxfImportOptions& options = {});

// The report's lines for a result ("\r\n" line ends); the message shown to the user, empty when
// the import went through whole.
std::string DxfReportText(const DxfImportResult& result);
std::string DxfMessageText(const DxfImportResult& result);

}  // namespace dxf2d
