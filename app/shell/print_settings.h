#pragma once

// The print settings the print dialog saves (settings section "printer"),
// applied to a print job for a print without dialog.

class IReader_PrintMgr;
class IReader_RegistryManager;

// Applies the saved settings in their order; bAutoRotate also applies
// "AutoRotate" (the command line does, printing all tabs does not). Pages
// per sheet: with bAutoRotate only when a mode and both counts are saved;
// otherwise whenever both counts are saved, a missing mode being -1.
void ApplySavedPrintSettings(IReader_PrintMgr* pJob, IReader_RegistryManager* pRegistry, int bAutoRotate);

class CPE_View;

// Prints the view's document without a dialog, with the saved settings,
// between the document's will-print and did-print actions (printing all
// tabs does this for each document).
void PrintViewWithSavedSettings(CPE_View* pView);
