// "Color reduction" of the bitmap editor: brings a true-colour image down to a few flat colours
// so that it can be engraved colour by colour. The automatic reduction (the image library's
// ReduceColours) runs on a working copy; then the user refines the palette by hand: "Fusion"
// merges the selected colours into their count-weighted mean, "Suppression" replaces each
// selected colour by its nearest unselected one, "Automatic reduction" sends every colour under
// 1 % of the pixels to its nearest larger one. OK copies the working image into the document.
//
// The palette is shown and edited only while it describes the working image ("palette valid"):
// after the opening count when the image has at most 256 colours, and after every reduction.
#pragma once

#include <memory>

#include "imagelib/bmpgeom.h"
#include "imagelib/colorreduction.h"
#include "kxdialog.h"

class Bmp;
class Bmp32;

class CColourReductionDlg : public KxDialog {
 public:
  static constexpr int IDD = 147;
  static constexpr int IDC_OK = 1167;
  static constexpr int IDC_CANCEL = 1166;
  static constexpr int IDC_REDUCE = 1164;
  static constexpr int IDC_RESET = 1150;
  static constexpr int IDC_OPTIONS = 1163;
  static constexpr int IDC_AUTOMATIC = 1153;
  static constexpr int IDC_FUSION = 1152;
  static constexpr int IDC_SUPPRESSION = 1155;
  static constexpr int IDC_PALETTE_GROUP = 1176;
  static constexpr int IDC_PALETTE = 1177;
  static constexpr int IDC_PREVIEW = 1173;
  static constexpr int IDC_PROGRESS = 1004;

  explicit CColourReductionDlg(CWnd* parent = nullptr);
  ~CColourReductionDlg() override;
  CColourReductionDlg(const CColourReductionDlg&) = delete;
  CColourReductionDlg& operator=(const CColourReductionDlg&) = delete;

  // Copies the document image (a true-colour image) and counts its colours. The document image
  // is written only by OK.
  void Setup(Bmp* document);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The palette grid of n colours: s columns and 2s rows, filled column by column.
  static void GridShape(int n, int& columns, int& rows);
  // Cell i of the grid in a control of w x h pixels (left, top, right, bottom).
  static void CellRect(int i, int n, int w, int h, int& left, int& top, int& right, int& bottom);
  // The palette index under point (x, y) of a grid control of w x h pixels, -1 for none.
  static int PaletteIndexAt(int x, int y, int w, int h, int n);
  // The palette index of the working image's pixel under point (x, y) of a preview control of
  // w x h pixels, -1 for none.
  int PreviewIndexAt(int x, int y, int w, int h) const;

  // A click on palette index `index`: with `multiple` it joins or leaves the selection, else it
  // becomes the selection alone. Nothing for -1.
  void Select(int index, bool multiple);

  // The buttons' work. Each returns whether the image changed.
  bool Fusion();
  // False with the message when the whole palette is selected.
  bool Suppression();
  // False with a message when every colour is under 1 %: none would be left to map them to.
  bool AutomaticReduction();
  void Reset();
  void RunReduction();

  const Bmp32& GetWorkingImage() const { return *m_working; }
  bool IsPaletteValid() const { return m_paletteValid != 0; }
  const BmpIntArray& GetColours() const { return m_colours; }
  const BmpIntArray& GetCounts() const { return m_counts; }
  const BmpIntArray& GetSelection() const { return m_selection; }

  ReductionSettings m_settings;

 private:
  void ReplaceColours(const BmpIntArray& colours, int colour);
  // The first colour with the smallest distance to c among those not excluded; -1 when all are.
  int NearestRemaining(int colour, const std::vector<bool>& excluded) const;
  void Recount();
  void FitPreview();
  void Redraw();
  void Message(const char* text);

  std::unique_ptr<Bmp32> m_working;
  Bmp* m_document = nullptr;
  BmpIntArray m_colours;
  BmpIntArray m_counts;
  BmpIntArray m_selection;
  int m_paletteValid = 0;
};
