#include "imagelib/scan.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <cstring>
#include <memory>

#include "imagelib/bmp.h"
#include "scan/sanesession.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "win/registry.h"

namespace {

using qv::scan::Session;

// Where the default source is remembered between calls (the registry stand-in).
constexpr const char* kSourceKey = "SOFTWARE\\Tarvelin\\Scanner";
constexpr const char* kSourceValue = "Source";

constexpr const char* kCantLoad = "TWAIN (1->2)  can't load DLL!";
constexpr const char* kCantOpenManager = "TWAIN (2->3) can't open Source Manager!";
// No device at all: nothing went wrong with a scanner, there is none to ask.
constexpr const char* kNoScanner = "No scanner was found: connect one and switch it on, then try again.";
constexpr const char* kCantOpenSource = "TWAIN (3->4) can't open Source!";
// The source refused a setting: the scan still runs with what it took.
constexpr const char* kCantSetSettings = "The scanner did not take every setting: the scan uses its own for the others.";
constexpr const char* kCantCloseSource = "TWAIN (4->3) can't close Source!";
constexpr const char* kCantCloseManager = "TWAIN (3->2) can't close Source Manager!";
constexpr const char* kCantUnload = "TWAIN (2->1) can't unload DLL!";

void Report(const char* text) { qv::ui::MessageBox(nullptr, text, "TWAIN Error", MB_OK); }
void ReportNoScanner() { qv::ui::MessageBox(nullptr, kNoScanner, "Scanner", MB_OK | MB_ICONINFORMATION); }

int ChooseInList(const std::vector<std::string>& sources, int current) {
  QStringList items;
  for (const std::string& s : sources) items << QString::fromStdString(s);
  bool ok = false;
  const QString chosen =
      QInputDialog::getItem(nullptr, QStringLiteral("Select Source"), QStringLiteral("Sources:"), items,
                            current < 0 ? 0 : current, false, &ok);
  return ok ? static_cast<int>(items.indexOf(chosen)) : -1;
}

TwainSourceChooser g_chooser = ChooseInList;

// A number setting: a list of the values the device accepts, or a field within its range.
class NumberField {
 public:
  NumberField(QWidget* parent, const qv::scan::NumberChoice& choice, const char* suffix) {
    if (!choice.values.empty()) {
      m_list = new QComboBox(parent);
      for (double v : choice.values) m_list->addItem(QString::number(v) + QString::fromUtf8(suffix), v);
      int nearest = 0;
      for (int i = 1; i < static_cast<int>(choice.values.size()); ++i)
        if (std::fabs(choice.values[i] - choice.value) < std::fabs(choice.values[nearest] - choice.value)) nearest = i;
      m_list->setCurrentIndex(nearest);
    } else {
      m_field = new QDoubleSpinBox(parent);
      m_field->setDecimals(choice.step >= 1 && std::floor(choice.step) == choice.step ? 0 : 2);
      m_field->setRange(choice.min, choice.max);
      if (choice.step > 0) m_field->setSingleStep(choice.step);
      m_field->setSuffix(QString::fromUtf8(suffix));
      m_field->setValue(choice.value);
    }
  }
  QWidget* Widget() const { return m_list ? static_cast<QWidget*>(m_list) : m_field; }
  double Value() const { return m_list ? m_list->currentData().toDouble() : m_field->value(); }

 private:
  QComboBox* m_list = nullptr;
  QDoubleSpinBox* m_field = nullptr;
};

bool EditInDialog(qv::scan::Settings& settings) {
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("ScanSettings"));
  dialog.setWindowTitle(QStringLiteral("Scan"));
  auto* form = new QFormLayout;
  std::unique_ptr<NumberField> resolution;
  if (settings.resolution.present) {
    resolution = std::make_unique<NumberField>(&dialog, settings.resolution, " dpi");
    resolution->Widget()->setObjectName(QStringLiteral("resolution"));
    form->addRow(QStringLiteral("&Resolution:"), resolution->Widget());
  }
  QComboBox* mode = nullptr;
  if (!settings.modes.empty()) {
    mode = new QComboBox(&dialog);
    mode->setObjectName(QStringLiteral("mode"));
    for (const std::string& m : settings.modes) mode->addItem(QString::fromStdString(m));
    const int current = mode->findText(QString::fromStdString(settings.mode));
    mode->setCurrentIndex(current < 0 ? 0 : current);
    form->addRow(QStringLiteral("&Mode:"), mode);
  }
  std::unique_ptr<NumberField> area[4];
  const char* labels[4] = {"&Left:", "&Top:", "R&ight:", "&Bottom:"};
  const char* names[4] = {"left", "top", "right", "bottom"};
  for (int i = 0; i < 4; ++i)
    if (settings.area[i].present) {
      area[i] = std::make_unique<NumberField>(&dialog, settings.area[i], " mm");
      area[i]->Widget()->setObjectName(QString::fromUtf8(names[i]));
      form->addRow(QString::fromUtf8(labels[i]), area[i]->Widget());
    }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Scan"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  if (resolution) settings.resolution.value = resolution->Value();
  if (mode) settings.mode = mode->currentText().toStdString();
  for (int i = 0; i < 4; ++i)
    if (area[i]) settings.area[i].value = area[i]->Value();
  return true;
}

ScanSettingsEditor g_settingsEditor = EditInDialog;

// The scan under way: a box with Cancel, which stops the device at its next read.
struct ScanProgress {
  Session* session = nullptr;
  QProgressDialog* box = nullptr;
};

// Between the reads of a scan: windows are repainted and the scan's box answers its Cancel (the
// window the scan was asked from is disabled meanwhile).
void KeepPainting(void* context) {
  auto* progress = static_cast<ScanProgress*>(context);
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  if (progress->box && progress->box->wasCanceled()) progress->session->Cancel();
}

std::string Label(const qv::scan::Device& d) {
  std::string label = d.vendor;
  if (!d.model.empty()) label += (label.empty() ? "" : " ") + d.model;
  return label.empty() ? d.name : label + " (" + d.name + ")";
}

// The index of the remembered default among the devices, else the first one; -1 when there is
// no device at all.
int DefaultSource(const std::vector<qv::scan::Device>& devices) {
  if (devices.empty()) return -1;
  std::string remembered;
  if (qv::RegistryGetString(kSourceKey, kSourceValue, &remembered))
    for (size_t i = 0; i < devices.size(); ++i)
      if (devices[i].name == remembered) return static_cast<int>(i);
  return 0;
}

// A scan of a size that no picture of its kind (1 bit for black and white, else 8 or 32 bits)
// holds: it is no picture either.
bool ScanTooLarge(const qv::scan::Picture& p) {
  if (p.width <= 0 || p.lines <= 0) return false;
  const BmpKind kind = p.channels == 1 && p.depth == 1 ? Bmp::kOneBit : p.channels == 1 ? Bmp::kEightBit : Bmp::kTrueColour;
  return !Bmp::CanHold(p.width, p.lines, kind);
}

void PutLE(std::vector<unsigned char>& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

ScanSettingsEditor SetScanSettingsEditor(ScanSettingsEditor editor) {
  ScanSettingsEditor previous = g_settingsEditor;
  g_settingsEditor = editor ? editor : EditInDialog;
  return previous;
}

TwainSourceChooser SetTwainSourceChooser(TwainSourceChooser chooser) {
  TwainSourceChooser previous = g_chooser;
  g_chooser = chooser ? chooser : ChooseInList;
  return previous;
}

double Fix32ToDouble(TW_FIX32 value) { return value.Whole + value.Frac / 65536.0; }

TW_FIX32 DoubleToFix32(double value) {
  const double lo = -32768.0, hi = 32767.0 + 65535.0 / 65536.0;
  if (!(value >= lo)) value = lo;  // a NaN too
  if (value > hi) value = hi;
  const long long units = std::llround(value * 65536.0);
  TW_FIX32 f;
  f.Whole = static_cast<int16_t>(units >> 16);  // floor division: Frac stays positive
  f.Frac = static_cast<uint16_t>(units & 0xFFFF);
  return f;
}

void TwainPlaceImage(int imageWidth, int imageLength, TW_FIX32 xResolution, TW_FIX32 yResolution,
                     const TW_FRAME& frame, double& left, double& top, double& right, double& bottom) {
  const double xr = Fix32ToDouble(xResolution), yr = Fix32ToDouble(yResolution);
  // Without a resolution the picture has no size to place it by: the rectangle stays.
  if (!(xr > 0) || !(yr > 0)) return;
  const float width = static_cast<float>(imageWidth / xr);
  const float height = static_cast<float>(imageLength / yr);
  const double fl = Fix32ToDouble(frame.Left), ft = Fix32ToDouble(frame.Top);
  const double fr = Fix32ToDouble(frame.Right), fb = Fix32ToDouble(frame.Bottom);
  if (std::fabs(fr - fl) != width || std::fabs(ft - fb) != height) {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float w = width * 0.0254f, h = height * 0.0254f;
    left = cx - w / 2;
    right = cx + w / 2;
    top = cy + h / 2;
    bottom = cy - h / 2;
  } else {
    const double x1 = left, y1 = top;
    right = x1 + fr * 0.0254;
    left = x1 + fl * 0.0254;
    bottom = y1 - fb * 0.0254;
    top = y1 - ft * 0.0254;
  }
}

bool TwainMakeDib(const qv::scan::Picture& picture, double xResolution, double yResolution,
                  std::vector<unsigned char>& dib) {
  const qv::scan::Picture& p = picture;
  const bool bilevel = p.channels == 1 && p.depth == 1;
  const bool grey = p.channels == 1 && p.depth == 8;
  const bool colour = p.channels == 3 && p.depth == 8;
  if (!(bilevel || grey || colour) || p.width <= 0 || p.lines <= 0) return false;
  if (ScanTooLarge(p)) return false;
  const long long packed = (static_cast<long long>(p.width) * p.channels * p.depth + 7) / 8;
  if (p.bytesPerLine < packed || p.rows.size() < static_cast<size_t>(p.bytesPerLine) * p.lines) return false;
  const int bitCount = bilevel ? 1 : grey ? 8 : 24;
  const long long stride = ((static_cast<long long>(p.width) * bitCount + 31) / 32) * 4;
  const int colours = bilevel ? 2 : grey ? 256 : 0;
  const long long imageBytes = stride * p.lines;
  const long long total = 40 + 4LL * colours + imageBytes;
  if (total > 0x7FFFFFFF) return false;

  std::vector<unsigned char> out(static_cast<size_t>(total), 0);
  auto perMetre = [](double dpi) { return dpi > 0 ? static_cast<uint32_t>(std::lround(dpi / 0.0254)) : 0u; };
  PutLE(out, 0, 40, 4);
  PutLE(out, 4, static_cast<uint32_t>(p.width), 4);
  PutLE(out, 8, static_cast<uint32_t>(p.lines), 4);  // positive: rows bottom-up
  PutLE(out, 12, 1, 2);
  PutLE(out, 14, static_cast<uint32_t>(bitCount), 2);
  PutLE(out, 16, 0, 4);  // no compression
  PutLE(out, 20, static_cast<uint32_t>(imageBytes), 4);
  PutLE(out, 24, perMetre(xResolution), 4);
  PutLE(out, 28, perMetre(yResolution), 4);
  PutLE(out, 32, static_cast<uint32_t>(colours), 4);
  PutLE(out, 36, 0, 4);
  unsigned char* palette = out.data() + 40;
  if (bilevel) {
    std::memset(palette, 255, 3);  // entry 0 white, entry 1 black, as the scanner's bits
  } else if (grey) {
    for (int i = 0; i < 256; ++i) std::memset(palette + 4 * i, i, 3);
  }

  unsigned char* pixels = palette + 4 * colours;
  // A scanner's black-and-white bit is 1 for black, and so is the bitmap's: palette index 1, the
  // vectoriser's default foreground ("On black"), is the drawing on the paper. The fill bits past
  // the last pixel stay 0.
  const int tailBits = p.width % 8;
  const unsigned char lastMask = tailBits ? static_cast<unsigned char>(0xFF << (8 - tailBits)) : 0xFF;
  for (int y = 0; y < p.lines; ++y) {
    const unsigned char* in = p.rows.data() + static_cast<size_t>(y) * p.bytesPerLine;
    unsigned char* row = pixels + static_cast<size_t>(p.lines - 1 - y) * stride;
    if (bilevel) {
      std::memcpy(row, in, static_cast<size_t>(packed));
      row[packed - 1] &= lastMask;
    } else if (grey) {
      std::memcpy(row, in, static_cast<size_t>(p.width));
    } else {
      for (int x = 0; x < p.width; ++x) {
        row[3 * x] = in[3 * x + 2];
        row[3 * x + 1] = in[3 * x + 1];
        row[3 * x + 2] = in[3 * x];
      }
    }
  }
  dib = std::move(out);
  return true;
}

namespace {

// One picture from the open source, placed on the rectangle; `image` stays empty when the
// transfer gave none.
void Transfer(CWnd* window, Session& session, double& left, double& top, double& right, double& bottom,
              std::vector<unsigned char>& image) {
  double xr = 0, yr = 0;
  session.GetResolution(xr, yr);
  qv::scan::Area area;
  TW_FRAME frame;  // zero when the source gives no area
  if (session.GetArea(area)) {
    frame.Left = DoubleToFix32(area.left / 25.4);
    frame.Top = DoubleToFix32(area.top / 25.4);
    frame.Right = DoubleToFix32(area.right / 25.4);
    frame.Bottom = DoubleToFix32(area.bottom / 25.4);
  }
  qv::scan::Picture picture;
  ScanProgress progress;
  progress.session = &session;
  // The window the scan was asked from is disabled while the picture comes in, as behind a
  // source's own window; the scan's box beside it takes its Cancel.
  std::unique_ptr<QProgressDialog> box;
  QPointer<QWidget> disabled;
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QWidget* parent = window && window->GetWidget() ? window->GetWidget()->window() : QApplication::activeWindow();
    if (parent && parent->isEnabled()) {
      parent->setEnabled(false);
      disabled = parent;
    }
    box = std::make_unique<QProgressDialog>(QStringLiteral("Scanning..."), QStringLiteral("Cancel"), 0, 0);
    box->setObjectName(QStringLiteral("ScanProgress"));
    box->setWindowTitle(QStringLiteral("Scan"));
    box->setWindowModality(Qt::NonModal);
    box->setMinimumDuration(0);
    box->show();
    progress.box = box.get();
  }
  // A cancelled or failed transfer leaves no picture, as the source closing without one.
  // A source with a window of its own tells the user why a scan failed; these have none,
  // so their reason is shown here.
  const qv::scan::ReadResult read = session.Read(picture, KeepPainting, &progress);
  box.reset();
  if (disabled) disabled->setEnabled(true);
  if (read == qv::scan::ReadResult::kImage && TwainMakeDib(picture, xr, yr, image))
    TwainPlaceImage(picture.width, picture.lines, DoubleToFix32(xr), DoubleToFix32(yr), frame, left, top, right,
                    bottom);
  else if (read == qv::scan::ReadResult::kFailed)
    Report(session.LastError().c_str());
  else if (read == qv::scan::ReadResult::kImage && ScanTooLarge(picture))
    Report(Bmp::kTooLargeMessage);
}

}  // namespace

void ScanSelectSource(CWnd*) {
  Session session;
  if (!session.Load()) {
    Report(kCantLoad);
    return;
  }
  if (!session.Init()) {
    Report(kCantOpenManager);
  } else {
    std::vector<qv::scan::Device> devices;
    session.GetDevices(devices);
    const int current = DefaultSource(devices);
    if (current < 0) {
      ReportNoScanner();
    } else {
      std::vector<std::string> labels;
      for (const auto& d : devices) labels.push_back(Label(d));
      const int chosen = g_chooser(labels, current);
      if (chosen >= 0 && chosen < static_cast<int>(devices.size()))
        qv::RegistrySetString(kSourceKey, kSourceValue, devices[chosen].name.c_str());
    }
    if (!session.Exit()) Report(kCantCloseManager);
  }
  if (!session.Unload()) Report(kCantUnload);
}

bool ScannerPresent() {
  Session session;
  if (!session.Load()) return false;
  std::vector<qv::scan::Device> devices;
  if (session.Init()) {
    session.GetDevices(devices);
    session.Exit();
  }
  session.Unload();
  return !devices.empty();
}

int ScanAcquire(CWnd* window, double& left, double& top, double& right, double& bottom, std::vector<unsigned char>& dib) {
  dib.clear();
  Session session;
  if (!session.Load()) {
    Report(kCantLoad);
    return 0;
  }
  int result = 1;
  std::vector<unsigned char> image;
  if (!session.Init()) {
    Report(kCantOpenManager);
    result = 0;
  } else {
    std::vector<qv::scan::Device> devices;
    session.GetDevices(devices);
    const int source = DefaultSource(devices);
    if (source < 0) {
      ReportNoScanner();
      result = 0;
    } else if (!session.Open(devices[source].name)) {
      Report(kCantOpenSource);
      result = 0;
    } else {
      // The source has no window of its own to enable: the settings it offers are shown here, and
      // the transfer is ready once they are confirmed. Cancelling them is closing the source
      // without scanning.
      qv::scan::Settings settings;
      session.GetSettings(settings);
      const bool confirmed = g_settingsEditor(settings);
      if (confirmed && !session.ApplySettings(settings)) Report(kCantSetSettings);
      if (confirmed) Transfer(window, session, left, top, right, bottom, image);
      if (!session.Close()) {
        Report(kCantCloseSource);
        result = 0;
      }
    }
    if (!session.Exit()) {
      Report(kCantCloseManager);
      result = 0;
    }
  }
  if (!session.Unload()) {
    Report(kCantUnload);
    result = 0;
  }
  if (result) dib = std::move(image);
  return result;
}
