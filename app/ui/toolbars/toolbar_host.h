#pragma once

// What the toolbar objects ask of the host and the UI manager.

class IPDE_App;
class CPE_UIMgrImpl;

// The UI manager of the process, null when none.
CPE_UIMgrImpl* ToolbarUIMgr();
// The host the UI manager serves, null when none.
IPDE_App* ToolbarApp();
// Ribbon mode (never on in this program) and in-place editing.
bool IsRibbonModeOn();
bool IsInPlaceActiveNow();
