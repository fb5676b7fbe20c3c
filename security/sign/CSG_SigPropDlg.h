#pragma once

// "Signature Properties" (template 20121): who signed one signature field,
// why, where and when, the signer's contact, and the validity summary its
// last verification left. It verifies nothing. CSG_Static shows an engine
// bitmap in a static control.

#include <QWidget>

#include "app/dialogs/controls/CPDE_DateTime.h"
#include "app/dialogs/controls/CPDE_DialogEx.h"
#include "engine/core/CFX_WideString.h"

class CFXHyperLink;
class CFX_DIBitmap;
class CSG_Module;
struct CSG_SignatureField;

class CSG_Static : public QWidget {
 public:
  explicit CSG_Static(QWidget* parent = nullptr);
  // Shows the bitmap (not owned; null shows nothing); a bitmap also sizes
  // the control to it, keeping the top-left corner. The previous bitmap.
  CFX_DIBitmap* SetImage(CFX_DIBitmap* pBitmap);
  CFX_DIBitmap* GetImage() const { return m_pBitmap; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CFX_DIBitmap* m_pBitmap = nullptr;
};

// The date line of the properties dialog: the signing time (its own wall
// clock and zone) in the layout of the user-interface language id (the ids
// of the host's language files).
CFX_WideString FormatSignDate(int nLanguageId, const CPDE_DateTime& time);

class CSG_SigPropDlg : public CPDE_DialogEx {
 public:
  static constexpr UINT kTemplate = 20121;

  CSG_SigPropDlg(CSG_SignatureField* pField, CSG_Module* pModule, QWidget* parent);
  ~CSG_SigPropDlg() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void FillDialog();
  void FillValidity();
  void ShowContactLink(const CFX_WideString& contact);
  CFX_WideString GetTrustNoteText() const;

  CSG_SignatureField* m_pField;
  CSG_Module* m_pModule;
  CFX_WideString m_Integrity;
  CFX_WideString m_Identity;
  CFX_WideString m_Validity;
  CFX_DIBitmap* m_pTrustNote = nullptr;
  bool m_bTrustNote = false;
  CFXHyperLink* m_pContactLink = nullptr;  // child of the dialog; shown for an address

 public:
  // What the dialog shows (tests and the status dialog read them).
  const CFX_WideString& GetIntegrityLine() const { return m_Integrity; }
  const CFX_WideString& GetIdentityLine() const { return m_Identity; }
  const CFX_WideString& GetValidityLine() const { return m_Validity; }
  bool ShowsTrustNote() const { return m_bTrustNote; }
  // The contact's link, null until a contact that is an address was shown.
  CFXHyperLink* GetContactLink() const { return m_pContactLink; }
};
