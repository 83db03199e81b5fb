// The main text bar, as the document uses it: the document shows the text style at the text
// cursor or of the selected characters in it whenever the text cursor, the selection or the
// edited text changes. The main frame creates the bar (CMainFrame::GetTextBar).
//
// The bodies belong to the text subsystem (drafta/text), which is not built yet.
#pragma once

class CTxtAttrStyle;

class CTextBar {
 public:
  // Shows the style in every page of the bar; returns the page count.
  int RefreshAll(const CTxtAttrStyle& style);
  // RefreshAll with the document's current text style; returns the page count.
  int RefreshFromCurrentStyle();
};
