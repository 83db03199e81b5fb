// For the library's dialogs: every control of a built window answers to its id (the property
// the buttons carry already), so that whoever drives the window finds its fields.
#pragma once

class CDialog;

void NameDialogControls(const CDialog& dialog);
