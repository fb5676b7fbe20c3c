/*
 * Hands out the spell-check engine once its dictionaries have loaded; a failed load latches
 * m_bFailed, so GetEngine does not repeat it until the host reports the language key through the
 * callback given to RequestAddon.
 */
#include "annot/framework/CBA_SpellCheckMgr.h"

#include "api/IPDE_App.h"

namespace {
constexpr char16_t kLanguageKey[] = u"Marlowen Spell Check Language";
constexpr char kLanguageKeyName[] = "Marlowen Spell Check Language";
}

IPDE_SpellEngine* CBA_SpellCheckMgr::GetEngine() {
  if (m_bFailed || !m_pEngine)
    return nullptr;
  if (m_bLoaded)
    return m_pEngine;
  CFX_WideString folder;
  if (m_pApp)
    m_pApp->GetAppFolder(folder);
  folder += u"/lex";
  if (m_pEngine->LoadDictionaries(folder.UTF8Encode()))
    m_bLoaded = true;
  else
    OnLoadFailed();
  return nullptr;
}

void CBA_SpellCheckMgr::OnLoadFailed() {
  // Set before the request, so a host that calls back from inside RequestAddon still clears it
  // last.
  m_bFailed = true;
  // The host calls back once the dictionaries of the language arrived.
  if (m_pApp)
    m_pApp->RequestAddon(kLanguageKeyName, &CBA_SpellCheckMgr::OnLanguageArrived, this);
}

void CBA_SpellCheckMgr::OnLanguageArrived(void* pMgr) { OnLanguageAvailable(pMgr, kLanguageKey); }

void CBA_SpellCheckMgr::OnLanguageAvailable(void* pMgr, const CFX_WideString& key) {
  if (pMgr && key == kLanguageKey)
    static_cast<CBA_SpellCheckMgr*>(pMgr)->m_bFailed = false;
}
