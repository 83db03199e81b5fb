// What cut lines (bands) and panel outlines share: the extremes of their points and their place
// in the cut-line table of the machining settings. A line type offers AddPoint, GetCount, GetAt.
#pragma once
#include <algorithm>
#include <vector>

#include "geomclasses/vect.h"
#include "macdata.h"

namespace cutlines {

// Component-wise minimum (maximum) of the points; (1e101, 1e101) ((-1e101, -1e101)) for none.
template <class Line>
CVect2D Lowest(const Line& line) {
  CVect2D low(1e101, 1e101);
  for (int i = 0; i < line.GetCount(); ++i) {
    low.x = std::min(low.x, line.GetAt(i).x);
    low.y = std::min(low.y, line.GetAt(i).y);
  }
  return low;
}

template <class Line>
CVect2D Highest(const Line& line) {
  CVect2D high(-1e101, -1e101);
  for (int i = 0; i < line.GetCount(); ++i) {
    high.x = std::max(high.x, line.GetAt(i).x);
    high.y = std::max(high.y, line.GetAt(i).y);
  }
  return high;
}

// Replaces the owned lines by the table's. Counts beyond the table's ranges are not trusted: at
// most 100 lines; each line takes the points it accepts (99).
template <class Line>
void Load(const CutLineTable& table, std::vector<Line*>& lines) {
  for (Line* line : lines) delete line;
  lines.clear();
  const int count = std::clamp(table.count, 0, kMaxCutLines);
  for (int i = 0; i < count; ++i) {
    const CutLineEntry& entry = table.lines[i];
    auto* line = new Line;
    const int points = std::clamp(entry.count, 0, kMaxCutLinePoints);
    for (int k = 0; k < points; ++k) line->AddPoint(CVect2D(entry.points[k].x, entry.points[k].y));
    lines.push_back(line);
  }
}

// The table keeps the first 100 lines.
template <class Line>
void Store(const std::vector<Line*>& lines, CutLineTable& table) {
  const int count = std::min(static_cast<int>(lines.size()), kMaxCutLines);
  for (int i = 0; i < count; ++i) {
    const Line& line = *lines[static_cast<size_t>(i)];
    CutLineEntry& entry = table.lines[i];
    entry.count = std::min(line.GetCount(), kMaxCutLinePoints);
    for (int k = 0; k < entry.count; ++k) {
      entry.points[k].x = line.GetAt(k).x;
      entry.points[k].y = line.GetAt(k).y;
    }
  }
  table.count = count;
}

}  // namespace cutlines
