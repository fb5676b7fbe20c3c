#pragma once

// A chain of rich-text edits, each in its own box, that acts as one flowing
// text: words that no longer fit move on into the next box, deletions pull
// words back, the caret and selections cross boxes, formatting applies to
// every box, and every command is one undo step in every box.
//
// The joined text of the chain is each box's text with, after a box, a
// paragraph break when its last section has an explicit break (otherwise
// the paragraph runs on into the next box). Every move between boxes keeps
// the joined text as it was: characters go one by one, last first, to the
// head of the next box, and a box loses only the characters that arrived.
// Every repeat of a move must have moved a character, and cascades along
// the chain are bounded by its length, so hostile boxes (narrower than a
// character, a word longer than a box) end the command with a refusal.

#include <functional>
#include <vector>

#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/IFX_EditCombiation.h"

struct CFVT_Word;

class CFX_EditCombiation : public IFX_EditCombiation {
 public:
  CFX_EditCombiation();
  ~CFX_EditCombiation() override;
  CFX_EditCombiation(const CFX_EditCombiation&) = delete;
  CFX_EditCombiation& operator=(const CFX_EditCombiation&) = delete;

  void AddEdit(IFX_Edit* pEdit) override;
  void SetOprNotify(IFX_EditCombiation_OprNotify* pNotify) override { m_pOprNotify = pNotify; }
  int32_t GetFocusIndex() const override { return m_nFocusIndex; }
  int32_t GetWorkingIndex() const override { return m_nWorkingIndex; }
  IFX_Edit* GetEdit(int32_t nIndex) const override;
  int32_t GetEditCount() const override { return static_cast<int32_t>(m_Edits.size()); }
  void GetContentRect(CFX_FloatRect& rect) const override;
  void SetTag(int32_t nTag) override { m_nTag = nTag; }
  void OnMouseDown(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) override;
  void OnMouseMove(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) override;
  void OnVK_UP(int32_t bShift, int32_t bCtrl) override;
  void OnVK_DOWN(int32_t bShift, int32_t bCtrl) override;
  void OnVK_LEFT(int32_t bShift, int32_t bCtrl) override;
  void OnVK_RIGHT(int32_t bShift, int32_t bCtrl) override;
  void OnVK_HOME(int32_t bShift, int32_t bCtrl) override;
  void OnVK_END(int32_t bShift, int32_t bCtrl) override;
  int32_t SetRichFontSize(float fFontSize) override;
  int32_t SetRichFontIndex(const CFX_ByteString* pFontName, int32_t nFontIndex) override;
  int32_t SetRichTextBold(int32_t bBold, int32_t bSimulate) override;
  int32_t SetRichTextItalic(int32_t bItalic) override;
  int32_t SetRichTextColor(uint32_t dwColor) override;
  int32_t SetRichTextStrokeColor(uint32_t dwColor) override;
  int32_t SetRichTextRenderStyle(int32_t nRenderStyle) override;
  int32_t SetRichTextScript(int32_t nScriptType) override;
  int32_t SetRichTextUnderline(int32_t bUnderline) override;
  int32_t SetRichTextCrossout(int32_t bCrossout) override;
  int32_t SetRichTextCharSpace(float fCharSpace) override;
  int32_t SetRichTextWordSpace(float fWordSpace) override;
  int32_t SetRichTextHorzScale(float fHorzScale) override;
  int32_t SetRichTextLineLeading(float fLineLeading) override;
  int32_t SetRichTextLineIndent(float fLineIndent) override;
  int32_t SetRichTextAlignment(int32_t nAlignment) override;
  int32_t SetRichTextKeepLineBreaks(int32_t nIndex, int32_t bKeep) override;
  int32_t Backspace() override;
  int32_t Delete() override;
  int32_t Clear(int32_t bNotify) override;
  int32_t SetEditPlateRect(IFX_Edit* pEdit, const CFX_FloatRect& rect) override;
  int32_t SetEditPlateRectAt(const CFX_FloatRect& rect, int32_t nIndex) override;
  int32_t InsertWord(uint16_t word, int32_t charset, const CFVT_WordProps* pWordProps,
                     int32_t bShapeNow, int32_t bEmbed) override;
  int32_t InsertReturn(const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                       int32_t bFlag) override;
  int32_t InsertText(const CFX_WideString& sText, int32_t charset, const CFVT_SecProps* pSecProps,
                     const CFVT_WordProps* pWordProps, int32_t bFlag) override;
  void DrawEdits(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                 const CFX_FloatRect* pClipRects) override;
  int32_t Redo() override;
  int32_t Undo() override;
  int32_t CanUndo() const override;
  int32_t CanRedo() const override;
  void BeginGroupUndo(const CFX_WideString& sTitle) override;
  void EndGroupUndo() override;
  void SetCaret(int32_t nEditIndex, int32_t nCaretIndex) override;
  void BeginBatch(int32_t nState) override;
  void EndBatch() override;

  int32_t GetTag() const { return m_nTag; }
  int32_t GetBatchState() const { return m_nBatchState; }
  int32_t GetPrevFocusIndex() const { return m_nPrevFocusIndex; }
  // Whether the last section of the box ends its paragraph.
  int32_t HasEndBreak(int32_t nIndex) const;
  // Position of the chain's caret in the joined text.
  int32_t GetJoinedCaret() const;
  // The joined text: sections of a box joined by LF, and an LF after a box
  // whose last section has an explicit break.
  CFX_WideString GetJoinedText() const;

 private:
  // A character to place among the characters that move on.
  struct Pending;
  // Result of pulling from one box into another.
  enum PullResult { kPullNone, kPullPart, kPullAll };
  // Edits' flags of a formatting command.
  enum FormatKind { kFormatBatchAware, kFormatReflow, kFormatPlain };

  bool IsValidIndex(int32_t nIndex) const { return nIndex >= 0 && nIndex < GetEditCount(); }
  bool IsLast(int32_t nIndex) const { return nIndex == GetEditCount() - 1; }
  IFX_Edit* EditAt(int32_t nIndex) const { return m_Edits[static_cast<size_t>(nIndex)]; }
  void SetWorking(int32_t nIndex) { m_nWorkingIndex = nIndex; }
  void OpenSubGroup(int32_t nIndex);
  void MoveFocus(int32_t nIndex);
  void ApplyNotifyRule();

  int32_t Length(int32_t nIndex) const;
  int32_t LastSection(int32_t nIndex) const;
  void SetSectionBreak(int32_t nIndex, int32_t nSection, bool bBreak);
  void SetEndBreak(int32_t nIndex, bool bBreak);
  bool ReadWord(int32_t nIndex, int32_t nWordIndex, CFVT_Word& word) const;
  int32_t BoxOffset(int32_t nIndex) const;
  // Puts the caret at a joined-text position, in nPreferred when that box
  // holds the position.
  void PlaceCaret(int32_t nJoined, int32_t nPreferred);
  void RecordFocusLink(int32_t nKind);

  bool Fits(int32_t nIndex) const;
  bool Overflows(int32_t nIndex) const;
  CFVT_WordProps RebaseRise(int32_t nSource, int32_t nTarget, const CFVT_WordPlace& srcPlace,
                            const CFVT_WordProps& props) const;

  bool InsertWordAt(int32_t nSource, int32_t nTarget, uint16_t word, int32_t charset,
                    const CFVT_WordProps* pWordProps, int32_t bShapeNow, int32_t bEmbed,
                    bool bPullBack, int32_t nDepth);
  bool InsertReturnAt(int32_t nIndex, const CFVT_SecProps* pSecProps,
                      const CFVT_WordProps* pWordProps, int32_t bFlag, bool bRetry, int32_t nDepth);
  // bJoinBreak: when the whole last section goes, the break before it
  // becomes the box's end break instead of leaving an empty section.
  int32_t MoveRunOn(int32_t nIndex, int32_t nFrom, const Pending* pPending, bool* pPlaced,
                    int32_t nDepth, bool bJoinBreak = true);
  bool PushLastWord(int32_t nIndex, int32_t nDepth);
  PullResult PullText(int32_t nSource, int32_t nTarget);
  bool PullChain(int32_t nFrom);
  int32_t Reflow(int32_t nIndex);
  bool ClearSelections();
  // One typing or deleting command at the focus box (handed to `apply`),
  // one undo step in every box that records which box had the focus and,
  // when it moved, which has it after. 0 without a focus box, else what
  // `apply` returns.
  int32_t EditFocus(const std::function<int32_t(int32_t)>& apply);
  // A command that types one character: the caret goes one on past it, or
  // stays in the focus box when `type` refused. 1 when it typed.
  int32_t TypeAtFocus(const std::function<bool(int32_t)>& type);
  // The focus box takes an arrow key, every selection cleared first unless
  // Shift extends it. True when the caret did not move and there is a box
  // nStep (-1 or 1) away for it to go on into; *pBefore is the caret's
  // place before the key.
  bool ArrowLeavesBox(void (IFX_Edit::*key)(int32_t, int32_t), int32_t bShift, int32_t bCtrl,
                      int32_t nStep, CFVT_WordPlace* pBefore);
  int32_t Format(FormatKind kind, const std::function<int32_t(IFX_Edit*)>& apply);

  std::vector<IFX_Edit*> m_Edits;
  int32_t m_nTag = 0;
  int32_t m_nFocusIndex = 0;
  int32_t m_nFirstSelIndex = -1;
  int32_t m_nWorkingIndex = 0;
  IFX_EditCombiation_OprNotify* m_pOprNotify = nullptr;
  int32_t m_bNotify = 1;
  int32_t m_nBatchState = 0;
  int32_t m_nPrevFocusIndex = 0;
};
