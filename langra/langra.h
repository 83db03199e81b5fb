// The boundary of Langra, the language and installation helpers the installer calls.
//
// Ten plain C functions with the platform's C calling convention (the caller cleans the stack),
// exported under these undecorated names from libLangra.so. They name the suite's 21 languages and
// their five groups, map the user's language to a language index, tell whether the user's locale
// measures in imperial units, and test whether a font file can be loaded. They keep no state and
// may be called from any thread in any order.
//
// Texts are ASCII. A function that fills `buf` writes at most `len` bytes and always ends the text
// with a zero byte inside the buffer (a text that does not fit is cut); a `len` of 0 or less, or a
// null `buf`, writes nothing. The result never depends on the buffer.
//
// This header needs nothing but a C compiler.
#pragma once

#ifdef __cplusplus
#define LANGRA_API extern "C" __attribute__((visibility("default")))
#else
#define LANGRA_API __attribute__((visibility("default")))
#endif

// 10, the version of this library.
LANGRA_API int KxInstGetMyVersion(void);
// The group code of a language index (0 to 20); -1 outside.
LANGRA_API int KxGetLanguageGroup(int index);
// The name of a group code into buf; returns the code, or -1 with "UNKNOWN GROUP" for another code.
LANGRA_API int KxGetNameLanguageGroup(char* buf, int len, int code);
// The abbreviation of a language index ("US", "FR" ...); returns the index, or -1 with "US".
LANGRA_API int KxGetLanguageAbreviate(char* buf, int len, int index);
// The English name of a language index; returns the index, or -1 with "English".
LANGRA_API int KxGetLanguageName(char* buf, int len, int index);
// The language index of the user's language and its abbreviation ("US" when it is none of the
// table's); returns the index or -1.
LANGRA_API int KxInstGetUserLanguage(char* buf, int len);
// The language number of the suite's earlier language table; 0 when it had none, and outside
// 0 to 20.
LANGRA_API int KxInstGetOrbiskOldLng(int index);
// 1 when the user's locale measures in the imperial (US) system, else 0.
LANGRA_API int KxInstGetUserNumberUnit(void);
// 1 when the font file can be loaded as a font, else 0. Leaves the system's fonts as they were.
LANGRA_API int KxIsFontInstalled(const char* fontFile);
// Copies the fixed name "TheFont" into buf (the file is not read); returns 0.
LANGRA_API int KxGetNameOfFont(const char* fontFile, char* buf, int len);

// The types a caller binds the entries with after loading the library by name.
typedef int (*KxInstGetMyVersionProc)(void);
typedef int (*KxGetLanguageGroupProc)(int index);
typedef int (*KxGetNameLanguageGroupProc)(char* buf, int len, int code);
typedef int (*KxGetLanguageAbreviateProc)(char* buf, int len, int index);
typedef int (*KxGetLanguageNameProc)(char* buf, int len, int index);
typedef int (*KxInstGetUserLanguageProc)(char* buf, int len);
typedef int (*KxInstGetOrbiskOldLngProc)(int index);
typedef int (*KxInstGetUserNumberUnitProc)(void);
typedef int (*KxIsFontInstalledProc)(const char* fontFile);
typedef int (*KxGetNameOfFontProc)(const char* fontFile, char* buf, int len);
