/*
 * Computes the surface a database tool can cut from a relief and provides the tool's choice and
 * pictures for the dialogs that start it. RunToolMachining converts the tool to a shape, the shape
 * to a footprint at the map's pitch, and runs the computation with that footprint behind the
 * waiting dialog. The other functions work on controls of the calling dialog and keep no state.
 */
#include "relief/dialogs/toolmachining.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include "bdotool.h"
#include "cam/toolsimdlg.h"
#include "kxdialog.h"
#include "kxresources.h"
#include "relief/compute/zmmorphology.h"
#include "relief/grid/zmvectoriel.h"
#include "shell/unitvalues.h"
#include "shell/waitingdlg.h"
#include "toolra.h"

namespace {
constexpr UINT kToolMachiningWaitBitmap = 1119;
constexpr UINT kToolMachiningButtonBitmap = 1086;
const char* const kToolMachiningWaitTitle = "Machined Relivo";

// Adapts the computation's callback to the waiting dialog, which needs only the fraction.
void ToolMachiningProgress(int, double fraction) { WaitingDlgSetProgress(fraction); }
}  // namespace

CToolShape ToolMachiningShape(const BdOTool& tool) {
  // The tool must have data, since the pointer is dereferenced at once.
  const TOutil& data = *tool.GetToolData();
  CToolShape shape;
  shape.Set(tool.GetToolName().Utf8(), data.Diametre / 2, data.Troncature / 2, data.Angle, data.RayonConge);
  return shape;
}

const char* const kToolMachiningTooLarge = "This tool is too large for the resolution of the relief.";

bool RunToolMachining(CWnd* parent, const ZmVectoriel& source, ZmVectoriel& result, const BdOTool& tool,
                      bool onlyDilatation) {
  const ZmStamp footprint = ZmToolFootprintOf(ToolMachiningShape(tool), result.m_pitchX, result.m_pitchY);
  // Refused before the waiting dialog opens, so this return has nothing to close.
  if (footprint.GetColumns() == 0) return false;
  WaitingDlgOpen(parent, FALSE);
  WaitingDlgSetTitle(kToolMachiningWaitTitle, kToolMachiningWaitBitmap);
  ZmMachineWithTool(source, result, footprint, onlyDilatation, ToolMachiningProgress);
  WaitingDlgClose();
  return true;
}

void ShowToolMachiningPicture(KxDialog* dialog, int control, const BdOTool& tool) {
  auto* label = qobject_cast<QLabel*>(dialog->GetDlgItemWidget(control));
  if (!label) return;
  const UINT id = CToolSimulationDlg::ShapeBitmap(tool.GetToolData()->Type);
  // Kind id 0 leaves the image null, and the label is then cleared, so the picture of a previously
  // shown tool does not remain.
  const QImage picture = id != 0 ? KxFindBitmapResource(id) : QImage();
  label->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(KxDialog::AdjustBmp(dialog, picture, 0, 0)));
}

void ShowToolMachiningButton(KxDialog* dialog, int button) {
  auto* b = qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(button));
  if (!b) return;
  const QImage picture = KxFindBitmapResource(kToolMachiningButtonBitmap);
  // Unlike the label above, the button keeps its present icon when the picture is not found.
  if (!picture.isNull()) b->setIcon(QIcon(QPixmap::fromImage(picture)));
}

bool ChooseToolForMachining(CWnd* parent, const char* name, BdOTool& tool) {
  constexpr int kMachiningToolKinds = 191;
  // The choice is made on a copy, so Cancel leaves the caller's tool as it was.
  BdOTool chosen(tool);
  if (!BdOOutilDlg(parent, GetCurrentUnit(), name && *name ? name : nullptr, &chosen, kMachiningToolKinds))
    return false;
  tool = chosen;
  return true;
}
