// The dialogs of the relief smoothing (passes and kernel) and of the section's combination mode.
#include "commands/commanddialog.h"
#include "relief/dialogs/dialogrules.h"
#include "relief/dialogs/filterdlgs.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kDefault;
using qv::ui::kGroup;

// The smoothing runs 1 to 1000 passes.
constexpr UINT kFewestPasses = 1, kMostPasses = 1000;

// The passes row is tied to its value by id alone: ExchangeFilterPasses looks the edit up under
// IDC_PASSES.
const qv::ui::ControlSpec kMeanFilterControls[] = {
    {CMeanFilterDlg::IDC_PASSES, Ctl::Edit, "Nb of passes:"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Smooth the relief"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without smoothing"},
};
const qv::ui::DialogTemplate kMeanFilterTemplate{CMeanFilterDlg::IDD, "Mean filter", kMeanFilterControls};

// In the template's order, which is the order of the kernels; the gradients stand in pairs, the
// four main directions beside the four diagonals.
const qv::ui::ControlSpec kConvolutionControls[] = {
    {CConvolutionDlg::IDC_PASSES, Ctl::Edit, "Nb of passes:"},
    {CConvolutionDlg::IDC_FILTER, Ctl::Radio, "Arithmetic mean", "Filter", nullptr, kGroup},
    {212, Ctl::Radio, "Low pass", "Filter"},
    {213, Ctl::Radio, "Hight pass", "Filter"},
    {217, Ctl::Radio, "Laplacien", "Filter"},
    {216, Ctl::Radio, "Gradient north", "Gradient"},
    {221, Ctl::Radio, "Gradient northeast", "Gradient"},
    {215, Ctl::Radio, "Gradient west", "Gradient"},
    {256, Ctl::Radio, "Gradient southeast", "Gradient"},
    {214, Ctl::Radio, "Gradient east", "Gradient"},
    {219, Ctl::Radio, "Gradient southwest", "Gradient"},
    {218, Ctl::Radio, "Gradient south", "Gradient"},
    {604, Ctl::Radio, "Gradient northwest", "Gradient"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault | kGroup, nullptr, "Filter the relief"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without filtering"},
};
// The radio ids above do not run in sequence, and m_filter counts places in the table, not ids:
// "Laplacien", id 217, is 3 and "Gradient north", id 216, is 4. Moving a row changes which number
// a kernel gets. The kGroup flag on the first radio opens the group, and the one on OK starts the
// next, so the twelve radios form a single choice across both captions.
const qv::ui::DialogTemplate kConvolutionTemplate{CConvolutionDlg::IDD, "Convolution", kConvolutionControls};

// Here too the value is the place among the radios: "Subtract", id 630, stands third and gives 2.
// The command reads that number, so a new mode belongs after "Middle" and before OK if the
// existing numbers are to stay.
const qv::ui::ControlSpec kSectionModeControls[] = {
    {CSectionCombinationDlg::IDC_MODE, Ctl::Radio, "Replace", "Combination", nullptr, kGroup, nullptr,
     "The section replaces the relief"},
    {660, Ctl::Radio, "Add", "Combination", nullptr, 0, nullptr, "The section is added to the relief"},
    {630, Ctl::Radio, "Subtract", "Combination", nullptr, 0, nullptr, "The section is taken off the relief"},
    {632, Ctl::Radio, "Max", "Combination", nullptr, 0, nullptr, "The higher of the two"},
    {633, Ctl::Radio, "Min", "Combination", nullptr, 0, nullptr, "The lower of the two"},
    {634, Ctl::Radio, "Middle", "Combination", nullptr, 0, nullptr, "The mean of the two"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault | kGroup, nullptr, "Combine the section this way"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without adding the section"},
};
const qv::ui::DialogTemplate kSectionModeTemplate{CSectionCombinationDlg::IDD, "Section", kSectionModeControls};

// Shared by both smoothing dialogs, so their limits cannot drift apart. The check follows the
// transfer because it judges the number just read from the edit: 1 and 1000 pass, 0 and 1001 do
// not.
void ExchangeFilterPasses(CDataExchange* pDX, int id, UINT& passes) {
  DDX_Text(pDX, id, passes);
  DDV_MinMaxUInt(pDX, passes, kFewestPasses, kMostPasses);
}

}  // namespace

// The lambda exchanges directly with the member, and the same member is handed to RunKeeping. A
// value added to the exchange has to be added to that call as well, as the members must be as
// given after Cancel.
int CMeanFilterDlg::DoModal() {
  CommandDialog dialog(kMeanFilterTemplate, m_pParent,
                       [this](CDataExchange* pDX) { ExchangeFilterPasses(pDX, IDC_PASSES, m_passes); });
  return RunKeeping(dialog, m_passes);
}

int CConvolutionDlg::DoModal() {
  CommandDialog dialog(kConvolutionTemplate, m_pParent, [this](CDataExchange* pDX) {
    ExchangeFilterPasses(pDX, IDC_PASSES, m_passes);
    // Takes the id of the group's first radio and stands for the whole group; an m_filter of -1
    // means none is chosen.
    DDX_Radio(pDX, IDC_FILTER, m_filter);
  });
  return RunKeeping(dialog, m_passes, m_filter);
}

// No range check is needed, since a radio group yields one of its places or -1.
int CSectionCombinationDlg::DoModal() {
  CommandDialog dialog(kSectionModeTemplate, m_pParent,
                       [this](CDataExchange* pDX) { DDX_Radio(pDX, IDC_MODE, m_mode); });
  return RunKeeping(dialog, m_mode);
}
