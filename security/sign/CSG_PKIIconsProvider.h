#pragma once

// The status icon of a signature field: unsigned, signed but not verified
// (or by an unknown signer), valid, valid and changed since, expired
// signer, invalid, valid certification. Eight small and eight large images
// of the module's resources, loaded through the host's image cache on first
// use and kept there.

#include "engine/core/fx_system.h"

class CFX_DIBitmap;
class CSG_PKIVerifyResult;
class IPDE_App;

class ISG_IconsProvider {
 public:
  virtual ~ISG_IconsProvider() = default;
  // Kinds 0 and 1 (an unsigned field, ready to sign or not): icon 0; kind 2
  // (signed, not verified): icon 1; others: null.
  virtual CFX_DIBitmap* GetIcon(int nKind, int bLarge) = 0;
  // The icon of a verified signature.
  virtual CFX_DIBitmap* GetVerifyIcon(CSG_PKIVerifyResult* pResult, int bCertification, int bLarge) = 0;
};

class CSG_PKIIconsProvider : public ISG_IconsProvider {
 public:
  explicit CSG_PKIIconsProvider(IPDE_App* pApp) : m_pApp(pApp) {}
  CFX_DIBitmap* GetIcon(int nKind, int bLarge) override;
  CFX_DIBitmap* GetVerifyIcon(CSG_PKIVerifyResult* pResult, int bCertification, int bLarge) override;

  // Which icon (0 to 7) a verified result shows; -1 for none.
  static int VerifyIconIndex(CSG_PKIVerifyResult* pResult, int bCertification, IPDE_App* pApp);
  // The resource id of an icon; 0 outside the table.
  static UINT IconResourceId(int nIndex, int bLarge);
  CFX_DIBitmap* GetIconImage(int nIndex, int bLarge);

 private:
  IPDE_App* m_pApp;
  CFX_DIBitmap* m_Icons[16] = {};
};
