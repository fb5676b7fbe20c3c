/*
 * Picks the picture for a signature field and loads it on demand. Unverified kinds and
 * verification results are both reduced to an index from 0 to 7, which GetIconImage turns into a
 * resource id and a slot in m_Icons. Small and large pictures share the index and differ only in
 * table and slot.
 */
#include "security/sign/CSG_PKIIconsProvider.h"

#include "api/IPDE_App.h"
#include "app/ui/toolbars/CPE_ResourceModuleSource.h"
#include "security/sign/CSG_PKIVerifyResult.h"

namespace {

constexpr UINT kSmall[8] = {20109, 20114, 20107, 20119, 20118, 20125, 20117, 20145};
constexpr UINT kLarge[8] = {20108, 20115, 20110, 20113, 20120, 20126, 20116, 20146};

CPE_ResourceModuleSource* ImageSource() {
  static CPE_ResourceModuleSource source("Signature");
  return &source;
}

}  // namespace

UINT CSG_PKIIconsProvider::IconResourceId(int nIndex, int bLarge) {
  if (nIndex < 0 || nIndex >= 8) return 0;
  return bLarge ? kLarge[nIndex] : kSmall[nIndex];
}

CFX_DIBitmap* CSG_PKIIconsProvider::GetIconImage(int nIndex, int bLarge) {
  const UINT id = IconResourceId(nIndex, bLarge);
  if (!id || !m_pApp) return nullptr;
  // Small pictures take slots 0 to 7, large ones 8 to 15: index 4 large means id 20120 and slot
  // 12. A slot that is still null is loaded again on the next call.
  CFX_DIBitmap*& slot = m_Icons[nIndex + (bLarge ? 8 : 0)];
  if (!slot) slot = m_pApp->LoadCachedImage(ImageSource(), id);
  return slot;
}

CFX_DIBitmap* CSG_PKIIconsProvider::GetIcon(int nKind, int bLarge) {
  if (nKind == 0 || nKind == 1) return GetIconImage(0, bLarge);
  if (nKind == 2) return GetIconImage(1, bLarge);
  return nullptr;
}

// An unknown signer outranks expiry, and expiry outranks certification. Status 5 from a known,
// unexpired signer gives 4, or 7 if the signature certifies.
int CSG_PKIIconsProvider::VerifyIconIndex(CSG_PKIVerifyResult* pResult, int bCertification, IPDE_App* pApp) {
  if (!pResult) return -1;
  switch (pResult->status) {
    case 0:
    case 5:
      if (!pResult->IsSignerKnown(pApp)) return 1;
      if (pResult->IsSignerExpired()) return 5;  // before certification
      if (bCertification) return 7;
      return pResult->status == 0 ? 3 : 4;
    case 3:
      return 1;
    case 1:
    case 4:
    case 6:
      return 6;
    default:
      return -1;
  }
}

CFX_DIBitmap* CSG_PKIIconsProvider::GetVerifyIcon(CSG_PKIVerifyResult* pResult, int bCertification, int bLarge) {
  const int index = VerifyIconIndex(pResult, bCertification, m_pApp);
  return index < 0 ? nullptr : GetIconImage(index, bLarge);
}
