/*
 * Lets a host drive the whole chain through one abstract type, while the factory pair hides the
 * concrete class. Each virtual operation has a neutral default body: actions do nothing, commands
 * and queries answer 0, and GetEdit answers null. An implementation overrides what it supports,
 * and a call it leaves out is silently ignored. The listener is registered through SetOprNotify
 * and is a separate interface.
 */
#pragma once

// A chain of rich-text edits, each in its own box, that act as one flowing
// text with one undo history per command. The edits belong to the chain.

#include <cstdint>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordProps.h"

class CFX_Matrix;
class CFX_RenderDevice;
class IFX_Edit;

// Told after a command changed the text of the chain.
class IFX_EditCombiation_OprNotify {
 public:
  // Carries no arguments, so a listener that needs to know what changed has to query the chain.
  virtual void OnCombinationChanged() {}
  virtual ~IFX_EditCombiation_OprNotify() = default;
};

// No method is pure virtual, so an implementation whose signature drifts from the one here still
// compiles and the default answers instead. Marking implementations with override turns that into
// a compile error.
class IFX_EditCombiation {
 public:
  // The caller owns the chain; null when it cannot be made.
  static IFX_EditCombiation* NewEditCombiation();
  // Deletes the chain and its edits; null is ignored.
  static void DelEditCombiation(IFX_EditCombiation* pEditComb);

  virtual void AddEdit(IFX_Edit* pEdit) {}
  virtual void SetOprNotify(IFX_EditCombiation_OprNotify* pNotify) {}
  // The default 0 goes with a default edit count of 0, so an index from here does not prove that
  // GetEdit returns an edit.
  virtual int32_t GetFocusIndex() const { return 0; }
  virtual int32_t GetWorkingIndex() const { return 0; }
  virtual IFX_Edit* GetEdit(int32_t nIndex) const { return nullptr; }
  virtual int32_t GetEditCount() const { return 0; }
  // The default leaves rect untouched, so callers should initialise it first.
  virtual void GetContentRect(CFX_FloatRect& rect) const {}
  virtual void SetTag(int32_t nTag) {}
  virtual void OnMouseDown(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) {}
  virtual void OnMouseMove(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) {}
  virtual void OnVK_UP(int32_t bShift, int32_t bCtrl) {}
  virtual void OnVK_DOWN(int32_t bShift, int32_t bCtrl) {}
  virtual void OnVK_LEFT(int32_t bShift, int32_t bCtrl) {}
  virtual void OnVK_RIGHT(int32_t bShift, int32_t bCtrl) {}
  virtual void OnVK_HOME(int32_t bShift, int32_t bCtrl) {}
  virtual void OnVK_END(int32_t bShift, int32_t bCtrl) {}
  virtual int32_t SetRichFontSize(float fFontSize) { return 0; }
  virtual int32_t SetRichFontIndex(const CFX_ByteString* pFontName, int32_t nFontIndex) {
    return 0;
  }
  // Has no default arguments, unlike its IFX_Edit counterpart: SetRichTextBold() on an edit is
  // SetRichTextBold(1, 0) here.
  virtual int32_t SetRichTextBold(int32_t bBold, int32_t bSimulate) { return 0; }
  virtual int32_t SetRichTextItalic(int32_t bItalic) { return 0; }
  virtual int32_t SetRichTextColor(uint32_t dwColor) { return 0; }
  virtual int32_t SetRichTextStrokeColor(uint32_t dwColor) { return 0; }
  virtual int32_t SetRichTextRenderStyle(int32_t nRenderStyle) { return 0; }
  virtual int32_t SetRichTextScript(int32_t nScriptType) { return 0; }
  virtual int32_t SetRichTextUnderline(int32_t bUnderline) { return 0; }
  virtual int32_t SetRichTextCrossout(int32_t bCrossout) { return 0; }
  virtual int32_t SetRichTextCharSpace(float fCharSpace) { return 0; }
  virtual int32_t SetRichTextWordSpace(float fWordSpace) { return 0; }
  virtual int32_t SetRichTextHorzScale(float fHorzScale) { return 0; }
  virtual int32_t SetRichTextLineLeading(float fLineLeading) { return 0; }
  virtual int32_t SetRichTextLineIndent(float fLineIndent) { return 0; }
  virtual int32_t SetRichTextAlignment(int32_t nAlignment) { return 0; }
  // Takes an index before the flag, whereas the IFX_Edit method of this name takes the flag alone.
  virtual int32_t SetRichTextKeepLineBreaks(int32_t nIndex, int32_t bKeep) { return 0; }
  virtual int32_t Backspace() { return 0; }
  virtual int32_t Delete() { return 0; }
  virtual int32_t Clear(int32_t bNotify) { return 0; }
  // The rectangle comes last here, after the edit pointer, but first in SetEditPlateRectAt, before
  // the index.
  virtual int32_t SetEditPlateRect(IFX_Edit* pEdit, const CFX_FloatRect& rect) { return 0; }
  virtual int32_t SetEditPlateRectAt(const CFX_FloatRect& rect, int32_t nIndex) { return 0; }
  virtual int32_t InsertWord(uint16_t word, int32_t charset, const CFVT_WordProps* pWordProps,
                             int32_t bShapeNow, int32_t bEmbed) {
    return 0;
  }
  virtual int32_t InsertReturn(const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                               int32_t bFlag) {
    return 0;
  }
  // Ends in a single flag where IFX_Edit::InsertText has bPaint, bShapeNow and bEmbed, so argument
  // lists do not carry over between the two.
  virtual int32_t InsertText(const CFX_WideString& sText, int32_t charset,
                             const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                             int32_t bFlag) {
    return 0;
  }
  // pClipRects holds one rectangle per edit.
  virtual void DrawEdits(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                         const CFX_FloatRect* pClipRects) {}
  virtual int32_t Redo() { return 0; }
  virtual int32_t Undo() { return 0; }
  virtual int32_t CanUndo() const { return 0; }
  virtual int32_t CanRedo() const { return 0; }
  virtual void BeginGroupUndo(const CFX_WideString& sTitle) {}
  virtual void EndGroupUndo() {}
  virtual void SetCaret(int32_t nEditIndex, int32_t nCaretIndex) {}
  virtual void BeginBatch(int32_t nState) {}
  virtual void EndBatch() {}
  // Must stay virtual: DelEditCombiation deletes through this base type, and the derived
  // destructor would otherwise not be run.
  virtual ~IFX_EditCombiation() = default;
};
