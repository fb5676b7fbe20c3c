#pragma once

// The spell checker given to the rich-text edits of annotations. Without
// an engine (none is attached in this program), or with the setting
// "SpellCheck"/"Enabled" 0, every word passes and nothing is suggested.

#include "engine/core/CFX_WideString.h"
#include "text/controls/IPWL_SpellCheck.h"

class IPDE_App;
class IPDE_SpellEngine;

class CPDE_AnnotSpellCheck : public IPWL_SpellCheck {
 public:
  CPDE_AnnotSpellCheck(IPDE_App* pApp, const CFX_WideString& name) : m_pApp(pApp), m_Name(name) {}
  bool CheckWord(const CFX_ByteString& sWord) override;
  void SuggestWords(const CFX_ByteString& sWord, std::vector<CFX_ByteString>& sSuggest) override;
  void SetEngine(IPDE_SpellEngine* pEngine) { m_pEngine = pEngine; }

 private:
  IPDE_App* m_pApp;
  CFX_WideString m_Name;
  IPDE_SpellEngine* m_pEngine = nullptr;
};
