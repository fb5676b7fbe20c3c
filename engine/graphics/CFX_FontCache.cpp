/*
 * Shares loaded fonts across the process, so equal requests get the same object. A request is
 * turned into a text key; GetOrLoad returns the stored font for it or loads, finishes and stores a
 * new one, all under one lock. Fonts stay in the map until Purge finds that nobody else holds
 * them.
 */
#include "engine/graphics/CFX_FontCache.h"

#include <vector>

#include "engine/graphics/fx_standard_fonts.h"

namespace {

// Everything that makes two fonts differ goes into the key.
std::string MakeKey(const std::string& source, const CFX_SubstFont* pSubst,
                    BOOL bVertical) {
  // A hit ignores the caller's substitution data and returns the font as first set up, so a field
  // left out here would mix up different fonts. Face 0 of a.ttf, horizontal and without
  // substitution, gives "file:a.ttf#0|h".
  std::string key = source;
  key += bVertical ? "|v" : "|h";
  if (pSubst) {
    key += "|" + std::string(pSubst->m_Family.c_str());
    key += "|" + std::to_string(pSubst->m_Charset);
    key += "|" + std::to_string(pSubst->m_SubstFlags);
    key += "|" + std::to_string(pSubst->m_Weight);
    key += "|" + std::to_string(pSubst->m_ItalicAngle);
    key += "|" + std::to_string(pSubst->m_bSubstCJK) + std::to_string(pSubst->m_WeightCJK) +
           std::to_string(pSubst->m_bItalicCJK);
  }
  return key;
}

void Finish(CFX_Font* pFont, const CFX_SubstFont* pSubst, BOOL bVertical) {
  if (pSubst)
    pFont->SetSubstFont(std::make_unique<CFX_SubstFont>(*pSubst));
  pFont->SetVertical(bVertical);
}

}  // namespace

CFX_FontCache::CFX_FontCache() = default;

CFX_FontCache::~CFX_FontCache() = default;

// The cache is not destroyed at exit, so its fonts outlive other static objects.
CFX_FontCache* CFX_FontCache::Get() {
  static CFX_FontCache* cache = new CFX_FontCache();
  return cache;
}

// The lock is held while loading, so two threads cannot load the same key twice. The mutex is not
// recursive: load must not call back into the cache. A failed load stores nothing, and the next
// request tries again.
std::shared_ptr<CFX_Font> CFX_FontCache::GetOrLoad(const std::string& key,
                                                   const CFX_SubstFont* pSubst, BOOL bVertical,
                                                   const std::function<bool(CFX_Font&)>& load) {
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Fonts.find(key);
  if (it != m_Fonts.end())
    return it->second;
  auto font = std::make_shared<CFX_Font>();
  if (!load(*font))
    return nullptr;
  Finish(font.get(), pSubst, bVertical);
  m_Fonts[key] = font;
  return font;
}

std::shared_ptr<CFX_Font> CFX_FontCache::GetFileFont(const CFX_ByteString& path,
                                                     int faceIndex,
                                                     const CFX_SubstFont* pSubst,
                                                     BOOL bVertical) {
  if (path.IsEmpty() || faceIndex < 0)
    return nullptr;
  std::string key = MakeKey("file:" + std::string(path.c_str()) + "#" +
                                std::to_string(faceIndex),
                            pSubst, bVertical);
  return GetOrLoad(key, pSubst, bVertical,
                   [&](CFX_Font& font) { return font.LoadFile(path, faceIndex); });
}

std::shared_ptr<CFX_Font> CFX_FontCache::GetStandardFont(const CFX_ByteString& stdName,
                                                         const CFX_SubstFont* pSubst,
                                                         BOOL bVertical) {
  const uint8_t* data = nullptr;
  DWORD size = 0;
  if (!FX_GetStandardFontData(stdName, &data, &size))
    return nullptr;
  // The "std:" prefix keeps these keys apart from the "file:" ones.
  std::string key = MakeKey("std:" + std::string(stdName.c_str()), pSubst, bVertical);
  return GetOrLoad(key, pSubst, bVertical,
                   [&](CFX_Font& font) { return font.LoadMemory(data, size); });
}

void CFX_FontCache::Purge() {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (auto it = m_Fonts.begin(); it != m_Fonts.end();) {
    // A count of 1 is the map's own reference. New ones are handed out only under this lock, so an
    // unused font cannot be picked up while it is erased.
    if (it->second.use_count() == 1)
      it = m_Fonts.erase(it);
    else
      ++it;
  }
}

size_t CFX_FontCache::GetCount() {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Fonts.size();
}
