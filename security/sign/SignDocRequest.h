#pragma once

// The signing request the Sign Document dialog fills and the signing
// controller reads: the lock flag, the permission (1 to 3 when certifying;
// when signing, 1 with the lock flag and 0 otherwise), the signer with the
// store it came from, the location and reason (null when the style shows
// neither or the dialog certifies invisibly) and the appearance style (null
// for an invisible certification). Everything starts zero or null; the
// request owns what it holds.

#include <memory>

#include "engine/core/CFX_WideString.h"
#include "platform/crypt/crypto_api.h"
#include "security/ids/CSG_CertStore.h"
#include "security/sign/CSG_SignatureF.h"

struct SignDocRequest {
  int lock = 0;
  int permission = 0;
  platform::PCCERT_CONTEXT signer = nullptr;  // belongs to the store
  std::unique_ptr<CSG_CertStore> store;
  std::unique_ptr<CFX_WideString> location;
  std::unique_ptr<CFX_WideString> reason;
  std::unique_ptr<SigAppearanceStyle> style;

  SignDocRequest() = default;
  SignDocRequest(const SignDocRequest&) = delete;
  SignDocRequest& operator=(const SignDocRequest&) = delete;
};
