#pragma once

// Process-wide cache of loaded fonts: the same face asked for the same way
// gives the same shared CFX_Font, so a font file is read and parsed once per
// use rather than once per request.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_SubstFont.h"

class CFX_FontCache {
 public:
  CFX_FontCache();
  ~CFX_FontCache();
  CFX_FontCache(const CFX_FontCache&) = delete;
  CFX_FontCache& operator=(const CFX_FontCache&) = delete;

  // The process-wide cache.
  static CFX_FontCache* Get();

  // Face faceIndex of a font file, carrying a copy of the substitution record
  // (when given) and the vertical flag. Null when the file is not a font.
  std::shared_ptr<CFX_Font> GetFileFont(const CFX_ByteString& path, int faceIndex,
                                        const CFX_SubstFont* pSubst, BOOL bVertical);

  // A built-in standard-14 face by canonical name ("Times-Bold"); null for
  // other names.
  std::shared_ptr<CFX_Font> GetStandardFont(const CFX_ByteString& stdName,
                                            const CFX_SubstFont* pSubst, BOOL bVertical);

  // Forgets the fonts that nobody else holds any more.
  void Purge();
  size_t GetCount();

 private:
  // The cached font under `key`, or a new one that `load` fills, finished
  // with the substitution record and the vertical flag and then cached. Null
  // when loading fails.
  std::shared_ptr<CFX_Font> GetOrLoad(const std::string& key, const CFX_SubstFont* pSubst,
                                      BOOL bVertical,
                                      const std::function<bool(CFX_Font&)>& load);

  std::mutex m_Lock;
  std::map<std::string, std::shared_ptr<CFX_Font>> m_Fonts;
};
