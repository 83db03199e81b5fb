// The machine setup dialogs: "Setup machine" (174) edits the name, working volume, standard points,
// axes, accuracy, driver and port of one installed machine file; "Setup more" (125) edits the
// whole file as raw text; "Setup port" (290) chooses no port, a printer queue or an output file.
// Printers are the spooler's queues (CUPS destinations).
#pragma once
#include <QtCore/QStringList>

#include <memory>
#include <string>

#include "kxdialog.h"
#include "shell/unitvalues.h"

class QObject;
class QListWidget;

// "Setup machine" controls.
inline constexpr int kIdcSetupDll = 1066;
inline constexpr int kIdcSetupName = 339;
inline constexpr int kIdcSetupPanelNone = 375;
inline constexpr int kIdcSetupPointZ = 294;
inline constexpr int kIdcSetupPointX = 292;
inline constexpr int kIdcSetupPointY = 293;
inline constexpr int kIdcSetupMaxX = 286;
inline constexpr int kIdcSetupMaxY = 288;
inline constexpr int kIdcSetupMaxZ = 290;
inline constexpr int kIdcSetupMinX = 285;
inline constexpr int kIdcSetupMinY = 287;
inline constexpr int kIdcSetupMinZ = 289;
inline constexpr int kIdcSetupAxes2 = 377;  // first of the eight axes-type radios (377..384)
inline constexpr int kIdcSetupAccuracy = 291;
// The five corner radios: "Top left", "Top right", "Center", "Bottom left", "Bottom right".
inline constexpr int kIdcSetupCorner[5] = {1067, 1071, 1072, 1073, 1074};
inline constexpr int kIdcSetupMore = 1068;
inline constexpr int kIdcSetupPort = 1069;

class CMachineSetupDlg : public KxDialog {
 public:
  explicit CMachineSetupDlg(CWnd* parent = nullptr);
  ~CMachineSetupDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // Loads the values from the machine file (step 2 of the initialisation).
  void LoadFromFile();
  // A corner button clicked (index 0..4 of the radios); an X, Y or Z edit that lost the focus.
  void OnCorner(int buttonIndex);
  void OnPointEdited();

  CString m_driver;       // the machine file's DLL key
  CString m_driverShown;  // what the driver edit shows: the installed file the key loads
  CString m_name;
  int m_panelAxis = 0;
  CLengthValue m_pointZ, m_pointX, m_pointY;
  CLengthValue m_maxX, m_maxY, m_maxZ, m_minX, m_minY, m_minZ;
  int m_axesType = -1;
  CLengthValue m_accuracy;
  int m_cornerButton = -1;
  CString m_machineFile;
  int m_portKind = 0;
  CString m_portDescr;
  int m_portFirst = 0;
  int m_corner = 4;        // corner code 1..5
  double m_x[5] = {}, m_y[5] = {}, m_z[5] = {};
  // POSITION_CALAGE as read; a value outside 1..5 (a reference choice of the machining dialog) is
  // written back unchanged unless a corner button was clicked.
  int m_storedCalage = 4;
  bool m_cornerChosen = false;

 private:
  std::unique_ptr<QObject> m_focusWatch;
};

// Corner code of a corner button index (0 top left, 1 top right, 2 centre, 3 bottom left,
// 4 bottom right) and back.
int SetupCornerOfButton(int buttonIndex);
int SetupButtonOfCorner(int corner);

class CSetupMoreDlg : public KxDialog {
 public:
  explicit CSetupMoreDlg(CWnd* parent = nullptr);
  ~CSetupMoreDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  CString m_text;
  CString m_machineFile;

 private:
  std::string m_bytes;  // the file as read: written back as it was when the text is unchanged
  bool m_utf8 = false;
  bool m_readable = false;
  CString m_shown;
};

// The spooler's printers as the port dialog lists them: the print service's queues
// (qv::PrinterNames) unless a source is set (tests).
using PrinterSource = QStringList (*)();
void SetPrinterSource(PrinterSource source);
// Opens the print service's page of a queue or its add-printer page; tests replace it.
using PrinterToolLauncher = bool (*)(const QString& target);
void SetPrinterToolLauncher(PrinterToolLauncher launcher);
QStringList EnumeratePrinters();
// Opens the printer's queue window (the desktop's printer tool); 1 when a printer of that name
// exists and the tool was started, 0 otherwise.
int OpenPrinterWindow(const CString& portDescr);

class CSetupPortDlg : public KxDialog {
 public:
  explicit CSetupPortDlg(CWnd* parent = nullptr);
  ~CSetupPortDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // Clears the array and fills it with the printers; when `addToList`, also the list box lines.
  int ListPrinters(bool addToList, QStringList& names);
  // The watch after the add-printer action: a timer of 2000 ms that selects the new printer.
  void OnWatchTimer();
  void OnListDoubleClick(int line);

  QStringList m_printers;
  int m_portKind = -1;
  CString m_fileName;
  bool m_watching = false;
  CString m_portDescr;
  int m_selectedLine = -1;

 private:
  QListWidget* list() const;
  void stopWatch();
  std::unique_ptr<QObject> m_watch;
};
