// The driver core: entry and run sequence, messages, output units and toolpaths.
#include "usicore.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driverapi.h"
#include "toolra.h"
#include "usiengine.h"
#include "usigeom.h"
#include "usiprof.h"
#include "win/profile.h"

namespace {

// The driver's own texts of the framework's messages 800 + id: a text the framework gives for
// one of these ids must take the same conversions, else this one is used.
struct OwnText {
  int id;
  const char* text;
};
// Entries are found by id, not by position, so gaps are fine. The conversions of each text fix the
// arguments that UsiSay callers must pass for that id.
constexpr OwnText kOwnTexts[] = {
    {0, "Can't get Pcr [%d] in layer [%d]"},
    {1, "Can't open [%s]"},
    {2, "[%s] The toolpath passes the machine's table on %s: place it on the table in the machining dialog, or check the table's size in the machine's set-up"},
    {3, "[%s] : [%s]"},
    {4, "%c1 [%f mm] %c2 [%f mm] : delta on cylinder axis must be > %f mm"},
    {5, "[%s] tool [%s] Number is [%d] and limits are [%d,%d] or [%d,%d]: give the tool a number the machine takes in Toolpaths > Tools data base... and take it again on the toolpath (Toolpaths list, \"Replace tool ...\"), or widen the machine's range of numbers (Tmin, Tmax) in its machine file"},
    {6, "[%s] tool [%s] Corrector is [%d] and limits are [%d,%d]"},
    {7, "[%s] : Can't set up tool [%s]"},
    {8, "Error while writing [%s] of Prgm:%d Line:%d"},
    {9, "[%s] absent or incorrect in section [%s] of [%s]"},
    {10, "[%s] tool [%s] has no free place in the turret "},
    {11, "Cylinder axis is not available on that machine"},
    {12, "[%X] Unknown data code"},
    {13, "[%s=%f] for Z axis must be greater than [%s=%f] "},
    {14, "Z starting point must be less or equal than 0.0"},
    {15, "Z max for slice must be less or equal than 0.0"},
    {16, "Z min for slice must be less or equal than Zmax"},
    {17, "ZP must be greater than ZD + ZG"},
    {20, "Can't define the rotation matrix"},
    {21, " [%s], no curves for matrix application"},
    {22, " [%s], no curves for circular axe"},
    {23, " [%s], local diameter [%f mm] < mini [%f mm]"},
    {24, " Singular matrix ! "},
    {25, " Circular axe must be on %c = 0.0 "},
    {26, " Use same %c value for circular Z orientation "},
    {30, " [%s] for ZARIDUZADA CYLINDER "},
    {40, "For [%s] can't find tool [%s]"},
    {51, "Can't recognize the machine"},
    {53, " Z start must be higher than Z end "},
    {54, " Z between Ctr must be higher than Zstart "},
    {55, " Zapproach must be positive "},
    {56, " Z of initial position must be higher than Z between Ctr "},
    {57, " Z of end position must be higher than Z between Ctr "},
    {58, " Z of change tool position must be higher than Z between Ctr "},
    {59, "[%s] cuts nothing: all of it lies above the plate's working surface. Bring the model into the plate (Surfaces > Relief > Z positioning...) and compute the toolpath again"},
};

void Send(UsiContext* ctx, const char* format, va_list args) {
  char text[kUsiMessageSize];
  std::vsnprintf(text, sizeof text, format, args);
  CutraMsg(ctx->job, text);
}

int Call(int (*op)(UsiContext*), UsiContext* ctx) { return op ? op(ctx) : 1; }

// Numbers are read with strtol/strtod and printed with printf: in the C locale, whatever locale
// the program runs in, for the time of one run on this thread.
class CNumericLocale {
 public:
  CNumericLocale() : m_c(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {
    // When newlocale fails, m_c is null: the thread keeps its locale and the destructor has
    // nothing to undo.
    if (m_c) m_old = uselocale(m_c);
  }
  ~CNumericLocale() {
    if (m_c) {
      // The former locale goes back first, since a locale still in use by the thread must not be
      // freed.
      uselocale(m_old);
      freelocale(m_c);
    }
  }
  // A copy would free the same locale twice.
  CNumericLocale(const CNumericLocale&) = delete;
  CNumericLocale& operator=(const CNumericLocale&) = delete;

 private:
  locale_t m_c;
  locale_t m_old = static_cast<locale_t>(0);
};

// TyUs decides what shares one output: 0 a toolpath, 1 a layer, 2 the whole job. unitHead and
// unitTail mark the first and last toolpath of that output; with TyUs 1 and three toolpaths in a
// layer they run 1/0, 0/0, 0/1.
int ToolpathHeader(UsiContext* ctx) {
  const UsiFamily* f = ctx->family;
  switch (ctx->TyUs) {
    case 1:
      ctx->unitHead = ctx->firstInLayer;
      ctx->unitTail = ctx->lastInLayer;
      return Call(f->layerToolpathHeader, ctx);
    case 2:
      ctx->unitHead = ctx->firstInJob;
      ctx->unitTail = ctx->lastInJob;
      return Call(f->jobToolpathHeader, ctx);
    default:
      if (!UsiOpenOutput(ctx)) return 0;
      ctx->unitHead = ctx->unitTail = 1;
      return Call(f->toolpathHeader, ctx);
  }
}

int ToolpathTrailer(UsiContext* ctx) {
  const UsiFamily* f = ctx->family;
  switch (ctx->TyUs) {
    case 1: return Call(f->layerToolpathTrailer, ctx);
    case 2: return Call(f->jobToolpathTrailer, ctx);
    default: {
      // The trailer's result is kept aside so that the output is closed even when the trailer
      // failed; either failure gives 0.
      const int r = Call(f->toolpathTrailer, ctx);
      return UsiCloseOutput(ctx) && r;
    }
  }
}

int OneLayer(UsiContext* ctx) {
  const UsiFamily* f = ctx->family;
  // Counted over non-empty layers only. In a job whose layers hold 0, 2 and 3 toolpaths, the
  // second layer is the first and the third is the last.
  ctx->firstLayer = ctx->layersDone == 0;
  ctx->lastLayer = ctx->layersDone + 1 == ctx->nonEmptyLayers;
  ++ctx->layersDone;
  UsiLayerBox(ctx, ctx->layer, ctx->layerBox.box);
  UsiBoxComplete(ctx, &ctx->layerBox);
  int result = 1;
  // pcrIndex restarts in each layer, while pcrNumber isn't reset here and goes on counting from
  // layer to layer.
  for (ctx->pcrIndex = 0; result == 1 && ctx->pcrIndex < ctx->pcrCount; ++ctx->pcrIndex, ++ctx->pcrNumber) {
    if (!UsiOpenPcr(ctx, ctx->layer)) {
      result = 0;
      break;
    }
    // The layer's header once its first toolpath is set up: a tool it names is that toolpath's,
    // not the last layer's.
    if (ctx->pcrIndex == 0) {
      if (ctx->TyUs == 1)
        result = UsiOpenOutput(ctx) && Call(f->layerHeader, ctx);
      else if (ctx->TyUs == 2)
        result = Call(f->jobLayerHeader, ctx);
      // Leaving here skips UsiClosePcr and UsiCloseOutput; UsiRun closes whatever is still open.
      if (result != 1) break;
    }
    const int last = ctx->pcrIndex == ctx->pcrCount - 1;
    ctx->firstInLayer = ctx->pcrIndex == 0;
    ctx->firstInJob = ctx->firstInLayer && ctx->firstLayer;
    ctx->lastInLayer = last;
    ctx->lastInJob = last && ctx->lastLayer;
    ctx->recordFailed = 0;
    result = ToolpathHeader(ctx) ? 1 : 0;
    if (result) result = Call(f->toolpathBody, ctx) ? 1 : 0;
    // Usage is saved only after the body succeeded, and a failed save stops the run before the
    // trailer.
    if (result) result = UsiSaveToolUsage(ctx);
    if (result) result = ToolpathTrailer(ctx) ? 1 : 0;
    // Reached on failure as well, so the tool's length correction is off the Z levels before
    // another toolpath is set up.
    UsiClosePcr(ctx);
    // A toolpath whose records could not all be written (messages 21 to 23) is an incomplete
    // program: the unit is finished, but the run stops and reports the failure.
    if (ctx->recordFailed) result = 0;
  }
  if (result == 1) {
    if (ctx->TyUs == 1) {
      result = Call(f->layerTrailer, ctx) ? 1 : 0;
      // Closed even when the layer trailer failed. If a toolpath failed, this block is skipped and
      // UsiRun does the closing.
      if (!UsiCloseOutput(ctx)) result = 0;
    } else if (ctx->TyUs == 2) {
      result = Call(f->jobLayerTrailer, ctx) ? 1 : 0;
    }
  }
  return result;
}

int RunSteps(UsiContext* ctx) {
  const UsiFamily* f = ctx->family;
  if (!UsiReadSettings(ctx, ctx->machineFile, ctx->section)) return 0;
  if (!UsiPrepare(ctx)) return 0;
  // The layer count and the job and material boxes are ready before any output opens, so the
  // headers can already use them.
  ctx->nonEmptyLayers = UsiPrePass(ctx);
  UsiJobBox(ctx, ctx->jobBox.box);
  UsiBoxComplete(ctx, &ctx->jobBox);
  UsiMaterialBox(ctx, ctx->materialBox.box);
  UsiBoxComplete(ctx, &ctx->materialBox);
  if (ctx->TyUs == 2 && !(UsiOpenOutput(ctx) && Call(f->jobHeader, ctx))) return 0;
  ctx->layerCount = CutraGetNbLayer(ctx->job);
  for (ctx->layerIndex = 0; ctx->layerIndex < ctx->layerCount; ++ctx->layerIndex) {
    ctx->layer = CutraGetLayer(ctx->job, ctx->layerIndex);
    if (!ctx->layer) return 0;  // inside the list only after the user stopped the run
    ctx->pcrCount = CutraGetNbPcr(ctx->layer);
    // An empty layer gets no header, no trailer and no output, and doesn't count in layersDone.
    if (ctx->pcrCount <= 0) continue;
    if (!OneLayer(ctx)) return 0;
  }
  // With TyUs 2 the output is still open on return; UsiRun closes it and takes a failed close as a
  // failed run.
  if (ctx->TyUs == 2 && !Call(f->jobTrailer, ctx)) return 0;
  return 1;
}

}  // namespace

struct UsiToolsBefore {
  std::vector<std::pair<std::string, TOutil>> tools;
};

void UsiNoteToolBefore(UsiContext* ctx, const char* toolName) {
  if (!ctx->toolsBefore || !toolName) return;
  // The first record noted under a name wins. A tool used by several toolpaths is saved several
  // times, and only the first note predates them all.
  for (const auto& t : ctx->toolsBefore->tools)
    if (t.first == toolName) return;
  TOutil before{};
  // A tool that OutilGet doesn't find isn't noted, so nothing is written back for it.
  if (OutilGet(toolName, &before)) ctx->toolsBefore->tools.emplace_back(toolName, before);
}

const char* UsiText(int id) {
  const char* own = nullptr;
  for (const OwnText& t : kOwnTexts)
    if (t.id == id) own = t.text;
  const char* given = CutraGetFormatMessage(id);
  if (!given) return own ? own : "";
  char a[32], b[32];
  // The arguments are passed unchecked, so the given text must take the same conversions: a %s
  // where the caller passed an int would read that int as a pointer.
  ProfConversions(given, a, sizeof a);
  ProfConversions(own ? own : "", b, sizeof b);
  if (std::strcmp(a, b) == 0) return given;
  return own ? own : "Post processing message";
}

void UsiMessage(UsiContext* ctx, int force, const char* format, ...) {
  if (force != 1 && ctx->WithMessage != 1) return;
  va_list args;
  va_start(args, format);
  Send(ctx, format, args);
  va_end(args);
}

// The compiler can't check these arguments against the text. Id 8, for example, needs a string and
// then two ints.
void UsiSay(UsiContext* ctx, int id, ...) {
  va_list args;
  va_start(args, id);
  Send(ctx, UsiText(id), args);
  va_end(args);
}

int UsiOpenOutput(UsiContext* ctx) {
  ctx->out = CutraGetNewFileOut(ctx->job);
  if (!ctx->out || CutraOpenFileOut(ctx->out) != 1) {
    ctx->outOpen = 0;
    // Keeps UsiRun from closing an output that never opened.
    return 0;
  }
  ctx->outOpen = 1;
  ctx->freshOutput = 1;
  ctx->toolInOutput = -1;
  char name[8];
  const int mode = CutraGetOutNameMode(ctx->out, name, sizeof name);
  ctx->outBuffered = mode == kCutraOutFile || mode == kCutraOutPort;
  ctx->previewOnly = mode == kCutraOutTest;
  // Emptied before the buffer is chosen, so no bytes of an earlier output carry over.
  ctx->outLen = 0;
  UsiTakeOutputRoom(ctx);
  return 1;
}

int UsiCloseOutput(UsiContext* ctx) {
  // The flush comes first because outBuf may be the output's own room, which is given back next
  // and before the file closes.
  int written = UsiFlushOutput(ctx);
  UsiReleaseOutputRoom(ctx);
  // Closing is where a file takes its name (or a device gives back a late failure): a program
  // that could not be closed whole is not written.
  if (ctx->out && ctx->outOpen && CutraCloseFileOut(ctx->out) != 1) written = 0;
  // Cleared even after a failed close, so UsiRun doesn't close the same output again.
  ctx->outOpen = 0;
  ctx->outBuffered = 0;
  // Each closed output moves the program number on by Pincr, adds its counts to the job totals and
  // restarts block numbering at Nmin.
  ctx->program += ctx->Pincr;
  ctx->jobLines += ctx->unitLines;
  ctx->jobBytes += ctx->unitBytes;
  ctx->unitLines = ctx->unitBytes = 0;
  ctx->blockNumber = ctx->Nmin;
  ctx->blockRep = 0;
  return written;
}

void UsiClosePcr(UsiContext* ctx) {
  if (ctx->pcr && ctx->pcrOpen) CutraClosePcr(ctx->pcr);
  ctx->pcr = nullptr;
  ctx->pcrOpen = 0;
  // UsiApplyLz added lz to the levels, so the negative amount takes it off. Clearing lzOn makes a
  // second call, such as the one at the end of UsiRun, leave the levels alone.
  if (ctx->lzOn) {
    UsiApplyLz(ctx, -ctx->lz);
    ctx->lz = 0;
    ctx->lzOn = 0;
  }
}

void UsiCleanup(UsiContext* ctx) {
  if (ctx->templates && ctx->freeTemplates) ctx->freeTemplates(ctx->templates);
  // Nulling the pointers keeps a second cleanup from freeing them again.
  ctx->templates = nullptr;
  if (ctx->ext && ctx->freeExt) ctx->freeExt(ctx->ext);
  ctx->ext = nullptr;
  UsiFreePrograms(ctx);
}

int UsiRun(const UsiFamily* family, const char* machineFile, const char* section, Job* job) {
  // All its entries are null, so a run without a family passes through every hook as a success.
  static const UsiFamily kNone{};
  // Declared first and so destroyed last: the C locale holds through the cleanup and the family's
  // finish.
  CNumericLocale numbers;
  // The machine file is read key by key: found and parsed once for the run.
  qv::ProfileReadScope settings;
  // On the heap because the context carries its own 64 KB output buffer. It starts zeroed, with
  // outBuf pointing at outOwn, before UsiInit sets the defaults.
  auto ctx = std::make_unique<UsiContext>();
  UsiInit(ctx.get(), family ? family : &kNone);
  ctx->job = job;
  ctx->machineFile = machineFile ? machineFile : "";
  ctx->section = section ? section : "Principal";
  UsiToolsBefore toolsBefore;
  ctx->toolsBefore = &toolsBefore;
  int result = RunSteps(ctx.get());
  // Still open here are the job's single output with TyUs 2 and any output left by a step that
  // failed.
  if (ctx->outOpen && !UsiCloseOutput(ctx.get())) result = 0;
  UsiClosePcr(ctx.get());
  // finish runs after the output is closed and before UsiCleanup frees the family's ext. Its 0
  // also fails the run, and so comes before the tools are given back.
  if (ctx->family->finish && !ctx->family->finish(ctx.get(), result)) result = 0;
  // A run that stops writes no program: the tools it wore are as they were.
  if (!result)
    for (auto& [name, tool] : toolsBefore.tools) OutilSave(name.c_str(), &tool);
  // toolsBefore is a local of this function; once the pointer is null, UsiNoteToolBefore does
  // nothing.
  ctx->toolsBefore = nullptr;
  UsiCleanup(ctx.get());
  return result;
}
