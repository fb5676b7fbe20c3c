#pragma once

// The windowless edit of the free-text editor: types with the module's
// format (font found per character with a fallback, size, colour, styles,
// spacing), turns pasted line breaks into paragraphs, resets the alignment
// when the text was emptied, and lets typewriters and right-to-left text
// follow the writing direction.

#include "text/controls/CPWL_Edit.h"

class CPDE_FreeTextAnnot;
class CPDE_FreeTextAnnotEdit;
class CPDE_FreeTextAnnotModule;
struct CFVT_SecProps;
struct CFVT_WordProps;

class CPDE_FreeTextAnnotEditEx : public CPWL_Edit {
 public:
  CPDE_FreeTextAnnotEditEx(CPDE_FreeTextAnnotModule* pModule, CPDE_FreeTextAnnot* pAnnot)
      : m_pModule(pModule), m_pAnnot(pAnnot) {}

  CFX_ByteString GetClassName() const override { return "CPDE_FreeTextAnnotEditEx"; }
  int32_t OnChar(uint16_t nChar) override;
  void PasteText() override;
  void SetDirectionRTL(bool bRTL, bool bWhole) override;

  void SetOwner(CPDE_FreeTextAnnotEdit* pOwner) { m_pOwner = pOwner; }
  CPDE_FreeTextAnnotEdit* GetOwner() const { return m_pOwner; }
  CPDE_FreeTextAnnot* GetAnnot() const { return m_pAnnot; }
  // The default format's paragraph and character properties.
  void GetDefaultProps(CFVT_SecProps& secProps, CFVT_WordProps& wordProps);
  // The word props of a character typed with the default format (its font
  // found for the character).
  CFVT_WordProps GetCharProps(uint16_t word);
  // Before typing or pasting into an empty edit: the alignment of the
  // default format, and the area recomputed.
  void ResetEmptyAlignment();
  bool IsEmptyText() const { return GetTotalWords() == 0; }

 private:
  void InsertWithFormat(const CFX_WideString& text);

  CPDE_FreeTextAnnotModule* m_pModule;
  CPDE_FreeTextAnnot* m_pAnnot;
  CPDE_FreeTextAnnotEdit* m_pOwner = nullptr;
};
