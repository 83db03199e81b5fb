// Engine message texts by number. Entries marked translatable are looked up first in the
// plug-in's string table (id 35002 + n), so that the log speaks the user's language.
#include <cstdio>
#include <cstring>

#include "kxhost.h"

namespace {

// Pairs a built-in message with a flag that lets the string table replace it, and hands the result
// out through one static buffer. kx_error_text checks the number, tries the string table for
// flagged entries and falls back to the built-in text. The result is a format string where the
// message takes values: the caller fills in the %d, %s, %f or %p, with arguments of matching type
// and order.
struct ErrorText {
  bool translatable;
  const char* text;
};

// The index is the message number, so an entry may not be inserted or removed in the middle: the
// <nnn> prefixes would no longer agree with it. Numbers without a message keep a bare prefix as a
// placeholder. A change of the size must go along with the limit 86 in kx_error_text.
const ErrorText kTexts[87] = {
    {true, "<000> Drilling point is bigger than aproach !"},
    {true, "<001> cont [%d] at X=%f Y=%f : Can't connect"},
    {true, "<002> cont [%d] at X=%f Y=%f : is Open"},
    {false, "<003> "},
    {false, "<004> Nothing to merge"},
    {false, "<005> Erase mono Id"},
    {false, "<006> Erase too small details"},
    {false, "<007> Maximise too small details"},
    {false, "<008> "},
    {false, "<009> "},
    {true, "<010> I can't found [%s]"},
    {true, "<011> I can't creat [%s]"},
    {true, "<012> I can't open [%s]"},
    {true, "<013> Error [%d] while reading [%s]"},
    {true, "<014> Error [%d] while writing [%s]"},
    {true, "<015> Error while reading [%s]"},
    {true, "<016> Error while writing [%s]"},
    {true, "<017> [%s] Disk full !"},
    {true, "<018> [%s] Nothing to do !"},
    {true, "<019> %s : error [%d] on [%s]"},
    {true, "<020> %s error [%d]"},
    {true, "<021> I can't create temporary file (check your hard disk)"},
    {true, "<022> [%s] milling can't be done at X=%.3f Y=%.3f"},
    {true, "<023> [%s] milling is not full at X=%.3f Y=%.3f"},
    {false, "<024> "},
    {false, "<025> "},
    {false, "<026> "},
    {false, "<027> Internal bracing error %d"},
    {false, "<028> That is a LINE"},
    {false, "<029> That is a vertical plan"},
    {false, "<030> [%d] unknown surface"},
    {false, "<031> chord tolerance must be less than vector minimum !"},
    {false, "<032> Not enough memory for [%d] points"},
    {false, "<033> "},
    {false, "<034> "},
    {false, "<035> "},
    {false, "<036> "},
    {false, "<037> "},
    {false, "<038> "},
    {false, "<039> "},
    {false, "<040> Error [%d] while writing header of [%s]"},
    {false, "<041> [%d] Unknown data in [%s]"},
    {false, "<042> %s : No more memory..."},
    {false, "<043> [%s] incorrect header"},
    {false, "<044> [%s] incorrect header [%d,%d]"},
    {false, "<045> [Tool N\xC2\xB0%d] not allowed for 3D computation: this toolpath needs a conical tool (a V-cutter)"},
    {false, "<046> No data in [%s]"},
    {false, "<047> "},
    {false, "<048> "},
    {false, "<049> "},
    {false, "<050> I_E_C() : List is cuted"},
    {false, "<051> "},
    {false, "<052> "},
    {false, "<053> "},
    {false, "<054> "},
    {false, "<055> (P) mixed starting points in [%s]"},
    {false, "<056> (P) mismach datas in [%s]"},
    {false, "<057> (I) mixed starting points in [%s]"},
    {false, "<058> [%d] mismatch datas in [%s]"},
    {false, "<059> [%s] is too small"},
    {false, "<060> [%s] is not sorted"},
    {false, "<061> [%s] The closed are too small"},
    {false, "<062> [%s] Nothing after merging"},
    {false, "<063> "},
    {false, "<064> "},
    {false, "<065> %s : Unknown point"},
    {false, "<066> This is not an Internal limit"},
    {false, "<067> This is not an External limit"},
    {false, "<068> "},
    {false, "<069> "},
    {false, "<070> Vector is NUL (%f,%f)"},
    {false, "<071> "},
    {false, "<072> "},
    {false, "<073> "},
    {false, "<074> "},
    {false, "<075> supprime_lt() : List is cuted"},
    {false, "<076> "},
    {false, "<077> "},
    {false, "<078> "},
    {false, "<079> "},
    {false, "<080>  El1 is a point !"},
    {false, "<081>  El2 is a point !"},
    {false, "<082> "},
    {false, "<083> "},
    {false, "<084> "},
    {false, "<085> %s Step %p :"},
    {false, "<086> "},
};

// Shared by all calls: a returned text holds until the next call, so copy it before asking for a
// second one. Threads calling at the same time would overwrite each other's text.
char g_text[512];

}  // namespace

const char* kx_error_text(int n) {
  // A number outside the table gives a text too, never null: 87 gives " PathraErr is [87] ".
  if (n < 0 || n > 86) {
    std::snprintf(g_text, sizeof g_text, " PathraErr is [%d] ", n);
    return g_text;
  }
  // Number 10 is looked up as id 35012. When the lookup yields nothing, the built-in text is used.
  if (kTexts[n].translatable && kx_load_string(35002u + static_cast<unsigned>(n), g_text, sizeof g_text))
    return g_text;
  // The message is passed as an argument, not as the format, so that its own % fields come through
  // unexpanded.
  std::snprintf(g_text, sizeof g_text, "%s", kTexts[n].text);
  return g_text;
}
