#pragma once

// What the program installs of this subsystem at start-up: the built-in
// string tables as the language layer's fallback, the visual style with its
// palette and stylesheet, and the message boxes of the modal service.

class QApplication;

// All three at once, in that order.
void InstallUserInterface(QApplication& app);
void InstallResourceStrings();
void InstallProgramStyle(QApplication& app);
void InstallMessageBoxService();
