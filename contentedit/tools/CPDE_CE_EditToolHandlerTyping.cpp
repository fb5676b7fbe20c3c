// The edit-text tool while a paragraph edit is open: format commands from
// the format tools, showing the format at the caret, typing and keys, the
// clipboard and the context menu. Every change goes through the open rich
// edit and its chain of edits; the page itself is written when the edit
// ends.

#include <cmath>
#include <functional>
#include <cstdlib>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_RegistryManager.h"
#include "contentedit/paragraphs/content_font_naming.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/tools/CPDE_CE_ImageEditToolHandler.h"
#include "contentedit/tools/ce_trace.h"
#include "contentedit/undo/content_undo_support.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/window_functions.h"
#include "text/controls/IPWL_SpellCheck.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_EditCombiation.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"
#include "text/engine/char_classes.h"

namespace {

// Bits of styleFlags. They are combined freely, so code sets one with OR and clears it with AND
// NOT to leave the others as they were.
constexpr uint32_t kUnderline = 0x2;
constexpr uint32_t kStrikeOut = 0x4;
constexpr uint32_t kItalic = 0x40;
constexpr uint32_t kBold = 0x40000;
// This line holds key codes for OnKeyDown; the next two hold character codes for OnChar. They must
// not be mixed: 46 is Delete as a key but a full stop as a character.
constexpr UINT kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;
constexpr UINT kBackspace = 8, kTab = 9, kLineFeed = 10, kReturn = 13, kEscape = 27, kCtrlZ = 26;
constexpr UINT kDelChar = 0x7F;
// Suggestion number i takes the id kMenuSuggestion + i, so this id has to stay the highest. A new
// fixed command above it would clash with a suggestion.
constexpr UINT kMenuUndo = 32751, kMenuRedo = 32752, kMenuCut = 32753, kMenuCopy = 32754, kMenuPaste = 32755,
               kMenuDelete = 32756, kMenuSelectAll = 32757, kMenuSuggestion = 32760;

// The fallback is used when there is no application and when the lookup leaves the text empty, so
// a menu entry still has a label.
CFX_WideString LangText(IPDE_App* pApp, UINT nId, const FX_WCHAR* fallback) {
  CFX_WideString text;
  if (pApp) pApp->LoadLangString(text, "Quillon", nId);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

// The selected text of every edit, in edit order.
CFX_WideString JoinedSelection(IFX_EditCombiation* pComb) {
  CFX_WideString text;
  // The pieces are joined without a separator: "ab" selected in one edit and "cd" in the next give
  // "abcd". A null chain gives an empty text.
  for (int i = 0; pComb && i < pComb->GetEditCount(); ++i)
    if (IFX_Edit* pEdit = pComb->GetEdit(i)) text += pEdit->GetSelText();
  return text;
}

}  // namespace

// Brackets ---------------------------------------------------------------------------------------------

void CPDE_CE_EditToolHandler::BeginEditGroup(int bDocGroup, int bTyping) {
  // The document group is opened outside and the combination's group inside it. Calls must be
  // paired with EndEditGroup using the same bDocGroup, or the document group stays open or is
  // closed without having been opened.
  if (!m_pRichEdit) return;
  if (bDocGroup) m_pRichEdit->GetRunUndo().BeginGroup(m_EditText);
  if (IFX_EditCombiation* pComb = m_pRichEdit->GetCombination()) {
    pComb->BeginGroupUndo(CFX_WideString());
    // Changes other than typing give up the kept line breaks of the focused paragraph at once. For
    // typing the decision waits until EndEditGroup, when the new line widths are known.
    if (!bTyping) m_pRichEdit->StopKeepingLineBreaks(pComb->GetFocusIndex());
  }
}

// Closes the groups in the reverse order of BeginEditGroup. The reflow has to run before
// EndGroupUndo, so that one undo step takes back the change together with the reflow it caused.
void CPDE_CE_EditToolHandler::EndEditGroup(int bDocGroup) {
  if (!m_pRichEdit) return;
  if (IFX_EditCombiation* pComb = m_pRichEdit->GetCombination()) {
    // Typing that leaves every line fitting keeps the paragraph's line
    // breaks (and so its frame); typing that makes a line too long reflows it.
    m_pRichEdit->ReflowOverflowingSections(pComb->GetFocusIndex());
    pComb->EndGroupUndo();
  }
  if (bDocGroup) m_pRichEdit->GetRunUndo().EndGroup(m_pApp, EditedDocument());
}

// The format commands call this before they compare values, so the keyboard focus goes to the page
// even when the chosen value is already set.
void CPDE_CE_EditToolHandler::FocusPageView() {
  if (HWND hWnd = m_pPageView ? m_pPageView->GetWindowHandle() : nullptr) platform::SetFocus(hWnd);
}

// The flag is tested first, so a run of keystrokes sets it once.
void CPDE_CE_EditToolHandler::MarkDocumentModified() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (pDoc && !pDoc->IsModified()) pDoc->SetModified();
}

// Follow-up shared by the format commands. The content rectangles are refreshed before the target
// frames are synchronised, and the redraw comes after both, so it works with the sizes after the
// change.
void CPDE_CE_EditToolHandler::AfterChange() {
  if (!m_pRichEdit) return;
  m_pRichEdit->RefreshContentRects();
  SyncTargetRects(1);
  InvalidateTargets(m_pPageView, 1);
  MarkDocumentModified();
  SetActiveTarget(CurrentFocusIndex());
}

// Common path of most format commands: save the selections, open the undo groups, apply, close the
// groups, restore, refresh. The caller must have checked that an edit is open, as m_pRichEdit is
// used without a test. With nBracket 0 no group is opened here, and the caller or the applied call
// has to deal with undo.
template <typename Apply>
void CPDE_CE_EditToolHandler::RunFormatCommand(bool bWholeParagraphs, int nBracket, bool bRestoreOneEdit,
                                               Apply apply) {
  IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
  // 1: the edit group with the document group; 2: the document group only;
  // 3: as 1, opened before the selections are saved.
  if (nBracket == 3) BeginEditGroup(1);
  std::vector<std::pair<int32_t, int32_t>> saved;
  m_pRichEdit->SaveSelections(saved);
  // Paragraph formats need a selection to work on, so with a bare caret everything is selected.
  // The selections were saved just before, so that the caret can be put back.
  if (bWholeParagraphs && !m_pRichEdit->HasSelection()) m_pRichEdit->SelectAllEdits();
  if (nBracket == 1) BeginEditGroup(1);
  if (nBracket == 2) m_pRichEdit->GetRunUndo().BeginGroup(m_EditText);
  apply(pComb);
  if (nBracket == 1 || nBracket == 3) EndEditGroup(1);
  if (nBracket == 2) m_pRichEdit->GetRunUndo().EndGroup(m_pApp, EditedDocument());
  // With bRestoreOneEdit set, selections are restored for a single edit; in a chain of two or more
  // they stay as the command left them. With it clear they are restored for any number of edits.
  if (!bRestoreOneEdit || pComb->GetEditCount() <= 1) m_pRichEdit->RestoreSelections(saved);
  AfterChange();
}

// Format commands -----------------------------------------------------------------------------------------

void CPDE_CE_EditToolHandler::ChangFont(CFX_WideString fontName, CFX_WideString) {
  CE_TraceScope trace(m_pApp, u"EditTool::ChangFont");
  if (!IsEditing() || !m_pPageView) return;
  FocusPageView();
  if (fontName == m_Format.fontName) return;
  IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
  if (pTools) pTools->EnableControl(7, fontName.Find(u"(Embedded)") < 0 ? 1 : 0);
  CFX_WideString name = fontName;
  // A font without a key record goes by the name passed in, with index -1. A known one is replaced
  // by its stored key and index.
  int32_t index = -1;
  if (const FontKeyRecord* pKey = m_pRichEdit->FindFontKey(fontName)) {
    name = pKey->fontKey;
    index = pKey->fontIndex;
  }
  m_Format.fontName = name;
  m_Format.displayName = name;
  m_Format.resolvedName = name;
  // The caret is read before the command runs, because the lambda puts it back after the font is
  // set when there is a single edit.
  IFX_Edit* pFocus = m_pRichEdit->GetFocusEdit();
  const int32_t caret = pFocus ? pFocus->GetCaret() : 0;
  RunFormatCommand(false, 1, true, [&](IFX_EditCombiation* pComb) {
    // The name is passed by address, so this local must live until the call returns.
    const CFX_ByteString byteName(name.UTF8Encode());
    pComb->SetRichFontIndex(&byteName, index);
    if (pComb->GetEditCount() <= 1 && pFocus) pFocus->SetCaret(caret);
  });
}

void CPDE_CE_EditToolHandler::ChangFontSize(float size) {
  CE_TraceScope trace(m_pApp, u"EditTool::ChangFontSize");
  if (!IsEditing() || !m_pPageView) return;
  FocusPageView();
  if (static_cast<int>(size) == static_cast<int>(m_Format.size)) {
    AfterChange();
    return;
  }
  m_Format.size = size;
  RunFormatCommand(false, 1, true, [&](IFX_EditCombiation* pComb) { pComb->SetRichFontSize(size); });
}

void CPDE_CE_EditToolHandler::ChangFontClr(COLORREF color) {
  CE_TraceScope trace(m_pApp, u"EditTool::ChangFontClr");
  if (!IsEditing() || !m_pPageView) return;
  FocusPageView();
  if (color == m_Format.color) return;
  // From now on PrepareTypingFormat takes the colour from the format tools. Until a colour has
  // been chosen, typed text keeps the colour found at the caret.
  m_bColorChosen = 1;
  m_Format.color = color;
  // The document group is used when there is an active document to record it on; otherwise no
  // group is opened.
  const int bracket = m_pApp && m_pApp->GetActiveDocument() ? 2 : 0;
  RunFormatCommand(false, bracket, true, [&](IFX_EditCombiation* pComb) {
    // Fill and stroke get the same colour, so that outlined text does not keep its old edge.
    pComb->SetRichTextColor(color);
    pComb->SetRichTextStrokeColor(color);
  });
}

void CPDE_CE_EditToolHandler::ChangFontStyle(CFX_WideString, int bBold, int bItalic, int bWhich) {
  CE_TraceScope trace(m_pApp, u"EditTool::ChangFontStyle");
  if (!IsEditing() || !m_pPageView) return;
  FocusPageView();
  IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
  // Read before the command runs, since the command works on the selection and may leave it
  // changed.
  const bool hadSelection = m_pRichEdit->HasSelection() != 0;
  // bWhich picks the style: nonzero sets bold and ignores bItalic, zero sets italic and ignores
  // bBold.
  if (bWhich) {
    if ((bBold ? 1 : 0) == m_Format.bold) return;
    m_Format.bold = bBold ? 1 : 0;
    m_Format.styleFlags = bBold ? (m_Format.styleFlags | kBold) : (m_Format.styleFlags & ~kBold);
    pComb->BeginBatch(3);
    RunFormatCommand(false, 1, true, [&](IFX_EditCombiation* p) { p->SetRichTextBold(bBold, 1); });
    pComb->EndBatch();
  } else {
    if ((bItalic ? 1 : 0) == m_Format.italic) return;
    m_Format.italic = bItalic ? 1 : 0;
    m_Format.styleFlags = bItalic ? (m_Format.styleFlags | kItalic) : (m_Format.styleFlags & ~kItalic);
    // For italic the document group is opened out here and the edit group inside the lambda. Both
    // are passed 0 where needed so that the document group is not opened twice: RunFormatCommand
    // gets bracket 0 and BeginEditGroup gets bDocGroup 0.
    m_pRichEdit->GetRunUndo().BeginGroup(m_EditText);
    RunFormatCommand(false, 0, true, [&](IFX_EditCombiation* p) {
      BeginEditGroup(0);
      p->SetRichTextItalic(bItalic);
      EndEditGroup(0);
    });
    m_pRichEdit->GetRunUndo().EndGroup(m_pApp, EditedDocument());
  }
  // Without a selection this is skipped, because reading the format back from the caret would
  // overwrite the style just put in m_Format.
  if (hadSelection) SetFormatInfoFormTexts(CurrentFocusIndex());
}

// Alignment belongs to whole paragraphs, so a bare caret is enough to align the edits. Passing
// false for bRestoreOneEdit brings the user's own selection back for a chain too.
void CPDE_CE_EditToolHandler::ChangAlign(int nAlign) {
  CE_TraceScope trace(m_pApp, u"EditTool::ChangAlign");
  if (!IsEditing() || !m_pPageView) return;
  FocusPageView();
  if (nAlign == m_Format.alignment) return;
  m_Format.alignment = nAlign;
  RunFormatCommand(true, 0, false, [&](IFX_EditCombiation* pComb) { pComb->SetRichTextAlignment(nAlign); });
}

void CPDE_CE_EditToolHandler::ChangCharSpace(float space) {
  CE_TraceScope trace(m_pApp, u"EditTool::ChangCharSpace");
  if (!IsEditing() || !m_pPageView) return;
  FocusPageView();
  if (static_cast<int>(space) == static_cast<int>(m_Format.charSpace)) return;
  m_Format.charSpace = space;
  RunFormatCommand(true, 1, true, [&](IFX_EditCombiation* pComb) { pComb->SetRichTextCharSpace(space); });
}

void CPDE_CE_EditToolHandler::ChangTextHScale(int nScale) {
  CE_TraceScope trace(m_pApp, u"EditTool::ChangTextHScale");
  if (!IsEditing() || !m_pPageView) return;
  FocusPageView();
  if (nScale == m_Format.horzScale) return;
  m_Format.horzScale = nScale;
  // The scale is kept as a whole number in m_Format and turned into a float for the engine here,
  // as OnChar does when it builds the word properties.
  RunFormatCommand(true, 1, true,
                   [&](IFX_EditCombiation* pComb) { pComb->SetRichTextHorzScale(static_cast<float>(nScale)); });
}

void CPDE_CE_EditToolHandler::ChangLineLeading(float leading) {
  CE_TraceScope trace(m_pApp, u"EditTool::ChangLineLeading ");
  if (!IsEditing() || !m_pPageView) return;
  FocusPageView();
  if (static_cast<int>(leading) == static_cast<int>(m_Format.lineLeading)) return;
  m_Format.lineLeading = leading;
  RunFormatCommand(true, 0, true, [&](IFX_EditCombiation* pComb) { pComb->SetRichTextLineLeading(leading); });
}

void CPDE_CE_EditToolHandler::UseUnderLine(int bOn) {
  CE_TraceScope trace(m_pApp, u"EditTool::UseUnderLine");
  ToggleLineStyle(kUnderline, bOn, [bOn](IFX_EditCombiation* pComb) { pComb->SetRichTextUnderline(bOn); });
}

void CPDE_CE_EditToolHandler::UseStrikeOut(int bOn) {
  ToggleLineStyle(kStrikeOut, bOn, [bOn](IFX_EditCombiation* pComb) { pComb->SetRichTextCrossout(bOn); });
}

// Shared by underline and strikeout. Unlike the other commands it opens no undo group itself and
// restores the selections for any number of edits.
void CPDE_CE_EditToolHandler::ToggleLineStyle(uint32_t flag, int bOn,
                                              const std::function<void(IFX_EditCombiation*)>& apply) {
  if (!IsEditing() || !m_pPageView) return;
  FocusPageView();
  // Both sides are reduced to 0 or 1 before the comparison, as the masked flag is 4 for strikeout
  // and would not equal 1.
  if ((bOn ? 1 : 0) == ((m_Format.styleFlags & flag) ? 1 : 0)) return;
  m_Format.styleFlags = bOn ? (m_Format.styleFlags | flag) : (m_Format.styleFlags & ~flag);
  std::vector<std::pair<int32_t, int32_t>> saved;
  m_pRichEdit->SaveSelections(saved);
  apply(m_pRichEdit->GetCombination());
  m_pRichEdit->RestoreSelections(saved);
  // With a bare caret there is no selected text to redraw or to count as a change; the new style
  // then stays in m_Format.
  if (m_pRichEdit->HasSelection()) {
    m_pRichEdit->RefreshContentRects();
    SyncTargetRects(1);
    InvalidateTargets(m_pPageView, 0);
    MarkDocumentModified();
    SetActiveTarget(CurrentFocusIndex());
  }
}

void CPDE_CE_EditToolHandler::UseSuperScript(int bOn) {
  CE_TraceScope trace(m_pApp, u"EditTool::UseSuperScript");
  // One field holds the script: 0 none, 1 superscript, 2 subscript. Turning one on therefore
  // replaces the other.
  const int script = bOn ? 1 : 0;
  if (!IsEditing() || !m_pPageView) return;
  FocusPageView();
  if (script == m_Format.script) return;
  m_Format.script = script;
  // Bracket 3 opens the groups before the selections are saved, where subscript uses bracket 1 and
  // opens them after.
  RunFormatCommand(false, 3, true, [&](IFX_EditCombiation* pComb) { pComb->SetRichTextScript(script); });
}

void CPDE_CE_EditToolHandler::UseSubScript(int bOn) {
  CE_TraceScope trace(m_pApp, u"EditTool::UseSubScript");
  const int script = bOn ? 2 : 0;
  if (!IsEditing() || !m_pPageView) return;
  FocusPageView();
  if (script == m_Format.script) return;
  m_Format.script = script;
  RunFormatCommand(false, 1, true, [&](IFX_EditCombiation* pComb) { pComb->SetRichTextScript(script); });
}

void CPDE_CE_EditToolHandler::IncreaseIndent() { ChangeIndent(1); }

void CPDE_CE_EditToolHandler::DecreaseIndent() { ChangeIndent(0); }

// Steps the line indent up or down. The starting value comes from the caret's section in the
// focused edit, and the result is set on the whole selection, so selected paragraphs with
// different indents end up with the same one.
void CPDE_CE_EditToolHandler::ChangeIndent(int bIncrease) {
  if (!IsEditing() || !m_pPageView) return;
  if (HWND hWnd = m_pPageView->GetWindowHandle()) platform::SetFocus(hWnd);
  IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
  std::vector<std::pair<int32_t, int32_t>> saved;
  m_pRichEdit->SaveSelections(saved);
  if (!m_pRichEdit->HasSelection()) m_pRichEdit->SelectAllEdits();
  float indent = 0;
  IFX_Edit* pFocus = m_pRichEdit->GetFocusEdit();
  IFX_VariableText* pVT = pFocus ? pFocus->GetVariableText() : nullptr;
  IFX_VariableText_Iterator* pIt = pVT ? pVT->GetIterator() : nullptr;
  CFVT_WordPlace keep;
  if (pIt) {
    // The iterator belongs to the text engine and is used elsewhere, so its position is remembered
    // here and put back by the restore lambda.
    keep = pIt->GetAt();
    pIt->SetAt(pFocus->GetCaretWordPlace());
    CFVT_Section section;
    if (pIt->GetSection(section)) indent = section.SecProps.fLineIndent;
  }
  // These defaults serve when there is no registry, and they match the defaults passed to the
  // registry calls.
  CFX_WideString unitName = u"inch", stepText = u"0.33";
  if (IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr) {
    pRegistry->GetString(unitName, u"ContentEditor\\Editing", u"EditContentIUnit", u"inch");
    pRegistry->GetString(stepText, u"ContentEditor\\Editing", u"EditContentINV", u"0.33");
  }
  // strtof gives 0 for text that does not start with a number, and the indent then stays where it
  // was.
  float step = std::strtof(stepText.UTF8Encode().c_str(), nullptr);
  int unit = 0;
  UnitCodeFromName(unitName, unit);
  // Unit 0 is the unit that the indent itself uses, so a step already in it needs no conversion.
  if (unit != 0 && m_pApp) step = m_pApp->ConvertUnits(step, unit, 0);
  const float next = bIncrease ? indent + step : indent - step;
  // Both ways out below must run this, or the iterator stays on the caret's section and a single
  // edit stays selected.
  auto restore = [&]() {
    if (pIt) pIt->SetAt(keep);
    if (pComb->GetEditCount() <= 1) m_pRichEdit->RestoreSelections(saved);
  };
  // A negative indent is refused before an undo group is opened, so no empty step is left: an
  // indent of 10 with a step of 24 gives -14 and returns. The cast cuts towards zero, so refusal
  // starts at -1.
  if (static_cast<int>(next) < 0) {
    restore();
    return;
  }
  BeginEditGroup(1);
  pComb->SetRichTextLineIndent(next);
  EndEditGroup(1);
  m_Format.lineIndent = next;
  restore();
  AfterChange();
}

// Showing the format ---------------------------------------------------------------------------------------

int CPDE_CE_EditToolHandler::FindFontName(const CFX_ByteString& name) const {
  // The names are compared byte by byte in UTF-8, so case and spacing matter. -1 stands both for a
  // missing name and for no open edit.
  if (!m_pRichEdit) return -1;
  const auto& names = m_pRichEdit->GetExtraFontNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// Reads the format at the caret of edit nEdit into m_Format and shows it in the format tools.
// m_Format is replaced as a whole, so a choice that has not been applied to text is lost here.
// Without format tools m_Format is still brought up to date.
void CPDE_CE_EditToolHandler::SetFormatInfoFormTexts(int nEdit) {
  if (!m_pRichEdit) return;
  CE_TraceScope trace(m_pApp, u"EditTool::SetFormatInfoFormTexts ");
  CFVT_Word word;
  CFVT_Section section, formatSection;
  const int bFound = m_pRichEdit->GetCaretFormat(nEdit, &word, &section, &formatSection, 1);
  ContentTextFormat format;
  m_pRichEdit->FillFormatInfo(format, word, formatSection, bFound, 0);
  m_Format = format;
  CFX_WideString display;
  FontFaceForDisplay(format.fontName, display, m_pSysFonts, (format.styleFlags & kBold) != 0,
                     (format.styleFlags & kItalic) != 0);
  m_Format.displayName = display;
  IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
  if (!pTools) return;
  // The face name for display is tried first, then the font's own name. If the list has neither,
  // the name joins the extra names, unless it is there already, and that list is handed to the
  // tools before SetFontName shows it.
  if (pTools->SelectFontName(display) == -1) {
    m_Format.displayName = format.fontName;
    if (pTools->SelectFontName(format.fontName) == -1) {
      const CFX_ByteString name(format.fontName.UTF8Encode());
      if (FindFontName(name) < 0) m_pRichEdit->GetExtraFontNames().push_back(name);
      std::vector<CFX_WideString> names;
      for (const CFX_ByteString& n : m_pRichEdit->GetExtraFontNames()) names.push_back(n.UTF8Decode());
      pTools->SetFontNames(names);
    }
  }
  pTools->SetFontSize(m_Format.size);
  pTools->SetFontName(m_Format.displayName);
  // The colour button's picture is drawn again for every colour set: only
  // a new colour is set.
  COLORREF shown = 0;
  if (!pTools->GetTextColor(shown) || shown != m_Format.color) pTools->SetTextColor(m_Format.color);
  pTools->SetCharSpace(m_Format.charSpace);
  pTools->SetHorzScale(m_Format.horzScale);
  pTools->SetSubscript(m_Format.script == 2);
  pTools->SetSuperscript(m_Format.script == 1);
  // The control is off just for an embedded font that is not italic. An embedded font with the
  // italic bit keeps it on, and so does a name without the mark.
  pTools->EnableControl(7, (m_Format.styleFlags & kItalic) || m_Format.fontName.Find(u"(Embedded)") < 0 ? 1 : 0);
  pTools->EnableControl(6, 1);
  // Text with render style 11 is shown as bold even when its bold bit is clear.
  pTools->SetBold((m_Format.styleFlags & kBold) || word.WordProps.nRenderStyle == 11 ? 1 : 0, 1);
  pTools->SetItalic((m_Format.styleFlags & kItalic) ? 1 : 0, 1);
  pTools->SetStrikeout((m_Format.styleFlags & kStrikeOut) ? 1 : 0);
  pTools->SetUnderline((m_Format.styleFlags & kUnderline) ? 1 : 0);
  pTools->SetAlign(m_Format.alignment);
  pTools->SetLineLeading(m_Format.lineLeading);
  if (m_pApp) m_pApp->NotifyTextFormatChanged();
}

// Typing and keys ---------------------------------------------------------------------------------------------

void CPDE_CE_EditToolHandler::PrepareTypingFormat(uint16_t ch) {
  // Builds the format for the next character in m_Format: it starts from the format at the caret,
  // lays the state of the format tools over it, and lets the rich edit choose a font for the
  // character. It needs an open edit and is called before the selection is removed, while the
  // replaced text can still be read.
  CFVT_Word word;
  CFVT_Section section, formatSection;
  const int nFocus = CurrentFocusIndex();
  const int bFound = m_pRichEdit->GetCaretFormat(nFocus, &word, &section, &formatSection, 1);
  ContentTextFormat format;
  m_pRichEdit->FillFormatInfo(format, word, formatSection, bFound, 0);
  // Kept before the tools change the flags, because ChooseTypingFont is given the style at the
  // caret as well as the wanted one.
  const uint32_t caretStyle = format.styleFlags;
  IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
  if (pTools) {
    const CFX_WideString name = pTools->GetFontName();
    // An empty name in the tools falls back to Helvetica, and a size of zero or less leaves the
    // size found at the caret.
    format.fontName = name.IsEmpty() ? CFX_WideString(u"Helvetica") : name;
    if (pTools->GetFontSize() > 0) format.size = pTools->GetFontSize();
    if (pTools->IsStrikeout()) format.styleFlags |= kStrikeOut;
    if (pTools->IsUnderline()) format.styleFlags |= kUnderline;
    // If both buttons report on, subscript wins.
    format.script = pTools->IsSubscript() ? 2 : pTools->IsSuperscript() ? 1 : 0;
    COLORREF color = 0;
    pTools->GetTextColor(color);
    if (m_bColorChosen) {
      format.color = color;
      format.strokeColor = color;
    }
    // Bold and italic follow the tools in both directions: a button that is off clears the bit
    // found at the caret.
    format.styleFlags = pTools->IsBold() ? (format.styleFlags | kBold) : (format.styleFlags & ~kBold);
    format.styleFlags = pTools->IsItalic() ? (format.styleFlags | kItalic) : (format.styleFlags & ~kItalic);
  }
  ContentTextFormat chosen;
  m_pRichEdit->ChooseTypingFont(chosen, ch, format, m_pFontMap, m_pSysFonts, caretStyle);
  m_Format = chosen;
}

int CPDE_CE_EditToolHandler::OnChar(UINT nChar, UINT nFlags) {
  // While the image tool is the delegate it receives the keys, and nothing below runs.
  if (m_pImageDelegate) return static_cast<IPDE_Tool*>(m_pImageDelegate)->OnChar(nChar, nFlags);
  if (m_bCapturing) return 0;
  IPDE_PEDocument* pActive = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  const bool ctrl = CtrlDown(), alt = AltDown(), shift = ShiftDown();
  if (!IsEditing()) {
    // With no edit open, Ctrl+Z and Ctrl+Shift+Z act on the document's own undo list. Other
    // characters are reported as not handled.
    if (nChar == kCtrlZ && ctrl && !alt && pUndo && pActive) {
      if (shift)
        pUndo->Redo(pActive);
      else
        pUndo->Undo(pActive);
      return 1;
    }
    return 0;
  }
  // These are left to others by returning 0. Delete is dealt with as a key in OnKeyDown, so its
  // character form must not act a second time.
  if (nChar == kTab || nChar == kLineFeed || nChar == kEscape || nChar == kDelChar) return 0;
  IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
  const int nFocusBefore = CurrentFocusIndex();
  // Ctrl together with Alt counts as typing, because AltGr arrives that way on many keyboards and
  // produces ordinary characters.
  const bool typed = !(ctrl && !alt);
  if (ctrl && !alt) {
    if (nChar != kCtrlZ) return 0;
    if (shift) {
      // The application's undo list is preferred, so that the step is taken in the document's
      // order. The chain's own undo serves when there is no active document or no undo list.
      if (m_pRichEdit->CanRedo()) pActive && pUndo ? pUndo->Redo(pActive) : (void)pComb->Redo();
    } else {
      if (m_pRichEdit->CanUndo()) pActive && pUndo ? pUndo->Undo(pActive) : (void)pComb->Undo();
    }
  } else {
    if (nChar < 0x20 && nChar != kBackspace && nChar != kReturn) return 0;
    const bool notify = m_pRichEdit->HasSelection() && nChar == kBackspace;
    std::vector<std::pair<float, int>> state;
    // The font sizes are saved before anything is removed, since an edit that becomes empty has no
    // text left to take its size from.
    m_pRichEdit->SaveEditFontSizes(state);
    PrepareTypingFormat(static_cast<uint16_t>(nChar));
    BeginEditGroup(1, 1);
    // Typing over a selection removes it first. The result tells Backspace whether something was
    // removed, in which case it must not take a further character.
    const int cleared = pComb->Clear(notify ? 1 : 0);
    const int nFocus = pComb->GetFocusIndex();
    IFX_Edit* pFocus = pComb->GetEdit(nFocus);
    if (nChar == kBackspace) {
      if (!cleared) {
        if (pFocus) {
          const CFVT_WordPlace caret = pFocus->GetCaretWordPlace();
          // At the start of a section Backspace joins it to the one before, so the old line breaks
          // no longer fit. The typing bracket did not give them up, so it is done here.
          if (caret == pFocus->GetSectionBeginPlace(caret)) m_pRichEdit->StopKeepingLineBreaks(nFocus);
        }
        pComb->Backspace();
      }
      m_pRichEdit->RestoreEmptyEditFontSizes(state, 0, -1);
    } else if (nChar == kReturn) {
      if (pFocus) {
        const CFVT_WordPlace caret = pFocus->GetCaretWordPlace();
        IFX_VariableText* pVT = pFocus->GetVariableText();
        IFX_VariableText_Iterator* pIt = pVT ? pVT->GetIterator() : nullptr;
        if (pIt && caret.nLineIndex == 0 && caret.nWordIndex == -1) {
          const CFVT_WordPlace keep = pIt->GetAt();
          pIt->SetAt(caret);
          CFVT_Word first;
          CFVT_Section section;
          if (pIt->NextWord() && pIt->GetWord(first)) {
            // NextWord moved the iterator, so it goes back to the caret's place before the section
            // is read and written.
            pIt->SetAt(caret);
            if (pIt->GetSection(section)) {
              section.WordProps.fRise = first.WordProps.fRise;
              pIt->SetSection(section);
            }
          }
          pIt->SetAt(keep);
        }
      }
      // The new paragraph takes its leading, indent and alignment from m_Format, as filled from
      // the caret just before.
      const CFVT_SecProps sec(m_Format.lineLeading, m_Format.lineIndent, m_Format.alignment, 1, 0);
      const CFVT_WordProps props(m_Format.fontIndex, m_Format.size, m_Format.color, m_Format.script,
                                 m_Format.styleFlags, m_Format.charSpace, static_cast<float>(m_Format.horzScale),
                                 m_Format.extraAdvance, m_Format.rise, m_Format.strokeColor, 0, 0, 0, -1, 255);
      pComb->InsertReturn(&sec, &props, 1);
      m_pRichEdit->RestoreEmptyEditFontSizes(state, 1, pComb->GetFocusIndex());
    } else {
      // In overwrite mode the character after the caret goes first. It is inside the same group,
      // so one undo brings it back and removes the typed one.
      if (m_pPlatformHandler && m_pPlatformHandler->IsInsertKeyOn()) pComb->Delete();
      m_pRichEdit->SkipFakeSpaceAtCaret(pComb->GetFocusIndex());
      const CFVT_WordProps props(m_Format.fontIndex, m_Format.size, m_Format.color, m_Format.script,
                                 m_Format.styleFlags, m_Format.charSpace, static_cast<float>(m_Format.horzScale),
                                 m_Format.extraAdvance, m_Format.rise, m_Format.strokeColor, m_Format.renderStyle,
                                 m_Format.lineWidth, 0, -1, 255);
      pComb->InsertWord(static_cast<uint16_t>(nChar), m_Format.charset, &props, 1, 1);
    }
    // The format is read again after the insertion, so the tools show what the text now has.
    SetFormatInfoFormTexts(pComb->GetFocusIndex());
    EndEditGroup(1);
  }
  // The pointer is a member that the calls above can change, undo and redo among them, so it is
  // tested again. The character has been used by then, hence 1.
  if (!m_pRichEdit) return 1;
  m_pRichEdit->RefreshContentRects();
  SyncTargetRects(1);
  // Typing redraws from the edit that had the focus before the key, while undo or redo can reach
  // other boxes and redraws the targets in full.
  if (typed)
    InvalidateTypedTargets(m_pPageView, nFocusBefore);
  else
    InvalidateTargets(m_pPageView, 1);
  SetActiveTarget(CurrentFocusIndex());
  if (m_pRichEdit->IsModified()) MarkDocumentModified();
  return 1;
}

int CPDE_CE_EditToolHandler::OnKeyDown(UINT nKey, UINT nFlags) {
  if (m_pImageDelegate) return static_cast<IPDE_Tool*>(m_pImageDelegate)->OnKeyDown(nKey, nFlags);
  if (m_bCapturing || !m_pPageView || !IsEditing()) return 0;
  IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
  // k is 0 for Delete with a selection, which turns it into a case of its own. Shift with that key
  // removes nothing and just redraws.
  const UINT k = nKey == kDelete && m_pRichEdit->HasSelection() ? 0 : nKey;
  const bool shift = ShiftDown(), ctrl = CtrlDown();
  // In this state the arrow keys move the active frame instead of the caret. Other keys are
  // swallowed by returning 1, so that text cannot change under a frame being moved.
  if (m_bDragging) {
    if (nKey >= kLeft && nKey <= kDown && m_nActiveId != -1 && m_pActiveRect) {
      // ApplyFrameResize works from the hit id and the handle, so both are set as if the frame's
      // border had been dragged.
      m_nHitId = m_nActiveId;
      m_nHandle = 9;
      CFX_FloatRect moved = *m_pActiveRect;
      // A step is 1 page unit, or 10 with Shift, turned to match the page as it is shown.
      NudgeRect(moved, GetPageRotation(), nKey, shift ? 10.0f : 1.0f);
      CFX_FloatRect box = m_pPage ? m_pPage->GetPageBBox() : CFX_FloatRect();
      box.Normalize();
      // A step that would carry the frame over the page edge is dropped and not shortened: with 4
      // units left, Shift and an arrow do nothing while the arrow alone still works.
      if (box.Contains(moved)) {
        ApplyFrameResize(moved);
        SyncTargetRects(1);
        InvalidateTargets(m_pPageView, 1);
      }
      SetActiveTarget(CurrentFocusIndex());
    }
    return 1;
  }
  std::vector<std::pair<float, int>> state;
  // Taken before the key acts, as the caret may go to another edit and the one it left needs
  // drawing too.
  const int nFocusBefore = CurrentFocusIndex();
  // Deleting keeps the sizes of boxes it empties, as one edit step.
  auto erase = [&](const std::function<void()>& remove) {
    BeginEditGroup(1, 1);
    m_pRichEdit->SaveEditFontSizes(state);
    remove();
    m_pRichEdit->RestoreEmptyEditFontSizes(state, 0, -1);
    EndEditGroup(1);
  };
  switch (k) {
    case 0:
      if (shift) break;
      erase([pComb] { pComb->Clear(1); });
      break;
    case kEnd:
      pComb->OnVK_END(shift, ctrl);
      break;
    case kHome:
      pComb->OnVK_HOME(shift, ctrl);
      break;
    case kLeft:
      pComb->OnVK_LEFT(shift, ctrl);
      break;
    case kUp:
      pComb->OnVK_UP(shift, ctrl);
      break;
    case kRight:
      pComb->OnVK_RIGHT(shift, ctrl);
      break;
    case kDown:
      pComb->OnVK_DOWN(shift, ctrl);
      break;
    case kDelete:
      erase([pComb] { pComb->Delete(); });
      break;
    default:
      // Not a key of the edit's own (Backspace and characters come as
      // characters): only what moved is drawn again.
      SyncTargetRects(1);
      InvalidateTypedTargets(m_pPageView, nFocusBefore);
      SetActiveTarget(CurrentFocusIndex());
      return 1;
  }
  if (k == 0 && shift) {
    SyncTargetRects(1);
    InvalidateTargets(m_pPageView, 1);
    SetActiveTarget(CurrentFocusIndex());
    return 1;
  }
  // The caret now stands at other text, so the tools have to show the format found there.
  SetFormatInfoFormTexts(CurrentFocusIndex());
  if (k == 0 || k == kDelete) MarkDocumentModified();
  SyncTargetRects(1);
  // A selection may span boxes: all of them; otherwise the edits report
  // their changed lines.
  if (shift)
    InvalidateTargets(m_pPageView, 1);
  else
    InvalidateTypedTargets(m_pPageView, nFocusBefore);
  SetActiveTarget(CurrentFocusIndex());
  return 1;
}

// Clipboard and selection -----------------------------------------------------------------------------------

void CPDE_CE_EditToolHandler::CopyText() {
  if (!IsEditing()) return;
  CFX_WideString text = JoinedSelection(m_pRichEdit->GetCombination());
  // No-break spaces become ordinary ones, so that the copied text breaks and searches normally in
  // other programs.
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i)
    if (text.GetAt(i) == 0x00A0) text.SetAt(i, 0x0020);
  if (m_pPlatformHandler && m_pPageView) m_pPlatformHandler->SetClipboardText(m_pPageView->GetWindowHandle(), text);
}

void CPDE_CE_EditToolHandler::CutText() {
  CE_TraceScope trace(m_pApp, u"EditTool::CutText");
  if (!IsEditing() || !m_pPageView) return;
  IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
  BeginEditGroup(1, 1);
  std::vector<std::pair<float, int>> state;
  m_pRichEdit->SaveEditFontSizes(state);
  // The text must be collected before Clear, which removes the selection it is read from.
  const CFX_WideString text = JoinedSelection(pComb);
  pComb->Clear(1);
  m_pRichEdit->RestoreEmptyEditFontSizes(state, 0, -1);
  EndEditGroup(1);
  if (m_pPlatformHandler) m_pPlatformHandler->SetClipboardText(m_pPageView->GetWindowHandle(), text);
  SyncTargetRects(1);
  InvalidateTargets(m_pPageView, 1);
  MarkDocumentModified();
}

void CPDE_CE_EditToolHandler::PasteText() {
  CE_TraceScope trace(m_pApp, u"EditTool::PasteText");
  if (!IsEditing() || !m_pPageView) return;
  // Without a platform handler the text is empty, and the insertion is skipped together with its
  // undo group and the modified mark.
  const CFX_WideString text =
      m_pPlatformHandler ? m_pPlatformHandler->GetClipboardText(m_pPageView->GetWindowHandle()) : CFX_WideString();
  if (!text.IsEmpty()) {
    m_pRichEdit->GetRunUndo().BeginGroup(m_EditText);
    // Pasted text comes in as plain characters and takes the current format in m_Format.
    m_pRichEdit->InsertTextWithFormat(text, m_Format, 0, 0, 0);
    m_pRichEdit->GetRunUndo().EndGroup(m_pApp, EditedDocument());
    MarkDocumentModified();
  }
  SyncTargetRects(1);
  InvalidateTargets(m_pPageView, 1);
}

// Both parameters are unused; the command works on the open edit and reports 1 even when there is
// none.
int CPDE_CE_EditToolHandler::DoCopy(IPDE_PEDocument*, void*) {
  CopyText();
  return 1;
}

int CPDE_CE_EditToolHandler::DoCut(IPDE_PEDocument*, void*) {
  CutText();
  return 1;
}

int CPDE_CE_EditToolHandler::DoPaste(IPDE_PEDocument*, void*) {
  PasteText();
  return 1;
}

// Returns 0 when no edit is open, so the caller can tell that the command did not apply. The group
// is opened as typing, which leaves the line breaks to the reflow in EndEditGroup.
int CPDE_CE_EditToolHandler::DoDelete(IPDE_PEDocument*, void*) {
  if (!IsEditing()) return 0;
  BeginEditGroup(1, 1);
  m_pRichEdit->GetCombination()->Clear(1);
  EndEditGroup(1);
  SyncTargetRects(1);
  InvalidateTargets(m_pPageView, 1);
  MarkDocumentModified();
  return 1;
}

// Every edit of the chain gets its own full selection, which JoinedSelection later puts together
// in edit order. The text does not change, so the document is not marked as modified.
int CPDE_CE_EditToolHandler::DoSelectAll(IPDE_PEDocument*, void*) {
  if (!IsEditing()) return 0;
  IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
  for (int i = 0; i < pComb->GetEditCount(); ++i)
    if (IFX_Edit* pEdit = pComb->GetEdit(i)) pEdit->SelectAll();
  SyncTargetRects(0);
  InvalidateTargets(m_pPageView, 0);
  return 1;
}

int CPDE_CE_EditToolHandler::ClearSelection(IPDE_PEDocument*, void*) {
  if (!IsEditing()) return 0;
  IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
  for (int i = 0; i < pComb->GetEditCount(); ++i) {
    IFX_Edit* pEdit = pComb->GetEdit(i);
    if (!pEdit) continue;
    // The caret is read before the selection is dropped and set again after it, so that it stays
    // where the user left it.
    const int32_t caret = pEdit->GetCaret();
    pEdit->SetSelByIndex(-1, -1);
    pEdit->SetCaret(caret);
  }
  SyncTargetRects(0);
  InvalidateTargets(m_pPageView, 0);
  return 1;
}

// Collapses the selection of the focused edit to its end and leaves the other edits alone. bFinish
// then ends the content edit, which works without an open edit as well.
void CPDE_CE_EditToolHandler::ReleaseSelection(IPDE_PEDocument*, void*, int bFinish) {
  if (IFX_Edit* pFocus = m_pRichEdit ? m_pRichEdit->GetFocusEdit() : nullptr) {
    int32_t start = 0, end = 0;
    pFocus->GetSel(start, end);
    pFocus->SetSelByIndex(end, end);
  }
  if (bFinish) FinishContentEdit(0);
}

// Context menu ---------------------------------------------------------------------------------------------------

int CPDE_CE_EditToolHandler::OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  CE_TraceScope trace(m_pApp, u"EditTool::OnRButtonUp ");
  // The image tool is asked first. Only when it takes the click does the text menu stay closed.
  if (RouteToImageTool(pPageView, nFlags, point, 0) && m_pImageDelegate &&
      m_pImageDelegate->OnRButtonUp(pPageView, nFlags, point)) {
    trace.Dismiss();
    return 1;
  }
  // The click counts as handled from here on, even when there is no edit under it and no menu
  // appears.
  if (!IsEditing() || !m_pPageView || !pPageView || !m_pPlatformHandler) return 1;
  CFX_PointF at;
  pPageView->DevicePointToPage(point.x, point.y, at.x, at.y);
  IFX_Edit* pEdit = m_pRichEdit->FindEditAt(pPageView, at, nullptr);
  if (!pEdit) return 1;
  IPDE_PlatformHandler* pHandler = m_pPlatformHandler;
  IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
  // The word at the click.
  const CFVT_WordPlace place = pEdit->SearchWordPlace(at);
  IFX_Edit_Iterator* pIt = pEdit->GetIterator();
  auto charAt = [&](int32_t index, uint16_t& ch) {
    // Index n names the character that ends at caret position n, so the first one is 1 and index 0
    // has no character.
    if (!pIt || index <= 0) return false;
    pIt->SetAt(pEdit->WordIndexToWordPlace(index));
    CFVT_Word w;
    if (!pIt->GetWord(w)) return false;
    ch = w.Word;
    return true;
  };
  auto isLetter = [&](int32_t index) {
    uint16_t ch = 0;
    // Spaces, punctuation and the carriage return end a word, and so does an index that charAt
    // cannot read.
    return charAt(index, ch) && !IsSpaceChar(ch) && !IsPunctuationChar(ch) && ch != 0xFFFE && ch != 0x0D;
  };
  const int32_t total = pEdit->GetTotalWords();
  // A click before the first character gives index 0, which is raised to 1 so that it counts as
  // the first character.
  const int32_t clicked = std::max(1, pEdit->WordPlaceToWordIndex(place));
  // The word runs from caret position wordStart to wordEnd. In "to cat" a click on "a" gives
  // clicked 5; the start goes from 4 to 3, the end from 5 to 6, and the range is "cat". When the
  // click is not on a letter, the end stays below the start and the word is empty.
  int32_t wordStart = clicked, wordEnd = clicked - 1;
  if (isLetter(clicked)) {
    wordStart = clicked - 1;
    wordEnd = clicked;
    while (wordStart > 0 && isLetter(wordStart)) --wordStart;
    while (wordEnd < total && isLetter(wordEnd + 1)) ++wordEnd;
  }
  CFVT_WordRange range(pEdit->WordIndexToWordPlace(wordStart), pEdit->WordIndexToWordPlace(wordEnd));
  const CFX_WideString word = wordEnd > wordStart ? pEdit->GetRangeText(range) : CFX_WideString();
  HMENU hMenu = pHandler->CreatePopupMenu();
  if (HWND hWnd = pPageView->GetWindowHandle()) platform::SetFocus(hWnd);
  // The menu opens at the click, unless there are suggestions; it then opens at the start of the
  // misspelled word.
  CFX_PointF anchor = at;
  std::vector<CFX_ByteString> suggestions;
  IPWL_SpellCheck* pSpell = m_pRichEdit->GetSpellCheck();
  const CFX_ByteString wordBytes(word.UTF8Encode());
  if (!word.IsEmpty() && pSpell && !pSpell->CheckWord(wordBytes)) {
    pSpell->SuggestWords(wordBytes, suggestions);
    for (size_t i = 0; i < suggestions.size(); ++i)
      pHandler->AppendMenuItem(hMenu, kMenuSuggestion + static_cast<UINT>(i), suggestions[i].UTF8Decode());
    if (!suggestions.empty()) {
      pHandler->AppendMenuItem(hMenu, 0, CFX_WideString());
      if (pIt) {
        // The range begins before the first letter, so one step forward is needed to read that
        // letter's position.
        pIt->SetAt(range.BeginPos);
        CFVT_Word w;
        if (pIt->NextWord() && pIt->GetWord(w)) anchor = w.ptWord;
      }
    }
  }
  const bool canUndo = m_pRichEdit->CanUndo() != 0, canRedo = m_pRichEdit->CanRedo() != 0;
  if (canUndo) pHandler->AppendMenuItem(hMenu, kMenuUndo, LangText(m_pApp, 19745, u"Undo"));
  if (canRedo) pHandler->AppendMenuItem(hMenu, kMenuRedo, LangText(m_pApp, 19746, u"Redo"));
  // The separator appears only below at least one of the two entries, so the menu does not start
  // with a line.
  if (canUndo || canRedo) pHandler->AppendMenuItem(hMenu, 0, CFX_WideString());
  const bool selected = m_pRichEdit->HasSelection() != 0;
  pHandler->AppendMenuItem(hMenu, kMenuCut, LangText(m_pApp, 19747, u"Cu&t"));
  // Commands that cannot run now stay visible but disabled, while undo and redo above are left out
  // altogether.
  pHandler->EnableMenuItem(hMenu, kMenuCut, selected);
  pHandler->AppendMenuItem(hMenu, kMenuCopy, LangText(m_pApp, 19748, u"&Copy"));
  pHandler->EnableMenuItem(hMenu, kMenuCopy, selected);
  pHandler->AppendMenuItem(hMenu, kMenuPaste, LangText(m_pApp, 19749, u"P&aste"));
  pHandler->EnableMenuItem(hMenu, kMenuPaste, !pHandler->GetClipboardText(pPageView->GetWindowHandle()).IsEmpty());
  pHandler->AppendMenuItem(hMenu, kMenuDelete, LangText(m_pApp, 19750, u"&Delete"));
  pHandler->EnableMenuItem(hMenu, kMenuDelete, selected);
  pHandler->AppendMenuItem(hMenu, 0, CFX_WideString());
  pHandler->AppendMenuItem(hMenu, kMenuSelectAll, LangText(m_pApp, 19792, u"&Select All"));
  pHandler->EnableMenuItem(hMenu, kMenuSelectAll, pEdit->GetTotalWords() > 0);
  int x = point.x, y = point.y;
  pPageView->PagePointToDevice(anchor.x, anchor.y, x, y);
  pHandler->ClientPointToScreen(pPageView->GetWindowHandle(), x, y);
  pHandler->SetCursor(0);
  const int32_t command = pHandler->TrackPopupMenu(hMenu, x, y, pPageView->GetWindowHandle());
  IPDE_PEDocument* pActive = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  // The menu is open for as long as the user likes, and the edit may end meanwhile. The rich edit,
  // the edit under the click and the chain are therefore looked up again. Command 0 means that
  // nothing was chosen.
  if (command && m_pRichEdit && m_pRichEdit->FindEditAt(pPageView, at, nullptr)) {
    pComb = m_pRichEdit->GetCombination();
    std::vector<std::pair<float, int>> state;
    switch (command) {
      case kMenuUndo:
        pActive && pUndo ? pUndo->Undo(pActive) : (void)pComb->Undo();
        break;
      case kMenuRedo:
        pActive && pUndo ? pUndo->Redo(pActive) : (void)pComb->Redo();
        break;
      case kMenuCut:
        CutText();
        break;
      case kMenuCopy:
        CopyText();
        break;
      case kMenuPaste:
        PasteText();
        break;
      case kMenuDelete:
        // The font sizes are saved and restored around Clear, as for the Delete key, so an emptied
        // box keeps its size for later typing.
        BeginEditGroup(1, 1);
        m_pRichEdit->SaveEditFontSizes(state);
        pComb->Clear(1);
        m_pRichEdit->RestoreEmptyEditFontSizes(state, 0, -1);
        EndEditGroup(1);
        break;
      case kMenuSelectAll:
        DoSelectAll(nullptr, nullptr);
        break;
      default:
        // Ids within the suggestion count are accepted: three suggestions cover 32760 to 32762,
        // and with none the range is empty.
        if (command >= static_cast<int32_t>(kMenuSuggestion) &&
            command < static_cast<int32_t>(kMenuSuggestion + suggestions.size())) {
          // wordStart and wordEnd are indexes in the clicked edit, so the click is passed to the
          // chain before the word is replaced.
          pComb->OnMouseDown(at, 0, 0);
          m_pRichEdit->InsertTextAsUndoGroup(suggestions[static_cast<size_t>(command - kMenuSuggestion)].UTF8Decode(),
                                             wordStart, wordEnd, CFVT_WordPlace(), 0);
        }
        break;
    }
    // The command itself may have ended the edit, so the member is tested once more.
    if (m_pRichEdit) {
      SyncTargetRects(1);
      InvalidateTargets(m_pPageView ? m_pPageView : pPageView, 1);
      MarkDocumentModified();
    }
  }
  SetActiveTarget(CurrentFocusIndex());
  // No path returns between CreatePopupMenu and this line. An early exit added there would have to
  // destroy the menu as well.
  pHandler->DestroyMenu(hMenu);
  return 1;
}
