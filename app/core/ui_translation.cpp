/*
 * Puts language file texts into Qt menus and platform dialogs. For menus, TranslateMenuTexts first
 * restores the built-in texts from a resource template and then lays the translations over them,
 * so an entry without a translation shows its built-in text. For dialogs, CDialog is handed a
 * translator that looks up one item at a time and splits the entry into text and placement. Menu
 * recursion is limited in depth on both paths.
 */
#include "app/core/ui_translation.h"

#include <QAction>
#include <QMenu>

#include "app/core/localisation.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr PDE_Value kLargestNumber = 65535;
constexpr int kMaxMenuDepth = 32;
constexpr int kMaxMenuText = 1024;
constexpr int kMaxDialogText = 260;

// Gives -1 and present = false for an empty or non-numeric piece. A negative number counts as
// present; the caller decides whether its range fits.
int PieceNumber(const CFX_WideString& piece, bool* present) {
  const QString text = platform::ToQString(piece).trimmed();
  bool ok = false;
  const int value = text.toInt(&ok);
  *present = ok && !text.isEmpty();
  return ok ? value : -1;
}

bool IsTextKeyedMenu(const CFX_WideString& menuKey) {
  return menuKey == u"128" || menuKey == u"129";
}

void ReloadLevel(QMenu* pMenu, const std::vector<platform::MenuItemTemplate>& items, int depth) {
  if (!pMenu || depth > kMaxMenuDepth)
    return;
  // Template index and action position must run in step for popups to be found, so separators
  // count as positions on both sides.
  const QList<QAction*> actions = pMenu->actions();
  for (size_t i = 0; i < items.size(); ++i) {
    const platform::MenuItemTemplate& item = items[i];
    if (item.separator)
      continue;
    const QString text = platform::ToQString(item.text).left(kMaxMenuText);
    if (item.popup || !item.children.empty()) {
      // A popup by its position within its parent.
      if (static_cast<qsizetype>(i) < actions.size() && actions[static_cast<qsizetype>(i)]->menu()) {
        actions[static_cast<qsizetype>(i)]->setText(text);
        ReloadLevel(actions[static_cast<qsizetype>(i)]->menu(), item.children, depth + 1);
      }
      continue;
    }
    // Any other item by its id within the current popup.
    for (QAction* pAction : actions) {
      // The search stays within this popup and takes the first match; actions without an id are
      // passed over.
      if (!pAction->menu() && pAction->data().isValid() && pAction->data().toUInt() == item.id) {
        pAction->setText(text);
        break;
      }
    }
  }
}

// The key is taken from an action before its text is replaced, since popups in the text-keyed
// menus are looked up by the text they show at that moment. A missing translation leaves the text
// alone, but the submenu is still visited.
void ApplyLevel(const QList<QAction*>& entries, const CFX_ByteString& section,
                const CFX_WideString& menuKey, const CFX_WideString& parentKey, int depth) {
  const CXML_Element* pDocument = GetLanguageDocument();
  if (!pDocument || depth > kMaxMenuDepth)
    return;
  for (qsizetype position = 0; position < entries.size(); ++position) {
    QAction* pAction = entries[position];
    const UINT nId = pAction->data().isValid() ? pAction->data().toUInt() : 0;
    QMenu* pSub = pAction->menu();
    if (pAction->isSeparator() || (!pSub && nId == 0))
      continue;
    // With an empty parentKey, a popup in third place gets the key "|2", and a popup first inside
    // it "|2|0". Positions count separators as well. Commands use their id alone, whatever popup
    // they are in.
    CFX_WideString itemKey;
    if (!pSub) {
      itemKey = CFX_WideString::FormatInteger(static_cast<int>(nId));
    } else if (IsTextKeyedMenu(menuKey)) {
      // Popups have no id of their own here, so they are keyed by text.
      itemKey = platform::FromQString(pAction->text().left(kMaxMenuText));
      itemKey.Replace(u"\t", u"\\t");
    } else {
      itemKey = parentKey + u"|" + CFX_WideString::FormatInteger(static_cast<int>(position));
    }
    const CFX_WideString text =
        UnescapeLangText(LookupLangEntry(pDocument, section, "Menus", menuKey, itemKey, "text"));
    if (!text.IsEmpty())
      pAction->setText(platform::ToQString(text));
    if (pSub)
      ApplyLevel(pSub->actions(), section, menuKey, itemKey, depth + 1);
  }
}

}  // namespace

CFX_WideString ResourceKeyOf(PDE_Value numberOrName) {
  // Above the limit the value is read as a pointer, so it must point to a terminated wide string.
  if (numberOrName > kLargestNumber)
    return CFX_WideString(reinterpret_cast<const FX_WCHAR*>(numberOrName));
  return CFX_WideString::FormatInteger(static_cast<int>(numberOrName));
}

platform::DialogItemTranslation ParseDialogEntry(const CFX_WideString& entry) {
  platform::DialogItemTranslation result;
  const FX_STRSIZE first = entry.Find(u"|||");
  if (first < 0) {
    result.text = entry;
    return result;
  }
  // Empty pieces keep their place: "OK||||||20|||50|||14" gives "OK", "", "20", "50", "14", so
  // left stays unset and top is 20. A closing separator adds an empty last piece, which the loop
  // over four fields ignores.
  std::vector<CFX_WideString> pieces;
  FX_STRSIZE start = 0;
  for (FX_STRSIZE at = first; at >= 0; at = entry.Find(u"|||", start)) {
    pieces.push_back(entry.Mid(start, at - start));
    start = at + 3;
  }
  pieces.push_back(entry.Mid(start));
  result.text = pieces[0];
  int* fields[4] = {&result.left, &result.top, &result.width, &result.height};
  for (size_t i = 0; i < 4 && i + 1 < pieces.size(); ++i) {
    bool present = false;
    const int value = PieceNumber(pieces[i + 1], &present);
    if (!present)
      continue;
    // Position 0 is a real place, but a width or height of 0 is not a size, so it stays unset.
    if (i < 2 ? value >= 0 : value > 0)
      *fields[i] = value;
  }
  return result;
}

BOOL CPE_LangDialogTranslator::TranslateItem(const CFX_ByteString& section,
                                             const CFX_WideString& dialogKey, UINT itemId,
                                             platform::DialogItemTranslation* out) {
  const CXML_Element* pDocument = GetLanguageDocument();
  if (!pDocument || !out)
    return FALSE;
  // The dialog itself answers for item 0 with its own container entry.
  if (itemId == 0)
    SetLangSelfFlag(true);
  // The flag set for item 0 applies to this lookup only and is cleared before the empty check, so
  // that the early return cannot leave it on for later items.
  const CFX_WideString entry =
      LookupLangEntry(pDocument, section, "Dialogs", dialogKey,
                      CFX_WideString::FormatInteger(static_cast<int>(itemId)), "All Attrib");
  if (itemId == 0)
    SetLangSelfFlag(false);
  // On failure out keeps its contents. On success the entry is split first and unescaped second,
  // so that characters produced by unescaping are not taken for separators.
  if (entry.IsEmpty())
    return FALSE;
  *out = ParseDialogEntry(entry);
  out->text = UnescapeLangText(out->text);
  return TRUE;
}

void TranslateDialogWindow(const CFX_ByteString& section, QWidget* pDialog,
                           const CFX_WideString& dialogKey) {
  auto* pPlatformDialog = dynamic_cast<platform::CDialog*>(pDialog);
  // A widget that is not a platform dialog, or a null one, is left as it is.
  if (!pPlatformDialog || !GetLanguageDocument())
    return;
  CPE_LangDialogTranslator translator;
  pPlatformDialog->ApplyTranslation(&translator, section, dialogKey);
}

void ResetDialogTextsFromTemplate(QWidget* pDialog) {
  auto* pPlatformDialog = dynamic_cast<platform::CDialog*>(pDialog);
  // Whether a language file is loaded is not tested here; the caller decides when the built-in
  // texts should return.
  if (!pPlatformDialog)
    return;
  // The pack's template is the one the dialog was built from.
  const platform::DialogTemplate& source = pPlatformDialog->GetTemplate();
  pPlatformDialog->SetWindowText(source.caption.Left(kMaxDialogText));
  for (const platform::DialogItemTemplate& item : source.items) {
    // A title that is a resource number (an icon or a bitmap) reads as no
    // text and is left alone.
    if (item.text.IsEmpty() || !pPlatformDialog->GetDlgItem(item.id))
      continue;
    pPlatformDialog->SetDlgItemText(item.id, item.text.Left(kMaxDialogText));
  }
}

void ReloadMenuTextsFromResource(QMenu* pMenu, const platform::MenuTemplate& source) {
  ReloadLevel(pMenu, source.items, 0);
}

void ApplyMenuTexts(const QList<QAction*>& entries, const CFX_ByteString& section,
                    const CFX_WideString& menuKey, const CFX_WideString& parentKey) {
  ApplyLevel(entries, section, menuKey, parentKey, 0);
}

void TranslateMenuTexts(QMenu* pMenu, const CFX_ByteString& section, PDE_Value menuId,
                        int bNoReload) {
  if (!pMenu)
    return;
  // The reload also restores the popup texts that serve as keys in menus "128" and "129". With
  // bNoReload set, these popups are looked up by whatever text they show now.
  if (!bNoReload) {
    const platform::ResourceModule* pModule = platform::ResourceModule::Find(section);
    const platform::MenuTemplate* pSource =
        pModule && menuId <= kLargestNumber ? pModule->GetMenu(static_cast<UINT>(menuId)) : nullptr;
    // The section's own module goes first and a fixed one is the fallback. A menu given by name
    // has no template here and keeps its present texts.
    if (!pSource && menuId <= kLargestNumber) {
      if (const platform::ResourceModule* pApp = platform::ResourceModule::Find("Quillon"))
        pSource = pApp->GetMenu(static_cast<UINT>(menuId));
    }
    // The resource's top level is the menu bar's: a menu loaded from it may
    // be its first popup alone.
    if (pSource) {
      platform::MenuTemplate level = *pSource;
      // If the template holds one popup with five entries and the menu has five actions, the
      // counts 5 and 1 differ and the popup's children become the level to compare. The work is
      // done on a copy, so the module's template stays unchanged.
      if (pMenu->actions().size() != static_cast<qsizetype>(level.items.size()) &&
          level.items.size() == 1 && !level.items[0].children.empty()) {
        platform::MenuTemplate inner;
        inner.items = level.items[0].children;
        level = inner;
      }
      ReloadMenuTextsFromResource(pMenu, level);
    }
  }
  // Runs last so that translations win over the restored texts. The empty parent key makes popup
  // keys count from this menu's own top level.
  ApplyMenuTexts(pMenu->actions(), section, ResourceKeyOf(menuId), CFX_WideString());
}
