#pragma once

// The engine font matcher: finds a font by family, style flags (0x40 italic,
// 0x40000 bold), Windows charset and vertical flag, or one that can show a
// given character. Callers work in a context of their own, created from a
// record that carries their callbacks (a system-font resolver and an
// excluded-face test).

#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/IFX_FMFont.h"

class CFX_Font;

// A caller's context in the matcher; null means "no context".
using FXFM_HCONTEXT = void*;

// What the matcher asks a system-font resolver.
struct FXFM_FontRequest {
  CFX_ByteString family;           // as asked
  DWORD flags = 0;                 // 0x40 italic, 0x40000 bold
  int weight = 0;                  // 0 = from the flags
  int italicAngle = 0;
  int charset = 1;                 // Windows charset, 1 = default
  BOOL bVertical = FALSE;
  CFX_ByteString candidateFamily;  // the family the matcher would pick itself
};

// The resolver's answer: a face name (empty for no answer) and its charset.
struct FXFM_FontResult {
  char faceName[64] = {};
  int charset = 1;  // in: 1, or a charset the caller wants; out: the face's
};

// Answers TRUE after filling pResult with an installed face for the request.
using FXFM_ResolveSystemFont = BOOL (*)(void* pUserData, const FXFM_FontRequest* pRequest,
                                        FXFM_FontResult* pResult);
// Answers TRUE for a face name that must not be chosen.
using FXFM_IsExcludedFace = BOOL (*)(void* pUserData, const CFX_ByteString& faceName);

// The caller's record behind a context. The matcher reads it on every call,
// so it must outlive the context; the caller may change charset and
// bVertical between calls.
struct FXFM_ContextRecord {
  void* pDocument = nullptr;  // the caller's document; not used by the matcher
  FXFM_ResolveSystemFont pResolveSystemFont = nullptr;
  FXFM_IsExcludedFace pIsExcludedFace = nullptr;
  void* pUserData = nullptr;  // handed to both callbacks
  int charset = 1;            // charset of the by-character match under way
  BOOL bVertical = FALSE;
};

class IFX_FontMatch {
 public:
  // The engine's matcher over the installed fonts and the built-in
  // standard-14 faces.
  static std::unique_ptr<IFX_FontMatch> Create();

  virtual ~IFX_FontMatch() = default;

  // A context for a caller's record (kept, not copied); null on failure.
  virtual FXFM_HCONTEXT CreateContext(FXFM_ContextRecord* /*pRecord*/) { return nullptr; }
  virtual void ReleaseContext(FXFM_HCONTEXT /*hContext*/) {}

  // A font for a family (standard-14, Windows or installed name; "Name,Bold"
  // and a leading '@' understood), style flags, weight and italic angle (0 =
  // from the flags), Windows charset and vertical flag. Null when nothing can
  // be had. The caller releases the font.
  virtual IFX_FMFont* MatchFont(FXFM_HCONTEXT /*hContext*/, const CFX_ByteString& /*family*/,
                                DWORD /*flags*/, int /*weight*/, int /*italicAngle*/,
                                int /*charset*/, BOOL /*bVertical*/) {
    return nullptr;
  }

  // A font that has a glyph for the character, the preferred family first.
  // Null when no font has it.
  virtual IFX_FMFont* MatchFontByChar(FXFM_HCONTEXT /*hContext*/, DWORD /*unicode*/,
                                      const CFX_ByteString& /*preferredFamily*/,
                                      DWORD /*flags*/, BOOL /*bVertical*/) {
    return nullptr;
  }

  // A matcher font over a device font the caller keeps alive.
  virtual IFX_FMFont* WrapFont(CFX_Font* /*pFont*/) { return nullptr; }
};
