#pragma once

// The base module's keeper of the spell-check engine and its dictionaries
// in the "lex" folder beside the program. No engine is attached in this
// program, so GetEngine answers null and every word passes.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IPDE_App;

// The outside spell-check engine.
class IPDE_SpellEngine {
 public:
  virtual ~IPDE_SpellEngine() = default;
  virtual int LoadDictionaries(const CFX_ByteString& folder) = 0;
  virtual int CheckWord(const CFX_ByteString& word) = 0;
  virtual void SuggestWords(const CFX_ByteString& word, std::vector<CFX_ByteString>& out) = 0;
};

class CBA_SpellCheckMgr {
 public:
  explicit CBA_SpellCheckMgr(IPDE_App* pApp) : m_pApp(pApp) {}
  // Null while failed or without engine; the first request loads the
  // dictionaries and answers null.
  IPDE_SpellEngine* GetEngine();
  // Marks the load failed and asks the host for the language
  // ("Marlowen Spell Check Language", IPDE_App::RequestAddon).
  void OnLoadFailed();
  // The host's callback: the language key makes the next GetEngine try
  // again.
  static void OnLanguageAvailable(void* pMgr, const CFX_WideString& key);
  // The host's call for the requested key.
  static void OnLanguageArrived(void* pMgr);
  void SetEngine(IPDE_SpellEngine* pEngine) { m_pEngine = pEngine; }
  bool IsLoaded() const { return m_bLoaded; }
  bool IsFailed() const { return m_bFailed; }

 private:
  IPDE_App* m_pApp;
  IPDE_SpellEngine* m_pEngine = nullptr;
  bool m_bLoaded = false;
  bool m_bFailed = false;
};
