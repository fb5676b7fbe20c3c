#pragma once

// Rules of the in-place editing frame that the editor's own windows can use:
// accelerator translation, the panel a document's page mode opens, and where
// the read-mode toolbar shows.

#include <functional>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

// Accelerator flags, with their Windows values.
constexpr BYTE kAccelVirtKey = 0x01;
constexpr BYTE kAccelShift = 0x04;
constexpr BYTE kAccelControl = 0x08;
constexpr BYTE kAccelAlt = 0x10;

struct InPlaceKey {
  WORD vk = 0;
  int bCtrl = 0, bShift = 0, bAlt = 0;
  // Right Alt on a layout with AltGr characters: the key types a character.
  int bAltGr = 0;
  // The key goes to the page view, or the document shows a custom viewer.
  int bForPageView = 0;
};

// The command a key gives, 0 for none. `find` looks (key, flags) up in the
// accelerator table; `isManagerCommand` names the commands the accelerator
// manager handles itself, which are not translated here. With Ctrl down the
// main-keyboard minus and plus are retried as the keypad keys. Copy, Cut,
// Paste and Select All only count for the page view.
UINT TranslateInPlaceKey(const InPlaceKey& key, const std::function<UINT(WORD vk, BYTE flags)>& find,
                         const std::function<int(UINT command)>& isManagerCommand);

// The navigation panel a document's page mode opens ("ShowHideBookmarks",
// ...), or null: only with the preference "UseInitialView".
const char* PanelForPageMode(const CFX_ByteString& preference, const CFX_ByteString& pageMode);

// The read-mode toolbar shows while the pointer is in the band from 65
// pixels above to 5 pixels below the frame's bottom edge.
int IsInReadModeBand(int y, int frameBottom);

// Where the read-mode toolbar goes: centred, its top 70 pixels above the
// client bottom; FALSE (hidden) when the frame is minimised or narrower than
// the toolbar.
BOOL PlaceReadModeToolbar(int clientWidth, int clientBottom, int toolbarWidth, int bMinimized, int* pX, int* pY);
