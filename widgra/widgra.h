// Widgra: the custom controls every window of the suite is built from.
//
//   kxdialog.h          KxDialog, KxPropertyPage, KxDialogBar: button-face colours, re-coloured and
//                       font-scaled pictures, cancel-aware data exchange; the picture services
//   cdialogbar.h        CDialogBar: a bar of controls built from a dialog template
//   kxcontrolbarinfo.h  KXControlBarInfo: the saved layout of one control bar and its four forms
//   kxdockstate.h       CDockState: version and screen scaling of a saved dock layout
//   splitterkx.h        CSplitterKX: a splitter laying out windows it does not own ("SplitterKX")
//   kxbulle.h           KxBulle: the red bubble window ("BulleKX")
//   bitmapbutton2.h     CBitMapButton2 (four re-coloured pictures), CKxEdit (repaints when scrolled)
//   kxtoolbar.h         KXToolBar
//   kxresources.h       bitmap resources by name or number
#pragma once
#include "bitmapbutton2.h"
#include "kxbulle.h"
#include "kxcontrolbarinfo.h"
#include "kxdialog.h"
#include "kxdockstate.h"
#include "kxresources.h"
#include "kxtoolbar.h"
#include "splitterkx.h"
