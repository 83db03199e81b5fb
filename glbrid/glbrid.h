#pragma once
// The library's exports: the class factories and the two creation functions.
#include "glbridif.h"

extern "C" {
HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
HRESULT DllCanUnloadNow();
HRESULT CreateStdCDGL(IUnknown* outer, IUnknown** out);
HRESULT CreateStdCSGL(IUnknown* outer, IUnknown** out);

// The vertex trace of CDGL's glVertex3f goes to "teapot.dat" in this folder; null or empty
// turns it off. Without a call the folder is the environment's GLBRID_TRACE_FOLDER, and with
// neither nothing is traced: a trace never lands in whatever folder the process happens to be
// in. Naming a folder closes an open trace, so the next traced vertex starts a new file there.
void GlbridSetTraceFolder(const char* folder);
}
