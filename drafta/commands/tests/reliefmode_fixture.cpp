/*
 * Builds reliefs and grey images from a function of the node or pixel, each in a new group on the
 * current layer, and drives the relief commands on them. EditRelief must run before Edited has a
 * relief to give, and Heights then reads its cells back for comparison. PressEscapeInProgress has
 * to be called before the command it is to stop; its timers stay in m_escapeTimers until TearDown.
 */
#include "reliefmode_fixture.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>

#include "document/draftadoc.h"
#include "imagelib/bmp.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/undostack.h"
#include "shell/waitingdlg.h"
#include "shell/waitingdlgwnd.h"
#include "ui/app.h"

void ReliefCommandTest::SetUp() {
  qv::ui::EnsureApplication();
  SurfaceCommandTest::SetUp();
}

void ReliefCommandTest::TearDown() {
  // A timer that has pressed Escape deletes itself, which turns its QPointer null; one that never
  // met a progress window is still running and is deleted here.
  for (QPointer<QTimer>& t : m_escapeTimers)
    if (t) delete t.data();
  m_escapeTimers.clear();
  WaitingDlgClose();
  SurfaceCommandTest::TearDown();
}

CZone* ReliefCommandTest::AddRelief(int nx, int ny, double x0, double y0, double sx, double sy,
                                    const std::function<float(int, int)>& z) {
  auto* relief = new CVbitmap;
  std::vector<float> cells(static_cast<size_t>(nx) * ny);
  // Row by row, x fastest: with nx = 6, node (3, 2) is cell 15. Heights returns the same order.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) cells[i + static_cast<size_t>(j) * nx] = z(i, j);
  relief->Set(x0, y0, sx, sy, nx, ny, cells.data());
  relief->UpdateBox();
  auto* group = new CZone;
  group->AddChild(relief);
  group->RefreshBox();
  layer->AddChild(group);
  return group;
}

CZone* ReliefCommandTest::AddImage(int w, int h, double x0, double y0, double sx, double sy,
                                   const std::function<int(int, int)>& grey) {
  // Rows of a picture of the platform run top down; the image's stored rows bottom up.
  QImage picture(w, h, QImage::Format_Indexed8);
  QList<QRgb> ramp;
  for (int g = 0; g < 256; ++g) ramp.append(qRgb(g, g, g));
  // An indexed image takes only pixel values that have an entry in its colour table, so the table
  // comes before the pixels.
  picture.setColorTable(ramp);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.setPixel(x, h - 1 - y, static_cast<unsigned>(grey(x, y)));
  auto* image = new CImage;
  image->SetBitmap(picture, x0, y0, x0 + sx, y0 + sy, 0.0);
  image->RefreshBox();
  auto* group = new CZone;
  group->AddChild(image);
  group->RefreshBox();
  layer->AddChild(group);
  return group;
}

void ReliefCommandTest::EditRelief(CZone* group) {
  Pick({group});
  Run(33067);
}

CVbitmap* ReliefCommandTest::Edited() { return doc->GetEditedRelief(); }

// A null relief gives an empty vector.
std::vector<float> ReliefCommandTest::Heights(CVbitmap* relief) {
  std::vector<float> out;
  if (!relief) return out;
  for (int j = 0; j < relief->GetNbY(); ++j)
    for (int i = 0; i < relief->GetNbX(); ++i) out.push_back(relief->GetZ(i, j));
  return out;
}

void ReliefCommandTest::Undo() { doc->GetUndoStack()->Undo(); }
void ReliefCommandTest::Redo() { doc->GetUndoStack()->Redo(); }

void ReliefCommandTest::PressEscapeInProgress() {
  // The progress window lets its events through each time it shows a fraction: the timer, fired
  // again until a progress window is open, presses Escape in the first one.
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer] {
    if (CWaitingDlg* dlg = GetWaitingDlg()) {
      dlg->OnCancel();
      timer->stop();
      // Deferred because the timer is still emitting its own timeout here.
      timer->deleteLater();
    }
  });
  timer->start();
  m_escapeTimers.push_back(timer);
}
