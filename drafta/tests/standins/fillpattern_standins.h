// TEST-ONLY body of the document's fill with a relief model (CDraftaDoc::FillWithPattern): it
// counts its calls and the document it ran on.
#pragma once

class CDraftaDoc;

struct FillPatternCalls {
  int count = 0;
  CDraftaDoc* document = nullptr;
};
FillPatternCalls& FillPatternStandIn();
