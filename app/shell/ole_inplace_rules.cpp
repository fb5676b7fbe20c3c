/*
 * Decides what a key, a page mode or a pointer position means for the frame, from the arguments
 * alone. Key translation relies on the caller's two lookups; the panel and toolbar functions are
 * independent of it. No state is kept between calls.
 */
#include "app/shell/ole_inplace_rules.h"

namespace {

constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_OEM_PLUS = 187;
constexpr WORD VK_OEM_MINUS = 189;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_SELECT_ALL = 57642;

}  // namespace

UINT TranslateInPlaceKey(const InPlaceKey& key, const std::function<UINT(WORD vk, BYTE flags)>& find,
                         const std::function<int(UINT command)>& isManagerCommand) {
  if (key.bAltGr || !find)
    return 0;
  BYTE flags = kAccelVirtKey;
  if (key.bCtrl)
    flags |= kAccelControl;
  if (key.bShift)
    flags |= kAccelShift;
  if (key.bAlt)
    flags |= kAccelAlt;
  UINT command = find(key.vk, flags);
  // Runs only after the key as pressed found nothing, so a table entry for the main-keyboard key
  // wins. The modifiers are kept: Ctrl+Shift+minus is retried as keypad minus with the same flags,
  // 0x0D.
  if (!command && key.bCtrl) {
    if (key.vk == VK_OEM_MINUS)
      command = find(VK_SUBTRACT, flags);
    else if (key.vk == VK_OEM_PLUS)
      command = find(VK_ADD, flags);
  }
  if (!command)
    return 0;
  if ((command == ID_EDIT_COPY || command == ID_EDIT_CUT || command == ID_EDIT_PASTE ||
       command == ID_EDIT_SELECT_ALL) &&
      !key.bForPageView)
    return 0;
  if (isManagerCommand && isManagerCommand(command))
    return 0;
  return command;
}

const char* PanelForPageMode(const CFX_ByteString& preference, const CFX_ByteString& pageMode) {
  if (preference != "UseInitialView")
    return nullptr;
  if (pageMode == "UseOutlines")
    return "ShowHideBookmarks";
  if (pageMode == "UseThumbs")
    return "ShowHideThumbnails";
  if (pageMode == "UseOC")
    return "ShowHideOptCont";
  if (pageMode == "UseAttachments")
    return "ShowHideFileAttachment";
  return nullptr;  // "UseNone", missing, empty and anything else
}

// Both edges count: with frameBottom 800, y from 735 to 805 gives 1.
int IsInReadModeBand(int y, int frameBottom) { return y >= frameBottom - 65 && y <= frameBottom + 5 ? 1 : 0; }

BOOL PlaceReadModeToolbar(int clientWidth, int clientBottom, int toolbarWidth, int bMinimized, int* pX, int* pY) {
  // On FALSE neither output is written. Otherwise a client 1000 wide and a toolbar 300 wide give x
  // 350.
  if (bMinimized || clientWidth < toolbarWidth)
    return FALSE;
  if (pX)
    *pX = (clientWidth - toolbarWidth) / 2;
  if (pY)
    *pY = clientBottom - 70;
  return TRUE;
}
