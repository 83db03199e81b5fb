// Readers of machine-file keys. A key is absent when the profile gives nothing or the sentinel
// text COUCOU (any case); the caller's default is used then. None fails on a missing or malformed
// key. The list readers parse numbers each followed by exactly one separator of any kind; the
// first entry that does not parse keeps its default and so do all after it.
#pragma once

// Decodes backslash escapes in place: \ddd (decimal, modulo 256), \\, \b \f \n \r \t, \ any
// other character gives that character, a final \ is dropped. Returns the decoded length (a
// decoded zero byte is part of the text).
int ProfUnescape(char* text);
int ProfReadString(const char* section, const char* key, const char* file, const char* def, char* out, int capacity);
int ProfReadQuotedList(const char* section, const char* key, const char* file, char* const* outs, int count,
                       int capacity);
// Reads the count key, limits it to 0..limit, reads prefix0 .. prefix(n-1); gives n.
int ProfReadNumberedStrings(const char* section, const char* countKey, const char* file, int limit,
                            const char* prefix, char* outs, int capacity, int* n);
int ProfReadInt(const char* section, const char* key, const char* file, int def, int* out);
int ProfReadIntList(const char* section, const char* key, const char* file, const int* defs, int* outs, int count);
// 0 (and the default stored) when the value overflows.
int ProfReadDouble(const char* section, const char* key, const char* file, double def, double* out);
int ProfReadDoubleList(const char* section, const char* key, const char* file, const double* defs, double* outs,
                       int count);
// A switch: an integer, stored as 1 when nonzero.
int ProfReadSwitch(const char* section, const char* key, const char* file, int def, int* out);

// Kinds of printf formats a machine file may give for a word.
enum ProfFormatKind : int { kProfFormatInt, kProfFormatReal, kProfFormatText };
// The conversions of a printf format, one letter each ('?' for what no word may use: '*', length
// modifiers, %n); "%%" is none. Gives their number (at most size - 1 are stored).
int ProfConversions(const char* format, char* out, int size);
// 1 when `format` holds exactly one conversion of the kind (d/i; f/e/g/E/G; s) with flags,
// width and precision only, and any number of "%%".
int ProfFormatValid(const char* format, int kind);
// Reads a word format into `out` (cut to the capacity); one that is not valid for the kind takes
// the default and sends message 9 for the key.
struct UsiContext;
int ProfReadFormat(UsiContext* ctx, const char* key, const char* def, int kind, char* out, int capacity);
// Message 9 for a key that is absent or incorrect; gives 0.
int UsiKeyMissing(UsiContext* ctx, const char* section, const char* key, const char* file);
