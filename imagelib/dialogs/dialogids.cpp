/*
 * Stores each built control's id on its widget; without built controls it does nothing.
 */
#include "imagelib/dialogs/dialogids.h"

#include <QtWidgets/QWidget>

#include "ui/controls.h"
#include "ui/dialog.h"

void NameDialogControls(const CDialog& dialog) {
  if (const qv::ui::BuiltControls* built = dialog.GetBuiltControls())
    for (const auto& [id, w] : built->byId) w->setProperty("qvControlId", id);
}
