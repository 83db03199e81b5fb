// The template expansion engine: every text line a driver writes passes through it. It numbers
// lines, prints the run's values through their word formats, counts the lines and bytes of the
// current output and writes through CutraWriteFileOut with explicit lengths (an escaped zero byte
// is written like any other byte).
//
// File and port outputs are written in blocks: a family writes the current output only through
// these functions, never with CutraWriteFileOut directly.
//
// An expansion that does not fit its buffer (1023 characters) writes nothing and fails the run
// with message 8: a cut motion line would be a wrong command.
#pragma once
#include "usicontext.h"

// One template with numbering as NwithBl says; 1, or 0 after a failure (message sent).
int UsiExpand(UsiContext* ctx, const char* text);
int UsiExpandUnnumbered(UsiContext* ctx, const char* text);
// A line beginning with the letter n is expanded without it and numbered when NwithBl is 1;
// any other line is expanded unnumbered.
int UsiExpandLine(UsiContext* ctx, const char* line);
int UsiExpandBlock(UsiContext* ctx, int count, const char (*lines)[kUsiLineSize]);
// A line of one of the fourteen blocks (-1: a list of a family's own), for the G-code families. A
// line that does nothing but change the tool (the tool word, the corrector, literal text such as
// "M6") is left out when the output changed to that tool last, except in HeadCho: a program that
// holds several toolpaths changes the tool only when the next toolpath needs another (the
// template family keeps its blocks whole and has its turret mode for that).
int UsiExpandBlockLine(UsiContext* ctx, int block, const char* line);
// True for such a tool-change line.
bool UsiLineOnlyChangesTool(const char* line);
int UsiExpandBlockId(UsiContext* ctx, int block);
// printf into 255 characters, then UsiExpandLine; an empty result writes nothing.
int UsiExpandFormatted(UsiContext* ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The bytes unchanged; counts one line and the bytes. Length 0 or less writes nothing.
int UsiWriteRaw(UsiContext* ctx, const char* bytes, int length);

// A template compiled once, for the lines a writer repeats: its literal text and variables are
// read when it is compiled, its words printed at each expansion with their formats as they stand
// then. A template with quotes, escapes or variables other than those of the motion lines (x y z,
// i j k, r, a, f, g, n) is read again at each expansion. Programs belong to the context: null
// when memory runs out; UsiCleanup frees them.
UsiProgram* UsiCompile(UsiContext* ctx, const char* text);
// The expansion of the program's template, as UsiExpand gives it.
int UsiExpandProgram(UsiContext* ctx, UsiProgram* program);
// UsiExpandProgram right after the three axes were snapped (UsiSetMachinePos): counts are their
// grid counts, each machine position the count divided by the axis's increment factor; the
// positions are printed from them where that gives the same text. `run` (0: none) numbers a run
// of lines between which the caller changes no word, format or setting of the context (only the
// positions, the G word's motion kind, feeds and line numbers move): within one run the words a
// line was found to print with are not read again.
int UsiExpandProgramAt(UsiContext* ctx, UsiProgram* program, const double counts[3], unsigned run = 0);
void UsiFreePrograms(UsiContext* ctx);
// Lines of one program for a batch of moves of one shape, written after all of them were snapped.
// UsiBatchReady: whether the program's lines can go in a batch in this run (a line of it was
// written by UsiExpandProgramAt in the run, its words the run's); gives the most bytes a line
// writes (0: no batch) and each axis's factor from its grid count to the printed digits (0 for
// an axis the line does not print). UsiExpandBatchAt then writes the lines of moves i < n, each
// of grid counts counts[i] whose products with the factors are below 10^6, machine positions
// mac[i] (their signs are printed), line numbers counted up as each line's own writing would and,
// with `wrap`, started again at Nmin once above Nmax. Gives n, or -1 when a write failed.
int UsiBatchReady(const UsiContext* ctx, const UsiProgram* program, unsigned run, double scales[3]);
int UsiExpandBatchAt(UsiContext* ctx, UsiProgram* program, const double (*counts)[3], const double (*mac)[3], int n,
                     bool wrap);

// Writes what the output buffer holds; 0 after a failed write (message 8).
int UsiFlushOutput(UsiContext* ctx);
// The block the lines of a file or port output are composed into: the output's room where it
// lends one (taken at the output's opening and after each block written), else the context's own;
// released (the context's own again) before the output is closed.
void UsiTakeOutputRoom(UsiContext* ctx);
void UsiReleaseOutputRoom(UsiContext* ctx);

// Word printing into a text of `capacity` bytes at *pos (always terminated; gives 0 when the
// text does not fit). `lineStarted` chooses the next prefix and is set afterwards.
int UsiFormatReal(char* text, int capacity, int* pos, int* lineStarted, const UsiWordFormat* f, double value);
int UsiFormatInt(char* text, int capacity, int* pos, int* lineStarted, const UsiWordFormat* f, int value);
int UsiFormatText(char* text, int capacity, int* pos, int* lineStarted, const char* first, const char* next);
// A real with a format and the two flags, no prefix or suffix (the number rules of UsiFormatReal).
int UsiFormatNumber(char* out, int capacity, const char* format, double value, int keepPoint, int keepZeros);

// Sets the arc values of the "r" and "a" variables for the arc being written.
void UsiSetArcValues(UsiContext* ctx, double radius, double sweep, double startAngle, double endAngle);
// Advances the block number as a numbered line does.
void UsiAdvanceNumbering(UsiContext* ctx);
