/*
 * Keeps the note windows of a comment and its popup dictionary in step with the comment itself.
 * Setters that take a view go through ForViews, which finds or makes the window for one view or
 * for all, while the item updates for undo and redo touch existing windows only. A new window is
 * filled by RefreshNoteFromAnnot, and its replies are added by RebuildNoteItems. Two maps carry
 * the shared state: m_Notes by page view, and m_FilledText by item pointer, whose entries must go
 * before their items do.
 */
#include "annot/markup/CPDE_MarkupAnnotPopup.h"

#include <algorithm>
#include <vector>

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopupNotify.h"
#include "annot/markup/markup_colors.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_Markup.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPopup_Mgr.h"
#include "api/IPopup_Note.h"
#include "api/PDE_LocalDateTime.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Document.h"
#include "text/appearance/PWL_Color.h"
#include "text/controls/IPWL_NoteItem.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

// Notifications off while the popup itself changes the note.
class Bracket {
 public:
  // The destructor sets 1 rather than the earlier value, so Brackets on one note must not be
  // nested: the inner one would switch notifications on again for the rest of the outer scope.
  explicit Bracket(IPopup_Note* pNote) : m_pNote(pNote) {
    if (m_pNote)
      m_pNote->SetOwnerValue(0);
  }
  ~Bracket() {
    if (m_pNote)
      m_pNote->SetOwnerValue(1);
  }

 private:
  IPopup_Note* m_pNote;
};


// Scales each channel from 0..255 to 0..1, so 51 becomes 0.2 and 255 becomes 1.
PWL_Color ToNoteColor(COLORREF color) {
  return PWL_Color(COLORTYPE_RGB, MKA_Red(color) / 255.0f, MKA_Green(color) / 255.0f, MKA_Blue(color) / 255.0f);
}

}  // namespace

CPDE_MarkupAnnotPopup::CPDE_MarkupAnnotPopup(IPDE_PEPage* pPage, CPDF_Dictionary* pAnnotDict,
                                             CPDF_Dictionary* pPopupDict)
    : m_pPage(pPage), m_pAnnotDict(pAnnotDict), m_pPopupDict(pPopupDict) {
  m_pDocument = pPage ? pPage->GetDocument() : nullptr;
  m_pApp = m_pDocument ? m_pDocument->GetApp() : nullptr;
  // The open state is read once here; later reads use m_bOpen, which SetOpen keeps.
  m_bOpen = pPopupDict && pPopupDict->GetBoolean("Open") ? 1 : 0;
}

CPDE_MarkupAnnotPopup::~CPDE_MarkupAnnotPopup() {
  DestroyAllNotes();
}

// The comment is looked up again at each call instead of being kept as a pointer, so callers must
// expect null when the page no longer holds an annotation for the dictionary.
CPDE_MarkupAnnot* CPDE_MarkupAnnotPopup::GetComment() {
  return m_pPage && m_pAnnotDict ? dynamic_cast<CPDE_MarkupAnnot*>(m_pPage->GetAnnotByDict(m_pAnnotDict)) : nullptr;
}

// SetOpen and SetRect ask this before they write to the popup dictionary.
bool CPDE_MarkupAnnotPopup::IsAllowed() {
  return m_pDocument && m_pDocument->IsAllowed(32);
}

IPopup_Mgr* CPDE_MarkupAnnotPopup::GetPopupMgr() {
  IPDE_Markup* pMarkup = GetMarkupAnnot(m_pApp);
  return pMarkup ? pMarkup->GetPopupMgr() : nullptr;
}

// Calling this has a side effect: a view without a note window gets one, filled from the comment,
// before fn runs. Views for which no window can be made are passed over silently. Code that must
// not create windows walks m_Notes or uses FindNote instead.
template <typename Fn>
void CPDE_MarkupAnnotPopup::ForViews(IPDE_PageView* pView, Fn fn) {
  if (pView) {
    if (IPopup_Note* pNote = GetOrCreateNote(pView))
      fn(pView, pNote);
    return;
  }
  if (!m_pPage)
    return;
  for (int i = 0; i < m_pPage->CountPageViews(); ++i) {
    IPDE_PageView* p = m_pPage->GetPageViewAt(i);
    if (IPopup_Note* pNote = p ? GetOrCreateNote(p) : nullptr)
      fn(p, pNote);
  }
}

// ---------------------------------------------------------------------------
// The "Popup" annotation

void CPDE_MarkupAnnotPopup::RemovePopupAnnot() {
  // The annotation is found through the dictionary, so the deletion has to come before the pointer
  // is cleared. With the pointer null, EnsurePopupAnnot can later make a new popup.
  if (m_pPage && m_pPopupDict) {
    if (CReader_Annot* pAnnot = m_pPage->GetAnnotByDict(m_pPopupDict))
      m_pPage->DeleteAnnot(pAnnot);
  }
  m_pPopupDict = nullptr;
}

// The flag in memory follows the request even when the document may not be changed; only the write
// to the dictionary depends on the permission. No window is shown or hidden here.
void CPDE_MarkupAnnotPopup::SetOpen(int bOpen) {
  m_bOpen = bOpen ? 1 : 0;
  if (m_pPopupDict && IsAllowed())
    m_pPopupDict->SetAtBoolean("Open", m_bOpen);
}

CReader_Annot* CPDE_MarkupAnnotPopup::GetPopupAnnot() {
  if (!m_pPage || !m_pPopupDict)
    return nullptr;
  // The dictionary can be known while the page has no annotation object for it; one is then added
  // from that dictionary.
  CReader_Annot* pAnnot = m_pPage->GetAnnotByDict(m_pPopupDict);
  return pAnnot ? pAnnot : m_pPage->AddAnnotFromDict(m_pPopupDict, -1);
}

void CPDE_MarkupAnnotPopup::MovePopupAnnot(IPDE_PEPage* pOldPage, IPDE_PEPage* pNewPage) {
  if (pOldPage == pNewPage || !pOldPage || !pNewPage || !m_pPopupDict)
    return;
  // If the old page never made an annotation from the dictionary there is nothing to move, and the
  // new page gets one built from it.
  if (CReader_Annot* pAnnot = pOldPage->GetAnnotByDict(m_pPopupDict))
    pOldPage->MoveAnnotToPage(pNewPage, pAnnot);
  else
    pNewPage->AddAnnotFromDict(m_pPopupDict, -1);
  // From here on GetComment and ForViews work on the new page, so the comment must be found there
  // as well.
  m_pPage = pNewPage;
}

void CPDE_MarkupAnnotPopup::SetRect(const CFX_FloatRect& rect) {
  if (m_pPopupDict && IsAllowed())
    m_pPopupDict->SetAtRect("Rect", rect);
}

CFX_FloatRect CPDE_MarkupAnnotPopup::GetRect() {
  // Without a popup dictionary the result is a default rectangle, not an error.
  return m_pPopupDict ? m_pPopupDict->GetRect("Rect") : CFX_FloatRect();
}

// The default note place in a view: 240 x 160 pixels at the right edge of
// the page's area, level with the comment's top.
FX_RECT CPDE_MarkupAnnotPopup::DefaultDeviceRect(IPDE_PageView* pView, CPDE_MarkupAnnot* pComment) {
  FX_RECT pageArea;
  pView->GetPageRect(pageArea);
  const CFX_FloatRect rect = pComment->GetAnnotRect();
  FX_RECT device;
  MKA_PageRectToDevice(pView, rect.left, rect.top, rect.right, rect.bottom, device, kMKA_PointScale);
  // With pageArea.right at 800 and device.top at 100 the note covers 560, 100 to 800, 260.
  return FX_RECT(pageArea.right - 240, device.top, pageArea.right, device.top + 160);
}

// Converts the device rectangle back to page coordinates with the same scale constant, which is
// the form SetRect stores and MoveNote expects.
CFX_FloatRect CPDE_MarkupAnnotPopup::DefaultPageRect(IPDE_PageView* pView, CPDE_MarkupAnnot* pComment) {
  const FX_RECT r = DefaultDeviceRect(pView, pComment);
  CFX_FloatRect result;
  MKA_DeviceRectToPage(pView, r.left, r.top, r.right, r.bottom, result, kMKA_PointScale);
  return result;
}

CFX_FloatRect CPDE_MarkupAnnotPopup::ComputeDefaultRect(CPDE_MarkupAnnot* pComment) {
  CFX_FloatRect result;
  if (!pComment || !m_pPage)
    return result;
  // The loop does not stop at a match, so with several views the last usable one decides. Without
  // a view there is no device area to measure against and the rectangle stays as constructed.
  for (int i = 0; i < m_pPage->CountPageViews(); ++i) {
    IPDE_PageView* pView = m_pPage->GetPageViewAt(i);
    if (pView && m_pPage->HasPageView(pView))
      result = DefaultPageRect(pView, pComment);
  }
  return result;
}

// Stores the default place in the dictionary but moves no window; ResetNotePosition does the
// reverse. The place is measured in the active document view, and if that view has no view of this
// page the stored rectangle is left alone.
void CPDE_MarkupAnnotPopup::PlaceAtDefault() {
  CPDE_MarkupAnnot* pComment = GetComment();
  IPDE_DocView* pDocView = m_pDocument ? m_pDocument->GetActiveDocView() : nullptr;
  IPDE_PageView* pView = pDocView && m_pPage ? pDocView->GetPageView(m_pPage->GetPageIndex()) : nullptr;
  if (!pComment || !pView)
    return;
  SetRect(DefaultPageRect(pView, pComment));
}

void CPDE_MarkupAnnotPopup::ResetNotePosition(IPDE_PageView* pView) {
  CPDE_MarkupAnnot* pComment = GetComment();
  // DefaultDeviceRect dereferences the comment, so this test has to come before the loop over the
  // views.
  if (!pComment)
    return;
  ForViews(pView, [&](IPDE_PageView* p, IPopup_Note* pNote) {
    Bracket b(pNote);
    pNote->MoveTo(DefaultDeviceRect(p, pComment), 1);
  });
}

// Can be called repeatedly: an existing popup is kept and only a missing or different link from
// the comment is written. The two dictionaries point at each other, the popup through "Parent" and
// the comment through "Popup".
void CPDE_MarkupAnnotPopup::EnsurePopupAnnot() {
  if (!m_pPage || !m_pAnnotDict)
    return;
  if (!m_pPopupDict) {
    const CFX_FloatRect rect = ComputeDefaultRect(GetComment());
    CReader_Annot* pAnnot = m_pPage->CreateAnnot("Popup", rect);
    m_pPopupDict = pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
    if (!m_pPopupDict)
      return;
    m_pPopupDict->SetAtName("Type", "Annot");
    // A reference is written by object number, so a comment whose number is 0 cannot be named as
    // parent and the entry is left out.
    if (m_pAnnotDict->GetObjNum())
      m_pPopupDict->SetAtReference("Parent", m_pAnnotDict->GetDocument(), m_pAnnotDict->GetObjNum());
    m_pPopupDict->SetAtInteger("F", 28);
  }
  CPDF_Document* pDoc = m_pPopupDict->GetDocument();
  // The same holds for the other direction: a popup without an object number cannot be referred to
  // from the comment.
  if (!m_pPopupDict->GetObjNum() || !pDoc)
    return;
  // A comment read from the file already names its popup: left as it is,
  // the comment stays the file's own (a page that left the view may give
  // it back).
  CPDF_Object* pLink = m_pAnnotDict->GetElement("Popup");
  // The entry itself is examined, not what it points to. A dictionary written in place, or a
  // reference with another number, therefore counts as a different link and is replaced below.
  const CPDF_Reference* pRef = pLink ? pLink->AsReference() : nullptr;
  if (pRef && pRef->GetRefObjNum() == m_pPopupDict->GetObjNum())
    return;
  m_pAnnotDict->SetAtReference("Popup", pDoc, m_pPopupDict->GetObjNum());
}

// ---------------------------------------------------------------------------
// Note windows

IPopup_Note* CPDE_MarkupAnnotPopup::FindNote(IPDE_PageView* pView) {
  auto it = m_Notes.find(pView);
  return it == m_Notes.end() ? nullptr : it->second.pNote;
}

// Returns the view's window, or makes, registers and fills one. Null means that the view, the
// comment or the popup manager is missing, or that the manager made no note; nothing is registered
// then.
IPopup_Note* CPDE_MarkupAnnotPopup::GetOrCreateNote(IPDE_PageView* pView) {
  if (IPopup_Note* pNote = FindNote(pView))
    return pNote;
  CPDE_MarkupAnnot* pComment = GetComment();
  IPopup_Mgr* pMgr = GetPopupMgr();
  if (!pComment || !pMgr || !pView)
    return nullptr;
  // The font map is fetched with the first window and then reused for the windows of the other
  // views.
  if (!m_pFontMap && m_pApp && m_pDocument) {
    CPWL_FontMap* pMap = m_pApp->GetFontMap(m_pDocument->GetPDFDocument());
    if (pMap && m_pAnnotDict)
      pMap->AddFontFromAnnotDict(m_pDocument->GetPDFDocument(), m_pAnnotDict, nullptr);
    m_pFontMap = pMap;
  }
  NoteRecord record;
  record.pNotify = std::make_unique<CPDE_MarkupAnnotPopupNotify>(pComment, pView);
  record.pNote = pMgr->CreateNote(pView, m_pFontMap, record.pNotify.get());
  if (!record.pNote)
    return nullptr;
  IPopup_Note* pNote = record.pNote;
  // The record must be in the map before the refresh below: its setters come back here through
  // ForViews, and without the entry they would create another window each time without end. Moving
  // the record leaves the notifier at its address, so the pointer given to CreateNote stays valid.
  m_Notes[pView] = std::move(record);
  if (IPWL_NoteItem* pTop = pNote->GetContentsItem())
    pTop->SetPrivateData(pComment);
  RefreshNoteFromAnnot(pView);
  return pNote;
}

void CPDE_MarkupAnnotPopup::DestroyNote(IPDE_PageView* pView) {
  auto it = m_Notes.find(pView);
  if (it == m_Notes.end())
    return;
  // The remembered texts are keyed by item pointer. They go while the item tree can still be
  // walked, or a later item at the same address could match an old text.
  if (it->second.pNote->IsCreated())
    ForgetItemText(it->second.pNote->GetContentsItem());
  // The window goes first and the erase second, because erasing the record frees the notifier the
  // window was created with.
  if (IPopup_Mgr* pMgr = GetPopupMgr())
    pMgr->DestroyNote(it->second.pNote);
  m_Notes.erase(it);
}

void CPDE_MarkupAnnotPopup::DestroyAllNotes() {
  // DestroyNote erases from m_Notes, which would invalidate the iterator of a loop over the map,
  // so the views are collected first.
  std::vector<IPDE_PageView*> views;
  for (auto& entry : m_Notes)
    views.push_back(entry.first);
  for (IPDE_PageView* pView : views)
    DestroyNote(pView);
  m_Notes.clear();
}

void CPDE_MarkupAnnotPopup::DestroyHiddenNotes() {
  // While the popup counts as open, even its invisible windows are kept.
  if (m_bOpen)
    return;
  std::vector<IPDE_PageView*> views;
  for (auto& entry : m_Notes) {
    if (!entry.second.pNote->IsVisible())
      views.push_back(entry.first);
  }
  for (IPDE_PageView* pView : views)
    DestroyNote(pView);
}

void CPDE_MarkupAnnotPopup::UpdateNoteHeader(IPDE_PageView* pView) {
  ForViews(pView, [](IPDE_PageView*, IPopup_Note* pNote) {
    Bracket b(pNote);
    pNote->UpdateNoteHeader();
  });
}

// A call with nMode 1 returns before ForViews, so it neither recolours a window nor creates one.
void CPDE_MarkupAnnotPopup::SetNoteColor(COLORREF color, int nMode, IPDE_PageView* pView) {
  if (nMode == 1)
    return;
  ForViews(pView, [&](IPDE_PageView*, IPopup_Note* pNote) {
    Bracket b(pNote);
    if (IPWL_NoteItem* pTop = pNote->GetContentsItem())
      pTop->SetBkColor(ToNoteColor(color));
  });
}

void CPDE_MarkupAnnotPopup::SetNoteSubject(const CFX_WideString& subject, IPDE_PageView* pView) {
  ForViews(pView, [&](IPDE_PageView*, IPopup_Note* pNote) {
    Bracket b(pNote);
    if (IPWL_NoteItem* pTop = pNote->GetContentsItem())
      pTop->SetSubjectName(subject);
  });
}

void CPDE_MarkupAnnotPopup::SetNoteAuthor(const CFX_WideString& author, IPDE_PageView* pView) {
  ForViews(pView, [&](IPDE_PageView*, IPopup_Note* pNote) {
    Bracket b(pNote);
    if (IPWL_NoteItem* pTop = pNote->GetContentsItem())
      pTop->SetAuthorName(author);
  });
}

void CPDE_MarkupAnnotPopup::SetNoteDateTime(const PDE_DateTime& time, IPDE_PageView* pView) {
  ForViews(pView, [&](IPDE_PageView*, IPopup_Note* pNote) {
    if (IPWL_NoteItem* pTop = pNote->GetContentsItem())
      pTop->SetDateTime(time, MKA_FormatNoteDate(m_pApp, time));
  });
}

// The comment's date is turned into local time before it is shown.
void CPDE_MarkupAnnotPopup::SetNoteDate(const CPDE_DateTime& date, IPDE_PageView* pView) {
  SYSTEMTIME local;
  date.ToLocalSystemTime(&local);
  SetNoteDateTime(PDE_DateTimeFromSystemTime(local), pView);
}

void CPDE_MarkupAnnotPopup::SetNoteText(const CFX_WideString& xhtml, IPDE_PageView* pView) {
  ForViews(pView, [&](IPDE_PageView*, IPopup_Note* pNote) {
    Bracket b(pNote);
    if (IPWL_NoteItem* pTop = pNote->GetContentsItem()) {
      pTop->SetRichContents(xhtml);
      // What is remembered is the text read back from the item, so this has to follow
      // SetRichContents.
      RememberItemText(pTop);
    }
  });
}

void CPDE_MarkupAnnotPopup::ForgetItemText(IPWL_NoteItem* pItem) {
  std::vector<IPWL_NoteItem*> items;
  if (pItem)
    items.push_back(pItem);
  // The list grows while it is walked, which covers sub-items at every depth. An index is used
  // because push_back may move the storage and invalidate iterators.
  for (size_t i = 0; i < items.size(); ++i) {
    m_FilledText.erase(items[i]);
    for (int32_t j = 0; j < items[i]->CountSubItems(); ++j)
      items.push_back(items[i]->GetSubItem(j));
  }
}

void CPDE_MarkupAnnotPopup::RememberItemText(IPWL_NoteItem* pItem) {
  if (pItem)
    m_FilledText[pItem] = pItem->GetRichContents();
}

// An item whose text was never remembered counts as changed. The comparison is exact, so rich must
// be in the form GetRichContents gives.
bool CPDE_MarkupAnnotPopup::IsItemTextUnchanged(IPWL_NoteItem* pItem, const CFX_WideString& rich) const {
  auto it = m_FilledText.find(pItem);
  return it != m_FilledText.end() && it->second == rich;
}

void CPDE_MarkupAnnotPopup::SetNoteReadOnly(int value, IPDE_PageView* pView) {
  ForViews(pView, [&](IPDE_PageView*, IPopup_Note* pNote) {
    Bracket b(pNote);
    pNote->SetReadOnly(value);
  });
}

void CPDE_MarkupAnnotPopup::SetNoteState(const CFX_ByteString& state, IPDE_PageView* pView) {
  ForViews(pView, [&](IPDE_PageView*, IPopup_Note* pNote) {
    Bracket b(pNote);
    if (IPWL_NoteItem* pTop = pNote->GetContentsItem())
      pTop->SetReviewState(MKA_ReviewStateCode(state));
  });
}

// Only windows that already exist are searched; a missing one is not created for the sake of a
// review mark.
void CPDE_MarkupAnnotPopup::SetItemState(CReader_Annot* pAnnot, int nCode) {
  for (auto& entry : m_Notes) {
    IPopup_Note* pNote = entry.second.pNote;
    if (IPWL_NoteItem* pItem = MKA_FindNoteItem(pNote->GetContentsItem(), pAnnot)) {
      Bracket b(pNote);
      pItem->SetReviewState(nCode);
    }
  }
}

namespace {

PDE_DateTime NoteTime(const CPDE_DateTime& date) {
  SYSTEMTIME local;
  date.ToLocalSystemTime(&local);
  return PDE_DateTimeFromSystemTime(local);
}

}  // namespace

template <typename Fn>
void CPDE_MarkupAnnotPopup::UpdateItems(CReader_Annot* pAnnot, const CPDE_DateTime& date, Fn fn) {
  // The time is converted once, so the item carries the same date in every window. Windows that do
  // not exist yet are not created; they read the comment's own values when they are made.
  const PDE_DateTime t = NoteTime(date);
  for (auto& entry : m_Notes) {
    IPopup_Note* pNote = entry.second.pNote;
    IPWL_NoteItem* pItem = pNote->IsCreated() ? MKA_FindNoteItem(pNote->GetContentsItem(), pAnnot) : nullptr;
    if (!pItem)
      continue;
    Bracket b(pNote);
    fn(pItem);
    pItem->SetDateTime(t, MKA_FormatNoteDate(m_pApp, t));
  }
}

void CPDE_MarkupAnnotPopup::SetItemContents(CReader_Annot* pAnnot, const CFX_WideString& rich,
                                            const CPDE_DateTime& date) {
  UpdateItems(pAnnot, date, [&](IPWL_NoteItem* pItem) {
    pItem->SetRichContents(rich);
    // The text just set becomes the new reference, so leaving the item without typing does not
    // count as an edit.
    RememberItemText(pItem);
  });
}

void CPDE_MarkupAnnotPopup::SetItemColor(CReader_Annot* pAnnot, COLORREF color, const CPDE_DateTime& date) {
  UpdateItems(pAnnot, date, [&](IPWL_NoteItem* pItem) { pItem->SetBkColor(ToNoteColor(color)); });
}

// Uses the same switch as Bracket, so a 0 set here lasts only until the next Bracket on that note
// ends and sets 1. No window is created.
void CPDE_MarkupAnnotPopup::SetNoteOwnerValue(int bEnable, IPDE_PageView* pView) {
  for (auto& entry : m_Notes) {
    if (!pView || entry.first == pView)
      entry.second.pNote->SetOwnerValue(bEnable);
  }
}

void CPDE_MarkupAnnotPopup::SetNoteIcon(int nIcon, IPDE_PageView* pView) {
  ForViews(pView, [&](IPDE_PageView*, IPopup_Note* pNote) {
    Bracket b(pNote);
    pNote->SetNoteValue(nIcon);
  });
}

// The map is ordered by view pointer, so with several visible notes the one returned does not
// depend on which was shown or used last.
IPopup_Note* CPDE_MarkupAnnotPopup::GetActiveNote() {
  for (auto& entry : m_Notes) {
    if (entry.second.pNote->IsVisible())
      return entry.second.pNote;
  }
  return nullptr;
}

void CPDE_MarkupAnnotPopup::RefreshNote(IPDE_PageView* pView) {
  ForViews(pView, [](IPDE_PageView*, IPopup_Note* pNote) {
    if (!pNote->IsVisible())
      return;
    Bracket b(pNote);
    pNote->Refresh();
  });
}

// With a null view the answer is 1 only if the note is visible in every view of the page. Asking
// never creates a window.
int CPDE_MarkupAnnotPopup::IsOpen(IPDE_PageView* pView) {
  if (pView) {
    IPopup_Note* pNote = FindNote(pView);
    return pNote && pNote->IsVisible() ? 1 : 0;
  }
  // Every view of the page counts; one without a note shows none.
  int common = -1;
  // With two views, visible then hidden, common goes from -1 to 1 and the second view's 0 differs,
  // so the result is 0. Two visible notes give 1; a page without views leaves -1, which also gives
  // 0.
  for (int i = 0; m_pPage && i < m_pPage->CountPageViews(); ++i) {
    IPopup_Note* pNote = FindNote(m_pPage->GetPageViewAt(i));
    const int open = pNote && pNote->IsVisible() ? 1 : 0;
    if (common >= 0 && open != common)
      return 0;
    common = open;
  }
  return common > 0 ? 1 : 0;
}

// The rectangle is converted separately for each view, since the same page area lies at different
// device positions in each. The popup's stored "Rect" is not touched.
void CPDE_MarkupAnnotPopup::MoveNote(const CFX_FloatRect& pageRect, IPDE_PageView* pView) {
  ForViews(pView, [&](IPDE_PageView* p, IPopup_Note* pNote) {
    FX_RECT device;
    MKA_PageRectToDevice(p, pageRect.left, pageRect.top, pageRect.right, pageRect.bottom, device,
                         kMKA_PointScale);
    Bracket b(pNote);
    pNote->MoveTo(device, 1);
  });
}

void CPDE_MarkupAnnotPopup::SetNotePosition(float x, float y, IPDE_PageView* pView) {
  ForViews(pView, [&](IPDE_PageView* p, IPopup_Note* pNote) {
    int dx = 0;
    int dy = 0;
    p->PagePointToDevice(x, y, dx, dy);
    Bracket b(pNote);
    pNote->SetScrollPos(POINT{dx, dy});
  });
}

// Copies the comment's own values into the top item and places the window at the popup's
// rectangle. Reply items are not made here; RebuildNoteItems does that.
void CPDE_MarkupAnnotPopup::RefreshNoteFromAnnot(IPDE_PageView* pView) {
  CPDE_MarkupAnnot* pComment = GetComment();
  if (!pComment)
    return;
  COLORREF color = 0x00FFFF;
  // A comment that reports no colour gets black, not the initial value above.
  if (!pComment->GetColor(color))
    color = 0;
  SetNoteColor(color, 0, pView);
  CFX_WideString subject;
  pComment->GetSubject(subject);
  SetNoteSubject(subject, pView);
  CFX_WideString author;
  pComment->GetTitle(author);
  SetNoteAuthor(author, pView);
  SetNoteText(pComment->PeekRichContents(), pView);
  float x = 0;
  float y = 0;
  pComment->GetCenter(x, y);
  SetNotePosition(x, y, pView);
  MoveNote(GetRect(), pView);
  CPDE_DateTime date;
  pComment->GetModDate(date);
  SetNoteDate(date, pView);
  SetNoteReadOnly(-1, pView);
  // The null view reaches every view of the page, so refreshing one view can also create the
  // windows of the others. This nesting ends because GetOrCreateNote registers each window before
  // it fills it.
  UpdateNoteHeader(nullptr);
  const CFX_ByteString state = pComment->GetCurrentState("Review");
  // An empty state writes nothing, so the item keeps the review mark it has.
  if (!state.IsEmpty())
    SetNoteState(state, nullptr);
  RefreshNote(pView);
}

void CPDE_MarkupAnnotPopup::FillNoteItem(IPopup_Note* pNote, IPWL_NoteItem* pItem, CPDE_MarkupAnnot* pComment) {
  // Depth first over the reply tree with an explicit stack; a comment met
  // twice (a loop of links) is not shown again.
  struct Work {
    IPWL_NoteItem* pItem;
    CPDE_MarkupAnnot* pComment;
  };
  std::vector<Work> stack{{pItem, pComment}};
  std::vector<CPDE_MarkupAnnot*> seen;
  // The limit counts the comments handled so far, not the levels of the tree, so a long flat list
  // of replies can reach it too.
  while (!stack.empty() && static_cast<int>(seen.size()) < kMKA_MaxLinkDepth) {
    const Work w = stack.back();
    stack.pop_back();
    if (!w.pItem || !w.pComment || std::find(seen.begin(), seen.end(), w.pComment) != seen.end())
      continue;
    seen.push_back(w.pComment);
    w.pItem->SetPrivateData(w.pComment);
    COLORREF color = 0;
    w.pComment->GetColor(color);
    w.pItem->SetBkColor(ToNoteColor(color));
    CFX_WideString text;
    w.pComment->GetSubject(text);
    w.pItem->SetSubjectName(text);
    // The string is reused; emptied first, it cannot carry the subject over into the author field
    // if GetTitle writes nothing.
    text.Empty();
    w.pComment->GetTitle(text);
    w.pItem->SetAuthorName(text);
    w.pItem->SetRichContents(w.pComment->GetRichContents());
    RememberItemText(w.pItem);
    CPDE_DateTime date;
    // Without a modification date the item's date is left as it is.
    if (w.pComment->GetModifiedDate(date)) {
      SYSTEMTIME local;
      date.ToLocalSystemTime(&local);
      const PDE_DateTime t = PDE_DateTimeFromSystemTime(local);
      w.pItem->SetDateTime(t, MKA_FormatNoteDate(m_pApp, t));
    }
    w.pItem->SetReviewState(MKA_ReviewStateCode(w.pComment->GetCurrentState("Review")));
    std::vector<Work> children;
    // Replies are numbered from 1, so the last one has the number CountReplies() returns.
    for (int i = 1; i <= w.pComment->CountReplies(); ++i) {
      auto* pReply = dynamic_cast<CPDE_MarkupAnnot*>(w.pComment->GetReply(i));
      if (!pReply || std::find(seen.begin(), seen.end(), pReply) != seen.end())
        continue;
      if (IPWL_NoteItem* pSub = pNote->CreateReplyItem(w.pItem))
        children.push_back({pSub, pReply});
    }
    // The children are pushed in reverse because the stack hands out its last entry first. With
    // replies A and B, B goes in before A, so A and all its replies are filled before B.
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
}

// Drops all replies and builds them again from the comment, so item pointers taken from the note's
// replies before this call are no longer valid.
void CPDE_MarkupAnnotPopup::RebuildNoteItems(IPDE_PageView* pView) {
  CPDE_MarkupAnnot* pComment = GetComment();
  ForViews(pView, [&](IPDE_PageView*, IPopup_Note* pNote) {
    IPWL_NoteItem* pTop = pNote->GetContentsItem();
    if (!pTop)
      return;
    Bracket b(pNote);
    // Counting down keeps the remaining indexes right while items are deleted. The texts are
    // forgotten first, since that walk needs the sub-items to be alive.
    for (int32_t i = pTop->CountSubItems() - 1; i >= 0; --i) {
      ForgetItemText(pTop->GetSubItem(i));
      pTop->DeleteSubItem(pTop->GetSubItem(i));
    }
    FillNoteItem(pNote, pTop, pComment);
    // Replies made now take the modify and read state of the comment.
    pNote->SetReadOnly(-1);
    pNote->UpdateNoteHeader();
  });
}

// There is no separate path for replies: the top item is filled again as well.
void CPDE_MarkupAnnotPopup::RebuildReplyItems(IPDE_PageView* pView) {
  RebuildNoteItems(pView);
}

// Copies between two existing item trees, pairing sub-items by position. It creates and deletes
// none, so both notes should already have the same reply structure.
void CPDE_MarkupAnnotPopup::CopyNoteItem(IPWL_NoteItem* pTarget, IPWL_NoteItem* pSource) {
  struct Pair {
    IPWL_NoteItem* target;
    IPWL_NoteItem* source;
  };
  std::vector<Pair> stack{{pTarget, pSource}};
  while (!stack.empty()) {
    const Pair p = stack.back();
    stack.pop_back();
    if (!p.target || !p.source)
      continue;
    p.target->SetBkColor(p.source->GetBkColor());
    p.target->SetSubjectName(p.source->GetSubjectName());
    p.target->SetAuthorName(p.source->GetAuthorName());
    const PDE_DateTime t = p.source->GetDateTime();
    p.target->SetDateTime(t, MKA_FormatNoteDate(nullptr, t));
    p.target->SetRichContents(p.source->GetRichContents());
    // With 2 sub-items in the target and 3 in the source, only the first 2 pairs are copied.
    const int32_t n = std::min(p.target->CountSubItems(), p.source->CountSubItems());
    for (int32_t i = 0; i < n; ++i)
      stack.push_back({p.target->GetSubItem(i), p.source->GetSubItem(i)});
  }
}

void CPDE_MarkupAnnotPopup::CopyNote(IPopup_Note* pTarget, IPopup_Note* pSource) {
  if (pTarget && pSource)
    CopyNoteItem(pTarget->GetContentsItem(), pSource->GetContentsItem());
}

// Copies one view's note to the other views of the page, creating their windows where needed. The
// source must already have a window; otherwise nothing happens.
void CPDE_MarkupAnnotPopup::SyncNotesFrom(IPDE_PageView* pSource) {
  IPopup_Note* pFrom = FindNote(pSource);
  if (!pFrom || !m_pPage)
    return;
  for (int i = 0; i < m_pPage->CountPageViews(); ++i) {
    IPDE_PageView* pView = m_pPage->GetPageViewAt(i);
    if (!pView || pView == pSource)
      continue;
    if (IPopup_Note* pNote = GetOrCreateNote(pView)) {
      Bracket b(pNote);
      CopyNote(pNote, pFrom);
    }
  }
}

// With an item that item is activated; a null item resets the note's state instead.
void CPDE_MarkupAnnotPopup::ActivateNote(IPWL_NoteItem* pItem, IPDE_PageView* pView) {
  ForViews(pView, [&](IPDE_PageView*, IPopup_Note* pNote) {
    if (pItem)
      pNote->Activate(pItem);
    else
      pNote->ResetState();
  });
}

void CPDE_MarkupAnnotPopup::BringNoteToTop(IPDE_PageView* pView) {
  ForViews(pView, [](IPDE_PageView*, IPopup_Note* pNote) {
    Bracket b(pNote);
    pNote->BringToTop();
  });
}

void CPDE_MarkupAnnotPopup::SetNoteHover(int bHover, IPDE_PageView* pView) {
  // Only the start of hovering is blocked in full screen; a call with bHover 0 still goes through,
  // so a hover begun earlier can end.
  if (bHover && m_pApp && m_pApp->IsFullScreen())
    return;
  ForViews(pView, [&](IPDE_PageView*, IPopup_Note* pNote) {
    Bracket b(pNote);
    pNote->Relayout(bHover);
  });
}

void CPDE_MarkupAnnotPopup::UpdateNoteDate(IPDE_PageView* pView) {
  CPDE_MarkupAnnot* pComment = GetComment();
  // ForViews would create windows, so a comment that has none returns here and a mere date change
  // does not bring any up.
  if (!pComment || m_Notes.empty())
    return;
  CPDE_DateTime date;
  pComment->GetModDate(date);
  SetNoteDate(date, pView);
  ForViews(pView, [](IPDE_PageView*, IPopup_Note* pNote) {
    Bracket b(pNote);
    pNote->InvalidateInParent();
  });
}

// The order matters: the top item is filled first, then the replies are built below it, and the
// header and the repaint come last so that they see the finished tree.
void CPDE_MarkupAnnotPopup::CreateNote(IPDE_PageView* pView, int /*value*/) {
  RefreshNoteFromAnnot(pView);
  RebuildReplyItems(pView);
  UpdateNoteHeader(nullptr);
  RefreshNote(pView);
  m_bNotesCreated = 1;
}

void CPDE_MarkupAnnotPopup::ShowNote(int bShow, IPDE_PageView* pView) {
  // Full screen shows no notes; hiding still works.
  if (bShow && m_pApp && m_pApp->IsFullScreen())
    return;
  // The first showing fills the notes completely, replies included. Hiding skips this step. The
  // stored open state is not changed here; that is left to SetOpen.
  if (bShow && !m_bNotesCreated)
    CreateNote(pView, 0);
  ForViews(pView, [&](IPDE_PageView*, IPopup_Note* pNote) {
    Bracket b(pNote);
    pNote->ShowNote(bShow);
  });
}
