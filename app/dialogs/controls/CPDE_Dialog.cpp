/*
 * Builds a stand-alone dialog from an integer or text template name, and swaps in the resource
 * pack's template during construction when the pack has one.
 */
#include "app/dialogs/controls/CPDE_Dialog.h"

CPDE_Dialog::CPDE_Dialog(UINT templateId, QWidget* parent, IPDE_App* host,
                         IPDE_ResourceSource* source, const CFX_ByteString& section, BOOL theme,
                         BOOL scrollBars, BOOL language, const CFX_ByteString& resourceSection)
    : CPDE_Dialog(MAKEINTRESOURCE(templateId), parent, host, source, section, theme, scrollBars,
                  language, resourceSection) {}

CPDE_Dialog::CPDE_Dialog(PDE_ResName templateName, QWidget* parent, IPDE_App* host,
                         IPDE_ResourceSource* source, const CFX_ByteString& section, BOOL theme,
                         BOOL scrollBars, BOOL language, const CFX_ByteString& resourceSection)
    : CPDE_DialogBase(templateName, parent, host, source, section, theme, scrollBars, language,
                      resourceSection) {
  // A pack template replaces the program's; without one the program's stays.
  if (auto memory = dialog_base::LoadPackTemplate(GetResourceMgr(), GetTemplateName())) {
    // The template is passed on before its pointer is moved away. SetTemplateMemory then keeps it
    // and marks the pack as the source of the language texts too.
    ReplaceTemplate(*memory);
    SetTemplateMemory(std::move(memory));
  }
}
