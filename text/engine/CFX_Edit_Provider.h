#pragma once

// The metrics provider of an edit: answers from the edit's font map.

#include <cstdint>
#include <unordered_map>

#include "text/engine/IFX_VariableText_Provider.h"

class IFX_Edit_FontMap;

class CFX_Edit_Provider : public IFX_VariableText_Provider {
 public:
  // The font map is not owned and must outlive the provider.
  explicit CFX_Edit_Provider(IFX_Edit_FontMap* pFontMap);
  ~CFX_Edit_Provider() override;

  int32_t GetCharWidth(int32_t nFontIndex, uint16_t word, int32_t nWordStyle,
                       const int32_t* pCharCode = nullptr) override;
  int32_t GetCharExtraWidth(int32_t nFontIndex, uint16_t word) override;
  int32_t GetTypeAscent(int32_t nFontIndex) override;
  int32_t GetTypeDescent(int32_t nFontIndex) override;
  int32_t GetWordFontIndex(uint16_t word, int32_t nFontIndex, int32_t nWordStyle, int32_t bEmbed,
                           int32_t charset, int32_t bVertical) override;
  int32_t IsLatinWord(uint16_t word) override;
  int32_t IsVerticalFont(int32_t nFontIndex) override;
  int32_t GetDefaultFontIndex() override;
  void SetDefaultFontIndex(int32_t nFontIndex) override;
  IFX_Edit_FontMap* GetFontMap() override;

 private:
  IFX_Edit_FontMap* m_pFontMap;
  int32_t m_nDefaultFontIndex = 0;
  // Widths answered so far, by font index and character code (a map's
  // entries never change, so neither do their widths): layout asks for the
  // same characters again at every keystroke.
  std::unordered_map<uint64_t, int32_t> m_Widths;
};
