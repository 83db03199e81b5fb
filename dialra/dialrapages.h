// The seven pages of the dial wizard. Each page exchanges its controls with its group of values in
// the sheet's DialraState; the rules of a page run when a control is clicked or left, when the page
// is shown or left, and on the wizard's buttons.
#pragma once
#include "cbfont.h"
#include "dialrastate.h"
#include "grcombocolor.h"
#include "kxdialog.h"

#include <initializer_list>
#include <map>
#include <memory>

class CDialraPSheet;
class DialraLeaveWatcher;
class QPainter;
class QRect;

// Control ids of the pages.
enum : int {
  // Basic definition.
  IDC_DIALRA_LINEAR = 1003,
  IDC_DIALRA_CIRCULAR = 1004,
  IDC_DIALRA_OFFSET_ON = 1030,
  IDC_DIALRA_ORIGIN_TEXT = 1050,
  IDC_DIALRA_ORIGIN_X = 1051,
  IDC_DIALRA_ORIGIN_Y = 1052,
  IDC_DIALRA_PATH_PICTURE = 1043,
  IDC_DIALRA_LENGTH = 1024,
  IDC_DIALRA_RADIUS = 1010,
  IDC_DIALRA_START_ANGLE = 1018,
  IDC_DIALRA_END_ANGLE = 1019,
  IDC_DIALRA_LINE_ANGLE = 1006,
  IDC_DIALRA_OFFSET = 1032,
  IDC_DIALRA_PREVIEW = 1023,
  // General parameters.
  IDC_DIALRA_SAMPLE = 1000,
  IDC_DIALRA_KIND_COUNT = 1033,
  IDC_DIALRA_TICK_COLOUR = 1079,
  IDC_DIALRA_LABELS = 1034,
  IDC_DIALRA_INVERT = 1101,
  IDC_DIALRA_KEEP_CURVES = 1037,
  // Labels.
  IDC_DIALRA_DISTANCE_PICTURE = 1001,
  IDC_DIALRA_KINDS = 1056,
  IDC_DIALRA_ADD_LABEL = 1080,
  IDC_DIALRA_LABEL_HEIGHT = 1070,
  IDC_DIALRA_LABEL_SPACE = 1069,
  IDC_DIALRA_TURNED = 1061,
  IDC_DIALRA_UPRIGHT = 1060,
  IDC_DIALRA_AT_ANGLE = 1062,
  IDC_DIALRA_LABEL_ANGLE = 1068,
  IDC_DIALRA_BASE_LINE = 1065,
  IDC_DIALRA_BASE_TOP = 1066,
  IDC_DIALRA_BASE_HIGHER = 1067,
  IDC_DIALRA_FONT = 1064,
  IDC_DIALRA_LABEL_COLOUR = 1063,
  IDC_DIALRA_COUNT_EACH = 1071,
  IDC_DIALRA_USE_NUMBER = 1072,
  IDC_DIALRA_USE_VARIABLE = 1073,
  IDC_DIALRA_LABEL_START = 1074,
  IDC_DIALRA_LABEL_STEP = 1075,
  IDC_DIALRA_DECIMALS = 1076,
  IDC_DIALRA_TRIM_ZEROS = 1077,
  IDC_DIALRA_VARIABLE = 1078,
  IDC_DIALRA_SEPARATOR = 1022,
  // Tick kinds.
  IDC_DIALRA_TICK_PICTURE = 1026,
  IDC_DIALRA_SHAPE_BAR = 1089,
  IDC_DIALRA_SHAPE_TRIANGLE = 1090,
  IDC_DIALRA_SHAPE_NEEDLE = 1091,
  IDC_DIALRA_SPACES = 1097,
  IDC_DIALRA_TICKS = 1098,
  IDC_DIALRA_TICK_LENGTH = 1099,
  IDC_DIALRA_TICK_WIDTH = 1100,
  IDC_DIALRA_RISING = 1092,
  IDC_DIALRA_CROSSING = 1096,
  IDC_DIALRA_HANGING = 1095,
};

// Template ids of the pages, which the wizard's page skips name.
enum : int {
  IDD_DIALRA_BASIC = 204,
  IDD_DIALRA_GENERAL = 205,
  IDD_DIALRA_LABELS = 206,
  IDD_DIALRA_TICKS1 = 207,
  IDD_DIALRA_TICKS2 = 208,
  IDD_DIALRA_TICKS3 = 209,
  IDD_DIALRA_TICKS4 = 131,
};

// What every page of the wizard has.
class CDialraPage : public KxPropertyPage {
 public:
  explicit CDialraPage(const qv::ui::DialogTemplate& tmpl);
  ~CDialraPage() override;

  // The wizard's Back and Next: 0 goes to the page before or after, -1 stays, any other value is
  // the template id of the page to go to. Finish: FALSE keeps the sheet open.
  virtual int OnWizardBack();
  virtual int OnWizardNext();
  virtual BOOL OnWizardFinish();
  // The user moved the focus from a watched field to another control of the page.
  virtual void OnLeave(int id);

  CDialraPSheet* Sheet() const;
  DialraState& State() const;
  bool IsBuilt() const { return m_built; }

 protected:
  // Fields whose leaving runs OnLeave.
  void WatchLeave(std::initializer_list<int> ids);
  // Shows or enables a control together with its label.
  void ShowControl(int id, bool show);
  void EnableControl(int id, bool enable);
  // Puts a picture into a static picture control: loaded once, turned to the system colours and
  // scaled to the dialog font. A picture the module lacks leaves the control empty.
  void ShowPicture(int control, int picture);
  // Puts a picture on a radio button, as it is; the dialog base adjusts it with the others.
  void SetButtonPicture(int control, int picture);
  // Reads the controls into the values; FALSE (with the exchange's message shown) when a field
  // is refused.
  BOOL Read() { return UpdateData(TRUE); }
  void Write() { UpdateData(FALSE); }

 private:
  friend class CDialraPSheet;
  BOOL Build(QWidget* host);
  void Unbuild();

  bool m_built = false;
  std::unique_ptr<DialraLeaveWatcher> m_watcher;
  std::map<int, QImage> m_pictures;
};

// Page 1, "Basic definition": the line or arc of the dial and the preview.
class CDialraPPage1 : public CDialraPage {
 public:
  CDialraPPage1();
  ~CDialraPPage1() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnSetActive() override;
  int OnWizardNext() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnLeave(int id) override;

  // Visible fields, the origin's caption and the picture for the shape, then the preview again.
  void Refresh();
  // The picture id shown now.
  int PictureId() const;
  // Paints the sample path into the rectangle.
  void DrawPreview(QPainter& p, const QRect& rect) const;
};

// Page 2, "Wizard vernier": kind count, colour, labels, direction, curves.
class CDialraPPage2 : public CDialraPage {
 public:
  CDialraPPage2();
  ~CDialraPPage2() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnSetActive() override;
  int OnWizardNext() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnLeave(int id) override;

  void ShowSample();
  int PictureId() const;

 private:
  CGRcomboCOLOR m_colour;
  bool m_initialised = false;
};

// Page 3, "Labels": label fields of the selected kinds, label options and label generation.
class CDialraPPage3 : public CDialraPage {
 public:
  CDialraPPage3();
  ~CDialraPPage3() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnSetActive() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnLeave(int id) override;

  // The editing fields from the record of kind k, written to the controls.
  void LoadEditingFields(int kind);
  // The editing fields into the records of the selected kinds.
  void ApplyEditingFields();
  void ApplyEnabling();
  void ShowDistance();
  int PictureId() const;

 private:
  void FillKinds();
  void OnKindSelection();

  CGRcomboCOLOR m_colour;
  std::unique_ptr<CCbFont> m_font;  // made at the first showing
  int m_filledCount = 0;
  bool m_initialised = false;
};

// Pages 4 to 7: one kind of ticks each.
class CDialraTickPage : public CDialraPage {
 public:
  CDialraTickPage(const qv::ui::DialogTemplate& tmpl, int kind);
  ~CDialraTickPage() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  int OnWizardBack() override;
  BOOL OnWizardFinish() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnLeave(int id) override;

  int Kind() const { return m_kind; }
  DialraTickValues& Values() const;
  // The page's values into its kind's record, and back.
  void Store();
  void LoadFromRecord();
  int PictureId() const;

 private:
  // The counting rules when 1097 (spaces) or 1098 (ticks) is left.
  void CountFromSpaces();
  void CountFromTicks();

  int m_kind;
};

class CDialraPPage4 : public CDialraTickPage {
 public:
  CDialraPPage4();
};
class CDialraPPage5 : public CDialraTickPage {
 public:
  CDialraPPage5();
};
class CDialraPPage6 : public CDialraTickPage {
 public:
  CDialraPPage6();
};
class CDialraPPage7 : public CDialraTickPage {
 public:
  CDialraPPage7();
};
