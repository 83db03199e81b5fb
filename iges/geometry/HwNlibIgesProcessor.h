// The translation of one IGES entity into what the store keeps for it (private to the library).
#pragma once

#include "Iges/HwNlibIges.h"

class HwNlibIgesProcessor {
 public:
  HwNlibIgesProcessor(HwNlibIges& owner, unsigned de, const HwIgesDirectoryEntry& entry,
                      const HwFreeFormattedData& parameters)
      : m_owner(owner), m_stack(owner.GetStack()), m_de(de), m_entry(entry), m_parameters(parameters) {}
  long Process();

 private:
  long Dispatch(HwFFDIterator& it);
  long Process100(HwFFDIterator& it);
  long Process102(HwFFDIterator& it);
  long Process104(HwFFDIterator& it);
  long Process106(HwFFDIterator& it);
  long Process108(HwFFDIterator& it);
  long Process110(HwFFDIterator& it);
  long Process112(HwFFDIterator& it);
  long Process114(HwFFDIterator& it);
  long Process116(HwFFDIterator& it);
  long Process118(HwFFDIterator& it);
  long Process120(HwFFDIterator& it);
  long Process122(HwFFDIterator& it);
  long Process124(HwFFDIterator& it);
  long Process126(HwFFDIterator& it);
  long Process128(HwFFDIterator& it);
  long Process130(HwFFDIterator& it);
  long Process140(HwFFDIterator& it);
  long Process141(HwFFDIterator& it);
  long Process142(HwFFDIterator& it);
  long Process143(HwFFDIterator& it);
  long Process144(HwFFDIterator& it);
  long Process186(HwFFDIterator& it);
  long Process308(HwFFDIterator& it);
  long Process408(HwFFDIterator& it);
  long Process502(HwFFDIterator& it);
  long Process504(HwFFDIterator& it);
  long Process508(HwFFDIterator& it);
  long Process510(HwFFDIterator& it);
  long Process514(HwFFDIterator& it);

  long ApplyTransformation(HwNlibObject* object);
  long ApplyTransformation(Nu::rmatrix* matrix);
  // Takes the object over: stored under the DE, or deleted on failure.
  long CheckTransformAndStore(HwNlibObject* object);
  // A curve the entity is built on; a point there fails.
  long GetCurveOnly(unsigned de, HwNlibCurve*& curve);
  long Warn(const char* text);

  HwNlibIges& m_owner;
  Nu::stacks* m_stack;
  unsigned m_de;
  const HwIgesDirectoryEntry& m_entry;
  const HwFreeFormattedData& m_parameters;
};
