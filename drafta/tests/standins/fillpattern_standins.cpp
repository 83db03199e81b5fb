// Test-only body of the document's fill with a relief model.
#include "fillpattern_standins.h"

#include "document/draftadoc.h"

FillPatternCalls& FillPatternStandIn() {
  static FillPatternCalls calls;
  return calls;
}

void CDraftaDoc::FillWithPattern() {
  ++FillPatternStandIn().count;
  FillPatternStandIn().document = this;
}
