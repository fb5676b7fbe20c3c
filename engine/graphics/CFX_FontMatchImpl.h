#pragma once

// The engine font matcher: standard-14 names get the built-in faces, other
// names go through the caller's system-font resolver (when its context has
// one) and the installed-font mapper with the Windows face-name table; fonts
// come from the shared font cache.

#include <memory>
#include <string>

#include "engine/graphics/CFX_FMFontImpl.h"
#include "engine/graphics/CFX_SubstFont.h"
#include "engine/graphics/IFX_FontMatch.h"

class CFX_FontMapper;
struct FX_FontMatchResult;

class CFX_FontMatchImpl final : public IFX_FontMatch {
 public:
  // pMapper null: the process-wide mapper.
  explicit CFX_FontMatchImpl(CFX_FontMapper* pMapper = nullptr);
  ~CFX_FontMatchImpl() override;

  // IFX_FontMatch
  FXFM_HCONTEXT CreateContext(FXFM_ContextRecord* pRecord) override;
  void ReleaseContext(FXFM_HCONTEXT hContext) override;
  IFX_FMFont* MatchFont(FXFM_HCONTEXT hContext, const CFX_ByteString& family, DWORD flags,
                        int weight, int italicAngle, int charset, BOOL bVertical) override;
  IFX_FMFont* MatchFontByChar(FXFM_HCONTEXT hContext, DWORD unicode,
                              const CFX_ByteString& preferredFamily, DWORD flags,
                              BOOL bVertical) override;
  IFX_FMFont* WrapFont(CFX_Font* pFont) override;

 private:
  // A built-in standard face by canonical name.
  IFX_FMFont* LoadStandard(const std::string& stdName, BOOL bVertical);
  // An installed face found by the mapper.
  IFX_FMFont* LoadSystemFace(const FX_FontMatchResult& match, int charset, int weight,
                             BOOL bVertical);

  CFX_FontMapper* m_pMapper;
};
