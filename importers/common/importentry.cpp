/*
 * Runs one import around a format reader passed as a function pointer. RunImport resets the shared
 * state, publishes the progress dialog and calls the reader synchronously; the reader takes its
 * input from that state and reports back through it. State and dialog are single globals, so
 * imports must not overlap.
 */
#include "importentry.h"

#include <QtWidgets/QDialog>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include "dlgpourcent.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"

namespace {
importers::ImportState g_importState;
CDlgPourcent* g_importDialog = nullptr;
}  // namespace

namespace importers {

ImportState& CurrentImport() { return g_importState; }

CDlgPourcent* CurrentImportDialog() { return g_importDialog; }

std::string ImportationErrorText(int code) {
  char text[64];
  std::snprintf(text, sizeof text, "Importation error : %d", code);
  return text;
}

void ImportProgress(int percent) {
  if (g_importDialog) g_importDialog->SetPourcent(percent);
}

void ImportProgressFraction(double fraction) {
  // Negated so that NaN, which fails every comparison, also becomes 0 before the cast to int.
  if (!(fraction >= 0)) fraction = 0;
  if (fraction > 1) fraction = 1;
  ImportProgress(static_cast<int>(fraction * 100));
}

int ImportCancelled() { return g_importState.cancelled; }

int RunImport(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, double z, const void* options,
              const ImportReader& reader) {
  ImportState& s = g_importState;
  s = ImportState{};
  // The program always hands a path and a group; without them there is nothing to read into.
  if (!zone || !path || !reader.read) return 0;
  s.main = main;
  if (path) std::snprintf(s.path, sizeof s.path, "%s", path);
  s.zone = zone;
  s.z = z;
  s.options = options;
  s.running = true;

  auto* dialog = new CDlgPourcent(dialogId);
  g_importDialog = dialog;
  if (!dialog->Create(main)) {
    // The import goes on without a dialog: progress calls then do nothing.
    g_importDialog = nullptr;
    delete dialog;
    dialog = nullptr;
  } else if (QDialog* window = dialog->GetDialog()) {
    window->repaint();
  }

  int built = 0;
  // Nothing may cross the export: a reader that throws (memory running out) has failed, with its
  // own code when it set one.
  try {
    built = reader.read();
  } catch (...) {
    if (!s.error) s.error = -1;
  }

  // Cleared before the dialog is deleted, so no later progress call can reach it.
  g_importDialog = nullptr;
  if (dialog) {
    dialog->DestroyWindow();
    delete dialog;
  }
  s.running = false;

  const bool builtDecides = reader.rule == ImportReader::Rule::builtDecides;
  // Cancel outranks an error here: code 9 plus a cancel shows no box and returns 0.
  if (!builtDecides && s.cancelled) s.error = 0;
  if (s.error) {
    const std::string text = reader.errorText ? reader.errorText() : ImportationErrorText(s.error);
    qv::ui::MessageBox(main ? main->GetWidget() : nullptr, text.c_str(), "Import", MB_OK | MB_ICONEXCLAMATION);
    if (!builtDecides) return 0;
  }
  // Reached even after an error box: 2 objects with error 3 still return 1.
  if (builtDecides) return built > 0 ? 1 : 0;
  return s.cancelled ? 0 : 1;
}

}  // namespace importers
