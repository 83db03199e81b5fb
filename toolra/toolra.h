// Toolra, the tool database: the tool record, the tool tree and its file, the used-tool list of a
// machining job, the default tool, the tool geometry, the older profile tool list, and the tool
// dialogs.
//
// The main program, the CAM plug-in, the machining framework and every machine driver call the
// exported functions below. They are plain C entry points with fixed-width types: 1 answers
// success and 0 "not found" (or "database unreadable"); none throws, none shows a message unless
// it opens a dialog. Functions that touch the stored database read the whole file afresh.
#pragma once
#include "bdonode.h"
#include "bdotool.h"
#include "toutil.h"
#include "win/dynlib.h"

#include <cstdint>

class CWnd;
class CComboBox;
class CListBox;

// Depth that OutilGetZ answers when the tool cannot cut as wide as asked.
inline constexpr double ToolUnreachable = 80192.0;

// ---- Module (start-up, database file) -------------------------------------------------------
QV_EXPORT int32_t BonjourToolra(void);
QV_EXPORT int32_t ConvertToolra(void);
// 1 and the record when a stored tool has that name.
QV_EXPORT int32_t BdOOutilGet(const char* name, TOutil* out);
QV_EXPORT int32_t GetNbOutil(void);
QV_EXPORT int32_t GetOutilParam(int32_t index, TOutil* out);
// 1 when a stored tool of that name was deleted and the file written back.
QV_EXPORT int32_t OutilDelete(const char* name);
// Reads the database file into the caller's object; 0 when the file is damaged (the object then
// holds an empty database that refuses to be saved), 1 otherwise (a missing file reads as empty).
QV_EXPORT int32_t BdOLoadBd(BdOBaseOutil* base);
// Fills the combo with the older list's tools of one shape; a shape outside 0..6 fills it with the
// stored tools in ascending index order.
QV_EXPORT void OutilFillCombo(CComboBox* combo, int32_t shape);
inline void OutilFillCombo(CComboBox* combo) { OutilFillCombo(combo, -1); }
QV_EXPORT void OutilFillComboOnMsk(CComboBox* combo, int32_t mask);
QV_EXPORT void OutilFillList(CListBox* list);

// ---- Used-tool list of a machining job --------------------------------------------------------
// Replaces the list by a copy of the first `count` tools of `tools` (an array of `arrayLength`
// tools); the caller keeps its array. A count of 0 clears the list. A negative count, a count
// beyond the array or a null array with a count is refused: 0, the list unchanged.
QV_EXPORT int32_t BdOSetListOfUsedTool(int32_t count, const BdOTool* tools, int32_t arrayLength);
// The list (owned by the module, valid until the next change) and its count.
QV_EXPORT const BdOTool* BdOGetListOfUsedToolModified(int32_t* count);
QV_EXPORT int32_t BdOGetIndexOfUsedTool(const BdOTool* tool);
// "[position] name" into out (at most outSize bytes with the NUL, cut at a character boundary);
// 0 for a position outside the list or no room.
QV_EXPORT int32_t OutilGetName(int32_t position, char* out, int32_t outSize);
// By "[position] word", by a listed tool's name, then by a stored tool's name.
QV_EXPORT int32_t OutilGet(const char* reference, TOutil* out);
// Replaces the record of the first listed tool with the same Index.
QV_EXPORT int32_t OutilSave(const char* name, const TOutil* record);

// ---- Default tool ---------------------------------------------------------------------------
QV_EXPORT void BdOInitToolDefault(TOutil* record);
// Stores the record as the default of the next new tool (module profile, "OUTIL_DEFAULT").
void WriteToolDefault(const TOutil* record);

// ---- Geometry -------------------------------------------------------------------------------
QV_EXPORT double OutilGetH(const TOutil* tool);
QV_EXPORT double OutilGetZ(const TOutil* tool, double r);
QV_EXPORT double OutilGetR(const TOutil* tool, double z);
QV_EXPORT double OutilGetEpPasseStd(const TOutil* tool);
QV_EXPORT void OutilRecalValUsinage(TOutil* tool);
QV_EXPORT void OutilInit(TOutil* tool);

// ---- Conversion of the older list and tools of the main program ------------------------------
QV_EXPORT int32_t BdOConvertToolra(void);
// Adds the tool to the group of that name (created at the top when absent) under a new name
// derived from the group's, given back in *tool; its Index stays unless another stored tool has
// it. 0 when the database could not be read or saved.
QV_EXPORT int32_t BdOAddTool(const char* groupName, BdOTool* tool);

// ---- Dialogs --------------------------------------------------------------------------------
// The database editor; *changed (may be null) tells whether used tools were changed and kept.
// IDOK or IDCANCEL.
QV_EXPORT int32_t BdODbEditDlg(CWnd* parent, int32_t unit, int32_t* changed, int32_t mask);
// Tool selection: 1 and the tool when chosen, 0 when cancelled. `name` (may be null) preselects.
QV_EXPORT int32_t BdOOutilDlg(CWnd* parent, int32_t unit, const char* name, BdOTool* tool, int32_t mask);
// Tool selection: 1 with the name (cut to nameSize bytes with the NUL) and the record, 2 when
// cancelled.
QV_EXPORT int32_t OutilDlg(CWnd* parent, int32_t unit, char* name, int32_t nameSize, TOutil* out, int32_t mask);
