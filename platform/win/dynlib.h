// Libraries loaded by name at run time: plug-ins, drivers and language resource libraries.
//
// A module name as the system gives it ("drv_isocode.dll", "PHOTRA.DLL", "Photra") names a
// shared object in the installation's bin folder, never one found on a search path or in the
// current folder: ".dll" is dropped and "lib<Name>.so" (a shared library) or "<Name>.so" (a
// plug-in, built without prefix) is taken, matched without regard to case. A name with a
// folder ("LANGUAGE\US\DRAFTAUS.DLL") is looked up the same way in that folder, which must lie
// inside the installation root.
//
// Entry points are found by name. A Windows-decorated name ("_Import@12") falls back to the
// plain C name ("Import"). The entry a caller binds by export ordinal 1 is exported under the
// fixed name QvOrdinal1 (QV_EXPORT_ORDINAL1 below) and found with GetProcAddress(h,
// MAKEINTRESOURCE(1)) or qv::GetOrdinal1. Failures return null and leave a text in
// qv::LastLibraryError(); they never end the process.
#pragma once
#include <cstdint>
#include <string>

#include "win/windefs.h"

struct QvModule;
typedef QvModule* HMODULE;
typedef HMODULE HINSTANCE;
typedef void (*FARPROC)();  // cast to the entry's own type (this type casts without a warning)

#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
#define IS_INTRESOURCE(p) ((reinterpret_cast<uintptr_t>(p) >> 16) == 0)

// Symbol under which a library exports the function bound by ordinal 1.
#define QV_ORDINAL1_NAME "QvOrdinal1"

// Marks a function as exported from a plug-in or driver (C linkage, visible).
#define QV_EXPORT extern "C" __attribute__((visibility("default")))

// Exports the extern "C" function `fn`, defined in the same file, also as ordinal 1; put it
// after the definition: QV_EXPORT_ORDINAL1(UsiExporte)
#define QV_EXPORT_ORDINAL1(fn) \
  extern "C" __attribute__((visibility("default"))) decltype(fn) QvOrdinal1 __attribute__((alias(#fn)));

HMODULE LoadLibrary(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// The module's own definition of the C++ function whose definition in this program is `self`
// (a forwarder of the same name and signature), found by that function's symbol; or null.
FARPROC GetProcAddressOf(HMODULE module, const void* self);
BOOL FreeLibrary(HMODULE module);
// The module if it is already loaded, without loading it or counting a reference; null names
// the program itself.
HMODULE GetModuleHandle(LPCSTR name);
// Path of a loaded module (null: the executable) into the buffer, cut to its size; returns the
// length copied, `size` when cut, 0 on failure.
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);

inline HMODULE LoadLibraryA(LPCSTR name) { return LoadLibrary(name); }
inline HMODULE GetModuleHandleA(LPCSTR name) { return GetModuleHandle(name); }
inline DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  return GetModuleFileName(module, buffer, size);
}

namespace qv {

// The shared object a module name maps to; empty when there is none.
std::string ModuleFilePath(const char* name);

// Text of the calling thread's last failure of the functions above.
const char* LastLibraryError();

inline FARPROC GetOrdinal1(HMODULE module) { return GetProcAddress(module, MAKEINTRESOURCE(1)); }

}  // namespace qv
