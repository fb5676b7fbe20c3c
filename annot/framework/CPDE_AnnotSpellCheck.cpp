/*
 * Answers spelling queries from the registry setting first and the attached engine second; with no
 * registry the setting counts as on.
 */
#include "annot/framework/CPDE_AnnotSpellCheck.h"

#include "annot/framework/CBA_SpellCheckMgr.h"
#include "api/IPDE_App.h"
#include "api/IReader_RegistryManager.h"

bool CPDE_AnnotSpellCheck::CheckWord(const CFX_ByteString& sWord) {
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  // The default of 1 keeps checking on when the setting was not stored.
  if (pRegistry && pRegistry->GetInt(u"SpellCheck", u"Enabled", 1) == 0)
    return true;
  if (!m_pEngine)
    return true;
  return m_pEngine->CheckWord(sWord) != 0;
}

void CPDE_AnnotSpellCheck::SuggestWords(const CFX_ByteString& sWord, std::vector<CFX_ByteString>& sSuggest) {
  if (m_pEngine)
    m_pEngine->SuggestWords(sWord, sSuggest);
}
