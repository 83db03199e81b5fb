// Rules the relief dialogs share, over the command dialogs' frame.
#pragma once

#include <initializer_list>

#include "commands/commanddialog.h"

namespace reliefdialogs {

// Leaving each of the fields reads the dialog and shows it again, formatted.
inline void ReshowOnLeave(CommandDialog& dialog, std::initializer_list<int> ids) {
  for (int id : ids)
    dialog.OnLeave(id, [&dialog] {
      if (dialog.Read()) dialog.Show();
    });
}

// Whether the id is one of the list's (the buttons of a radio group).
inline bool IsOneOf(unsigned id, std::initializer_list<int> ids) {
  for (int each : ids)
    if (static_cast<unsigned>(each) == id) return true;
  return false;
}

}  // namespace reliefdialogs
