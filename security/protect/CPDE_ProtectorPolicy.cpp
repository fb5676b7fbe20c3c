/*
 * Copies the settings common to the policy kinds; the password policy calls this before adding its
 * own fields.
 */
#include "security/protect/CPDE_ProtectorPolicy.h"

void CPDE_ProtectorPolicy::CopyFrom(const CPDE_ProtectorPolicy& other) {
  m_Name = other.m_Name;
  m_Description = other.m_Description;
  m_nMetadataMode = other.m_nMetadataMode;
  m_nCipher = other.m_nCipher;
  m_nKeyBytes = other.m_nKeyBytes;
  m_ModifyDate = other.m_ModifyDate;
  m_bIsNew = other.m_bIsNew;
}
