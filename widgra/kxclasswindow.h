// Windows of the classes this library registers ("SplitterKX", "BulleKX"): plain windows that
// paint nothing of their own until an object of the library takes them over.
#pragma once
#include "win/windefs.h"

class QWidget;

// The dynamic property of a window that holds its registered class name.
inline constexpr const char* kWindowClassProperty = "qvWindowClass";

// Makes a blank window of a registered class, child of parent. Null when the class is unknown.
QWidget* KxCreateClassWindow(const char* className, QWidget* parent, int id);
// True when the window was made for that registered class.
bool KxIsWindowOfClass(const QWidget* w, const char* className);
// Registers one of the library's classes with the dialog builder. Non-zero on success.
int KxRegisterWindowClass(const char* className);
