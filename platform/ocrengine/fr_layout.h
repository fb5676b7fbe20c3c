#pragma once

// Layout objects over a recognised page. Every object keeps the page's result
// alive, so layout objects stay usable after their document has closed.

#include <memory>

#include "platform/ocrengine/fr_interfaces.h"
#include "platform/ocrengine/ocr_page_model.h"

namespace ocrengine {

using PageResultPtr = std::shared_ptr<const PageResult>;

class CLayout : public platform::ComObject<ILayout> {
 public:
  explicit CLayout(PageResultPtr page) : m_Page(std::move(page)) {}
  HRESULT get_Blocks(ILayoutBlocks** blocks) override;

 private:
  PageResultPtr m_Page;
};

// The parameters of one character; filled by CParagraph::GetCharParams.
class CCharParams : public platform::ComObject<ICharParams> {
 public:
  HRESULT get_Left(int32_t* value) override;
  HRESULT get_Top(int32_t* value) override;
  HRESULT get_Right(int32_t* value) override;
  HRESULT get_Bottom(int32_t* value) override;
  HRESULT get_IsSmallCaps(VARIANT_BOOL* on) override;
  HRESULT get_LanguageId(int32_t* id) override;
  HRESULT get_FontSize(int32_t* twentieths) override;
  HRESULT get_FontName(BSTR* name) override;
  HRESULT get_CharacterRecognitionVariants(ICharacterRecognitionVariants** variants) override;

  void Set(const CharInfo& info, char16_t character, std::u16string fontName);

 private:
  CharInfo m_Info;
  char16_t m_Character = 0;
  std::u16string m_FontName = u"Arial";
};

}  // namespace ocrengine
