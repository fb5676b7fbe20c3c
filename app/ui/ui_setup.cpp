/*
 * Registers the string loader, the program style and the message box service with the layers that
 * call them later.
 */
#include "app/ui/ui_setup.h"

#include <QApplication>

#include "app/core/localisation.h"
#include "app/ui/skin/CFXMessageBox.h"
#include "app/ui/skin/CPDE_SkinStyel.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/ResourceModule.h"

void InstallUserInterface(QApplication& app) {
  InstallResourceStrings();
  InstallProgramStyle(app);
  InstallMessageBoxService();
}

void InstallResourceStrings() {
  SetResourceStringLoader([](const CFX_ByteString& section, UINT id, CFX_WideString* text) -> BOOL {
    // Looked up at each call; an unknown section gives FALSE.
    const platform::ResourceModule* module = platform::ResourceModule::Find(section);
    return module ? module->LoadString(id, text) : FALSE;
  });
}

void InstallProgramStyle(QApplication& app) {
  // The application owns the style from here on.
  QApplication::setStyle(new CPDE_SkinStyel());
  app.setStyleSheet(CPDE_SkinStyel::StyleSheet());
}

void InstallMessageBoxService() {
  // Static, since the modal service gets only its address and may use it later.
  static CFXMessageBoxService service;
  platform::SetModalService(&service);
}
