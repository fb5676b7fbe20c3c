#pragma once

// The print settings the print dialog saves (settings section "printer"),
// applied to a print job for a print without dialog.

class IReader_PrintMgr;
class IReader_RegistryManager;

// Applies the saved settings in their order; bAutoRotate also applies
// "AutoRotate" (the command line does, printing all tabs does not). Pages
// per sheet are set only when a mode and both counts are saved.
void ApplySavedPrintSettings(IReader_PrintMgr* pJob, IReader_RegistryManager* pRegistry, int bAutoRotate);
