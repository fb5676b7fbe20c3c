#pragma once

// An editable text: one variable text with a caret, a selection, a scroll
// origin and an undo history, reporting to a display sink and an operation
// sink. Created with NewEdit and freed with DelEdit (which frees the text
// too). Also the static functions that draw an edit on a render device,
// write it as appearance-stream text and turn it into page objects, and the
// plain text of a rich-text string.
//
// Calling order: SetFontMap (or SetVTProvider), settings, SetPlateRect,
// Initialize, then editing. Positions are edit coordinates: the text's own
// coordinates (page space, y upwards) after scrolling and vertical alignment.

#include <cstdint>

#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordProps.h"
#include "text/engine/CFVT_WordRange.h"

class CFX_Matrix;
class CFX_RenderDevice;
class CPDF_Font;
class CPDF_PageObjectHolder;
class CPDF_PathObject;
class CPDF_TextObject;
class IFX_Edit_FontMap;
class IFX_Edit_Iterator;
class IFX_Edit_Notify;
class IFX_Edit_OprNotify;
class IFX_Edit_UndoItem;
class IFX_VariableText;
class IFX_VariableText_Provider;

// A document font and the resource name the appearance text calls it by.
struct CFX_Edit_FontResource {
  CPDF_Font* pFont = nullptr;
  CFX_ByteString sAlias;
};
// The fonts an appearance text uses, for the caller's "Font" resources.
using CFX_Edit_FontArray = CFX_ArrayTemplate<CFX_Edit_FontResource>;

// Colour of the selection background (ARGB).
constexpr FX_ARGB kFXEditSelectionColor = 0xFF003371;

class IFX_Edit {
 public:
  // Factories: the caller owns the edit (and through it its text).
  static IFX_Edit* NewEdit();
  static void DelEdit(IFX_Edit* pEdit);

  // Rich text (XHTML body) as plain text: paragraphs joined by CR.
  static CFX_WideString RichTextToPlainText(const CFX_WideString& sRichTextXML);

  // Appearance-stream text of the edit's characters (pRange null: all of
  // them), moved by ptOffset. With wSubWord the substitute (password)
  // character is shown for every character. pFontArray, when given, gains
  // every document font the text uses with its alias.
  static CFX_ByteString GetEditAppearanceStream(IFX_Edit* pEdit, const CFX_PointF& ptOffset,
                                                const CFVT_WordRange* pRange = nullptr,
                                                int32_t bContinuous = 1, uint16_t wSubWord = 0,
                                                CFX_Edit_FontArray* pFontArray = nullptr);
  static CFX_ByteString GetRichEditAppearanceStream(IFX_Edit* pEdit, const CFX_PointF& ptOffset,
                                                    const CFVT_WordRange* pRange = nullptr,
                                                    int32_t bContinuous = 1,
                                                    uint16_t wSubWord = 0,
                                                    CFX_Edit_FontArray* pFontArray = nullptr);
  // Filled rectangles under the characters of the range; empty without one.
  static CFX_ByteString GetSelectAppearanceStream(IFX_Edit* pEdit, const CFX_PointF& ptOffset,
                                                  const CFVT_WordRange* pRange = nullptr);

  // Drawing. rcClip is in user space (empty: no clip); color is ARGB.
  static void DrawEdit(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                       IFX_Edit* pEdit, FX_ARGB color, const CFX_FloatRect& rcClip,
                       const CFX_PointF& ptOffset, const CFVT_WordRange* pRange);
  static void DrawRichEdit(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                           IFX_Edit* pEdit, const CFX_FloatRect& rcClip,
                           const CFX_PointF& ptOffset, const CFVT_WordRange* pRange,
                           const CFX_Matrix* pTextMatrix = nullptr);
  static void DrawUnderline(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                            IFX_Edit* pEdit, FX_ARGB color, const CFX_FloatRect& rcClip,
                            const CFX_PointF& ptOffset, const CFVT_WordRange* pRange);

  // Page objects, owned by the list; the arrays only point to them.
  static void GeneratePageObjects(CPDF_PageObjectHolder* pPageObjects, IFX_Edit* pEdit,
                                  const CFX_PointF& ptOffset, const CFVT_WordRange* pRange,
                                  FX_ARGB color, CFX_ArrayTemplate<CPDF_TextObject*>& ObjArray);
  // Inserted after *pPosition (at the head when it is null), which advances.
  static void GenerateRichPageObjects(CPDF_PageObjectHolder* pPageObjects, IFX_Edit* pEdit,
                                      const CFX_PointF& ptOffset, const CFVT_WordRange* pRange,
                                      CFX_ArrayTemplate<CPDF_TextObject*>& ObjArray,
                                      FX_POSITION* pPosition,
                                      CFX_ArrayTemplate<CPDF_PathObject*>* pPathArray = nullptr);
  // color: RGB in the low 24 bits.
  static void GenerateUnderlineObjects(CPDF_PageObjectHolder* pPageObjects, IFX_Edit* pEdit,
                                       const CFX_PointF& ptOffset, const CFVT_WordRange* pRange,
                                       FX_ARGB color);

  virtual void SetFontMap(IFX_Edit_FontMap* pFontMap, int32_t nFontIndex = 0) = 0;
  virtual void SetVTProvider(IFX_VariableText_Provider* pProvider) = 0;
  virtual void SetNotify(IFX_Edit_Notify* pNotify) = 0;
  virtual void SetOprNotify(IFX_Edit_OprNotify* pOprNotify) = 0;
  virtual IFX_Edit_Iterator* GetIterator() = 0;
  virtual IFX_VariableText* GetVariableText() = 0;
  virtual IFX_Edit_FontMap* GetFontMap() = 0;
  virtual void Initialize() = 0;
  virtual void SetPlateRect(const CFX_FloatRect& rect, int32_t bPaint = 1,
                            int32_t bVertical = 0) = 0;
  virtual void SetScrollPos(const CFX_PointF& point) = 0;
  virtual int32_t IsVertical() const = 0;
  virtual void SetAlignmentH(int32_t nFormat = 0, int32_t bPaint = 1) = 0;
  virtual void SetAlignmentV(int32_t nFormat = 0, int32_t bPaint = 1) = 0;
  virtual void SetPasswordChar(uint16_t wSubWord = '*', int32_t bPaint = 1) = 0;
  virtual void SetLimitChar(int32_t nLimitChar = 0, int32_t bPaint = 1) = 0;
  virtual void SetCharArray(int32_t nCharArray = 0, int32_t bPaint = 1) = 0;
  virtual void SetCharSpace(float fCharSpace = 0.0f, int32_t bPaint = 1) = 0;
  virtual void SetWordSpace(float fWordSpace = 0.0f, int32_t bPaint = 1) = 0;
  virtual void SetHorzScale(float fHorzScale = 100.0f, int32_t bPaint = 1) = 0;
  virtual void SetLineLeading(float fLineLeading, int32_t bPaint = 1) = 0;
  virtual void SetMultiLine(int32_t bMultiLine = 1, int32_t bPaint = 1) = 0;
  virtual void SetAutoReturn(int32_t bAuto = 1, int32_t bPaint = 1) = 0;
  virtual void SetAutoFontSize(int32_t bAuto = 1, int32_t bPaint = 1) = 0;
  virtual void SetAutoFontSizeAllSteps(int32_t bAllSteps = 1) = 0;
  virtual void SetAutoScroll(int32_t bAuto = 1, int32_t bPaint = 1) = 0;
  virtual void SetFontSize(float fFontSize, int32_t bPaint = 1) = 0;
  virtual void SetTextOverflow(int32_t bAllowed = 0, int32_t bPaint = 1) = 0;
  virtual void SetDirectionRTL(int32_t bRTL, int32_t bWhole = 1, int32_t bPaint = 1) = 0;
  virtual int32_t IsRichText() const = 0;
  virtual void SetRichText(int32_t bRichText = 1, int32_t bPaint = 1) = 0;
  virtual int32_t SetRichFontSize(float fFontSize) = 0;
  virtual int32_t SetRichFontIndex(const CFX_ByteString* pFontName, int32_t nFontIndex) = 0;
  virtual int32_t SetRichTextBold(int32_t bBold = 1, int32_t bSimulate = 0) = 0;
  virtual int32_t SetRichTextItalic(int32_t bItalic = 1) = 0;
  virtual int32_t SetRichTextColor(uint32_t dwColor) = 0;
  virtual int32_t SetRichTextStrokeColor(uint32_t dwColor) = 0;
  virtual int32_t SetRichTextRenderStyle(int32_t nRenderStyle) = 0;
  virtual int32_t SetRichTextScript(int32_t nScriptType) = 0;
  virtual int32_t SetRichTextUnderline(int32_t bUnderline = 1) = 0;
  virtual int32_t SetRichTextCrossout(int32_t bCrossout = 1) = 0;
  virtual int32_t SetRichTextCharSpace(float fCharSpace) = 0;
  virtual int32_t SetRichTextWordSpace(float fWordSpace) = 0;
  virtual int32_t SetRichTextHorzScale(float fHorzScale = 100.0f) = 0;
  virtual int32_t SetRichTextLineLeading(float fLineLeading) = 0;
  virtual int32_t SetRichTextLineIndent(float fLineIndent) = 0;
  virtual int32_t SetRichTextAlignment(int32_t nAlignment) = 0;
  virtual int32_t SetRichTextKeepLineBreaks(int32_t bKeep) = 0;
  virtual void SetSel(const CFVT_WordPlace& begin, const CFVT_WordPlace& end) = 0;
  virtual void SetSelByIndex(int32_t nStartChar, int32_t nEndChar) = 0;
  virtual void GetSel(int32_t& nStartChar, int32_t& nEndChar) const = 0;
  virtual void SelectAll() = 0;
  virtual void SelectNone() = 0;
  virtual int32_t GetCaret() const = 0;
  virtual CFVT_WordPlace GetCaretWordPlace() const = 0;
  virtual CFX_WideString GetSelText() const = 0;
  virtual CFX_WideString GetText() const = 0;
  // Null pDefaultStyle: no default style.
  virtual CFX_WideString GetRichTextXML(const CFX_WideString* pDefaultStyle = nullptr,
                                        int32_t bCompatible = 0) = 0;
  virtual int32_t IsSelected() const = 0;
  virtual CFX_PointF GetScrollPos() const = 0;
  virtual CFX_FloatRect GetPlateRect() const = 0;
  virtual CFX_FloatRect GetContentRect() const = 0;
  virtual CFVT_WordRange GetVisibleWordRange() const = 0;
  virtual CFVT_WordRange GetWholeWordRange() const = 0;
  virtual CFVT_WordRange GetSelectWordRange() const = 0;
  virtual CFVT_WordRange GetLastWordRange() const = 0;
  virtual void OnMouseDown(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnMouseMove(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK_UP(int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK_DOWN(int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK_LEFT(int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK_RIGHT(int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK_HOME(int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK_END(int32_t bShift, int32_t bCtrl) = 0;
  // Replaces the content; ends with an empty undo list.
  virtual void SetText(const CFX_WideString& sText, int32_t charset = 1,
                       const CFVT_SecProps* pSecProps = nullptr,
                       const CFVT_WordProps* pWordProps = nullptr, int32_t bEmbed = 0) = 0;
  // Replaces the content with rich text; ends with an empty undo list.
  virtual void SetRichTextXML(const CFX_WideString& sRichTextXML,
                              const CFX_WideString* pDefaultStyle = nullptr,
                              int32_t bReserved = 1, int32_t bApplyDirection = 0) = 0;
  virtual int32_t InsertWord(uint16_t word, int32_t charset = 1,
                             const CFVT_WordProps* pWordProps = nullptr, int32_t bPaint = 1,
                             int32_t bShapeNow = 1, int32_t bEmbed = 0) = 0;
  virtual int32_t InsertReturn(const CFVT_SecProps* pSecProps = nullptr,
                               const CFVT_WordProps* pWordProps = nullptr,
                               int32_t bPaint = 1) = 0;
  virtual int32_t InsertText(const CFX_WideString& sText, int32_t charset = 1,
                             const CFVT_SecProps* pSecProps = nullptr,
                             const CFVT_WordProps* pWordProps = nullptr, int32_t bPaint = 1,
                             int32_t bShapeNow = 1, int32_t bEmbed = 0) = 0;
  virtual int32_t Backspace() = 0;
  virtual int32_t Delete() = 0;
  virtual int32_t Clear() = 0;
  virtual int32_t Redo() = 0;
  virtual int32_t Undo() = 0;
  virtual void SetCaret(int32_t nPos) = 0;
  virtual void Paint() = 0;
  virtual void EnableRefresh(int32_t bRefresh) = 0;
  virtual int32_t RefreshWordRange(const CFVT_WordRange& wr) = 0;
  virtual void EnableUndo(int32_t bUndo) = 0;
  virtual void EnableNotify(int32_t bNotify) = 0;
  virtual void EnableOprNotify(int32_t bNotify) = 0;
  virtual int32_t WordPlaceToWordIndex(const CFVT_WordPlace& place) const = 0;
  virtual CFVT_WordPlace WordIndexToWordPlace(int32_t index) const = 0;
  virtual CFVT_WordPlace GetLineBeginPlace(const CFVT_WordPlace& place) const = 0;
  virtual CFVT_WordPlace GetLineEndPlace(const CFVT_WordPlace& place) const = 0;
  virtual CFVT_WordPlace GetSectionBeginPlace(const CFVT_WordPlace& place) const = 0;
  virtual CFVT_WordPlace GetSectionEndPlace(const CFVT_WordPlace& place) const = 0;
  virtual CFVT_WordPlace SearchWordPlace(const CFX_PointF& point) const = 0;
  virtual float GetFontSize() const = 0;
  virtual uint16_t GetPasswordChar() const = 0;
  virtual int32_t GetCharArray() const = 0;
  virtual float GetHorzScale() const = 0;
  virtual float GetCharSpace() const = 0;
  virtual CFX_WideString GetRangeText(const CFVT_WordRange& range) const = 0;
  virtual int32_t IsTextFull() const = 0;
  virtual int32_t CanUndo() const = 0;
  virtual int32_t CanRedo() const = 0;
  virtual void ResetUndo() = 0;
  virtual int32_t IsModified() const = 0;
  virtual int32_t GetTotalWords() const = 0;
  // Takes the item.
  virtual void AddUndoItem(IFX_Edit_UndoItem* pUndoItem) = 0;
  virtual void BeginGroupUndo(const CFX_WideString& sTitle) = 0;
  virtual void EndGroupUndo() = 0;
  virtual void BeginSubGroupUndo(const CFX_WideString& sTitle) = 0;
  virtual int32_t CaptureLineSpacing() = 0;
  virtual int32_t GetLineSpacing(const CFVT_WordPlace& place, float& fSpacing) const = 0;
  virtual int32_t SetLineSpacing(const CFVT_WordPlace& place, float fSpacing) = 0;
  virtual void DisableFontFallback() = 0;
  virtual ~IFX_Edit() = default;
};
