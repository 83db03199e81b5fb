// The binding of a sheet page's fields to its record: one row per field (the control, how the
// control shows it, the page's value and the record's member), read both ways by one routine.
// Included by the pages' sources only.
//
// An exchange runs in three steps over the rows, in the rows' order: when loading, the page's
// values are taken from the record; then every value is exchanged with its control (when saving,
// a field the user mistyped stops the exchange there, with its message, before the record is
// touched); when saving, the record takes the page's values. A row without a record member is
// the page's own value, only exchanged with its control.
#pragma once

#include <cstddef>
#include <type_traits>

#include "records/pcrrecord.h"
#include "shell/unitvalues.h"
#include "ui/dialog.h"

// How a control shows a value: a check box or a radio group (an int), an integer edit, or an
// edit of a length, an angle or a percentage.
enum class PcrShown { Check, Radio, Number, Length, Angle, Percent };

// Rows of pages of class Page editing records of class Record. A record member may be one of the
// record (or of a base of it) or, for a record with pass parameters, one of its passes
// (&CPcrPasses::...).
template <class Page, class Record>
struct PcrFields {
  struct Row {
    int id = 0;
    PcrShown shown = PcrShown::Check;
    // The page's value: `number` for Check, Radio and Number, one of the unit values otherwise.
    int Page::*number = nullptr;
    CLengthValue Page::*length = nullptr;
    CAngleValue Page::*angle = nullptr;
    CPercentValue Page::*percent = nullptr;
    // The record's member (none: the page's own value).
    int Record::*recordInt = nullptr;
    double Record::*recordDouble = nullptr;
    int CPcrPasses::*passesInt = nullptr;
    double CPcrPasses::*passesDouble = nullptr;
    // When set, the row takes part only while this answers true for the page.
    bool (*when)(const Page&) = nullptr;

    constexpr Row OnlyWhen(bool (*condition)(const Page&)) const {
      Row r = *this;
      r.when = condition;
      return r;
    }
  };

  template <class M>
  static constexpr Row Check(int id, int Page::*value, int M::*field) { return Make(id, PcrShown::Check, value, field); }
  template <class M>
  static constexpr Row Radio(int id, int Page::*value, int M::*field) { return Make(id, PcrShown::Radio, value, field); }
  // An edit shows the page's value as its type says: an integer, a length, an angle or a
  // percentage.
  template <class V, class T, class M>
  static constexpr Row Edit(int id, V Page::*value, T M::*field) {
    return Make(id, EditOf<V>(), value, field);
  }
  // A check box of the page's own.
  static constexpr Row Check(int id, int Page::*value) {
    return Make(id, PcrShown::Check, value, static_cast<int Record::*>(nullptr));
  }

  // Page values from the record.
  template <size_t N>
  static void Load(Page& page, Record& record, const Row (&rows)[N]) {
    Copy(page, record, rows, false);
  }
  // Page values with their controls, in the rows' order.
  template <size_t N>
  static void Show(CDataExchange* pDX, Page& page, const Row (&rows)[N]) {
    for (const Row& f : rows) {
      if (!Takes(page, f)) continue;
      switch (f.shown) {
        case PcrShown::Check: DDX_Check(pDX, f.id, page.*f.number); break;
        case PcrShown::Radio: DDX_Radio(pDX, f.id, page.*f.number); break;
        case PcrShown::Number: DDX_Text(pDX, f.id, page.*f.number); break;
        case PcrShown::Length: DDX_Length(pDX, f.id, page.*f.length); break;
        case PcrShown::Angle: DDX_Angle(pDX, f.id, page.*f.angle); break;
        case PcrShown::Percent: DDX_Percent(pDX, f.id, page.*f.percent); break;
      }
    }
  }
  // The record from the page values.
  template <size_t N>
  static void Store(Page& page, Record& record, const Row (&rows)[N]) {
    Copy(page, record, rows, true);
  }
  // The whole exchange: load (when loading), show, store (when saving).
  template <size_t N>
  static void Exchange(CDataExchange* pDX, Page& page, Record& record, const Row (&rows)[N]) {
    if (!pDX->m_bSaveAndValidate) Load(page, record, rows);
    Show(pDX, page, rows);
    if (pDX->m_bSaveAndValidate) Store(page, record, rows);
  }

 private:
  static constexpr bool kHasPasses =
      std::is_same_v<Record, CPcrPasses> || requires(Record& r) { r.GetPasses(); };

  static CPcrPasses* PassesOf(Record& record) {
    if constexpr (std::is_same_v<Record, CPcrPasses>)
      return &record;
    else if constexpr (kHasPasses)
      return &record.GetPasses();
    else
      return nullptr;
  }
  static bool Takes(const Page& page, const Row& f) { return !f.when || f.when(page); }

  // Between the page's values and the record's members, one way.
  template <size_t N>
  static void Copy(Page& page, Record& record, const Row (&rows)[N], bool toRecord) {
    CPcrPasses* passes = PassesOf(record);
    for (const Row& f : rows) {
      if (!Takes(page, f)) continue;
      if (f.recordInt || f.passesInt) {
        int& field = f.recordInt ? record.*f.recordInt : passes->*f.passesInt;
        if (toRecord)
          field = page.*f.number;
        else
          page.*f.number = field;
      } else if (f.recordDouble || f.passesDouble) {
        double& field = f.recordDouble ? record.*f.recordDouble : passes->*f.passesDouble;
        if (toRecord)
          field = ValueOf(page, f);
        else
          SetValue(page, f, field);
      }
    }
  }

  template <class V>
  static constexpr PcrShown EditOf() {
    if constexpr (std::is_same_v<V, int>)
      return PcrShown::Number;
    else if constexpr (std::is_same_v<V, CLengthValue>)
      return PcrShown::Length;
    else if constexpr (std::is_same_v<V, CAngleValue>)
      return PcrShown::Angle;
    else
      return PcrShown::Percent;
  }

  template <class V, class T, class M>
  static constexpr Row Make(int id, PcrShown shown, V Page::*value, T M::*field) {
    static_assert(std::is_same_v<V, int> ? std::is_same_v<T, int> : std::is_same_v<T, double>,
                  "an int shows an int member, a unit value a double one");
    static_assert(std::is_same_v<V, int> || std::is_same_v<V, CLengthValue> || std::is_same_v<V, CAngleValue> ||
                      std::is_same_v<V, CPercentValue>,
                  "a page value is an int or a unit value");
    Row r;
    r.id = id;
    r.shown = shown;
    if constexpr (std::is_same_v<V, int>)
      r.number = value;
    else if constexpr (std::is_same_v<V, CLengthValue>)
      r.length = value;
    else if constexpr (std::is_same_v<V, CAngleValue>)
      r.angle = value;
    else
      r.percent = value;
    constexpr bool ofPasses = std::is_same_v<M, CPcrPasses> && !std::is_same_v<Record, CPcrPasses>;
    static_assert(!ofPasses || kHasPasses, "a passes member of a record without passes");
    if constexpr (ofPasses && std::is_same_v<T, int>)
      r.passesInt = field;
    else if constexpr (ofPasses)
      r.passesDouble = field;
    else if constexpr (std::is_same_v<T, int>)
      r.recordInt = field;
    else
      r.recordDouble = field;
    return r;
  }
  static void SetValue(Page& page, const Row& f, double v) {
    if (f.length)
      page.*f.length = v;
    else if (f.angle)
      page.*f.angle = v;
    else if (f.percent)
      page.*f.percent = v;
  }
  static double ValueOf(const Page& page, const Row& f) {
    if (f.length) return (page.*f.length).GetValue();
    if (f.angle) return (page.*f.angle).GetValue();
    return (page.*f.percent).GetValue();
  }
};
