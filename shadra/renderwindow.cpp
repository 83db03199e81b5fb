#include "renderwindow.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <filesystem>

#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "placement.h"
#include "ui/buttonicons.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

namespace {

using qv::ui::Ctl;

enum : int {
  IDC_SHADRA_PREVIEW = 1001,
  IDC_SHADRA_SCENEMENU = 1175,
  ID_SHADRA_LOADCONFIG = 32794,
  ID_SHADRA_SAVECONFIG = 32796,
  ID_SHADRA_SAVEDEFAULT = 32798,
  ID_SHADRA_LOADDEFAULT = 32799,
  ID_SHADRA_RESETDEFAULT = 32800,
};

constexpr int kShadraPreviewWidth = 600;
constexpr int kShadraPreviewHeight = 400;

const qv::ui::ControlSpec kShadraMainControls[] = {
    {IDC_SHADRA_PREVIEW, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_SHADRA_SCENEMENU, Ctl::Button, "&Scene file", nullptr, nullptr, 0, nullptr,
     "Load or save the scene set up around the relief"},
    {IDCANCEL, Ctl::Button, "Close", nullptr, nullptr, 0, nullptr, "Close the rendering window"},
};
const qv::ui::DialogTemplate kShadraMainTemplate{1000, "Shadra", kShadraMainControls};

const char kShadraSceneFilter[] = "vrx (*.vrx)";

}  // namespace

CShadraMainWnd::CShadraMainWnd(const ShadraRenderInputs& inputs, const ShadraFolders& folders, CWnd* parent)
    : KxDialog(kShadraMainTemplate, parent), m_inputs(inputs), m_folders(folders) {
  m_sceneFilePath = SceneFileBesideDocument(m_inputs.documentName);
  const std::string first = SceneFileToOpen(m_sceneFilePath, m_folders.userDefaultScene, m_folders.defaultScene);
  // The scene is read before the window exists, so that a damaged file is reported over the host.
  if (!first.empty()) LoadConfig(first);
}

CShadraMainWnd::~CShadraMainWnd() = default;

BOOL CShadraMainWnd::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_SHADRA_SCENEMENU)))
    b->setIcon(qv::ui::NamedIcon("document-save-as"));
  if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDCANCEL))) b->setIcon(qv::ui::NamedIcon("window-close"));
  ShowPreview();
  RestoreShadraPlacement(GetDialog(), "WShadraPos", true);
  return TRUE;
}

void CShadraMainWnd::ShowPreview() {
  auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_SHADRA_PREVIEW));
  if (!label) return;
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setMinimumSize(kShadraPreviewWidth, kShadraPreviewHeight);
  QImage picture;
  if (m_inputs.preview && BmpToQImage(*m_inputs.preview, picture))
    label->setPixmap(QPixmap::fromImage(picture).scaled(kShadraPreviewWidth, kShadraPreviewHeight, Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
}

BOOL CShadraMainWnd::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_SHADRA_SCENEMENU:
      if (code == BN_CLICKED) PopUpSceneMenu();
      return TRUE;
    case ID_SHADRA_LOADCONFIG: {
      const QString path = QFileDialog::getOpenFileName(GetWidget(), "Load config...", QString(), kShadraSceneFilter,
                                                        nullptr, QFileDialog::DontUseNativeDialog);
      if (!path.isEmpty()) LoadConfig(path.toStdString());
      return TRUE;
    }
    case ID_SHADRA_SAVECONFIG: {
      QFileDialog dialog(GetWidget(), "Save config...", QString(), kShadraSceneFilter);
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix("vrx");
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveConfig(dialog.selectedFiles().front().toStdString());
      return TRUE;
    }
    case ID_SHADRA_LOADDEFAULT: LoadDefaultConfig(); return TRUE;
    case ID_SHADRA_SAVEDEFAULT: SaveAsDefaultConfig(); return TRUE;
    case ID_SHADRA_RESETDEFAULT: ResetDefaultConfig(); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}

void CShadraMainWnd::PopUpSceneMenu() {
  QMenu menu(GetWidget());
  const struct {
    UINT id;
    const char* text;
  } items[] = {{ID_SHADRA_LOADCONFIG, "Load config..."},
               {ID_SHADRA_SAVECONFIG, "Save config..."},
               {ID_SHADRA_LOADDEFAULT, "Load Default Config"},
               {ID_SHADRA_SAVEDEFAULT, "Save As Default Config"},
               {ID_SHADRA_RESETDEFAULT, "Reset Default Config"}};
  for (const auto& item : items) {
    const UINT id = item.id;
    QObject::connect(menu.addAction(item.text), &QAction::triggered, [this, id] { OnCommand(id, BN_CLICKED); });
  }
  menu.exec(QCursor::pos());
}

bool CShadraMainWnd::LoadConfig(const std::string& path) {
  SceneFile read;
  if (!ReadSceneFile(read, path)) {
    AfxMessageBox("The scene file " + path + " cannot be read.", MB_OK | MB_ICONWARNING);
    return false;
  }
  m_sceneVersion = read.version;
  m_scene = std::move(read);
  return true;
}

bool CShadraMainWnd::SaveConfig(const std::string& path) {
  if (WriteSceneFile(m_scene, path)) return true;
  AfxMessageBox("The scene file " + path + " cannot be written.", MB_OK | MB_ICONWARNING);
  return false;
}

void CShadraMainWnd::LoadDefaultConfig() {
  const std::string path = SceneFileToOpen("", m_folders.userDefaultScene, m_folders.defaultScene);
  if (!path.empty()) LoadConfig(path);
}

bool CShadraMainWnd::SaveAsDefaultConfig() { return SaveConfig(m_folders.userDefaultScene); }

void CShadraMainWnd::ResetDefaultConfig() {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(m_folders.defaultScene, ec)) return;
  std::filesystem::copy_file(m_folders.defaultScene, m_folders.userDefaultScene,
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) AfxMessageBox("The scene file " + m_folders.userDefaultScene + " cannot be written.", MB_OK | MB_ICONWARNING);
}

void CShadraMainWnd::OnCancel() {
  if (!m_sceneFilePath.empty()) SaveConfig(m_sceneFilePath);
  SaveShadraPlacement(GetDialog(), "WShadraPos");
  SetShadraAborted(true);
  KxDialog::OnCancel();
}
