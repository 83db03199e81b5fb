// Colour list of the machining dialog (control 1178): an owner-drawn list box whose lines are a
// colour swatch with a label, for up to 200 colours, each with an integer value.
#pragma once
#include <string>

#include "ui/dialog.h"

class QPainter;

class CColorListBox : public CListBox {
 public:
  static constexpr int kMaxEntries = 200;

  using CListBox::CListBox;

  // Adds an entry (label " %d" with its index when empty) and a line whose item data is the
  // colour; the entry's index, or -1 when the list is full.
  int Add(unsigned long colour, const char* label, int value);
  int IndexOf(unsigned long colour) const;
  std::string GetLabel(int index) const;
  int GetValue(int index) const;
  int GetEntryCount() const { return m_count; }
  void Clear();

  // Draws one line into the rectangle (left, top, right, bottom).
  void DrawLine(QPainter* painter, int left, int top, int right, int bottom, unsigned long colour, bool selected) const;
  // The label's left edge for a line of that width, or `right` when the label has no room.
  static int LabelSplit(int right, int measuredWidth);

 private:
  void EnsureDelegate();

  unsigned long m_colours[kMaxEntries] = {};
  int m_values[kMaxEntries] = {};
  std::string m_labels[kMaxEntries];
  int m_count = 0;
};
