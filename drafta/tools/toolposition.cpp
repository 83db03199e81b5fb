// The F2 entry of the cursor's position: the "Positioning point " dialog, then the typed point
// handed to the current tool as event 11, exactly as a click there would be applied.
#include <cmath>

#include "commands/positioningpointdlg.h"
#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/paramblock.h"
#include "tools/canvastool.h"
#include "ui/msgbox.h"

namespace {
// The "Relative coordinates" choice of the dialog, kept in the parameter block.
constexpr size_t kRelativeFlagOffset = 0;
}  // namespace

void CDrawCanvas::EnterCursorPosition() {
  const int flags = ToolKeyFlags();
  int unit = 0;
  if (m_pRoot && m_pRoot->GetSupport()) unit = m_pRoot->GetSupport()->GetUnit();
  SetCurrentUnit(unit);

  CPositioningPointDlg dialog;
  const CVect3D& cursor = GetCurrentPoint().world;
  dialog.m_x = cursor.x;
  dialog.m_y = cursor.y;
  dialog.m_z = cursor.z;
  if (m_pDoc) {
    const CVect3D& reference = *m_pDoc->GetReferencePoint();
    dialog.m_refX = reference.x;
    dialog.m_refY = reference.y;
    dialog.m_refZ = reference.z;
  }
  dialog.m_relative = g_ParameterBlock.GetInt(kRelativeFlagOffset);
  if (dialog.DoModal() != IDOK) return;

  g_ParameterBlock.SetInt(kRelativeFlagOffset, dialog.m_relative);
  CVect3D p(dialog.m_x.GetValue(), dialog.m_y.GetValue(), dialog.m_z.GetValue());
  // A value that is no number places nothing anywhere.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  // A typed point is not snapped, but the material limit holds for it as for the pointer.
  KeepInsideMaterial(p);
  m_context.SetCurrentPoint(p);
  DispatchToolEvent(kToolEventApply, flags);
}
