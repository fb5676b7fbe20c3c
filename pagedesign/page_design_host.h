#pragma once

// Page-design routines that talk to the user or the host: the subsystem's
// texts, the check of a saved settings profile before a dialog loads it, the
// folder choice of the batch dialogs and the large-file question of batch
// runs.

#include <string>
#include <vector>

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPDE_PageDesignModule;
class CPDF_Document;
class IPDE_App;
class QComboBox;

// The localised text of that number in section "Quillon", with no fallback;
// empty without a host.
CFX_WideString LoadPageDesignText(IPDE_App* pApp, UINT id);
CFX_WideString LoadPageDesignText(const CPDE_PageDesignModule* pModule, UINT id);

// TRUE when the profile at `path` may be loaded: it exists, is small enough
// and holds every key as a whole word. A missing file is reported (text
// 4003) and its entry `item` leaves the combo box, which then selects its
// first entry; the other refusals are silent.
BOOL CheckProfileFile(CPDE_PageDesignModule* pModule, QComboBox* pCombo, int item,
                      const CFX_WideString& path, const std::vector<std::string>& keys);

// The folder picker with a title; 1 with the chosen folder in `path`, 0
// when cancelled (the path is left as it was).
int BrowseForFolder(const CFX_WideString& title, CFX_WideString* path, HWND hOwner);

// The shared dialogs' large-file question (ConfirmLargeFile); 1 when the
// file may be handled, also when the shared dialogs are not loaded.
int CheckLargeFile(CPDE_PageDesignModule* pModule, CPDF_Document* pDoc, const CFX_WideString& path,
                   int bAsk, int* pAnswer, int bKeepChoice, int* pChoice, int nPageLimit,
                   int nSizeLimitMB);
