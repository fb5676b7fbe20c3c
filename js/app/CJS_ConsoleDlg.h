#pragma once

// The console window: one for the program, owned by the "JavaScript"
// module. It shows the module's console text above an input line; Enter
// runs the line as a Console Exec script in the active document's runtime
// (else the application's) and prints the result or the error. Typing a
// name character asks for completion (the request kCompletionRequest): a
// list of the global names and members that continue the typed word pops up
// under the caret; Enter, Tab or a double click puts the chosen name in
// place of the word. Closing only hides the window.

#include <QDialog>
#include <QRect>

#include "engine/core/CFX_WideString.h"

class CJS_Module;
class IPDE_App;
class QFrame;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class CJS_ConsoleDlg : public QDialog {
 public:
  // The window message of a completion request (1001 above WM_USER).
  static constexpr unsigned int kCompletionRequest = 2025;
  // The completion row kinds.
  enum RowKind { kObject = 0, kConstant = 1, kMethod = 2, kProperty = 3 };

  CJS_ConsoleDlg(CJS_Module* pModule, IPDE_App* pApp, QWidget* pParent);
  ~CJS_ConsoleDlg() override;

  // Shows the window: a minimised one is restored, a hidden one shown
  // again where it was (the first time 600 by 500, centred on its parent);
  // a visible one is left alone.
  void ShowConsole();
  void HideConsole();
  void SetOutputText(const CFX_WideString& text);
  // One more line below the text shown.
  void AppendOutputLine(const CFX_WideString& line);

  // The completion request for the word before the caret.
  void OnCompletionRequest();
  // Puts the selected completion row in place of the typed word.
  void AcceptCompletion();
  // Runs the input line and empties it.
  void RunInputLine();

  QLineEdit* GetInput() const { return m_pInput; }
  QPlainTextEdit* GetOutput() const { return m_pOutput; }
  QListWidget* GetCompletionList() const { return m_pList; }
  QFrame* GetCompletionPopup() const { return m_pPopup; }
  int GetTips() const { return m_nTips; }
  // The console has no modal use: asked to run modally it answers 0 at
  // once and shows nothing.
  int exec() override { return 0; }

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // Keeps the place of a window being hidden, for the next show.
  void hideEvent(QHideEvent* event) override;

 private:
  class InputLine;
  // The word being typed: the name characters before the caret.
  int CaretPosition() const;
  CFX_WideString TypedWord() const;
  void HideCompletion();
  void CloseWindow();

  CJS_Module* m_pModule;
  IPDE_App* m_pApp;
  int m_nTips = 1;
  QPlainTextEdit* m_pOutput = nullptr;
  QLineEdit* m_pInput = nullptr;
  QFrame* m_pPopup = nullptr;
  QListWidget* m_pList = nullptr;
  // Where the window was when last hidden; unset before the first show.
  QRect m_LastPlace;
  bool m_bPlaced = false;
};
