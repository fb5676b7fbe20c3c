#pragma once

// "Password Protection" (template 1040): the open password, the permission
// password with printing, changes, copying and accessibility choices, the
// encryption algorithm and "Don't encrypt metadata". The dialog touches no
// document: it validates its input and computes the permission value P.
// Its passwords live only in the masked edits; what the caller reads is a
// copy for it to wipe.

#include "app/dialogs/controls/CPDE_Dialog.h"
#include "engine/core/CFX_WideString.h"

class CPDE_CMDlg_PasswordEdit;

class CPDE_ProtectorPasswordEncryptDlg : public CPDE_Dialog {
 public:
  static constexpr UINT kTemplate = 1040;
  // Printing and changes choices (the item data of lists 1064 and 1066).
  enum { kPrintNone = 0, kPrintLow = 1, kPrintHigh = 2 };
  enum { kChangeNone = 0, kChangeAssemble = 4, kChangeFill = 16, kChangeComment = 32, kChangeAny = 8 };

  CPDE_ProtectorPasswordEncryptDlg(IPDE_App* pApp, QWidget* parent);
  ~CPDE_ProtectorPasswordEncryptDlg() override;

  // What the caller sets before the dialog runs and reads after OK.
  int m_bOpenRequired = 0;
  int m_bPermissionRequired = 0;
  int m_nMetadataMode = 0;
  int m_bSaveAsPolicy = 0;
  int m_bCopyAllowed = 0;
  int m_bScreenReaderAllowed = 0;
  int m_nCipher = 2;
  int m_nKeyBytes = 16;
  int m_bOpenChanged = 0;
  int m_bPermissionChanged = 0;
  DWORD m_P = 0xFFFFFFFC;

  // Both edits of a pair hold the password as kept (shown as the marker).
  void KeepOpenPassword(const CFX_WideString& password);
  void KeepPermissionPassword(const CFX_WideString& password);
  void HideSaveAsPolicy() { m_bShowSaveAsPolicy = 0; }
  // Empty when not required or when the edit holds the keep marker.
  CFX_WideString GetOpenPassword();
  CFX_WideString GetPermissionPassword();

  // P from the choices: -4 without a permission password; otherwise
  // 0xFFFFF0C0 with the bits of the choices.
  static DWORD ComputePermissions(bool bPermissionRequired, int nPrinting, int nChanges, bool bCopy,
                                  bool bScreenReader);
  // The list choices that show a P.
  static int PrintingChoice(DWORD p);
  static int ChangesChoice(DWORD p);
  // Six U+00FF: a password shown as kept.
  static CFX_WideString KeepMarker();

  CPDE_CMDlg_PasswordEdit* GetPasswordEdit(UINT id) const;
  // The control whose tip was last popped up (0 none), for the tests.
  UINT GetLastTipControl() const { return m_nLastTip; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  void UpdateOkButton();
  void EnablePairs();
  void ChooseAlgorithm(int cipher, int keyBytes, UINT tipControl);
  void PopTip(UINT id);
  // The two edits of a pair both give the keep marker.
  bool PairIsKept(UINT first, UINT second);
  void EmptyPair(UINT first, UINT second);
  // Warns and selects the edit; the dialog stays open.
  void Refuse(UINT nTextId, UINT nFocusId);
  int ListData(UINT id) const;
  void SelectData(UINT id, int data);

  CFX_WideString m_KeptOpen;
  CFX_WideString m_KeptPermission;
  int m_bShowSaveAsPolicy = 1;
  bool m_bBusy = false;
  UINT m_nLastTip = 0;
};
