// Declaration of the aliased array template that the distribution's geometry-engine headers
// include but its package leaves out. It exists only so those headers compile; the kernel never
// reads or builds the engine's node arrays (triangulations), so no member is ever used.
#pragma once

#include <Standard_Integer.hxx>
#include <Standard_TypeDef.hxx>
#include <utility>

template <int MyAlignSize = 16>
class NCollection_AliasedArray {
 public:
  explicit NCollection_AliasedArray(Standard_Integer theStride);
  NCollection_AliasedArray(Standard_Integer theStride, Standard_Integer theLength);
  template <class T>
  NCollection_AliasedArray(const T& theBegin, Standard_Integer theLength);
  NCollection_AliasedArray(const NCollection_AliasedArray& theOther);
  NCollection_AliasedArray(NCollection_AliasedArray&& theOther);
  ~NCollection_AliasedArray();
  NCollection_AliasedArray& Move(NCollection_AliasedArray& theOther);
  Standard_Boolean IsEmpty() const;
  Standard_Integer Length() const;
  Standard_Integer Size() const;
  Standard_Integer Lower() const;
  Standard_Integer Upper() const;
  void Resize(Standard_Integer theLength, Standard_Boolean theToCopyData);
  template <class T>
  const T& Value(Standard_Integer theIndex) const;
  template <class T>
  T& ChangeValue(Standard_Integer theIndex);

 protected:
  Standard_Byte* myData;
  Standard_Integer myStride;
  Standard_Integer mySize;
  Standard_Boolean myDeletable;
};
