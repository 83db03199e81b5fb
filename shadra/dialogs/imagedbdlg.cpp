/*
 * Lets the user pick one entry from a data base tree and hands back its name, loading resources
 * only for the preview. A selection change loads the entry, converts it to a QImage and repaints
 * the pane, which calls back into the dialog to be drawn. The free functions here do the
 * conversion, scaling and framing, and other image faces can share them. Tree look and height-map
 * mode must be set before the dialog runs, because OnInitDialog uses them.
 */
#include "imagedbdlg.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <cmath>
#include <memory>

#include "dbtree.h"
#include "imagelib/renderimage.h"
#include "relief/grid/zmvectoriel.h"
#include "shadra/imgconvert.h"
#include "ui/buttonicons.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "win/profile.h"

// The preview pane: painted by its dialog.
class ShImageDbPane : public QWidget {
 public:
  explicit ShImageDbPane(QWidget* parent) : QWidget(parent) { setFixedSize(104, 92); }
  // Null until OnInitDialog sets it, and the pane paints nothing while it is null.
  const CImageDBLDlg* dlg = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (dlg) dlg->PaintPane(p, rect());
  }
};

namespace {

using qv::ui::Ctl;
using IDB = CImageDBLDlg;

constexpr const char kImageDbPaneClass[] = "ShadraImagePane";
constexpr const char kImageDbSection[] = "ImageDBLDlg";

const qv::ui::ControlSpec kImageDbControls[] = {
    {IDB::IDC_TREE, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, CDataBaseTree::kClassName,
     "Folders and pictures of the data base: drag to move, right-drag to copy, F2 to rename"},
    {IDB::IDC_PREVIEW, Ctl::Check, "Preview", nullptr, nullptr, 0, nullptr, "Show the selected picture"},
    {IDB::IDC_PANE, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kImageDbPaneClass},
    {IDB::IDC_LOAD, Ctl::Button, "Load", nullptr, nullptr, qv::ui::kDefault, nullptr, "Take the selected picture"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without choosing"},
};
const qv::ui::DialogTemplate kImageDbTemplate{IDB::IDD, "Images Data Base", kImageDbControls};

QWidget* ImageDbPaneFactory(QWidget* parent, const qv::ui::ControlSpec&) { return new ShImageDbPane(parent); }

// The template names custom control classes, so they are registered before it is handed out. The
// constructor calls this in its base initialiser for that reason.
const qv::ui::DialogTemplate& ImageDbRegistered() {
  ShRegisterDataBaseTree();
  if (!qv::ui::IsControlClassRegistered(kImageDbPaneClass))
    qv::ui::RegisterControlClass(kImageDbPaneClass, &ImageDbPaneFactory);
  return kImageDbTemplate;
}

}  // namespace

QRect ShLetterbox(const QRect& frame, int pictureWidth, int pictureHeight) {
  int left = frame.left(), top = frame.top(), right = frame.left() + frame.width(), bottom = frame.top() + frame.height();
  // An empty picture has no aspect ratio, and this return also avoids a division by zero.
  if (pictureWidth <= 0 || pictureHeight <= 0) return frame;
  const double r = double(pictureWidth) / pictureHeight;
  if (r > 1) {
    left += 1;
    right -= 1;
    // For a 200 x 100 picture in a 104 x 92 frame at 0,0: r is 2, the width left is 102, the
    // height wanted is 51, and 92 - 51 = 41 halves to d = 20. The box is 102 x 52 at 1,20; the odd
    // pixel goes to the box, not to a band.
    const int d = int(std::trunc((bottom - top) - (right - left) / r)) / 2;
    top += d;
    bottom -= d;
  } else {
    top += 1;
    bottom -= 1;
    // A square picture in the same 104 x 92 frame gets height 90, and (104 - 90) / 2 = 7 is taken
    // off each side, giving a 90 x 90 box.
    const int d = int(std::trunc((right - left) - (bottom - top) * r)) / 2;
    left += d;
    right -= d;
  }
  return QRect(left, top, right - left, bottom - top);
}

QImage ShRenderImagePicture(const Img& image) {
  int w = 0, h = 0;
  image.GetSize(w, h);
  if (w <= 0 || h <= 0) return QImage();
  QImage out(w, h, QImage::Format_RGB32);
  for (int row = 0; row < h; ++row) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(h - 1 - row));
    // Format_RGB32 expects the top byte to be 0xFF, so it is set on each pixel.
    for (int col = 0; col < w; ++col) line[col] = 0xFF000000u | static_cast<unsigned>(image.GetPixel(col, row));
  }
  return out;
}

QImage ShResourcePicture(const ShResourceHandle& resource, bool heightMap) {
  if (!resource) return QImage();
  if (heightMap) {
    // The flag alone decides the cast and nothing checks the type at run time, so heightMap must
    // match the kind of resource passed in.
    ZmVectoriel* map = static_cast<CZmVectoResource*>(resource.Get())->Map();
    if (!map) return QImage();
    // HeightsToGrey returns a picture this function has to delete; the pointer frees it after the
    // copy is made.
    std::unique_ptr<Img256Grey> grey(HeightsToGrey(*map));
    return grey ? ShRenderImagePicture(*grey) : QImage();
  }
  Img* image = static_cast<CImageResource*>(resource.Get())->Image();
  return image ? ShRenderImagePicture(*image) : QImage();
}

void ShPaintImageFace(QPainter& painter, const QRect& frame, const QImage* picture) {
  painter.fillRect(frame, QColor(192, 192, 192));
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  // A one-pixel outline drawn by drawRect reaches one pixel past the rectangle's width and height,
  // so both are reduced by one to keep it inside the frame.
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  if (!picture || picture->isNull()) return;
  const QRect box = ShLetterbox(frame, picture->width(), picture->height());
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  // Pixels are repeated or dropped, not blended, as a thumbnail of a texture should be.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // The picture fills the inside of its outline: a 102 x 52 box leaves 100 x 50 pixels for it.
  painter.drawImage(box.adjusted(1, 1, -1, -1), *picture);
}

CImageDBLDlg::CImageDBLDlg(CResourceDataBase& base, CWnd* parent, const qv::AppProfile* profile)
    : KxDialog(ImageDbRegistered(), parent), m_base(base), m_profile(profile) {}

CImageDBLDlg::~CImageDBLDlg() = default;

void CImageDBLDlg::SetTreeLook(const std::string& extension, const QImage& folderIcon, const QImage& fileIcon) {
  m_extension = extension;
  m_folderIcon = folderIcon;
  m_fileIcon = fileIcon;
}

CDataBaseTree* CImageDBLDlg::Tree() const { return dynamic_cast<CDataBaseTree*>(GetDlgItemWidget(IDC_TREE)); }

BOOL CImageDBLDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (CDataBaseTree* tree = Tree()) {
    tree->SetDataBase(&m_base, m_profile);
    tree->SetExtension(m_extension);
    tree->SetIcons(m_folderIcon, QColor(255, 255, 0), m_fileIcon, QColor(255, 0, 255));
    // The data base, extension and icons are set before this call, and the signals are connected
    // after it, so selection changes made while it runs do not reach the dialog.
    tree->Initialise();
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [this] { OnSelectionChanged(); });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this](QTreeWidgetItem* item) {
      const CDataBaseEntry* e = CDataBaseTree::EntryOf(item);
      // Only entries that stand for a resource are taken; a double click on anything else does not
      // bring up OnLoad's warning.
      if (e && (e->kind == CDataBaseEntry::File || e->kind == CDataBaseEntry::Registered)) OnLoad();
    });
  }
  if (auto* pane = dynamic_cast<ShImageDbPane*>(GetDlgItemWidget(IDC_PANE))) pane->dlg = this;
  if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_LOAD))) b->setIcon(qv::ui::NamedIcon("document-open"));
  if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDCANCEL))) b->setIcon(qv::ui::NamedIcon("dialog-cancel"));
  const qv::AppProfile& profile = m_profile ? *m_profile : qv::ModuleProfile();
  m_preview = profile.GetInt(kImageDbSection, "PreviewOn", 0) != 0 ? 1 : 0;
  CheckDlgButton(IDC_PREVIEW, m_preview ? BST_CHECKED : BST_UNCHECKED);
  // Has to follow the reading of m_preview, since it returns at once while the preview is off.
  OnSelectionChanged();
  return TRUE;
}

int CImageDBLDlg::DoModal() {
  const int result = KxDialog::DoModal();
  const qv::AppProfile& profile = m_profile ? *m_profile : qv::ModuleProfile();
  // Written whether the dialog ended with Load or Cancel. The value comes from the member, so no
  // control is needed here.
  profile.WriteInt(kImageDbSection, "PreviewOn", m_preview);
  return result;
}

BOOL CImageDBLDlg::OnCommand(UINT id, UINT code) {
  if (id == IDC_PREVIEW && code == BN_CLICKED) {
    OnPreviewClicked();
    return TRUE;
  }
  if (id == IDC_LOAD && code == BN_CLICKED) {
    OnLoad();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CImageDBLDlg::OnSelectionChanged() {
  // With the preview off, moving through the tree loads nothing.
  if (!m_preview) return;
  CDataBaseTree* tree = Tree();
  const CDataBaseEntry e = tree ? tree->SelectedEntry() : CDataBaseEntry();
  m_picture = QImage();
  if (e.kind == CDataBaseEntry::File || e.kind == CDataBaseEntry::Registered) {
    // The handle is kept in m_shown along with the converted picture, since PanePicture needs
    // both.
    m_shown = m_base.FindOrLoad(e.entry);
    m_picture = ShResourcePicture(m_shown, m_heightMap);
  } else {
    m_shown = ShResourceHandle();
  }
  if (QWidget* pane = GetDlgItemWidget(IDC_PANE)) pane->update();
}

void CImageDBLDlg::OnPreviewClicked() {
  m_preview = IsDlgButtonChecked(IDC_PREVIEW) == BST_CHECKED ? 1 : 0;
  // OnSelectionChanged returns early when the preview is off, so the old picture is dropped here
  // and the pane is repainted below.
  if (!m_preview) {
    m_shown = ShResourceHandle();
    m_picture = QImage();
  }
  OnSelectionChanged();
  if (QWidget* pane = GetDlgItemWidget(IDC_PANE)) pane->update();
}

void CImageDBLDlg::OnLoad() {
  CDataBaseTree* tree = Tree();
  const CDataBaseEntry e = tree ? tree->SelectedEntry() : CDataBaseEntry();
  if (e.kind == CDataBaseEntry::File || e.kind == CDataBaseEntry::Registered) {
    // Only the name is kept; the caller reads it through ChosenName after IDOK. Without a usable
    // selection the dialog stays open with a message.
    m_chosen = e.entry;
    EndDialog(IDOK);
    return;
  }
  qv::ui::MessageBox(GetDialog(), "Please choose a material.", nullptr, MB_OK | MB_ICONWARNING);
}

const QImage* CImageDBLDlg::PanePicture() const {
  return m_preview && m_shown && !m_picture.isNull() ? &m_picture : nullptr;
}

void CImageDBLDlg::PaintPane(QPainter& painter, const QRect& frame) const {
  ShPaintImageFace(painter, frame, PanePicture());
}
