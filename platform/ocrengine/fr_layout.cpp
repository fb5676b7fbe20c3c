/*
 * Presents a recognized page's records as a tree of COM objects, from the layout through blocks
 * and paragraphs down to words. Getters make small objects that pair the page result with a
 * pointer to a record inside it, and texts and boxes are read from that record on demand.
 * CInfoList supplies the block, cell, paragraph and word lists. Character details work
 * differently: GetCharParams copies them into a CCharParams that the caller brings. The records
 * must not move or be resized while such objects exist, since the pointers lead straight into the
 * page's vectors.
 */
#include "platform/ocrengine/fr_layout.h"

#include <vector>

#include "platform/ocrengine/fr_params.h"
#include "platform/ocrengine/ocr_failure_switch.h"

namespace ocrengine {
namespace {

HRESULT OutOfRange() { return platform::ReportError(E_INVALIDARG, u"The index lies outside the collection."); }

// The length is passed explicitly, so the text needs no terminating zero. get_Character relies on
// this when it passes a view of a single char16_t.
HRESULT GiveText(std::u16string_view text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return S_OK;
}

// A list of a page result's records (`Info`) as the collection interface
// `List`: element i is a `Made` over record i.
template <class List, class ItemInterface, class Made, class Info>
class CInfoList : public platform::ComObject<List> {
 public:
  // The vector must belong to the result that page refers to: the list stores only its address,
  // and m_Page ties the list to the data behind it.
  CInfoList(PageResultPtr page, const std::vector<Info>* infos) : m_Page(std::move(page)), m_Infos(infos) {}
  HRESULT get_Count(int32_t* count) override { return ReadValue(static_cast<int32_t>(m_Infos->size()), count); }
  HRESULT Item(int32_t index, ItemInterface** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // With three records, indexes 0 to 2 pass, while -1 and 3 give E_INVALIDARG with *out already
    // null.
    if (index < 0 || index >= static_cast<int32_t>(m_Infos->size())) return OutOfRange();
    *out = new Made(m_Page, &(*m_Infos)[static_cast<size_t>(index)]);
    return S_OK;
  }

 private:
  PageResultPtr m_Page;
  const std::vector<Info>* m_Infos;
};

class CCharacterRecognitionVariant : public platform::ComObject<ICharacterRecognitionVariant> {
 public:
  CCharacterRecognitionVariant(int confidence, char16_t character)
      : m_Confidence(confidence), m_Character(character) {}
  HRESULT get_CharConfidence(int32_t* confidence) override { return ReadValue(m_Confidence, confidence); }
  HRESULT get_Character(BSTR* text) override { return GiveText(std::u16string_view(&m_Character, 1), text); }

 private:
  int32_t m_Confidence;
  char16_t m_Character;
};

// The recognition variants of a character: its best reading only, when the
// recognizer gave one.
class CCharacterRecognitionVariants : public platform::ComObject<ICharacterRecognitionVariants> {
 public:
  CCharacterRecognitionVariants(int confidence, char16_t character)
      : m_Confidence(confidence), m_Character(character) {}
  // A negative confidence means that there is no reading, so the count is 0 and get_Element
  // refuses index 0 as well. A confidence of 0 is still a reading and counts as 1.
  HRESULT get_Count(int32_t* count) override { return ReadValue<int32_t>(m_Confidence >= 0 ? 1 : 0, count); }
  HRESULT get_Element(int32_t index, ICharacterRecognitionVariant** variant) override {
    if (!variant) return E_POINTER;
    *variant = nullptr;
    if (m_Confidence < 0 || index != 0) return OutOfRange();
    *variant = new CCharacterRecognitionVariant(m_Confidence, m_Character);
    return S_OK;
  }

 private:
  int m_Confidence;
  char16_t m_Character;
};

class CTextOrientation : public platform::ComObject<ITextOrientation> {
 public:
  explicit CTextOrientation(RotationTypeEnum rotation) : m_Rotation(rotation) {}
  HRESULT get_RotationType(RotationTypeEnum* rotation) override { return ReadValue(m_Rotation, rotation); }

 private:
  RotationTypeEnum m_Rotation;
};

class CWord : public platform::ComObject<IWord> {
 public:
  CWord(PageResultPtr page, const WordInfo* word) : m_Page(std::move(page)), m_Word(word) {}
  HRESULT get_Text(BSTR* text) override { return GiveText(m_Word->text, text); }
  // The value shares its origin with GetCharParams, so offsets inside the word can be added to it:
  // in a word that starts at 6, the third character is at position 8.
  HRESULT get_FirstSymbolPosition(int32_t* position) override {
    return ReadValue<int32_t>(m_Word->firstPosition, position);
  }

 private:
  PageResultPtr m_Page;
  const WordInfo* m_Word;
};

using CWords = CInfoList<IWords, IWord, CWord, WordInfo>;

class CParagraph : public platform::ComObject<IParagraph> {
 public:
  CParagraph(PageResultPtr page, const ParagraphInfo* paragraph)
      : m_Page(std::move(page)), m_Paragraph(paragraph) {}
  HRESULT get_Length(int32_t* length) override {
    return ReadValue(static_cast<int32_t>(m_Paragraph->text.size()), length);
  }
  HRESULT get_Text(BSTR* text) override { return GiveText(m_Paragraph->text, text); }
  HRESULT get_Words(IWords** words) override {
    if (!words) return E_POINTER;
    *words = nullptr;
    FR_FAILURE_SWITCH("get_Words");
    *words = new CWords(m_Page, &m_Paragraph->words);
    return S_OK;
  }
  // Copies one character's record, its UTF-16 unit and its font name into the caller's object, so
  // a single ICharParams can serve a loop over the whole paragraph.
  HRESULT GetCharParams(int32_t position, ICharParams* params) override {
    FR_FAILURE_SWITCH("GetCharParams");
    // The cast gives null both for a null params and for another implementation of ICharParams, so
    // the one test below rejects the two cases. Set is not part of the interface, which is why the
    // concrete class is needed.
    auto* target = dynamic_cast<CCharParams*>(params);
    if (!target) return platform::ReportError(E_INVALIDARG, u"The character parameters were not made by this engine.");
    // The range comes from chars, and the same position then indexes text, so the two must run in
    // parallel, with one CharInfo for each UTF-16 unit, blanks and line breaks included.
    if (position < 0 || position >= static_cast<int32_t>(m_Paragraph->chars.size()))
      return platform::ReportError(E_INVALIDARG, u"The character position lies outside the paragraph.");
    const CharInfo& info = m_Paragraph->chars[static_cast<size_t>(position)];
    // A negative fontIndex turns into a huge size_t here, so the single comparison below catches
    // it together with indexes past the end, and both fall back to Arial.
    const size_t font = static_cast<size_t>(info.fontIndex);
    target->Set(info, m_Paragraph->text[static_cast<size_t>(position)],
                font < m_Page->fontNames.size() ? m_Page->fontNames[font] : u"Arial");
    return S_OK;
  }

 private:
  PageResultPtr m_Page;
  const ParagraphInfo* m_Paragraph;
};

using CParagraphs = CInfoList<IParagraphs, IParagraph, CParagraph, ParagraphInfo>;

class CText : public platform::ComObject<IText> {
 public:
  CText(PageResultPtr page, const BlockInfo* block) : m_Page(std::move(page)), m_Block(block) {}
  HRESULT get_TextOrientation(ITextOrientation** orientation) override {
    if (!orientation) return E_POINTER;
    *orientation = new CTextOrientation(m_Block->rotation);
    return S_OK;
  }
  HRESULT get_Paragraphs(IParagraphs** paragraphs) override {
    if (!paragraphs) return E_POINTER;
    *paragraphs = nullptr;
    FR_FAILURE_SWITCH("get_Paragraphs");
    *paragraphs = new CParagraphs(m_Page, &m_Block->paragraphs);
    return S_OK;
  }

 private:
  PageResultPtr m_Page;
  const BlockInfo* m_Block;
};

// Carries the same BlockInfo as the CBlock it came from; the text block and its CText are further
// views of that one record.
class CTextBlock : public platform::ComObject<ITextBlock> {
 public:
  CTextBlock(PageResultPtr page, const BlockInfo* block) : m_Page(std::move(page)), m_Block(block) {}
  HRESULT get_Text(IText** text) override {
    if (!text) return E_POINTER;
    *text = new CText(m_Page, m_Block);
    return S_OK;
  }

 private:
  PageResultPtr m_Page;
  const BlockInfo* m_Block;
};

class CBlock;

// A cell is itself stored as a BlockInfo, so get_Block can wrap it in a CBlock and callers read it
// in the same way as a block of the page.
class CTableCell : public platform::ComObject<ITableCell> {
 public:
  CTableCell(PageResultPtr page, const BlockInfo* cell) : m_Page(std::move(page)), m_Cell(cell) {}
  // Defined after CBlock, because creating one needs the complete class and not just the forward
  // declaration.
  HRESULT get_Block(IBlock** block) override;

 private:
  PageResultPtr m_Page;
  const BlockInfo* m_Cell;
};

using CTableCells = CInfoList<ITableCells, ITableCell, CTableCell, BlockInfo>;

class CTableBlock : public platform::ComObject<ITableBlock> {
 public:
  CTableBlock(PageResultPtr page, const BlockInfo* block) : m_Page(std::move(page)), m_Block(block) {}
  HRESULT get_Cells(ITableCells** cells) override {
    if (!cells) return E_POINTER;
    *cells = new CTableCells(m_Page, &m_Block->cells);
    return S_OK;
  }

 private:
  PageResultPtr m_Page;
  const BlockInfo* m_Block;
};

class CBlock : public platform::ComObject<IBlock> {
 public:
  CBlock(PageResultPtr page, const BlockInfo* block) : m_Page(std::move(page)), m_Block(block) {}
  HRESULT get_Type(BlockTypeEnum* type) override { return ReadValue(m_Block->type, type); }
  // All four pointers are required; if one is null, none of the others is written.
  HRESULT GetRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) override {
    if (!left || !top || !right || !bottom) return E_POINTER;
    *left = m_Block->box.left;
    *top = m_Block->box.top;
    *right = m_Block->box.right;
    *bottom = m_Block->box.bottom;
    return S_OK;
  }
  HRESULT GetAsTextBlock(ITextBlock** block) override {
    if (!block) return E_POINTER;
    *block = nullptr;
    // The result is already null at this point, so a caller that ignores the code does not keep a
    // stale pointer. Pictures and separators fail both here and in GetAsTableBlock, so get_Type
    // should be asked first.
    if (m_Block->type != BT_Text) return platform::ReportError(E_NOINTERFACE, u"The block is not a text block.");
    *block = new CTextBlock(m_Page, m_Block);
    return S_OK;
  }
  HRESULT GetAsTableBlock(ITableBlock** block) override {
    if (!block) return E_POINTER;
    *block = nullptr;
    if (m_Block->type != BT_Table) return platform::ReportError(E_NOINTERFACE, u"The block is not a table.");
    *block = new CTableBlock(m_Page, m_Block);
    return S_OK;
  }

 private:
  PageResultPtr m_Page;
  const BlockInfo* m_Block;
};

HRESULT CTableCell::get_Block(IBlock** block) {
  if (!block) return E_POINTER;
  *block = new CBlock(m_Page, m_Cell);
  return S_OK;
}

using CLayoutBlocks = CInfoList<ILayoutBlocks, IBlock, CBlock, BlockInfo>;

}  // namespace

// Entry point of the tree. The list receives m_Page along with the address of the blocks vector
// inside that result, and passes it on to each block it makes.
HRESULT CLayout::get_Blocks(ILayoutBlocks** blocks) {
  if (!blocks) return E_POINTER;
  *blocks = nullptr;
  FR_FAILURE_SWITCH("get_Blocks");
  *blocks = new CLayoutBlocks(m_Page, &m_Page->blocks);
  return S_OK;
}

// Replaces all three fields together, so nothing of the previous character remains when the object
// is used again.
void CCharParams::Set(const CharInfo& info, char16_t character, std::u16string fontName) {
  m_Info = info;
  m_Character = character;
  m_FontName = std::move(fontName);
}

HRESULT CCharParams::get_Left(int32_t* value) { return ReadValue(m_Info.box.left, value); }
HRESULT CCharParams::get_Top(int32_t* value) { return ReadValue(m_Info.box.top, value); }
HRESULT CCharParams::get_Right(int32_t* value) { return ReadValue(m_Info.box.right, value); }
HRESULT CCharParams::get_Bottom(int32_t* value) { return ReadValue(m_Info.box.bottom, value); }
HRESULT CCharParams::get_IsSmallCaps(VARIANT_BOOL* on) { return ReadValue<VARIANT_BOOL>(VARIANT_FALSE, on); }
HRESULT CCharParams::get_LanguageId(int32_t* id) { return ReadValue(m_Info.languageId, id); }
// In twentieths of a point: 12 pt text gives 240.
HRESULT CCharParams::get_FontSize(int32_t* twentieths) { return ReadValue(m_Info.fontSize, twentieths); }
HRESULT CCharParams::get_FontName(BSTR* name) { return GiveText(m_FontName, name); }

// The new object copies the confidence and the character, so a later Set on this one does not
// change variants already handed out.
HRESULT CCharParams::get_CharacterRecognitionVariants(ICharacterRecognitionVariants** variants) {
  if (!variants) return E_POINTER;
  *variants = nullptr;
  FR_FAILURE_SWITCH("get_CharacterRecognitionVariants");
  *variants = new CCharacterRecognitionVariants(m_Info.confidence, m_Character);
  return S_OK;
}

}  // namespace ocrengine
