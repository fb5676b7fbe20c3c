#pragma once

// The text-editing engine of one content-editing run. The edit tools hand
// it the paragraphs to edit, one ParaEditContext each; it turns them into a
// chain of linked rich-text edits (one CFX_Edit per paragraph in one
// IFX_EditCombiation), so that the paragraphs behave as one text: the caret
// and the selection cross boxes, and text that no longer fits a box flows
// into the next. While the run lasts the paragraphs' own text objects stay
// on the page with text render mode 3 (the view draws the page without them
// under the edits), every typing step goes on the document's undo stack, and
// at the end each paragraph is written back as new text objects and the
// changed pages' content streams are written again (EndEdit).
//
// One object per run: the tool destroys it and makes a new one for the next.
// Page-space rectangles are the engine's (left, right, bottom, top).

#include <map>
#include <memory>
#include <vector>

#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/richedit/ContentTextFormat.h"
#include "contentedit/richedit/ParaEditContext.h"
#include "contentedit/richedit/ParaRichEditArrs.h"
#include "contentedit/undo/CE_RunUndo.h"
#include "contentedit/undo/CPDE_CE_PageParaStructUndoItem.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_Matrix.h"
#include "text/controls/IPWL_Provider.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_EditCombiation.h"
#include "text/engine/IFX_Edit_Notify.h"
#include "text/engine/IFX_Edit_OprNotify.h"

class CFX_DIBitmap;
class CFX_RenderDevice;
class CFX_TCUndoItem;
class CPDE_AnnotSpellCheck;
class CPDE_CE_PathObjsUndoItem;
class CPDF_Font;
class IPWL_SpellCheck;
class IPDE_FormatTools;
class CPDF_TextObject;
class CPWL_FontMap;
class CPWL_Wnd;
class IFX_Edit;
class IFX_Edit_FontMap;
class IFX_Edit_Iterator;
class IPDE_App;
class IPDE_Module;
class IPDE_PageView;
class IPDE_SysFont;
class IPDE_UndoItem;

// A font registered while loading: its key in the font map, its index and
// whether it is a Type 3 font or has an embedded font program.
struct FontKeyRecord {
  CFX_WideString fontKey;
  int32_t fontIndex = -1;
  int32_t special = 0;
};

// The result of writing one paragraph back.
struct ParaCommitRecord {
  ParaCommitRecord() = default;
  ParaCommitRecord(const ParaCommitRecord&) = delete;
  ParaCommitRecord& operator=(const ParaCommitRecord&) = delete;
  ParaCommitRecord(ParaCommitRecord&&) = default;
  ParaCommitRecord& operator=(ParaCommitRecord&&) = default;

  IPDE_PEPage* page = nullptr;
  // Kind 3 (the old objects leave the page) and kind 11 (the new ones
  // enter it); owned until handed to the undo stack.
  std::unique_ptr<CFX_TCUndoItem> removalItem;
  std::unique_ptr<CFX_TCUndoItem> insertionItem;
  std::unique_ptr<CPDE_CE_PathObjsUndoItem> pathItem;
  CE_ParaList parasBefore;
  CE_ParaList parasAfter;
  ParaChangeList undoChanges;
  ParaChangeList redoChanges;
  CE_ParaInfo newParagraph;
  FX_POSITION lastNewPosition = nullptr;
  // Copies of old objects the page did not hold: the paragraphs before
  // name them, the removal step has no index for them.
  std::vector<std::unique_ptr<CPDF_PageObject>> unplacedCopies;
};

// Running state of converting a paragraph's lines into edit words.
struct LineContext {
  void Reset();

  CFX_FloatRect prevObjectBox;
  CFX_FloatRect curObjectBox;
  float xOffset = 0;
  float curRise = 0;
  float prevRise = 0;
  float lineGap = 0;
  CFX_FloatRect prevCharBox;
  CFX_FloatRect curCharBox;
  uint16_t prevChar = 0xFFFF;
  uint16_t curChar = 0;
  CFX_FloatRect prevLineBox;
  CFX_FloatRect curLineBox;
  float prevFontSize = 0;
  int32_t prevFontIndex = -1;
  int32_t prevSpecial = 0;
  uint32_t prevFillColor = 0;
  uint32_t prevStyle = 0;
  int32_t breakMarker = 0;
  CFX_FloatRect prevLineObjectsBox;
};

class CPDE_CE_ParaRichEdit : public IPWL_Provider,
                             public IFX_Edit_Notify,
                             public IFX_Edit_OprNotify,
                             public IFX_EditCombiation_OprNotify {
 public:
  CPDE_CE_ParaRichEdit(IPDE_App* pApp, CPWL_FontMap* pFontMap);
  virtual ~CPDE_CE_ParaRichEdit();
  CPDE_CE_ParaRichEdit(const CPDE_CE_ParaRichEdit&) = delete;
  CPDE_CE_ParaRichEdit& operator=(const CPDE_CE_ParaRichEdit&) = delete;

  // Life cycle ---------------------------------------------------------------
  // Loads the paragraphs and builds their edits; the edit under the start
  // point gets the caret window. 0 when loading failed (no edits then).
  int BeginEdit(const std::vector<ParaEditContext>& contexts, IPDE_PageView* pPageView, const CFX_PointF& start,
                int bWiden);
  // Ends the run: commits the paragraphs unless cancelled, when anything
  // changed, and writes the changed pages' content again.
  void EndEdit(int bCancel);
  void ReleaseEdits();
  void ReleaseParagraphs();
  void RemoveUndoItems();

  // Queries ----------------------------------------------------------------------
  IFX_EditCombiation* GetCombination() const { return m_pEditComb; }
  int CountParagraphs() const { return static_cast<int>(m_Contexts.size()); }
  const ParaEditContext* GetContext(int i) const;
  ParaRichEditArrs* GetArrs(int i) const;
  IFX_Edit* GetEdit(int i) const;
  int IsActive() const { return m_bActive; }
  int CanUndo() const;
  int CanRedo() const;
  int IsModified() const;
  void ResetUndo();
  IFX_Edit* GetFocusEdit() const;
  int HasSelection() const;
  void SelectAllEdits();
  const CFX_WideString& GetUndoTitle();
  void SaveSelections(std::vector<std::pair<int32_t, int32_t>>& out) const;
  void RestoreSelections(const std::vector<std::pair<int32_t, int32_t>>& saved);
  // For each edit: the font size at its iterator and 1 when it has no word.
  void SaveEditFontSizes(std::vector<std::pair<float, int>>& out) const;
  void RestoreEmptyEditFontSizes(const std::vector<std::pair<float, int>>& saved, int bFlag, int nEdit);

  // Flags the tool sets.
  void SetCaretHidden(int bHidden) { m_bCaretHidden = bHidden; }
  int IsCaretHidden() const { return m_bCaretHidden; }
  void SetBoxesChanged(int bChanged) { m_bBoxesChanged = bChanged; }
  int GetBoxesChanged() const { return m_bBoxesChanged; }

  // Fonts met while loading.
  const std::vector<CFX_ByteString>& GetExtraFontNames() const { return m_ExtraFontNames; }
  std::vector<CFX_ByteString>& GetExtraFontNames() { return m_ExtraFontNames; }
  // The record of a family name; null when none was registered.
  const FontKeyRecord* FindFontKey(const CFX_WideString& family);
  const std::map<CFX_WideString, FontKeyRecord>& GetFontKeysByName() const { return m_FontKeysByName; }
  IPWL_SpellCheck* GetSpellCheck() const;
  CPWL_FontMap* GetFontMap() const { return m_pFontMap; }

  // Paragraph geometry and hit testing -------------------------------------------------
  IFX_Edit* FindEditAt(IPDE_PageView* pPageView, const CFX_PointF& point, int* pIndex) const;
  IFX_Edit* FindEditAtDevicePoint(IPDE_PageView* pPageView, const PDE_Point& point) const;
  IFX_Edit* FindEditOfParagraph(IPDE_PageView* pPageView, int32_t id) const;
  void RefreshContentRects();
  void GetEditRects(std::vector<CFX_FloatRect>& contents, std::vector<CFX_FloatRect>& plates) const;
  // Clips the rectangle to the paragraph's page box (rect receives the
  // result) and moves its caret window there.
  void SetParagraphPlateRect(int32_t id, CFX_FloatRect& rect);
  CFX_FloatRect GetParagraphPlateRect(int32_t id) const;
  void SetParagraphContentRect(int32_t id, const CFX_FloatRect& rect);
  // Frames, the page under the edits, the edits, the caret and the
  // spelling marks on the view's render device.
  int Draw(CFX_RenderDevice* pDevice, uint32_t frameColor);

  // Typing and format ------------------------------------------------------------------
  int GetCaretFormat(int nEdit, CFVT_Word* pWord, CFVT_Section* pSection, CFVT_Section* pFormatSection,
                     int bPreferPrevious);
  void FillFormatInfo(ContentTextFormat& format, const CFVT_Word& word, const CFVT_Section& formatSection,
                      int bWordFound, int bKeepNames);
  int FindFormatWord(IFX_Edit* pEdit, IFX_Edit_Iterator* pIt, CFVT_Word& word, int bBackward);
  int GetNeighbourSection(int nEdit, int bBackward, CFVT_Section& section);
  ContentTextFormat& ChooseTypingFont(ContentTextFormat& out, uint16_t ch, const ContentTextFormat& current,
                                      IFX_Edit_FontMap* pFontMap, IPDE_SysFont* pSysFonts, uint32_t prevStyle);
  void InsertTextWithFormat(const CFX_WideString& text, ContentTextFormat format, int bSelect, int32_t start,
                            int32_t end);
  CFVT_WordPlace InsertTextAsUndoGroup(const CFX_WideString& text, int32_t start, int32_t end,
                                       const CFVT_WordPlace& place, int bUsePlace);
  void SkipFakeSpaceAtCaret(int nEdit);
  // Ends keep-line-breaks in the sections of the edit's selection (or
  // caret): the text there reflows. The spaces that joined lines which were
  // only wrapped take the width of the text before them, so reflowed words
  // stay apart.
  void StopKeepingLineBreaks(int nEdit);
  // After an edit: the sections of the edit's selection (or caret) keep
  // their line breaks while every line still fits its box; when a line no
  // longer fits, they stop keeping them and reflow. 1 when they reflowed.
  int ReflowOverflowingSections(int nEdit);

  // Commit ---------------------------------------------------------------------------------
  void ResolveInsertPosition(int nParagraph, const std::vector<ParaCommitRecord>& records);
  void CommitParagraph(const ParaEditContext& context, ParaRichEditArrs* pArrs, IFX_Edit* pEdit,
                       ParaCommitRecord& record);
  static void AppendObjectListRecord(const CE_ParaInfo& para, int kind, ParaChangeList& changes);
  void RestoreRenderModes();
  void CommitAllParagraphs();

  // Loading ---------------------------------------------------------------------------------
  int LoadParagraphs();
  void RegisterTextObjectFont(CPDF_TextObject* pText, IPDE_SysFont* pSysFonts, IPDE_FormatTools* pTools,
                              int* pFontType);
  static int IsTextObjectTransformed(const CPDF_TextObject* pText);
  void ComputeObjectBoxes(ParaRichEditArrs* pArrs, IPDE_SysFont* pSysFonts);
  void GetUnicodeOfChar(CFX_WideString& out, const CPDF_TextObject* pText, int nChar) const;
  void BuildEdits(int bWiden);
  IFX_Edit* CreateParagraphEdit(CPDF_Page* pPage, ParaRichEditArrs* pArrs, const ParaEditContext& context,
                                int bWiden);
  void InitPlateRect(CPDF_Page* pPage, ParaRichEditArrs* pArrs, int bLast);
  void FillEdit(const ParaEditContext& context, ParaRichEditArrs* pArrs, IFX_Edit* pEdit);
  static int GetFontAscent(const CPDF_Font* pFont);
  static int GetFontDescent(const CPDF_Font* pFont);

  // Words -------------------------------------------------------------------------------------
  void ConvertLineToWords(ParaRichEditArrs* pArrs, const ParaEditContext& context, const std::vector<int>& line,
                          LineContext& lc, IFX_Edit* pEdit, int bFirstLine);
  CFX_FloatRect& ComputeLineBox(CFX_FloatRect& out, const ParaEditContext& context, ParaRichEditArrs* pArrs,
                                const std::vector<int>& line, int bBaselineBoxes, int bSkipClipped);
  void GetLineObjectsBox(CFX_FloatRect& out, const ParaEditContext& context, ParaRichEditArrs* pArrs,
                         const std::vector<int>& line, int bSkipClipped);
  void GetLineMaxAscent(const ParaEditContext& context, ParaRichEditArrs* pArrs, const std::vector<int>& line,
                        float& maxAscent, float& descentAtMax, int bSkipClipped);
  float MeasureWord(const CPDF_TextObject* pText, int& nChar);
  void MeasureFirstWords(const CPDF_TextObject* pText, float& first, float& second);
  float MeasureLeadingSpace(const CPDF_TextObject* pText, float& firstOther);
  int IsSameFontFamily(int32_t i, int32_t j);
  // The rise for a filler character (a joining or gap space) in font nFont
  // beside a character of font nNextTo, both at the size: the filler may
  // reach no lower below its line than that character, or the line under
  // it would move down by the difference of the two fonts' descents.
  float FillerRise(int32_t nFont, int32_t nNextTo, float size, float rise) const;
  static int HasTallFont(const CPDF_TextObject* pText);

  // IPWL_Provider
  CFX_Matrix GetWindowMatrix(void* pAttachedData) override;
  CFX_WideString LoadPopupMenuString(CPWL_Wnd* pWnd, int32_t nIndex) override;
  bool CanUndo(CPWL_Wnd* pWnd) override { return m_pEditComb != nullptr; }
  bool CanRedo(CPWL_Wnd* pWnd) override { return m_pEditComb != nullptr; }
  void Undo(CPWL_Wnd* pWnd) override;
  void Redo(CPWL_Wnd* pWnd) override;

  // IFX_Edit_Notify
  void IOnSetCaret(int32_t bVisible, const CFX_PointF& ptHead, const CFX_PointF& ptFoot,
                   const CFVT_WordPlace& place) override;
  // The caret's head in page space, as the focus edit last placed it.
  CFX_PointF GetCaretHead() const { return m_CaretHead; }
  // The changed area of the working edit (its whole box for null) is drawn
  // again: typing repaints the lines it changed, not every box of the chain.
  void IOnInvalidateRect(CFX_FloatRect* pRect) override;
  // IFX_Edit_OprNotify
  void OnAddUndo(IFX_Edit_UndoItem* pUndoItem) override;
  // IFX_EditCombiation_OprNotify
  void OnCombinationChanged() override;

  // The steps of this run on the document's undo stack (the tools put
  // their format and frame steps here too).
  CE_RunUndo& GetRunUndo() { return m_RunUndo; }
  const std::vector<IPDE_UndoItem*>& GetRunUndoItems() const { return m_RunUndo.GetItems(); }
  IPDE_PEDocument* GetDocument() const { return m_Contexts.empty() ? nullptr : m_Contexts.front().document; }

 private:
  float ObjectFontSize(const CPDF_TextObject* pText) const;
  float ObjectHorzScale(const CPDF_TextObject* pText) const;
  float CharWidth(const CPDF_TextObject* pText, int32_t nFontIndex, DWORD code) const;
  int32_t ObjectFontIndex(const CPDF_TextObject* pText) const;
  bool IsClipped(const ParaEditContext& context, const CPDF_TextObject* pText, CFX_FloatRect* pVisible) const;
  CPWL_Wnd* CaretOf(int i) const;
  void DrawHiddenTextCover(CFX_RenderDevice* pDevice);

  std::vector<CFX_ByteString> m_ExtraFontNames;
  std::map<CFX_WideString, FontKeyRecord> m_FontKeysByName;
  IPDE_App* m_pApp;
  CPWL_FontMap* m_pFontMap;
  IFX_EditCombiation* m_pEditComb = nullptr;
  int m_bActive = 0;
  CPWL_Wnd* m_pFocusCaret = nullptr;
  CFX_PointF m_CaretHead;
  std::unique_ptr<CPDE_AnnotSpellCheck> m_pSpellCheck;
  std::vector<ParaEditContext> m_Contexts;
  std::vector<ParaRichEditArrs*> m_Arrs;
  CE_RunUndo m_RunUndo;
  int m_bCaretHidden = 0;
  int m_bBoxesChanged = 0;
  IPDE_Module* m_pModule = nullptr;
  CFX_WideString m_UndoTitle;
  std::map<const CPDF_TextObject*, FontKeyRecord> m_FontKeysByObject;
  std::map<uint16_t, uint16_t> m_WhiteSpaces;
  // The page drawn without the run's text, for the areas of the hidden
  // objects: made for one display matrix and dropped when it changes.
  std::unique_ptr<CFX_DIBitmap> m_pCover;
  CFX_Matrix m_CoverMatrix;
  FX_RECT m_CoverRect;
};
