#pragma once

// Where a variable text gets every width, ascent, descent and font choice.
// Widths, ascents and descents are in thousandths of the font size.

#include <cstdint>

class IFX_Edit_FontMap;

class IFX_VariableText_Provider {
 public:
  // Width of a character in a font; an explicit char code (pCharCode not
  // null and not -1) is measured as it is.
  virtual int32_t GetCharWidth(int32_t nFontIndex, uint16_t word, int32_t nWordStyle,
                               const int32_t* pCharCode = nullptr) { return 0; }
  virtual int32_t GetCharExtraWidth(int32_t nFontIndex, uint16_t word) { return 0; }
  virtual int32_t GetTypeAscent(int32_t nFontIndex) { return 0; }
  virtual int32_t GetTypeDescent(int32_t nFontIndex) { return 0; }
  // A font that can show the character; negative when none.
  virtual int32_t GetWordFontIndex(uint16_t word, int32_t nFontIndex, int32_t nWordStyle,
                                   int32_t bEmbed, int32_t charset, int32_t bVertical) { return -1; }
  virtual int32_t IsLatinWord(uint16_t word) { return 0; }
  virtual int32_t IsVerticalFont(int32_t nFontIndex) { return 0; }
  virtual int32_t GetDefaultFontIndex() { return -1; }
  virtual void SetDefaultFontIndex(int32_t nFontIndex) {}
  virtual IFX_Edit_FontMap* GetFontMap() { return nullptr; }
  virtual ~IFX_VariableText_Provider() = default;
};
