#pragma once

// The modal windows of signing as the signing controller and the signature
// UI manager call them: the sign prompt, the Sign Document dialog, the
// validation status and the signature properties. One set serves the
// process; tests install their own answers in its place.

#include "engine/core/CFX_WideString.h"
#include "platform/crypt/crypto_api.h"
#include "platform/win_window_types.h"

class IPDE_App;

class CSG_Module;
struct CSG_SignatureField;
struct SignDocRequest;

// What the Sign Document dialog is opened with.
struct SG_SignDocDialogArgs {
  int mode = 0;       // 0 sign, 1 certify visibly, 2 certify invisibly
  HWND parent = nullptr;
  int hideLock = 0;   // another unsigned field waits: no "Lock Document"
  int hasFieldFont = 0;
  CFX_WideString fieldFont;  // the field's default-appearance face
  DWORD fieldColor = 0;      // and text colour (0x00BBGGRR)
};

class ISG_SignDialogs {
 public:
  virtual ~ISG_SignDialogs() = default;
  // The sign prompt with its text (0: the default text); IDOK or IDCANCEL.
  virtual int RunSignPrompt(CSG_Module* pModule, UINT textId);
  // IDOK with the request filled.
  virtual int RunSignDocDialog(CSG_Module* pModule, SignDocRequest* pRequest, const SG_SignDocDialogArgs& args);
  virtual void RunSigCheckStatus(CSG_Module* pModule, CSG_SignatureField* pField, HWND parent);
  virtual void RunSigProperties(CSG_Module* pModule, CSG_SignatureField* pField, HWND parent);
};

// The set in use (the program's dialogs until another is installed; null
// restores them; not owned).
ISG_SignDialogs* GetSignDialogs();
void SetSignDialogs(ISG_SignDialogs* pDialogs);

// Overwrites the text's characters and empties it (typed passwords).
void SG_WipeText(CFX_WideString* pText);
// Whether `typed` is the password of the local digital-ID file of the
// certificate (1), or the certificate is no file ID (-1), else 0. The
// stored password and `typed` are wiped afterwards; neither is logged.
int SG_CheckIdFilePassword(IPDE_App* pApp, platform::PCCERT_CONTEXT pCert, CFX_WideString* pTyped);
