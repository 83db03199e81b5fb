// Small services shared by the options pages and the setting dialogs: the program's texts, the
// file-open dialog of the pages, and the notice that a field was left.
#pragma once

#include <functional>
#include <memory>
#include <string>

class CDialog;

// Text of the program's string `id`, or `fallback` when no table holds it.
std::string OptionsString(unsigned id, const char* fallback);

// Enables or disables a control of a dialog (nothing when it has none).
void EnableDlgControl(CDialog* dlg, int id, bool enable);
// Shows or hides a control of a dialog.
void ShowDlgControl(CDialog* dlg, int id, bool show);

// The file-open dialog of the pages: `filter` in the "Text (*.x)|*.x||" form, the folder it opens
// in and the proposed file name; true with the chosen file's full path. Only existing files can
// be chosen.
using OptionsFileChooser = std::function<bool(const std::string& filter, const std::string& folder,
                                              const std::string& name, std::string* path)>;
bool ChooseOptionsFile(const std::string& filter, const std::string& folder, const std::string& name,
                       std::string* path);
// Puts another dialog in place of the standard one (tests); an empty function restores it.
void SetOptionsFileChooser(OptionsFileChooser chooser);

// Tells its owner, through `left(id)`, each time one of the watched controls loses the keyboard
// focus. Watch again after each building of the dialog's controls.
class FieldLeaveWatch {
 public:
  explicit FieldLeaveWatch(std::function<void(int id)> left);
  ~FieldLeaveWatch();
  FieldLeaveWatch(const FieldLeaveWatch&) = delete;
  FieldLeaveWatch& operator=(const FieldLeaveWatch&) = delete;

  void Watch(CDialog* dlg, int id);

 private:
  class Filter;
  std::unique_ptr<Filter> m_filter;
};
