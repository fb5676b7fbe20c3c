#pragma once

// Window classes that modules register by name for the controls of dialog
// templates (the way a program registers its own window class and names it
// in a template). A template item whose class is registered is made by the
// class's factory; a null factory gives a plain window that does not erase
// its background. A dialog's own SetControlFactory for an item id wins.

#include <functional>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class QWidget;

namespace platform {

using ControlClassFactory = std::function<QWidget*(QWidget* parent)>;

// TRUE also when the class is registered already (the first factory stays).
BOOL RegisterControlClass(const CFX_WideString& className, ControlClassFactory factory);
// TRUE when the class was registered.
BOOL UnregisterControlClass(const CFX_WideString& className);
BOOL IsControlClassRegistered(const CFX_WideString& className);
// A control of a registered class (null when the class is not registered),
// made a child of `parent`.
QWidget* CreateRegisteredControl(const CFX_WideString& className, QWidget* parent);

}  // namespace platform
