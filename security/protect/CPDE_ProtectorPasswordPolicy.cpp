/*
 * Keeps the two passwords sealed between calls: each setter goes through Protect and each getter
 * through Unprotect, and the clear UTF-8 bytes used on the way are wiped. Copying and cloning move
 * the sealed texts as they are, without opening them.
 */
#include "security/protect/CPDE_ProtectorPasswordPolicy.h"

#include "app/core/IReader_ContentProviderEx.h"
#include "security/protect/CPSL_Crypt.h"

CPDE_ProtectorPasswordPolicy::~CPDE_ProtectorPasswordPolicy() = default;

// The caller owns the new policy. Its change flags start at 0, as CopyFrom does not carry them
// over.
CPDE_ProtectorPolicy* CPDE_ProtectorPasswordPolicy::Clone() const {
  auto* copy = new CPDE_ProtectorPasswordPolicy(m_pApp);
  copy->CopyFrom(*this);
  return copy;
}

void CPDE_ProtectorPasswordPolicy::CopyFrom(const CPDE_ProtectorPolicy& other) {
  CPDE_ProtectorPolicy::CopyFrom(other);
  // A policy of another kind supplies only the common fields copied above; the password fields
  // then keep their values.
  const auto* source = dynamic_cast<const CPDE_ProtectorPasswordPolicy*>(&other);
  if (!source) return;
  m_nPermissions = source->m_nPermissions;
  m_ProtectedOpen = source->m_ProtectedOpen;
  m_ProtectedPermission = source->m_ProtectedPermission;
  m_nHasOpenPassword = source->m_nHasOpenPassword;
  m_nHasPermissionPassword = source->m_nHasPermissionPassword;
  m_bOwnerAccess = source->m_bOwnerAccess;
}

int CPDE_ProtectorPasswordPolicy::CanChangeSecurity(IPDE_PEDocument*) { return IsNew() ? 1 : m_bOwnerAccess; }

int CPDE_ProtectorPasswordPolicy::HasContent() {
  return !m_ProtectedOpen.IsEmpty() || !m_ProtectedPermission.IsEmpty();
}

// An empty password gives an empty text, so HasContent and the HasPasswordText getters can test
// for a password without unsealing anything.
CFX_ByteString CPDE_ProtectorPasswordPolicy::Protect(const CFX_WideString& password) const {
  if (password.IsEmpty()) return CFX_ByteString();
  CFX_ByteString bytes = password.UTF8Encode();
  CFX_ByteString text = CPSL_Crypt::ProtectText(bytes);
  WipeSecret(bytes);
  return text;
}

CFX_WideString CPDE_ProtectorPasswordPolicy::Unprotect(const CFX_ByteString& text) const {
  if (text.IsEmpty()) return CFX_WideString();
  CFX_ByteString bytes = CPSL_Crypt::UnprotectText(text);
  CFX_WideString password = CFX_WideString::FromUTF8(bytes.AsStringView());
  WipeSecret(bytes);
  return password;
}

// An empty password clears the stored one. The has-flag is not touched, so a caller that needs it
// sets it separately, as the library's Load does.
void CPDE_ProtectorPasswordPolicy::SetOpenPassword(const CFX_WideString& password) {
  m_ProtectedOpen = Protect(password);
}

void CPDE_ProtectorPasswordPolicy::SetPermissionPassword(const CFX_WideString& password) {
  m_ProtectedPermission = Protect(password);
}

CFX_WideString CPDE_ProtectorPasswordPolicy::GetOpenPassword() const { return Unprotect(m_ProtectedOpen); }

CFX_WideString CPDE_ProtectorPasswordPolicy::GetPermissionPassword() const {
  return Unprotect(m_ProtectedPermission);
}
