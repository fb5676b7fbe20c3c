#pragma once

// The language texts of the printer. The language file is the first file
// (in name order) in the library's folder whose name is longer than 20
// units and begins with "creator_language_"; it is XML:
//
//   <any><Strings><s id="2226" text="..."/>...</Strings>
//        <Dialogs><d id="1700" text="caption"><c id="1704" text="..."/>...</d>
//        </Dialogs></any>
//
// Controls are searched among a dialog element's children, then down the
// chain of first children. "\t" and "\n" in texts stand for a tab and a line
// feed. Without a file, texts come from the built-in English table.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "printer/core/IFXC_Language.h"

class CXML_Element;

// How relabelling reaches windows; installed by the window framework.
struct FXC_RELABEL_SERVICES {
  // The window's descendants (children, grandchildren, ...).
  void (*EnumDescendants)(HWND hWnd, std::vector<HWND>* out) = nullptr;
  int (*GetDlgCtrlID)(HWND hWnd) = nullptr;
  void (*SetWindowText)(HWND hWnd, const FX_WCHAR* text) = nullptr;
};

class CFXC_Language : public IFXC_Language {
 public:
  CFXC_Language();
  ~CFXC_Language() override;

  void SetInstance(HANDLE hInstance) override { m_hInstance = hInstance; }
  BOOL GetString(UINT id, FX_WCHAR* buffer, int capacity) override;
  BOOL GetDialogText(UINT dialogId, FX_WCHAR* buffer, int capacity) override;
  BOOL RelabelDialog(HWND hWnd, UINT dialogId) override;

  // Finds and parses the language file of the library's folder (or of the
  // folder set with SetLanguageFolder). 1 when a file was opened.
  BOOL LoadLanguageFile();
  // Looks in `folder` instead of the library's folder.
  void SetLanguageFolder(const std::string& folder) { m_LanguageFolder = folder; }
  // The text of an element of a section ("Strings" or "Dialogs") by id, or of
  // one of its controls when `controlIdText` is neither empty nor "0".
  BOOL FindLanguageText(const char* section, const CFX_WideString& idText,
                        const CFX_WideString& controlIdText, FX_WCHAR* buffer, int capacity);
  // "\t" and "\n" become tab and line feed, from the start up to the first
  // backslash followed by anything else (or ending the text).
  static CFX_WideString UnescapeLanguageText(const CFX_WideString& text);

  BOOL HasLanguageFile() const { return m_pRoot != nullptr; }

  static void SetRelabelServices(const FXC_RELABEL_SERVICES& services);

 private:
  // Gives one window the text of its control id under the dialog; 1 to go on
  // with the next window.
  BOOL RelabelWindow(HWND window, const CFX_WideString& dialogIdText);

  HANDLE m_hInstance = nullptr;
  std::unique_ptr<CXML_Element> m_pRoot;
  std::string m_LanguageFolder;
};
