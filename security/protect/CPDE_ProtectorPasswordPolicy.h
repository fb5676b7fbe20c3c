#pragma once

// Password security: permissions P, the open (user) and permission (owner)
// passwords, what the opening user knows of them. The passwords are held
// only in protected form (sealed for the current user, upper-case
// hexadecimal); the getters give a clear copy that the caller wipes.

#include "engine/core/CFX_ByteString.h"
#include "security/protect/CPDE_ProtectorPolicy.h"

class IPDE_App;

class CPDE_ProtectorPasswordPolicy : public CPDE_ProtectorPolicy {
 public:
  explicit CPDE_ProtectorPasswordPolicy(IPDE_App* pApp) : m_pApp(pApp) {}
  ~CPDE_ProtectorPasswordPolicy() override;

  int GetType() const override { return 0; }
  CPDE_ProtectorPolicy* Clone() const override;
  // Adds P, both protected passwords, both has-flags and owner access.
  void CopyFrom(const CPDE_ProtectorPolicy& other) override;
  // 1 when is-new, else owner access.
  int CanChangeSecurity(IPDE_PEDocument* pDoc) override;
  int HasContent() override;

  int GetPermissions() const { return m_nPermissions; }
  void SetPermissions(int p) { m_nPermissions = p; }
  // -1 not stated, 0 no, 1 yes.
  int GetHasPermissionPassword() const { return m_nHasPermissionPassword; }
  void SetHasPermissionPassword(int v) { m_nHasPermissionPassword = v; }
  int GetHasOpenPassword() const { return m_nHasOpenPassword; }
  void SetHasOpenPassword(int v) { m_nHasOpenPassword = v; }
  int GetChangeOpenPassword() const { return m_bChangeOpenPassword; }
  void SetChangeOpenPassword(int v) { m_bChangeOpenPassword = v; }
  int GetChangePermissionPassword() const { return m_bChangePermissionPassword; }
  void SetChangePermissionPassword(int v) { m_bChangePermissionPassword = v; }
  int GetOwnerAccess() const { return m_bOwnerAccess; }
  void SetOwnerAccess(int v) { m_bOwnerAccess = v; }

  void SetOpenPassword(const CFX_WideString& password);
  void SetPermissionPassword(const CFX_WideString& password);
  CFX_WideString GetOpenPassword() const;
  CFX_WideString GetPermissionPassword() const;
  bool HasOpenPasswordText() const { return !m_ProtectedOpen.IsEmpty(); }
  bool HasPermissionPasswordText() const { return !m_ProtectedPermission.IsEmpty(); }
  // The protected forms as the policy library stores them.
  const CFX_ByteString& GetProtectedOpenPassword() const { return m_ProtectedOpen; }
  const CFX_ByteString& GetProtectedPermissionPassword() const { return m_ProtectedPermission; }

 private:
  CFX_ByteString Protect(const CFX_WideString& password) const;
  CFX_WideString Unprotect(const CFX_ByteString& text) const;

  IPDE_App* m_pApp;
  int m_nPermissions = -4;
  int m_nHasPermissionPassword = -1;
  int m_nHasOpenPassword = -1;
  int m_bChangeOpenPassword = 0;
  int m_bChangePermissionPassword = 0;
  int m_bOwnerAccess = 0;
  CFX_ByteString m_ProtectedOpen;
  CFX_ByteString m_ProtectedPermission;
};
