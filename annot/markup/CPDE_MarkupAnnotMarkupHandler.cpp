/*
 * Carries formatting between the ribbon's comment format panel and the comments of the active
 * document. In one direction a panel value or gallery preset is written through a
 * CPDE_MarkupAnnotDataControl; the preset appliers also update the panel, so both show the same
 * look. In the other, SyncFormatPanel loads a comment's look into the panel, and FindPresetIndex
 * then matches the panel against the same preset tables. The rest answers group and visibility
 * questions, relinks pasted groups and passes focus and icon changes to the registered listeners.
 */
#include "annot/markup/CPDE_MarkupAnnotMarkupHandler.h"

#include <algorithm>

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotDashPattern.h"
#include "annot/markup/CPDE_MarkupAnnotDataControl.h"
#include "annot/markup/CPDE_MarkupAnnotEventHandlerMgr.h"
#include "annot/markup/CPDE_MarkupAnnotFDFMgr.h"
#include "annot/markup/CPDE_MarkupAnnotGroupAnnotUndoItem.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_MarkupFormatPanel.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PropertyTools.h"
#include "api/IPDE_Tool.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_RibbonElement.h"
#include "api/IReader_UIMgr.h"
#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace {

// IsMarkupSubtype compares these names exactly. "FileAttachment" is not among them, although
// SyncFormatPanel has a branch for it, because that method tests the object's class instead.
const char* const kMarkupSubtypes[] = {"Text",      "FreeText",  "Line",     "Square",    "Circle",
                                       "Polygon",   "PolyLine",  "Highlight", "Underline", "Squiggly",
                                       "StrikeOut", "Caret",     "Ink"};

// The gallery item lists of the preset models.
const char* const kModelNames[] = {"Drawing Model", "Pencil Model",   "Typewrite Model",    "Highlight Model",
                                   "Line Model",    "Note Model",     "FileAttachment Model"};

// Colours here are COLORREF values, laid out as 0x00BBGGRR: 0x0000FF is red and 0x00FFFF is
// yellow.
struct DrawingPreset {
  COLORREF border;
  COLORREF fill;
  int width;
};
// The order matters. Entries 0 to 9 have a coloured fill and width 1, entries 10 to 19 a white
// fill and width 2, and FindPresetIndex picks the half to search by the width. The line presets
// borrow the fill colours of the first ten, so a change there alters them too.
constexpr DrawingPreset kDrawingPresets[20] = {
    {0x2D729A, 0x1A93F0, 1}, {0x64808B, 0x6DB5C1, 1}, {0x587543, 0x75B048, 1}, {0x7C7155, 0xC4A35E, 1},
    {0x946A83, 0xFE80CC, 1}, {0x50689E, 0x6484FB, 1}, {0xA28D32, 0xDCB93A, 1}, {0x4E937E, 0x58BB9B, 1},
    {0x46418C, 0x4E4EC2, 1}, {0x727273, 0xC2C2C2, 1}, {0x000000, 0xFFFFFF, 2}, {0xD89B57, 0xFFFFFF, 2},
    {0x307CEC, 0xFFFFFF, 2}, {0xA4A4A4, 0xFFFFFF, 2}, {0x02BFFC, 0xFFFFFF, 2}, {0xC07146, 0xFFFFFF, 2},
    {0x44AD6E, 0xFFFFFF, 2}, {0x6858A5, 0xFFFFFF, 2}, {0x956A77, 0xFFFFFF, 2}, {0xB9A460, 0xFFFFFF, 2},
};
// The pencil gallery runs through the three widths for each of the four colours, so item = colour
// index * 3 + width index, which gives 12 items.
constexpr COLORREF kPencilColors[4] = {0xCCA6FF, 0xFFCC00, 0x221BEE, 0xBB6531};
constexpr int kPencilWidths[3] = {1, 6, 12};
constexpr COLORREF kHighlightColors[6] = {0x00FFFF, 0xFFFF01, 0x00FF00, 0xFF00FF, 0x2073FE, 0xFC1DB5};
// Translates a gallery position into the icon number given to the panel; position 5, for example,
// gives icon 10. Each number from 0 to 14 occurs once.
constexpr int kNoteIcons[15] = {2, 3, 4, 5, 0, 10, 7, 12, 1, 6, 11, 13, 8, 9, 14};

// The position in the list is the icon number, so the order must stay: 0 to 14 are the note icons
// and 15 to 18 the attachment icons. An unknown or empty name gives -1.
int IconIndexOfName(const CFX_ByteString& name) {
  static const char* const kNames[] = {"Comment", "Cross",        "Help",     "Insert",       "Check",
                                       "RightArrow", "NewParagraph", "Star",   "Circle",       "Key",
                                       "RightPointer", "UpArrow",   "Note",     "Paragraph",    "UpLeftArrow",
                                       "Graph",   "Paperclip",      "PushPin",  "Tag"};
  for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
    if (name == kNames[i])
      return i;
  return -1;
}

// Gives null for a null annotation as well as for one of another class, so callers need a single
// test.
CPDE_MarkupAnnot* AsComment(CReader_Annot* pAnnot) { return dynamic_cast<CPDE_MarkupAnnot*>(pAnnot); }

CPDF_Dictionary* DictOf(CReader_Annot* pAnnot) {
  return pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
}

// Looks the gallery up afresh at each call and gives null as soon as one level of the ribbon is
// not there, so callers must be ready for a missing gallery.
IReader_RibbonElement* ModelGallery(IPDE_App* pApp) {
  IReader_UIMgr* pUI = pApp ? pApp->GetUIMgr() : nullptr;
  auto* pBar = pUI ? static_cast<IReader_RibbonElement*>(pUI->GetRibbonBar(0)) : nullptr;
  IReader_RibbonElement* pCategory = pBar ? pBar->FindElement("Ribbon_Category_CommentFormat") : nullptr;
  IReader_RibbonElement* pPanel = pCategory ? pCategory->FindElement("Edit_Panel_Shape") : nullptr;
  return pPanel ? pPanel->FindElement("Format_Style_Line_Model") : nullptr;
}

// Opens the undo group "Format Property" for its lifetime.
class FormatGroup {
 public:
  // The constructor and destructor test the same two pointers, so each BeginGroup is matched by
  // one EndGroup, also on an early return. The appliers put the object in an inner block so that
  // the group is closed before SetModified runs.
  FormatGroup(IPDE_App* pApp, IPDE_PEDocument* pDoc) : m_pUndo(GetUndo(pApp)), m_pDoc(pDoc) {
    if (m_pUndo && m_pDoc)
      m_pUndo->BeginGroup(m_pDoc, u"Format Property", 1);
  }
  ~FormatGroup() {
    if (m_pUndo && m_pDoc)
      m_pUndo->EndGroup(m_pDoc, 0);
  }

 private:
  IPDE_Undo* m_pUndo;
  IPDE_PEDocument* m_pDoc;
};

}  // namespace

bool CPDE_MarkupAnnotMarkupHandler::IsMarkupSubtype(const CFX_ByteString& subtype) {
  for (const char* name : kMarkupSubtypes)
    if (subtype == name)
      return true;
  return false;
}

int CPDE_MarkupAnnotMarkupHandler::IsMarkupAnnot(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  return pPDFAnnot && IsMarkupSubtype(pPDFAnnot->GetSubType()) ? 1 : 0;
}

// There are three outcomes: a group member gives its group's head, a reply outside a group gives
// null, and anything else, including an annotation that is not a comment, gives itself. Callers
// must therefore expect null for a non-null argument.
CReader_Annot* CPDE_MarkupAnnotMarkupHandler::GetGroupHead(CReader_Annot* pAnnot) {
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  if (!pComment)
    return pAnnot;
  if (pComment->IsInGroup())
    return pComment->GetGroupHead();
  return pComment->IsReply() ? nullptr : pAnnot;
}

int CPDE_MarkupAnnotMarkupHandler::CountGroupMembers(CReader_Annot* pHead) {
  CPDE_MarkupAnnot* pComment = AsComment(pHead);
  return pComment ? pComment->CountGroupMembers() : 0;
}

CReader_Annot* CPDE_MarkupAnnotMarkupHandler::GetGroupMember(CReader_Annot* pHead, int index) {
  CPDE_MarkupAnnot* pComment = AsComment(pHead);
  // The indexes differ by one: index 0 here asks the comment for its member 1.
  return pComment ? pComment->GetGroupMember(index + 1) : nullptr;
}

int CPDE_MarkupAnnotMarkupHandler::RefreshFocusProperties(IPDE_DocView* pDocView) {
  // The active document has precedence; the view's document is used just when there is none.
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc && pDocView)
    pDoc = pDocView->GetDocument();
  if (!pDoc || !IsMarkupAnnot(pDoc->GetFocusAnnot()))
    return 0;
  MKA_RefreshPropertyBox(m_pApp);
  return 1;
}

// Runs when a comment's note gains or loses the focus. The note itself is brought up to date
// first, then the listeners are told, and then the ribbon tools are switched.
void CPDE_MarkupAnnotMarkupHandler::OnPopupFocus(CReader_Annot* pAnnot, int bFocused) {
  if (CPDE_MarkupAnnot* pComment = AsComment(pAnnot)) {
    if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false)) {
      if (bFocused)
        pPopup->ActivateNote(nullptr, nullptr);
      pPopup->UpdateNoteHeader(nullptr);
    }
  }
  // The loop goes over a copy of the list, so a listener may add or remove listeners during its
  // call. One that is removed meanwhile is still called in this round and must therefore stay
  // alive until it ends.
  for (IPDE_MarkupAnnotHandlerNotify* pNotify : std::vector<IPDE_MarkupAnnotHandlerNotify*>(m_Notifies))
    pNotify->OnAnnotFocusChanged(pAnnot, bFocused);
  // The format and property tools are off while the note has the focus and come back when it loses
  // it.
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp))
    pTools->Enable(bFocused ? 0 : 1);
  if (IPDE_PropertyTools* pTools = GetPropertyTools(m_pApp))
    pTools->Enable(bFocused ? 0 : 1);
  // Once the focus has left the note, the panel is recomputed from the selection that holds now.
  if (!bFocused) {
    IPDE_Annot* pBase = GetBaseAnnot(m_pApp);
    if (IPDE_AnnotMarkupHandler* pMarkup = pBase ? pBase->GetMarkupHandler() : nullptr)
      pMarkup->UpdateFormatPanel();
  }
}

// Restores links among pasted annotations. The two arrays run in parallel: record i produced
// pasted annotation i. If record 0 has ObjNum "12" and record 1 has IRT "12" with an RT, then
// pasted annotation 1 gets an "IRT" reference to the new object number of pasted annotation 0.
void CPDE_MarkupAnnotMarkupHandler::RelinkPastedGroup(const CFX_ArrayTemplate<CXML_Element*>& records,
                                                      const CFX_ArrayTemplate<CReader_Annot*>& pasted) {
  const int n = records.GetSize();
  // With different sizes the records could not be paired with their annotations, so nothing is
  // linked.
  if (n == 0 || n != pasted.GetSize())
    return;
  // The record's own attributes: where it was copied from and its links.
  auto recordValue = [](CXML_Element* pRecord, const char* key) {
    return pRecord && pRecord->HasAttr(key) ? pRecord->GetAttrValue(key) : CFX_WideString();
  };
  for (int a = 0; a < n; ++a) {
    CReader_Annot* pHead = pasted.GetAt(a);
    CPDF_Dictionary* pHeadDict = DictOf(pHead);
    const CFX_WideString objNum = recordValue(records.GetAt(a), "ObjNum");
    // The link is written as an indirect reference, so the head's new dictionary must have an
    // object number of its own; 0 means that it has none.
    if (!pHeadDict || objNum.IsEmpty() || !pHeadDict->GetObjNum())
      continue;
    std::vector<CReader_Annot*> linked;
    for (int i = 0; i < n; ++i) {
      CReader_Annot* pMember = pasted.GetAt(i);
      CPDF_Dictionary* pDict = DictOf(pMember);
      // Nothing is linked to itself.
      if (i == a || !pDict || pDict == pHeadDict)
        continue;
      const CFX_WideString rt = recordValue(records.GetAt(i), "RT");
      const CFX_WideString irt = recordValue(records.GetAt(i), "IRT");
      // A record must carry both keys. A reply that was copied without "RT" is therefore not
      // linked here.
      if (rt.IsEmpty() || irt.IsEmpty() || irt != objNum)
        continue;
      pDict->SetAtName("RT", rt.UTF8Encode());
      pDict->SetAtReference("IRT", pHeadDict->GetDocument(), pHeadDict->GetObjNum());
      linked.push_back(pMember);
    }
    if (linked.empty())
      continue;
    // The relations are rebuilt once all members of this head have their links, so a single pass
    // sees the complete group.
    if (CPDE_MarkupAnnot* pComment = AsComment(pHead))
      pComment->RebuildRelations();
    IPDE_Undo* pUndo = GetUndo(m_pApp);
    IPDE_PEPage* pPage = pHead->GetPage();
    // One undo item per head covers all the members linked to it. The item is created after the
    // checks, so none is made when it cannot be handed over.
    if (pUndo && pPage)
      pUndo->AddItem(pPage->GetDocument(), new CPDE_MarkupAnnotGroupAnnotUndoItem(pHead, linked, 0), 0);
  }
}

int CPDE_MarkupAnnotMarkupHandler::ImportFDF(const CFX_WideString& path) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return 0;
  CPDE_MarkupAnnotFDFMgr mgr(m_pApp, 0);
  int created = 0;
  // The number of created comments is received but not passed on; the caller gets the result of
  // Import itself.
  return mgr.Import(pDoc, path, &created);
}

int CPDE_MarkupAnnotMarkupHandler::IsAnnotShown(CReader_Annot* pAnnot) {
  CPDF_Dictionary* pDict = DictOf(pAnnot);
  if (!pDict)
    return 0;
  // An "IRT" without "RT" counts as a reply, as "R" is the default in PDF, and replies are not
  // shown on their own. A group member has another "RT" and goes on to the tests below.
  if (pDict->KeyExist("IRT") && (!pDict->KeyExist("RT") || pDict->GetString("RT") == "R"))
    return 0;
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  if (!pComment)
    return 1;
  // For a comment that the event manager lists as created, its own CanShowPopup decides. Any other
  // comment also needs the popup flag of its document.
  if (m_pEventMgr && m_pEventMgr->IsAnnotCreated(pComment))
    return pComment->CanShowPopup() ? 1 : 0;
  if (!pComment->CanShowPopup())
    return 0;
  IPDE_PEPage* pPage = pComment->GetPage();
  return m_pEventMgr && pPage ? m_pEventMgr->GetDocPopupFlag(pPage->GetDocument()) : 0;
}

// Accepts a single comment, or two annotations that form a linked pair of a strikeout and a caret.
// In both cases the data control must support the change as well.
int CPDE_MarkupAnnotMarkupHandler::CanSetAsDefault(IPDE_PEDocument* pDoc) {
  if (!pDoc)
    return 0;
  const int n = pDoc->CountSelectedAnnots();
  CPDE_MarkupAnnotDataControl control(pDoc, 0);
  if (n == 1)
    return AsComment(pDoc->GetSelectedAnnot(0)) && control.AllSupport(0) ? 1 : 0;
  if (n != 2)
    return 0;
  CReader_Annot* a = pDoc->GetSelectedAnnot(0);
  CReader_Annot* b = pDoc->GetSelectedAnnot(1);
  CPDF_Dictionary* pA = DictOf(a);
  CPDF_Dictionary* pB = DictOf(b);
  if (!pA || !pB)
    return 0;
  // The pair may have been selected in either order, so the test covers the strikeout first,
  // pointing at the second annotation, and the caret first, being pointed at by the second.
  const bool bPair = (pA->GetString("Subtype") == "StrikeOut" && pA->GetDict("IRT") == pB) ||
                     (pA->GetString("Subtype") == "Caret" && pB->GetDict("IRT") == pA);
  return bPair && control.AllSupport(0) ? 1 : 0;
}

void CPDE_MarkupAnnotMarkupHandler::OnSetAsDefault(int nFlags, int nCode) {
  // Two conditions must hold together: code 1 and the lowest bit of the flags. Flags 3 with code 1
  // saves the defaults, flags 2 with code 1 does not.
  if (nCode != 1 || !(nFlags & 1))
    return;
  CPDE_MarkupAnnotDataControl control(m_pApp ? m_pApp->GetActiveDocument() : nullptr, 0);
  control.SaveAsDefaults();
}

void CPDE_MarkupAnnotMarkupHandler::SetModified() {
  if (IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr)
    pDoc->SetModified();
}

// This setter and the ones below mark the document as modified in any case, without asking the
// control whether a value really changed.
void CPDE_MarkupAnnotMarkupHandler::SetOpacity(int nPercent) {
  CPDE_MarkupAnnotDataControl control(m_pApp ? m_pApp->GetActiveDocument() : nullptr, 0);
  control.SetOpacity(nPercent, 1, nullptr);
  SetModified();
}

void CPDE_MarkupAnnotMarkupHandler::SetFillColor(COLORREF color, int nValue) {
  CPDE_MarkupAnnotDataControl control(m_pApp ? m_pApp->GetActiveDocument() : nullptr, 0);
  // The second argument has the sense "no fill": ApplyDrawingPreset passes 0 with a fill colour
  // and 1 without one.
  control.SetInteriorColor(color, nValue);
  SetModified();
}

void CPDE_MarkupAnnotMarkupHandler::SetBorderColor(COLORREF color, int bFlag) {
  (void)bFlag;
  CPDE_MarkupAnnotDataControl control(m_pApp ? m_pApp->GetActiveDocument() : nullptr, 0);
  control.SetColor(color, 1);
  SetModified();
}

void CPDE_MarkupAnnotMarkupHandler::SetBorderWidth(int nWidth) {
  CPDE_MarkupAnnotDataControl control(m_pApp ? m_pApp->GetActiveDocument() : nullptr, 0);
  control.SetBorderWidth(nWidth);
  SetModified();
}

void CPDE_MarkupAnnotMarkupHandler::ApplyPanelLineStart() {
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp);
  if (!pPanel)
    return;
  CPDE_MarkupAnnotDataControl control(m_pApp->GetActiveDocument(), 0);
  control.SetStartEnding(pPanel->GetLineStartIndex());
  SetModified();
}

void CPDE_MarkupAnnotMarkupHandler::ApplyPanelLineEnd() {
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp);
  if (!pPanel)
    return;
  CPDE_MarkupAnnotDataControl control(m_pApp->GetActiveDocument(), 0);
  control.SetEndEnding(pPanel->GetLineEndIndex());
  SetModified();
}

// Works on the one given comment instead of going through a data control, and does not call
// SetModified itself. The local pattern is the buffer that GetDashPattern fills.
void CPDE_MarkupAnnotMarkupHandler::ApplyPanelDash(CReader_Annot* pAnnot, int nDash) {
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp);
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  if (!pPanel || !pComment)
    return;
  CPDE_MarkupAnnotDashPattern pattern;
  pComment->SetDashPattern(pPanel->GetDashPattern(pattern, nDash));
}

void CPDE_MarkupAnnotMarkupHandler::ApplyPanelLineStyle() {
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp);
  if (!pPanel)
    return;
  IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument();
  // All panel values are read before the first edit, so the edits below work with one consistent
  // set.
  const int nModel = pPanel->GetBorderModel();
  CPDE_MarkupAnnotDashPattern pattern;
  pPanel->GetDashPattern(pattern, -1);
  const int nIntensity = pPanel->GetCloudIntensity();
  {
    FormatGroup group(m_pApp, pDoc);
    CPDE_MarkupAnnotDataControl control(pDoc, 0);
    // Models 1 and 2 switch the border effect off before they set the style, otherwise a comment
    // that had the effect of model 6 would keep it. Model 6 turns the effect on and leaves the
    // style alone. For any other model the comments stay as they are.
    if (nModel == 1) {
      control.SetBorderEffect(0, 0);
      control.SetBorderStyle(1);
    } else if (nModel == 6) {
      control.SetBorderEffect(1, 0);
      control.SetEffectIntensity(nIntensity);
    } else if (nModel == 2) {
      control.SetBorderEffect(0, 0);
      control.SetBorderStyle(2);
      control.SetDashPattern(pattern);
    }
  }
  SetModified();
}

// ---------------------------------------------------------------------------
// Presets of the ribbon's comment format panel

int CPDE_MarkupAnnotMarkupHandler::CurrentPresetItem(int nModel) {
  IReader_RibbonElement* pGallery = ModelGallery(m_pApp);
  // Models 5 and 6 are not looked up and report item 0, as a missing gallery does. FindPresetIndex
  // relies on this when it gets no hint for a note.
  if (nModel > 4 || !pGallery)
    return 0;
  return pGallery->GetSelectedIndexInGroup(kModelNames[nModel]);
}

void CPDE_MarkupAnnotMarkupHandler::SelectPresetItem(int nModel, int index) {
  // The range matches the seven names in kModelNames. SyncFormatPanel may arrive with a model
  // outside it, such as 8, and then nothing is selected.
  if (!GetMarkupFormatPanel(m_pApp) || nModel < 0 || nModel > 6)
    return;
  if (IReader_RibbonElement* pGallery = ModelGallery(m_pApp))
    pGallery->SelectItemInGroup(kModelNames[nModel], index);
}

void CPDE_MarkupAnnotMarkupHandler::TellIconChanged(int nIcon) {
  // A copy is used here for the same reason as in OnPopupFocus: a listener may change the list
  // during its call.
  for (IPDE_MarkupAnnotHandlerNotify* pNotify : std::vector<IPDE_MarkupAnnotHandlerNotify*>(m_Notifies))
    pNotify->OnIconChanged(nIcon);
}

void CPDE_MarkupAnnotMarkupHandler::ApplyDrawingPreset(int nPreset) {
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp);
  if (!pPanel)
    return;
  // -1 stands for the item now selected in the gallery, here and in the pencil, highlight and line
  // appliers.
  if (nPreset == -1)
    nPreset = CurrentPresetItem(0);
  // An index outside the table gives a red border, no fill and width 1. Preset 12, by contrast,
  // gives border 0x307CEC, a white fill and width 2.
  DrawingPreset preset{0x0000FF, 0, 1};
  bool bFill = false;
  if (nPreset >= 0 && nPreset < 20) {
    preset = kDrawingPresets[nPreset];
    bFill = true;
  }
  pPanel->SetBorderColor(preset.border);
  // The two fill flags have opposite senses: the panel takes 1 for "has a fill", while the data
  // control below takes 1 for "no fill".
  pPanel->SetFillColor(preset.fill, bFill ? 1 : 0);
  pPanel->SetLineWidthIndex(preset.width);
  IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument();
  {
    // The group turns the three changes into one undo step.
    FormatGroup group(m_pApp, pDoc);
    CPDE_MarkupAnnotDataControl control(pDoc, 0);
    control.SetColor(preset.border, 1);
    control.SetInteriorColor(preset.fill, bFill ? 0 : 1);
    control.SetBorderWidth(preset.width);
  }
  SetModified();
}

void CPDE_MarkupAnnotMarkupHandler::ApplyPencilPreset(int nPreset) {
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp);
  if (!pPanel)
    return;
  if (nPreset == -1)
    nPreset = CurrentPresetItem(1);
  COLORREF color = 0x0000FF;
  int width = 1;
  if (nPreset >= 0 && nPreset < 12) {
    // Preset 7, for example, gives colour 7 / 3 = 2, which is 0x221BEE, and width 7 % 3 = 1, which
    // is 6. Outside 0 to 11 the red colour and width 1 set above remain.
    color = kPencilColors[nPreset / 3];
    width = kPencilWidths[nPreset % 3];
  }
  pPanel->SetOpacity(100);
  pPanel->SetBorderColor(color);
  pPanel->SetLineWidthIndex(width);
  IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument();
  {
    FormatGroup group(m_pApp, pDoc);
    CPDE_MarkupAnnotDataControl control(pDoc, 0);
    control.SetColor(color, 1);
    control.SetOpacity(100, 1, nullptr);
    control.SetBorderWidth(width);
  }
  SetModified();
}

void CPDE_MarkupAnnotMarkupHandler::ApplyTypewriterPreset(int nPreset) {
  IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  auto* pBar = pUI ? static_cast<IReader_RibbonElement*>(pUI->GetRibbonBar(0)) : nullptr;
  // Without the comment format category in the ribbon the method changes nothing, not even the
  // border and fill.
  if (!pBar || !pBar->FindElement("Ribbon_Category_CommentFormat"))
    return;
  // Border, fill and width come from the drawing presets; the font and text colour are added after
  // that.
  ApplyDrawingPreset(nPreset);
  IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
  if (!pTools)
    return;
  CFX_WideString name(u"Tahoma");
  pTools->NormalizeFontName(name);
  if (pTools->SelectFontName(name) == -1)
    pTools->SetFontName(u"Arial");
  pTools->SetFontName(name);
  pTools->SetTextColor(0xFFFFFF);
}

void CPDE_MarkupAnnotMarkupHandler::ApplyHighlightPreset(int nPreset) {
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp);
  if (!pPanel)
    return;
  if (nPreset == -1)
    nPreset = CurrentPresetItem(3);
  // Outside 0 to 5 the colour falls back to red.
  const COLORREF color = nPreset >= 0 && nPreset < 6 ? kHighlightColors[nPreset] : 0x0000FF;
  pPanel->SetBorderColor(color);
  IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument();
  {
    FormatGroup group(m_pApp, pDoc);
    CPDE_MarkupAnnotDataControl control(pDoc, 0);
    control.SetColor(color, 1);
    control.SetOpacity(100, 1, nullptr);
  }
  SetModified();
}

void CPDE_MarkupAnnotMarkupHandler::ApplyLinePreset(int nPreset) {
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp);
  if (!pPanel)
    return;
  if (nPreset == -1)
    nPreset = CurrentPresetItem(4);
  // A line has no fill in these presets, so the fill colour of a drawing preset serves as its line
  // colour: preset 2 gives 0x75B048. FindPresetIndex compares with the same column.
  const COLORREF color = nPreset >= 0 && nPreset < 10 ? kDrawingPresets[nPreset].fill : 0x0000FF;
  pPanel->SetBorderColor(color);
  IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument();
  {
    FormatGroup group(m_pApp, pDoc);
    CPDE_MarkupAnnotDataControl control(pDoc, 0);
    control.SetColor(color, 1);
    control.SetOpacity(100, 1, nullptr);
  }
  SetModified();
}

void CPDE_MarkupAnnotMarkupHandler::ApplyIconPreset(int nModel, int nPreset) {
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp);
  if (!pPanel)
    return;
  // Unlike in the other appliers, -1 means the first preset here, not the one selected in the
  // gallery.
  if (nPreset == -1)
    nPreset = 0;
  int nIcon = nPreset;
  COLORREF color = 0x0000FF;
  if (nModel == 5) {
    // Notes translate the gallery position through the table and get 255 for a position outside
    // it.
    nIcon = nPreset >= 0 && nPreset < 15 ? kNoteIcons[nPreset] : 255;
    color = 0x00FFFF;
  }
  pPanel->SetCurrentIcon(nIcon);
  pPanel->SetOpacity(100);
  pPanel->SetBorderColor(color);
  IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument();
  for (int i = 0; pDoc && i < pDoc->CountSelectedAnnots(); ++i) {
    if (!IsMarkupAnnot(pDoc->GetSelectedAnnot(i)))
      continue;
    CPDE_MarkupAnnotDataControl control(pDoc, 0);
    control.SetColor(color, 1);
    control.SetOpacity(100, 1, nullptr);
    // The data control receives the colour and opacity, while the icon goes to the listeners, once
    // for each selected markup annotation.
    TellIconChanged(nIcon);
  }
}

void CPDE_MarkupAnnotMarkupHandler::ApplyPreset(int nModel, int nPreset) {
  switch (nModel) {
    case 0: ApplyDrawingPreset(nPreset); break;
    case 1: ApplyPencilPreset(nPreset); break;
    case 2: ApplyTypewriterPreset(nPreset); break;
    case 3: ApplyHighlightPreset(nPreset); break;
    case 4: ApplyLinePreset(nPreset); break;
    case 5:
    case 6: ApplyIconPreset(nModel, nPreset); break;
    default: break;
  }
}

// Finds the preset that matches what the panel shows now, or -1. It does not look at any comment,
// so the caller must load the comment's values into the panel first, as SyncFormatPanel does.
int CPDE_MarkupAnnotMarkupHandler::FindPresetIndex(int nModel, int nHint) {
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp);
  if (!pPanel)
    return -1;
  COLORREF border = 0x0000FF;
  // When the panel reports no colour, the default is set again in case the call has altered the
  // variable.
  if (!pPanel->GetBorderColor(border))
    border = 0x0000FF;
  COLORREF fill = 0xFFFFFF;
  if (!pPanel->GetFillColor(fill))
    fill = 0xFFFFFF;
  const int width = pPanel->GetLineWidthIndex();
  // No preset uses another border model, so a panel on any model but 1 matches nothing.
  if (pPanel->GetBorderModel() != 1 || nModel > 6 || nModel < 0)
    return -1;
  switch (nModel) {
    case 0:
    case 2:
      // The width selects the half of the table. In the second half the fill is white throughout,
      // so it is tested once and the border colour decides: width 2 with border 0x02BFFC and a
      // white fill gives 14.
      if (width == 1) {
        for (int i = 0; i < 10; ++i)
          if (kDrawingPresets[i].border == border && kDrawingPresets[i].fill == fill)
            return i;
      } else if (width == 2 && fill == 0xFFFFFF) {
        for (int i = 10; i < 20; ++i)
          if (kDrawingPresets[i].border == border)
            return i;
      }
      return -1;
    case 1:
      // This is the reverse of ApplyPencilPreset: colour 0xBB6531 is index 3 and width 12 is index
      // 2, which gives 3 * 3 + 2 = 11.
      for (int i = 0; i < 12; ++i)
        if (kPencilColors[i / 3] == border && kPencilWidths[i % 3] == width)
          return i;
      return -1;
    case 3:
      for (int i = 0; i < 6; ++i)
        if (kHighlightColors[i] == border)
          return i;
      return -1;
    case 4:
      // Lines match at width index 2 alone, and the panel's border colour is compared with the
      // fill column of the table.
      if (width != 2)
        return -1;
      for (int i = 0; i < 10; ++i)
        if (kDrawingPresets[i].fill == border)
          return i;
      return -1;
    case 5:
      // The colour is the same for all note presets, so it cannot tell them apart; the hint names
      // the icon and the colour merely confirms that the preset's look is unchanged.
      if (nHint == -1)
        nHint = CurrentPresetItem(5);
      return border == 0x00FFFF && nHint >= 0 && nHint <= 14 ? nHint : -1;
    case 6:
      // The attachment applier sets the border colour; that colour is
      // compared.
      if (nHint == -1)
        nHint = pPanel->GetCurrentIcon();
      // Attachment icons are numbered from 15, so icon 16 is item 1 of their gallery.
      return border == 0x0000FF && nHint >= 15 && nHint <= 18 ? nHint - 15 : -1;
    default:
      return -1;
  }
}

// Without a comment it applies the given preset. With one, it loads the comment's look into the
// panel, looks for a matching preset and selects that in the gallery; the preset is applied back
// when bApply is set or the comment is an ink drawing.
void CPDE_MarkupAnnotMarkupHandler::SyncFormatPanel(int nModel, int nPreset, CReader_Annot* pAnnot, int bApply) {
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp);
  if (!pPanel)
    return;
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  if (!pComment) {
    if (nModel >= 0 && nModel <= 6)
      ApplyPreset(nModel, nPreset);
    return;
  }
  // Each variable gets a default before its getter is called, so an attribute the comment does not
  // supply shows as red, no fill, style 1, width 1 or opacity 100.
  COLORREF color = 0x0000FF;
  if (!pComment->GetColor(color))
    color = 0x0000FF;
  COLORREF fill = 0;
  int bNone = 1;
  pComment->GetInteriorColor(fill, bNone);
  int style = 1;
  pComment->GetBorderStyle(style);
  int width = 1;
  pComment->GetBorderWidth(width);
  CPDE_MarkupAnnotDashPattern pattern;
  pComment->GetDashPattern(pattern);
  int opacity = 100;
  pComment->GetOpacity(opacity);
  pPanel->SetBorderColor(color);
  // The comment reports "no fill" and the panel expects "has a fill", so the flag is turned round.
  pPanel->SetFillColor(fill, bNone ? 0 : 1);
  pPanel->SetLineWidthIndex(width);
  pPanel->SetBorderStyle(style, pattern, 0);
  pPanel->SetOpacity(opacity);

  const CFX_ByteString subtype = pComment->GetSubtype();
  // The panel must be filled by this point, because FindPresetIndex reads its values. -1 in either
  // variable means that nothing is applied.
  int found = -1;
  int applier = -1;
  bool bAlways = false;
  if (subtype == "Text") {
    const int icon = IconIndexOfName(pComment->GetAnnotDict()->GetString("Name"));
    pPanel->SetCurrentIcon(icon);
    found = FindPresetIndex(5, icon);
    applier = 5;
  } else if (subtype == "FreeText") {
    found = FindPresetIndex(2, -1);
    applier = 2;
  } else if (subtype == "Line") {
    found = FindPresetIndex(4, -1);
    applier = 4;
  } else if (subtype == "PolyLine") {
    found = FindPresetIndex(4, -1);
    applier = 0;
  } else if (subtype == "Square" || subtype == "Circle" || subtype == "Polygon") {
    CFX_ByteString tool;
    if (IPDE_Tool* pTool = m_pApp->GetCurrentTool())
      pTool->GetName(tool);
    // With model 8 and a perimeter or area tool active, neither a preset nor an applier is chosen,
    // so the measurement shape keeps its own look.
    if (!(nModel == 8 && (tool == "Perimeter" || tool == "Area"))) {
      found = FindPresetIndex(0, -1);
      applier = 0;
    }
  } else if (subtype == "Highlight" || subtype == "Underline" || subtype == "Squiggly" || subtype == "StrikeOut" ||
             subtype == "Caret") {
    found = FindPresetIndex(3, -1);
    applier = 3;
  } else if (subtype == "Ink") {
    found = FindPresetIndex(1, -1);
    applier = 1;
    // An ink comment has its matching preset applied even when bApply is 0.
    bAlways = true;
  } else if (subtype == "FileAttachment") {
    found = FindPresetIndex(6, IconIndexOfName(pComment->GetAnnotDict()->GetString("Name")));
    applier = 6;
  }
  if (found != -1 && applier >= 0 && (bApply || bAlways))
    ApplyPreset(applier, found);
  // The gallery list follows the caller's model, not the applier chosen above. Without a match, -1
  // is passed on.
  SelectPresetItem(nModel, found);
}

// Decides from the selected comments, or from the focused one if none is selected, whether the
// panel is active, whether the format toolbar shows and how the panel's controls are reset or
// restored.
void CPDE_MarkupAnnotMarkupHandler::UpdateFormatPanel() {
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp);
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pPanel || !pDoc)
    return;
  std::vector<CReader_Annot*> comments;
  const int selected = pDoc->CountSelectedAnnots();
  for (int i = 0; i < selected; ++i) {
    if (IsMarkupAnnot(pDoc->GetSelectedAnnot(i)))
      comments.push_back(pDoc->GetSelectedAnnot(i));
  }
  bool bFocusUsed = false;
  if (comments.empty() && IsMarkupAnnot(pDoc->GetFocusAnnot())) {
    comments.push_back(pDoc->GetFocusAnnot());
    // Remembered because the comparison of comments with selected annotations further down says
    // nothing about a focused comment.
    bFocusUsed = true;
  }
  bool bTextMarkup = false;
  bool bTextContent = false;
  bool bStampLike = false;
  bool bActive = true;
  for (CReader_Annot* pAnnot : comments) {
    auto* pComment = AsComment(pAnnot);
    // One comment that cannot be modified is enough to deactivate the panel for the whole
    // selection. Setting bTextMarkup as well hides the format toolbar.
    if (pComment && !pComment->IsModifiable()) {
      bActive = false;
      bTextMarkup = true;
    }
    // GetPDFAnnot cannot be null here, because IsMarkupAnnot has already rejected annotations
    // without one.
    const CFX_ByteString subtype = pAnnot->GetPDFAnnot()->GetSubType();
    if (subtype == "Highlight" || subtype == "Squiggly" || subtype == "Underline" || subtype == "StrikeOut" ||
        subtype == "Caret" || subtype == "Redact")
      bTextMarkup = true;
    if (subtype == "FreeText")
      bTextContent = true;
    if (subtype == "InstaSign" || subtype == "Stamp" || subtype == "Redact")
      bStampLike = true;
  }
  pPanel->SetActive(bActive ? 1 : 0);
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp))
    pTools->ShowFormatToolbar(bTextMarkup ? 0 : 1, 2);
  // True when nothing usable is selected or the selection is mixed: with three annotations
  // selected of which two are comments, 2 < 3 holds.
  if (!bFocusUsed && (comments.empty() || static_cast<int>(comments.size()) < selected)) {
    IReader_RegistryManager* pRegistry = m_pApp->GetRegistryManager();
    const int bKeep = pRegistry ? pRegistry->GetInt(u"Keep Tool", u"Keep Tool Selected", 1) : 1;
    CFX_ByteString tool;
    if (IPDE_Tool* pTool = m_pApp->GetCurrentTool())
      pTool->GetName(tool);
    // The shape controls survive when the user's setting keeps the tool selected, which is the
    // default, and a measuring tool is active; otherwise they are reset.
    if (!bKeep || (tool != "Distance" && tool != "Perimeter" && tool != "Area"))
      pPanel->ResetShapeControls();
  } else if (bStampLike) {
    pPanel->ResetShapeControls();
  } else if (pPanel->IsActive()) {
    // IsActive is asked after SetActive above. A selection that leaves the panel inactive has the
    // control states saved in the last branch, and a later active one restores them here.
    pPanel->ShowTextPanelsAndFormat(bTextContent ? 1 : 0);
    pPanel->RestoreControlStates();
  } else {
    pPanel->SaveControlStates();
  }
}

// ---------------------------------------------------------------------------
// Listeners

int CPDE_MarkupAnnotMarkupHandler::AddNotify(IPDE_MarkupAnnotHandlerNotify* pNotify) {
  // The list holds plain pointers, so a listener has to be removed before it is destroyed. Null is
  // refused because the notification loops call each entry without a test.
  if (!pNotify)
    return 0;
  // A listener is held once however often it is added, so it gets one call per event.
  auto it = std::find(m_Notifies.begin(), m_Notifies.end(), pNotify);
  if (it != m_Notifies.end())
    return static_cast<int>(it - m_Notifies.begin());
  m_Notifies.push_back(pNotify);
  return static_cast<int>(m_Notifies.size());
}

int CPDE_MarkupAnnotMarkupHandler::RemoveNotify(IPDE_MarkupAnnotHandlerNotify* pNotify) {
  if (!pNotify || m_Notifies.empty())
    return 0;
  auto it = std::find(m_Notifies.begin(), m_Notifies.end(), pNotify);
  if (it == m_Notifies.end())
    return static_cast<int>(m_Notifies.size());
  // Erasing is possible even from within a notification, since those loops run over copies of the
  // list.
  m_Notifies.erase(it);
  return 1;
}
