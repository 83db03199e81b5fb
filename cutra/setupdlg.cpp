// The machine setup dialogs: "Setup machine", "Setup more" and "Setup port".
#include "setupdlg.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "machfile.h"
#include "machlist.h"
#include "ui/controls.h"
#include "win/codepage.h"
#include "win/dynlib.h"
#include "win/numbers.h"
#include "win/profile.h"
#include "win/spooler.h"
#include "win/tempfile.h"

using qv::ui::Ctl;

namespace {

// Unit fields need the module's unit table; the shipped texts when nothing loaded it yet.
void EnsureUnits() {
  // An empty first unit name is the sign that no table is loaded; a table that is already there is
  // left as it is.
  if (UnitName(0).IsEmpty()) LoadUnitTable();
}

// An empty string in the table counts as missing too, so a caller gets the fallback and a button
// or message box does not come up blank.
CString Text(UINT id, const char* fallback) {
  CString s;
  if (!s.LoadString(id) || s.IsEmpty()) s = fallback;
  return s;
}

// Calls `action` whenever one of the watched widgets loses the keyboard focus.
class FocusWatch : public QObject {
 public:
  // The action holds a plain pointer to its dialog. CMachineSetupDlg therefore owns the watcher
  // through m_focusWatch, and Qt drops the event filter when the watcher is deleted.
  explicit FocusWatch(std::function<void()> action) : m_action(std::move(action)) {}
  void watch(QWidget* w) {
    if (w) w->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) m_action();
    // The event is passed on, not consumed, so the edit still does its own work on losing the
    // focus.
    return QObject::eventFilter(object, event);
  }

 private:
  std::function<void()> m_action;
};

// ---- "Setup machine" (174)

constexpr int kPanelRadios[4] = {375, 1380, 1381, 1382};
// The position in this array is the number stored under TYPEAXE: "4 axes XYZQ" is the fourth radio
// and is stored as 3. Reordering the radios would change the meaning of existing machine files.
constexpr int kAxesRadios[8] = {377, 378, 379, 380, 381, 382, 383, 384};

// kGroup starts a new run of radios, and DDX_Radio counts from the first radio of a run. The
// corner radios must keep the order that SetupCornerOfButton expects, and the panel radios the
// order of the PANELAXE values.
const qv::ui::ControlSpec kSetupControls[] = {
    {kIdcSetupName, Ctl::Edit, "Name:"},
    {kIdcSetupDll, Ctl::Edit, "Driver:"},
    {kIdcSetupMaxX, Ctl::Edit, "Max X:", "Total dimension"},
    {kIdcSetupMaxY, Ctl::Edit, "Max Y:", "Total dimension"},
    {kIdcSetupMaxZ, Ctl::Edit, "Max Z:", "Total dimension"},
    {kIdcSetupMinX, Ctl::Edit, "Min X:", "Total dimension"},
    {kIdcSetupMinY, Ctl::Edit, "Min Y:", "Total dimension"},
    {kIdcSetupMinZ, Ctl::Edit, "Min Z:", "Total dimension"},
    {kIdcSetupCorner[0], Ctl::Radio, "Top left", "Standard point", nullptr, qv::ui::kGroup},
    {kIdcSetupCorner[1], Ctl::Radio, "Top right", "Standard point"},
    {kIdcSetupCorner[2], Ctl::Radio, "Center", "Standard point"},
    {kIdcSetupCorner[3], Ctl::Radio, "Bottom left", "Standard point"},
    {kIdcSetupCorner[4], Ctl::Radio, "Bottom right", "Standard point"},
    {kIdcSetupPointX, Ctl::Edit, "X:", "Standard point", nullptr, qv::ui::kGroup},
    {kIdcSetupPointY, Ctl::Edit, "Y:", "Standard point"},
    {kIdcSetupPointZ, Ctl::Edit, "Z:", "Standard point"},
    {kAxesRadios[0], Ctl::Radio, "2 axes XY", "Axes", nullptr, qv::ui::kGroup},
    {kAxesRadios[1], Ctl::Radio, "3 axes XYZ", "Axes"},
    {kAxesRadios[2], Ctl::Radio, "3 axes Cylinder AYZ", "Axes"},
    {kAxesRadios[3], Ctl::Radio, "4 axes XYZQ", "Axes"},
    {kAxesRadios[4], Ctl::Radio, "4 axes AYZQ", "Axes"},
    {kAxesRadios[5], Ctl::Radio, "5 axes XYZPQ", "Axes"},
    {kAxesRadios[6], Ctl::Radio, "5 axes AYZPQ", "Axes"},
    {kAxesRadios[7], Ctl::Radio, "Fuzzy logic axes", "Axes"},
    {kPanelRadios[0], Ctl::Radio, "None", "Panel axis", nullptr, qv::ui::kGroup},
    {kPanelRadios[1], Ctl::Radio, "X", "Panel axis"},
    {kPanelRadios[2], Ctl::Radio, "Y", "Panel axis"},
    {kPanelRadios[3], Ctl::Radio, "X & Y", "Panel axis"},
    {kIdcSetupAccuracy, Ctl::Edit, "Accuracy:", nullptr, nullptr, qv::ui::kGroup},
    {kIdcSetupPort, Ctl::Button, "Port..."},
    {kIdcSetupMore, Ctl::Button, "More..."},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kSetupTemplate{174, "Setup machine", kSetupControls};

// ---- "Setup more" (125)

constexpr int kIdcMoreText = 338;
const qv::ui::ControlSpec kMoreControls[] = {
    {kIdcMoreText, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kMultiLine | qv::ui::kNoLabel},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kMoreTemplate{125, "Setup more", kMoreControls};

// ---- "Setup port" (290)

constexpr int kIdcPortNone = 1082;
constexpr int kIdcPortList = 1344;
// The same number as kIdcMoreText: control ids have to differ within one dialog, not between
// dialogs.
constexpr int kIdcPortFile = 338;
// The order of the three radios gives the port kind: 0 none, 1 spooler, 2 file. That number is
// what the setup dialog writes under PORT.
const qv::ui::ControlSpec kPortControls[] = {
    {kIdcPortNone, Ctl::Radio, "None", nullptr, nullptr, qv::ui::kGroup},
    {1083, Ctl::Radio, "Use the system's print spooler"},
    {1084, Ctl::Radio, "On a file"},
    {kIdcPortList, Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kGroup | qv::ui::kNoLabel},
    {kIdcPortFile, Ctl::Edit, "File:"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kPortTemplate{290, "Setup port", kPortControls};

constexpr int kWatchPeriodMs = 2000;

// Null stands for the real print service and the desktop's opener; a function set here replaces
// them for every dialog.
PrinterSource g_printerSource = nullptr;
PrinterToolLauncher g_launcher = nullptr;

bool Launch(const QString& target) {
  if (g_launcher) return g_launcher(target);
  return QDesktopServices::openUrl(QUrl(target));
}

// Raw text of a file: Windows-1252 unless the whole file is valid UTF-8.
bool IsUtf8Text(const std::string& bytes) {
  // The first byte above 0x7F decides, by a check of the whole text. Pure ASCII gives false, so
  // such a file counts as Windows-1252 and an accented letter typed into it later is saved as one
  // byte.
  for (unsigned char c : bytes)
    if (c >= 0x80) return qv::IsValidUtf8(bytes);
  return false;
}

// Puts a CR before each LF that lacks one: "a\nb\r\nc" becomes "a\r\nb\r\nc". Text already in that
// form comes out unchanged, so it can be applied twice, which the comparison in
// CSetupMoreDlg::OnOK relies on.
std::string ToCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

// Translates the order of the radios into the corner codes of the machine file: the third button,
// index 2, gives code 5. An index outside 0 to 4 gives 4, the code of the first button.
int SetupCornerOfButton(int buttonIndex) {
  static const int kCodes[5] = {4, 3, 5, 1, 2};
  return buttonIndex >= 0 && buttonIndex < 5 ? kCodes[buttonIndex] : 4;
}

// Searches the same table, so the two directions cannot drift apart. An unknown code gives -1, no
// button.
int SetupButtonOfCorner(int corner) {
  for (int i = 0; i < 5; ++i)
    if (SetupCornerOfButton(i) == corner) return i;
  return -1;
}

// ---- CMachineSetupDlg

namespace {
// The file of the installation that the machine file's driver name loads ("drv_isocode.dll" is
// "drv_isocode.so" in bin/); the stored name itself when no installed file answers to it.
CString InstalledDriverName(const CString& stored) {
  const std::string path = qv::ModuleFilePath(stored.Utf8().c_str());
  if (path.empty()) return stored;
  // Keeps what follows the last slash. Without a slash find_last_of returns npos, which plus 1
  // wraps to 0, and the whole name is kept.
  return CString(path.substr(path.find_last_of('/') + 1).c_str());
}
}  // namespace

CMachineSetupDlg::CMachineSetupDlg(CWnd* parent) : KxDialog(kSetupTemplate, parent) {}
CMachineSetupDlg::~CMachineSetupDlg() = default;

void CMachineSetupDlg::LoadFromFile() {
  const CString& f = m_machineFile;
  m_name = MacGetString(f, "NomMachine", "NO NAME");
  m_driver = MacGetString(f, "DLL", "");
  // The current values go in first, so that a dimension the file lacks keeps its old value. The
  // order, three minima and then three maxima, must match the one OnOK writes.
  double dim[6] = {m_minX, m_minY, m_minZ, m_maxX, m_maxY, m_maxZ};
  MacParseDoubles(MacGetString(f, "DIMMACHINE", ""), dim, 6);
  m_minX = dim[0];
  m_minY = dim[1];
  m_minZ = dim[2];
  m_maxX = dim[3];
  m_maxY = dim[4];
  m_maxZ = dim[5];
  m_storedCalage = MacGetInt(f, "POSITION_CALAGE", 4);
  // m_corner is used as an index (minus 1) into the point arrays, so it must stay within 1 to 5. A
  // stored 7 shows corner 4 here, while m_storedCalage keeps the 7 for OnOK.
  m_corner = m_storedCalage >= 1 && m_storedCalage <= 5 ? m_storedCalage : 4;
  m_cornerChosen = false;
  // Runs after the dimensions are parsed, because the substitute points are worked out from them.
  // Code k is kept at index k - 1.
  for (int k = 1; k <= 5; ++k) {
    double p[3];
    TableCornerPoint(dim, k, p);  // a point the file lacks: the table's corner
    MacParseDoubles(MacGetString(f, qv::FormatC("STDPOINT_%d", k).c_str(), ""), p, 3);
    m_x[k - 1] = p[0];
    m_y[k - 1] = p[1];
    m_z[k - 1] = p[2];
  }
  // The corner in use shows selected, so that the point shown is seen to be that corner's.
  m_cornerButton = SetupButtonOfCorner(m_corner);
  // The three edits work on a copy of the current corner's point. OnPointEdited, OnCorner and OnOK
  // carry it back into the arrays.
  m_pointX = m_x[m_corner - 1];
  m_pointY = m_y[m_corner - 1];
  m_pointZ = m_z[m_corner - 1];
  m_axesType = MacGetInt(f, "TYPEAXE", 0);
  m_panelAxis = MacGetInt(f, "PANELAXE", 0);
  m_accuracy = qv::AtofC(MacGetString(f, "ACCURATE", "0.0005"));
  m_portKind = MacGetInt(f, "PORT", 0);
  m_portDescr = MacGetString(f, "PORTDESCR", "");
}

BOOL CMachineSetupDlg::OnInitDialog() {
  EnsureUnits();
  m_portKind = 0;
  m_portDescr.Empty();
  // The members must hold the file's values before the base call, which shows them in the
  // controls.
  if (!m_machineFile.IsEmpty()) LoadFromFile();
  KxDialog::OnInitDialog();
  // Made after the base call, when the edits exist to be watched.
  auto watch = std::make_unique<FocusWatch>([this] { OnPointEdited(); });
  for (int id : {kIdcSetupPointX, kIdcSetupPointY, kIdcSetupPointZ}) watch->watch(GetDlgItemWidget(id));
  m_focusWatch = std::move(watch);
  // With m_portFirst set, the port is asked for before anything else, and cancelling that question
  // closes the setup as well.
  if (m_portFirst) {
    CSetupPortDlg port(this);
    port.m_portKind = m_portKind;
    port.m_portDescr = m_portDescr;
    if (port.DoModal() == IDOK) {
      m_portKind = port.m_portKind;
      m_portDescr = port.m_portDescr;
    } else {
      EndDialog(IDCANCEL);
    }
  }
  return TRUE;
}

void CMachineSetupDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  // The driver edit shows the installed file; the machine file keeps its own name for it unless
  // the user types another.
  if (!pDX->m_bSaveAndValidate) m_driverShown = InstalledDriverName(m_driver);
  CString driver = m_driverShown;
  DDX_Text(pDX, kIdcSetupDll, driver);
  // A difference from the text last shown means that the user typed a name. For a file with
  // "drv_isocode.dll" shown as "drv_isocode.so", an untouched edit leaves m_driver at the .dll
  // name, and OnOK writes that back.
  if (pDX->m_bSaveAndValidate && driver != m_driverShown) m_driver = m_driverShown = driver;
  DDX_Text(pDX, kIdcSetupName, m_name);
  DDX_Radio(pDX, kPanelRadios[0], m_panelAxis);
  DDX_Length(pDX, kIdcSetupPointZ, m_pointZ);
  DDX_Length(pDX, kIdcSetupPointX, m_pointX);
  DDX_Length(pDX, kIdcSetupPointY, m_pointY);
  DDX_Length(pDX, kIdcSetupMaxX, m_maxX);
  DDX_Length(pDX, kIdcSetupMaxY, m_maxY);
  DDX_Length(pDX, kIdcSetupMaxZ, m_maxZ);
  DDX_Length(pDX, kIdcSetupMinX, m_minX);
  DDX_Length(pDX, kIdcSetupMinY, m_minY);
  DDX_Length(pDX, kIdcSetupMinZ, m_minZ);
  DDX_Radio(pDX, kAxesRadios[0], m_axesType);
  DDX_Length(pDX, kIdcSetupAccuracy, m_accuracy);
  // Saving sets the button index but not m_corner. Until OnCorner has run, m_corner still names
  // the corner to which the X, Y and Z edits belong.
  DDX_Radio(pDX, kIdcSetupCorner[0], m_cornerButton);
}

void CMachineSetupDlg::OnPointEdited() {
  // A focus event can arrive while there is no dialog window to read from.
  if (!GetDialog()) return;
  if (!UpdateData(TRUE)) return;
  m_x[m_corner - 1] = m_pointX;
  m_y[m_corner - 1] = m_pointY;
  m_z[m_corner - 1] = m_pointZ;
  UpdateData(FALSE);
}

// Stores the edits under the old corner before switching. Going from the first button (code 4) to
// the third (code 5) saves the point at index 3 and then shows the one at index 4. If the fields
// cannot be read, the current corner stays.
void CMachineSetupDlg::OnCorner(int buttonIndex) {
  const int previous = m_corner;
  if (!UpdateData(TRUE)) return;
  m_x[previous - 1] = m_pointX;
  m_y[previous - 1] = m_pointY;
  m_z[previous - 1] = m_pointZ;
  m_corner = SetupCornerOfButton(buttonIndex);
  m_cornerButton = buttonIndex;
  m_cornerChosen = true;
  m_pointX = m_x[m_corner - 1];
  m_pointY = m_y[m_corner - 1];
  m_pointZ = m_z[m_corner - 1];
  UpdateData(FALSE);
}

BOOL CMachineSetupDlg::OnCommand(UINT id, UINT code) {
  for (int i = 0; i < 5; ++i) {
    if (static_cast<int>(id) == kIdcSetupCorner[i] && code == BN_CLICKED) {
      OnCorner(i);
      return TRUE;
    }
  }
  if (id == kIdcSetupMore) {
    CSetupMoreDlg more(this);
    more.m_machineFile = m_machineFile;
    if (more.DoModal() == IDOK) {
      // The raw text may have changed any key, so all fields are read again from the file, and
      // values typed here but not yet saved give way to it.
      LoadFromFile();
      UpdateData(FALSE);
    }
    return TRUE;
  }
  if (id == kIdcSetupPort) {
    CSetupPortDlg port(this);
    port.m_portKind = m_portKind;
    port.m_portDescr = m_portDescr;
    if (port.DoModal() == IDOK) {
      // The choice stays in the members until OnOK writes it; cancelling the setup leaves the
      // file's port as it was.
      m_portKind = port.m_portKind;
      m_portDescr = port.m_portDescr;
    }
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CMachineSetupDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The shown point belongs to the current corner, as if its edit had just lost the focus.
  m_x[m_corner - 1] = m_pointX;
  m_y[m_corner - 1] = m_pointY;
  m_z[m_corner - 1] = m_pointZ;
  const CString& f = m_machineFile;
  MacSetString(f, "NomMachine", m_name);
  MacSetInt(f, "PORT", m_portKind);
  MacSetString(f, "PORTDESCR", m_portDescr);
  MacSetString(f, "DLL", m_driver);
  const double dim[6] = {m_minX, m_minY, m_minZ, m_maxX, m_maxY, m_maxZ};
  MacSetString(f, "DIMMACHINE", MacFormatDoubles(dim, 6));
  // All five points are written, including those that came from the table, so a file that lacked
  // some has them from now on.
  for (int k = 1; k <= 5; ++k) {
    const double p[3] = {m_x[k - 1], m_y[k - 1], m_z[k - 1]};
    MacSetString(f, qv::FormatC("STDPOINT_%d", k).c_str(), MacFormatDoubles(p, 3));
  }
  // The machining dialog keeps its own reference choice (0 to 11) under the same key: a value it
  // stored outside the corners is written back as it was unless a corner was chosen here.
  const bool keepStored = !m_cornerChosen && (m_storedCalage < 1 || m_storedCalage > 5) && m_storedCalage >= 0 &&
                          m_storedCalage <= 11;
  // Without a click on a corner, a stored 0 or 7 is written back as it was. A stored 20 lies
  // outside both ranges and is replaced by m_corner, as is any value once a corner has been
  // clicked.
  MacSetInt(f, "POSITION_CALAGE", keepStored ? m_storedCalage : (m_corner >= 1 && m_corner <= 5 ? m_corner : 4));
  MacSetInt(f, "TYPEAXE", m_axesType);
  MacSetInt(f, "PANELAXE", m_panelAxis);
  MacSetString(f, "ACCURATE", qv::Gcvt(m_accuracy, 15).c_str());
  EndDialog(IDOK);
}

// ---- CSetupMoreDlg

CSetupMoreDlg::CSetupMoreDlg(CWnd* parent) : KxDialog(kMoreTemplate, parent) {}
CSetupMoreDlg::~CSetupMoreDlg() = default;

BOOL CSetupMoreDlg::OnInitDialog() {
  // Binary mode keeps the line ends as they are in the file, so that m_bytes can be written back
  // byte for byte.
  std::ifstream in(std::string(m_machineFile), std::ios::binary);
  m_bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  m_readable = static_cast<bool>(in) || in.eof();
  m_utf8 = IsUtf8Text(m_bytes);
  // The edit hands its lines out with CR LF: the text is shown in that form, and compared in it.
  m_text = CString(ToCrLf(m_utf8 ? m_bytes : qv::Cp1252ToUtf8(m_bytes)));
  m_shown = m_text;
  return KxDialog::OnInitDialog();
}

void CSetupMoreDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kIdcMoreText, m_text);
}

void CSetupMoreDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  std::string bytes;
  // Both sides are in CR LF form, so a difference in line ends alone does not count as an edit.
  if (ToCrLf(m_text.Utf8()) == m_shown.Utf8()) {
    bytes = m_bytes;  // unchanged: the same bytes, whatever their line ends
  } else {
    std::string text = ToCrLf(m_text.Utf8());
    // A file that was UTF-8 stays so. Otherwise the text goes back to Windows-1252, unless it has
    // a character without a code there; then the whole file becomes UTF-8, which the next opening
    // recognises by its high bytes.
    if (m_utf8 || !qv::Utf8ToCp1252Exact(text, bytes)) bytes = text;
  }
  // The whole text replaces the file at once: a failure leaves the old file whole.
  if (!qv::ReplaceFileContents(std::string(m_machineFile), bytes.data(), bytes.size(), 0644)) {
    MessageBox(qv::FormatC("%s\n%s", Text(2065, "The machine file cannot be written:").Utf8().c_str(),
                           m_machineFile.Utf8().c_str())
                   .c_str(),
               nullptr, MB_OK | MB_ICONEXCLAMATION);
    // The dialog stays open with the edited text, so nothing typed is lost.
    return;
  }
  // The Windows convention for flushing the cached contents of a profile file: the setup dialog
  // reads its keys again right after this dialog closes.
  qv::ProfileWriteString(m_machineFile, nullptr, nullptr, nullptr);
  EndDialog(IDOK);
}

// ---- printers

void SetPrinterSource(PrinterSource source) { g_printerSource = source; }
void SetPrinterToolLauncher(PrinterToolLauncher launcher) { g_launcher = launcher; }

QStringList EnumeratePrinters() {
  if (g_printerSource) return g_printerSource();
  QStringList names;
  for (const std::string& n : qv::PrinterNames()) names << QString::fromUtf8(n.c_str());
  return names;
}

int OpenPrinterWindow(const CString& portDescr) {
  const QString name = QString::fromUtf8(portDescr.Utf8().c_str());
  // The name is checked against the present queues first, so an output file's name or a removed
  // printer gives 0 and opens nothing.
  if (name.isEmpty() || !EnumeratePrinters().contains(name)) return 0;
  return Launch(QStringLiteral("http://localhost:631/printers/") + QString::fromUtf8(QUrl::toPercentEncoding(name)))
             ? 1
             : 0;
}

// ---- CSetupPortDlg

CSetupPortDlg::CSetupPortDlg(CWnd* parent) : KxDialog(kPortTemplate, parent) {}
CSetupPortDlg::~CSetupPortDlg() { stopWatch(); }

QListWidget* CSetupPortDlg::list() const { return qobject_cast<QListWidget*>(GetDlgItemWidget(kIdcPortList)); }

int CSetupPortDlg::ListPrinters(bool addToList, QStringList& names) {
  names = EnumeratePrinters();
  if (addToList) {
    if (QListWidget* l = list()) {
      l->clear();
      l->addItem(QString::fromUtf8(Text(2048, "Add ...").Utf8().c_str()));
      l->addItem(QString::fromUtf8(Text(2052, "List of installed printers :").Utf8().c_str()));
      for (const QString& n : names) l->addItem(QStringLiteral("        ") + n);
    }
  }
  return static_cast<int>(names.size());
}

BOOL CSetupPortDlg::OnInitDialog() {
  // PORTDESCR holds a printer name for kind 1 and a file name for kind 2; the file edit takes it
  // in the second case.
  if (m_portKind == 2) m_fileName = m_portDescr;
  KxDialog::OnInitDialog();
  // Filled before the signals are connected, so filling cannot count as a choice by the user.
  ListPrinters(true, m_printers);
  QListWidget* l = list();
  if (l) {
    QObject::connect(l, &QListWidget::itemDoubleClicked, l,
                     [this, l](QListWidgetItem* item) { OnListDoubleClick(l->row(item)); });
    QObject::connect(l, &QListWidget::currentRowChanged, l, [this](int row) {
      m_selectedLine = row;
      // Clearing the list reports row -1, which must not switch the port kind to the spooler.
      if (row >= 0) {
        m_portKind = 1;
        CheckRadioButton(kIdcPortNone, 1084, 1083);
      }
    });
  }
  if (m_portKind == 1 && !m_portDescr.IsEmpty() && l) {
    const int index = static_cast<int>(m_printers.indexOf(QString::fromUtf8(m_portDescr.Utf8().c_str())));
    if (index >= 0) {
      l->setCurrentRow(index + 2);
    }
  }
  return TRUE;
}

void CSetupPortDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, kIdcPortNone, m_portKind);
  DDX_Text(pDX, kIdcPortFile, m_fileName);
  if (pDX->m_bSaveAndValidate) {
    if (QListWidget* l = list()) m_selectedLine = l->currentRow();
  }
}

void CSetupPortDlg::OnListDoubleClick(int line) {
  if (line == 0) {
    m_portKind = 1;
    // Puts the spooler choice into the radios, from which a later UpdateData(TRUE) reads the kind
    // back.
    UpdateData(FALSE);
    Launch(QStringLiteral("http://localhost:631/admin?OP=add-printer"));
    // A second double-click while the watch runs opens the page again but starts no second timer.
    if (!m_watching) {
      auto* timer = new QTimer();
      timer->setInterval(kWatchPeriodMs);
      QObject::connect(timer, &QTimer::timeout, timer, [this] { OnWatchTimer(); });
      timer->start();
      m_watch.reset(timer);
      m_watching = true;
    }
    return;
  }
  if (line >= 2) {
    m_portKind = 1;
    // Must come before OnOK, which reads the radios again and would otherwise bring back the
    // former kind.
    UpdateData(FALSE);
    OnOK();
  }
}

void CSetupPortDlg::OnWatchTimer() {
  QStringList now;
  ListPrinters(false, now);
  QListWidget* l = list();
  // The list has two lines more than there are printers. With three printers it has 5; when a
  // fourth queue appears, 5 differs from 6 and the search below starts.
  if (!l || l->count() == now.size() + 2) return;
  // The heading is selected when the number changed but no new name is found, as after the removal
  // of a printer.
  int line = 1;
  for (int i = 0; i < now.size(); ++i) {
    if (!m_printers.contains(now[i])) {
      line = i + 2;
      break;
    }
  }
  stopWatch();
  // Refills m_printers, so it has to follow the search for the new name, which compares with the
  // old list.
  ListPrinters(true, m_printers);
  l->setCurrentRow(line);
}

void CSetupPortDlg::stopWatch() {
  m_watch.reset();
  m_watching = false;
}

BOOL CSetupPortDlg::OnCommand(UINT id, UINT code) { return KxDialog::OnCommand(id, code); }

void CSetupPortDlg::OnOK() {
  stopWatch();
  if (!UpdateData(TRUE)) return;
  if (m_portKind == 1) {
    // The dialog stays open on the spooler choice, and says what it still needs.
    if (m_selectedLine < 2 || m_selectedLine - 2 >= m_printers.size()) {
      const CString why =
          m_printers.isEmpty()
              ? Text(2067, "No printer is installed, so the spooler has no queue to send the programs to. "
                           "Double-click \"Add ...\" to install one, or choose \"On a file\".")
              : Text(2068, "Choose the printer the spooler sends the programs to in the list of installed printers.");
      MessageBox(why, nullptr, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    m_portDescr = CString(m_printers[m_selectedLine - 2].toUtf8().toStdString());
  } else if (m_portKind == 2) {
    m_portDescr = m_fileName;
  }
  if (QListWidget* l = list()) l->clear();
  EndDialog(IDOK);
}

void CSetupPortDlg::OnCancel() {
  stopWatch();
  // A kind changed by selecting a row does no harm here: the setup dialog copies the results after
  // IDOK only.
  if (QListWidget* l = list()) l->clear();
  KxDialog::OnCancel();
}
