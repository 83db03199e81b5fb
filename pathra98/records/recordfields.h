// Field tables of the records: one line per member (profile key, member, default of a profile
// load), from which the profile exchange, the stored form and the copy of a class are made in
// the table's order. Used by the record sources only.
#pragma once

#include <initializer_list>

#include "afx/carchive.h"
#include "records/pcrrecord.h"

template <class C>
struct PcrField {
  const char* key;
  int C::*i;     // an int member, or
  double C::*d;  // a double member
  double byDefault;
};

template <class C>
constexpr PcrField<C> IntField(const char* key, int C::*m, int byDefault) {
  return {key, m, nullptr, static_cast<double>(byDefault)};
}
template <class C>
constexpr PcrField<C> DblField(const char* key, double C::*m, double byDefault) {
  return {key, nullptr, m, byDefault};
}

template <class C, size_t N>
void ProfileFields(bool save, const CString& section, const CString& prefix, C& object,
                   const PcrField<C> (&fields)[N]) {
  for (const PcrField<C>& f : fields) {
    if (f.i)
      CParamPcr::ProfileInt(save, section, prefix, f.key, object.*f.i, static_cast<int>(f.byDefault));
    else
      CParamPcr::ProfileDouble(save, section, prefix, f.key, object.*f.d, f.byDefault);
  }
}

// Stores or loads the members from `first` on (ints 4 bytes, doubles 8 bytes).
template <class C, size_t N>
void SerializeFields(CArchive& ar, C& object, const PcrField<C> (&fields)[N], size_t first = 0) {
  for (size_t k = first; k < N; ++k) {
    const PcrField<C>& f = fields[k];
    if (ar.IsStoring()) {
      if (f.i)
        ar << object.*f.i;
      else
        ar << object.*f.d;
    } else {
      if (f.i)
        ar >> object.*f.i;
      else
        ar >> object.*f.d;
    }
  }
}

template <class C, size_t N>
void CopyFields(C& to, const C& from, const PcrField<C> (&fields)[N]) {
  for (const PcrField<C>& f : fields) {
    if (f.i)
      to.*f.i = from.*f.i;
    else
      to.*f.d = from.*f.d;
  }
}
