// Objects the canvas tools make: shapes, markers, holes, sketches, double lines and symbols.
#include "document/draftadoc.h"
#include "objects/obdrafta.h"

void CDraftaDoc::SetSymbol(CObDrafta* symbol) {
  if (symbol != m_pSymbol) delete m_pSymbol;
  m_pSymbol = symbol;
}
