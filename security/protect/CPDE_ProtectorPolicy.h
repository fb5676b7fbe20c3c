#pragma once

// A security policy: how one document is (to be) secured. Kinds: password
// (CPDE_ProtectorPasswordPolicy) and certificate (CPDE_ProtectorCertPolicy).

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class IPDE_PEDocument;

class CPDE_ProtectorPolicy {
 public:
  CPDE_ProtectorPolicy() = default;
  virtual ~CPDE_ProtectorPolicy() = default;
  CPDE_ProtectorPolicy(const CPDE_ProtectorPolicy&) = delete;
  CPDE_ProtectorPolicy& operator=(const CPDE_ProtectorPolicy&) = delete;

  // 0 password, 1 certificate.
  virtual int GetType() const = 0;
  virtual CPDE_ProtectorPolicy* Clone() const = 0;
  // Copies name, description, metadata mode, cipher, key bytes,
  // modification date and is-new (not the attachments-only flag).
  virtual void CopyFrom(const CPDE_ProtectorPolicy& other);
  virtual int CanChangeSecurity(IPDE_PEDocument* pDoc) = 0;
  virtual int HasContent() = 0;

  const CFX_WideString& GetName() const { return m_Name; }
  void SetName(const CFX_WideString& name) { m_Name = name; }
  const CFX_WideString& GetDescription() const { return m_Description; }
  void SetDescription(const CFX_WideString& text) { m_Description = text; }
  // 0 encrypt all, 1 all but metadata, 2 only file attachments.
  int GetMetadataMode() const { return m_nMetadataMode; }
  void SetMetadataMode(int mode) { m_nMetadataMode = mode; }
  int IsAttachmentOnly() const { return m_bAttachmentOnly; }
  void SetAttachmentOnly(int flag) { m_bAttachmentOnly = flag; }
  // 1 RC4, 2 AES.
  int GetCipher() const { return m_nCipher; }
  void SetCipher(int cipher) { m_nCipher = cipher; }
  int GetKeyBytes() const { return m_nKeyBytes; }
  void SetKeyBytes(int bytes) { m_nKeyBytes = bytes; }
  const CFX_WideString& GetModifyDate() const { return m_ModifyDate; }
  void SetModifyDate(const CFX_WideString& date) { m_ModifyDate = date; }
  int IsNew() const { return m_bIsNew; }
  void SetIsNew(int flag) { m_bIsNew = flag; }
  bool IsAES256() const { return m_nCipher == 2 && m_nKeyBytes == 32; }

 private:
  CFX_WideString m_Name;
  CFX_WideString m_Description;
  int m_nMetadataMode = 0;
  int m_bAttachmentOnly = 0;
  int m_nCipher = 2;
  int m_nKeyBytes = 16;
  CFX_WideString m_ModifyDate;
  int m_bIsNew = 1;
};
