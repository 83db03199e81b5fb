// "Ngon gestion": which vertices of an n-gon mask a drag moves, read as "Take n point(s) every
// m, from a to b". The four numbers go straight into the mask's settings through pointers each
// time a field is left; the preview draws a regular n-gon with the chosen vertices pulled in
// towards the centre.
#pragma once

#include <vector>

#include "kxdialog.h"

class CNgonDlg : public KxDialog {
 public:
  static constexpr int IDD = 136;
  static constexpr int IDC_TAKE = 1057;
  static constexpr int IDC_EVERY = 1058;
  static constexpr int IDC_FROM = 1062;
  static constexpr int IDC_TO = 1063;
  static constexpr int IDC_TOTAL = 1065;
  static constexpr int IDC_PREVIEW = 1067;

  explicit CNgonDlg(CWnd* parent = nullptr);
  // Keeps the pointers and writes take 0, every 0, from 0 and to total - 1 through them.
  void Setup(int* take, int* every, int* from, int* to, int total);

  BOOL OnInitDialog() override;

  // Whether vertex i is chosen by the rule.
  static bool IsChosen(int i, int take, int every, int from, int to);
  // The preview polygon in a control of w x h pixels.
  std::vector<std::pair<int, int>> PreviewPoints(int w, int h) const;
  // The rule of leaving field `id` with the text typed: a number is kept in its bounds and
  // stored, anything else leaves the value; the field shows the stored value again.
  void Leave(int id, const char* text);

 private:
  int* Field(int id) const;
  void ShowValues();

  int* m_take = nullptr;
  int* m_every = nullptr;
  int* m_from = nullptr;
  int* m_to = nullptr;
  int m_total = 0;
  int m_scratch[4] = {0, 0, 0, 0};
};
