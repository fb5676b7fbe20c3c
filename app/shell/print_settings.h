#pragma once

// The print settings the print dialog saves (settings section "printer"),
// applied to a print job for a print without dialog.

class IReader_PrintMgr;
class IReader_RegistryManager;

// Applies the saved settings in their order. bCommandLine is the print of
// a command line: it also applies "AutoRotate", and sets pages per sheet
// whenever a mode is saved (a missing count is 0). Printing all tabs sets
// them whenever both counts are saved, a missing mode being -1.
void ApplySavedPrintSettings(IReader_PrintMgr* pJob, IReader_RegistryManager* pRegistry, int bCommandLine);

class CPE_View;

// Prints the view's document without a dialog, with the saved settings,
// between the document's will-print and did-print actions (printing all
// tabs does this for each document).
void PrintViewWithSavedSettings(CPE_View* pView);
