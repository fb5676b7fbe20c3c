#pragma once

// Menus and dialogs in the user's language: the "Menus" and "Dialogs"
// entries of the loaded language file give menu items their texts and dialog
// windows their texts, positions and sizes; without a language file menus
// get their built-in texts back.

#include <QList>

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/IDialogTranslator.h"

class QAction;
class QMenu;
class QWidget;

namespace platform {
struct MenuTemplate;
}

// A menu or dialog argument is a name (a pointer to a wide text) above 65535,
// otherwise a number; as a key it is the number in decimal or the name.
CFX_WideString ResourceKeyOf(PDE_Value numberOrName);

// "text|||left|||top|||width|||height|||", or a plain text. Left and top
// count when 0 or more, width and height when above 0; -1 when absent.
platform::DialogItemTranslation ParseDialogEntry(const CFX_WideString& entry);

// Looks dialog items up in the loaded language file ("Dialogs", attribute
// "All Attrib"); item 0 is the dialog itself.
class CPE_LangDialogTranslator : public platform::IDialogTranslator {
 public:
  BOOL TranslateItem(const CFX_ByteString& section, const CFX_WideString& dialogKey, UINT itemId,
                     platform::DialogItemTranslation* out) override;
};

// The dialog's caption, controls' texts and, when all four are given, their
// places scaled from 96 dpi; nothing without a language file.
void TranslateDialogWindow(const CFX_ByteString& section, QWidget* pDialog,
                           const CFX_WideString& dialogKey);

// Without a language file, a dialog built from a resource pack's template
// gets that template's texts back: its caption and the text of each control
// whose title is a text (at most 260 characters).
void ResetDialogTextsFromTemplate(QWidget* pDialog);

// Writes the template's texts back into the menu built from it: popups by
// position, commands by id within their popup.
void ReloadMenuTextsFromResource(QMenu* pMenu, const platform::MenuTemplate& source);
// The language file's texts for the entries of one menu level and, depth
// first, their submenus. Separators are skipped; a command is keyed by its
// id, a popup by parent key + "|" + position (in the menus "128" and "129"
// by its text, tabs written as \t).
void ApplyMenuTexts(const QList<QAction*>& entries, const CFX_ByteString& section,
                    const CFX_WideString& menuKey, const CFX_WideString& parentKey);
// LoadLangMenu: built-in texts back (unless bNoReload), then the language
// file's texts over them.
void TranslateMenuTexts(QMenu* pMenu, const CFX_ByteString& section, PDE_Value menuId,
                        int bNoReload);
