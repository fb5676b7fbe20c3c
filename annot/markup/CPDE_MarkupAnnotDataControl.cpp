/*
 * Reads and changes the properties of the selected comments as one set. GetCount refreshes the
 * cached list m_Comments when it is stale, and the methods that use the list call it first,
 * directly or through GetAt. The getters reduce the list to one value plus a flag telling whether
 * the comments agree; the setters walk it, remember each comment's old value and modification
 * date, write the new value and usually leave the rest to Finish. That step renews the appearance
 * and date, adds an undo item and notifies the listener, one comment at a time.
 */
#include "annot/markup/CPDE_MarkupAnnotDataControl.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotDashPattern.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/CPDE_MarkupAnnotProPageUndoItem.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_MarkupFormatPanel.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_Undo.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "platform/ui/qt_string.h"

namespace {

const char* const kMarkupSubtypes[] = {"Text",      "FreeText",  "Line",     "Square",    "Circle",
                                       "Polygon",   "PolyLine",  "Highlight", "Underline", "Squiggly",
                                       "StrikeOut", "Caret",     "Ink"};

// A common value over the list: the first comment's value is the
// reference and counts as read; a later comment whose getter fails, or
// whose value differs, makes the result mixed. Two comments that both lack
// an entry therefore do not agree on it.
template <typename T, typename Read>
int Common(const std::vector<CPDE_MarkupAnnot*>& list, T& out, const T& start, const T& mixed, Read read) {
  // An empty list and a mixed one both return 0; out then holds start for the first and mixed for
  // the second.
  out = start;
  if (list.empty())
    return 0;
  T reference = start;
  // The getter's result is dropped here, so a single comment without the entry still returns 1
  // with whatever read left in reference.
  read(list[0], reference);
  for (size_t i = 1; i < list.size(); ++i) {
    T value = start;
    if (!read(list[i], value) || !(value == reference)) {
      out = mixed;
      return 0;
    }
  }
  out = reference;
  return 1;
}

// Review words come out unchanged and migration words lose their prefix: "MigrationPending" gives
// "Pending". A state outside these lists is shown under its raw name.
CFX_WideString StateWord(const CFX_ByteString& model, const CFX_ByteString& state) {
  if (model == "Review") {
    for (const char* word : {"None", "Accepted", "Rejected", "Cancelled", "Completed"})
      if (state == word)
        return CFX_WideString::FromUTF8(word);
  } else if (model == "MigrationStatus") {
    if (state == "MigrationNone")
      return u"None";
    if (state == "MigrationPending")
      return u"Pending";
    if (state == "MigrationConfirmed")
      return u"Confirmed";
  }
  return CFX_WideString::FromUTF8(state.c_str());
}

}  // namespace

CPDE_MarkupAnnotDataControl::CPDE_MarkupAnnotDataControl(IPDE_PEDocument* pDoc, int nUnused)
    : m_pDoc(pDoc) {
  (void)nUnused;
  m_pApp = pDoc ? pDoc->GetApp() : nullptr;
}

// GetCount relies on the type test made here when it casts with static_cast. The subtype then has
// to be one of kMarkupSubtypes as well.
int CPDE_MarkupAnnotDataControl::IsSupported(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  // Only comment objects: an annotation of a comment subtype that no
  // comment handler made is a plain object and is left out.
  if (!pPDFAnnot || !dynamic_cast<CPDE_MarkupAnnot*>(pAnnot))
    return 0;
  const CFX_ByteString subtype = pPDFAnnot->GetSubType();
  for (const char* name : kMarkupSubtypes)
    if (subtype == name)
      return 1;
  return 0;
}

// Rebuilds the list from the document's selection only while m_bStale is set; until then later
// calls work on the same pointers. Annotations that IsSupported turns down are left out, so count
// and indexes can differ from those of the document's selection.
int CPDE_MarkupAnnotDataControl::GetCount() {
  if (m_bStale) {
    m_Comments.clear();
    for (int i = 0; m_pDoc && i < m_pDoc->CountSelectedAnnots(); ++i) {
      CReader_Annot* pAnnot = m_pDoc->GetSelectedAnnot(i);
      if (pAnnot && IsSupported(pAnnot))
        m_Comments.push_back(static_cast<CPDE_MarkupAnnot*>(pAnnot));
    }
    m_bStale = false;
  }
  return static_cast<int>(m_Comments.size());
}

CPDE_MarkupAnnot* CPDE_MarkupAnnotDataControl::GetAt(int index) {
  // GetCount runs before the element is read, so the index is tested against the refreshed list.
  return index >= 0 && index < GetCount() ? m_Comments[static_cast<size_t>(index)] : nullptr;
}

void CPDE_MarkupAnnotDataControl::NotifyChanged(CPDE_MarkupAnnot* pComment, int index, int count) {
  (void)index;
  (void)count;
  if (IPDE_MarkupChangeListener** pp = pComment ? pComment->GetChangeListener() : nullptr)
    if (*pp)
      (*pp)->OnCommentChanged(pComment);
}

// Rebuilds m_Pages from scratch on each call, in the order the pages are first met: comments on
// pages A, B, A give 2.
int CPDE_MarkupAnnotDataControl::CountPages() {
  GetCount();
  m_Pages.clear();
  for (CPDE_MarkupAnnot* p : m_Comments) {
    if (std::find(m_Pages.begin(), m_Pages.end(), p->GetPage()) == m_Pages.end())
      m_Pages.push_back(p->GetPage());
  }
  return static_cast<int>(m_Pages.size());
}

// Fewer than two comments, or more than one page, answers 0 before any group is looked at. After
// that a comment outside a group ends the walk with 0.
int CPDE_MarkupAnnotDataControl::IsOneReplyGroup() {
  if (GetCount() < 2 || CountPages() != 1)
    return 0;
  CPDE_MarkupAnnot* pHead = nullptr;
  for (CPDE_MarkupAnnot* p : m_Comments) {
    if (!p->IsInGroup())
      return 0;
    CPDE_MarkupAnnot* pThisHead = p->GetGroupHead();
    if (pHead && pThisHead != pHead)
      return 0;
    pHead = pThisHead;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Common values

int CPDE_MarkupAnnotDataControl::GetCommonAuthor(CFX_WideString& author) {
  GetCount();
  return Common(m_Comments, author, CFX_WideString(), CFX_WideString(),
                [](CPDE_MarkupAnnot* p, CFX_WideString& v) { return p->GetTitle(v) != 0; });
}

int CPDE_MarkupAnnotDataControl::GetCommonSubject(CFX_WideString& subject) {
  GetCount();
  return Common(m_Comments, subject, CFX_WideString(), CFX_WideString(),
                [](CPDE_MarkupAnnot* p, CFX_WideString& v) { return p->GetSubject(v); });
}

namespace {

// Dates: every comment's own flag counts; a mismatch makes the result mixed
// but the walk goes on, keeping the earliest date met.
template <typename Read>
int CommonDate(const std::vector<CPDE_MarkupAnnot*>& list, CPDE_DateTime& out, Read read) {
  out = CPDE_DateTime();
  if (list.empty())
    return 0;
  CPDE_DateTime reference;
  const bool bReference = read(list[0], reference);
  if (bReference)
    out = reference;
  int result = 1;
  for (size_t i = 1; i < list.size(); ++i) {
    CPDE_DateTime value;
    const bool bValue = read(list[i], value);
    if (bValue != bReference || value.IsDifferent(reference))
      result = 0;
    // out only moves to an earlier date: days 5, 3 and 4 of one month give day 3 with result 0.
    if (bValue && out.IsLaterThan(value))
      out = value;
  }
  return result;
}

}  // namespace

int CPDE_MarkupAnnotDataControl::GetCommonCreationDate(CPDE_DateTime& date) {
  GetCount();
  return CommonDate(m_Comments, date, [](CPDE_MarkupAnnot* p, CPDE_DateTime& d) {
    // A comment without a creation date stands in with its modification date.
    return p->GetCreationDate(d) || p->GetModDate(d);
  });
}

int CPDE_MarkupAnnotDataControl::GetCommonModDate(CPDE_DateTime& date) {
  GetCount();
  return CommonDate(m_Comments, date, [](CPDE_MarkupAnnot* p, CPDE_DateTime& d) { return p->GetModDate(d); });
}

int CPDE_MarkupAnnotDataControl::GetCommonColor(COLORREF& color) {
  GetCount();
  return Common(m_Comments, color, COLORREF(0), COLORREF(0), [](CPDE_MarkupAnnot* p, COLORREF& v) {
    if (p->GetColor(v))
      return true;
    v = 0;
    return false;
  });
}

int CPDE_MarkupAnnotDataControl::GetCommonInteriorColor(COLORREF& color, int& bNone) {
  GetCount();
  struct Value {
    COLORREF color = 0;
    int bNone = 1;
    // Two comments without a fill agree, whatever colour is left in the record.
    bool operator==(const Value& o) const { return bNone == o.bNone && (bNone || color == o.color); }
  };
  Value value;
  // The start value has bNone 1 and the mixed value bNone 0 with colour 0, so an empty selection
  // reads as no fill and a mixed one does not.
  const int result = Common(m_Comments, value, Value(), Value{0, 0}, [](CPDE_MarkupAnnot* p, Value& v) {
    v.bNone = 1;
    if (p->GetInteriorColor(v.color, v.bNone))
      return true;
    v.bNone = 1;
    return false;
  });
  color = value.color;
  bNone = value.bNone;
  return result;
}

// Result 0 comes with 100 when no comment has an opacity and with 0 when the values are mixed. No
// "CA", 50, 50 gives 50 with result 1; 50 followed by a comment without "CA" gives 0 with result
// 0.
int CPDE_MarkupAnnotDataControl::GetCommonOpacity(int& nOpacity) {
  nOpacity = 100;
  if (GetCount() == 0)
    return 0;
  // Comments without "CA" count as 100 and are passed over until one with
  // "CA" is met; after that, one without it makes the result mixed.
  bool bReference = false;
  int reference = 100;
  for (CPDE_MarkupAnnot* p : m_Comments) {
    int value = 100;
    const bool bHas = p->GetOpacity(value);
    if (!bReference) {
      if (bHas) {
        bReference = true;
        reference = value;
      }
      continue;
    }
    if (!bHas || value != reference) {
      nOpacity = 0;
      return 0;
    }
  }
  if (!bReference)
    return 0;
  nOpacity = reference;
  return 1;
}

// The preset 1 is what a first comment reports when its getter leaves v alone; 0 stands for a
// mixed or empty selection.
int CPDE_MarkupAnnotDataControl::GetCommonBorderWidth(int& nWidth) {
  GetCount();
  return Common(m_Comments, nWidth, 0, 0, [](CPDE_MarkupAnnot* p, int& v) {
    v = 1;
    return p->GetBorderWidth(v);
  });
}

// An empty selection leaves the caller's nStyle as it was, while a mixed one sets it to 1.
int CPDE_MarkupAnnotDataControl::GetCommonBorderStyle(int& nStyle) {
  GetCount();
  const int start = nStyle;
  return Common(m_Comments, nStyle, start, 1, [](CPDE_MarkupAnnot* p, int& v) {
    v = 1;
    return p->GetBorderStyle(v);
  });
}

// Having no effect is part of the value here, so two comments that both lack one agree on 0, which
// a failing getter in Common would not allow.
int CPDE_MarkupAnnotDataControl::GetCommonBorderEffect(int& nEffect) {
  GetCount();
  struct Value {
    int effect = 0;
    bool bHas = false;
    bool operator==(const Value& o) const { return bHas == o.bHas && effect == o.effect; }
  };
  Value value;
  const int result = Common(m_Comments, value, Value(), Value(), [](CPDE_MarkupAnnot* p, Value& v) {
    v.bHas = p->GetBorderEffect(v.effect);
    if (!v.bHas)
      v.effect = 0;
    return true;  // each comment's own flag is part of its value
  });
  nEffect = result ? value.effect : 0;
  return result;
}

// The getter's answer is not used: a comment whose getter leaves v alone counts as having the
// empty pattern. The comparison includes the phase.
int CPDE_MarkupAnnotDataControl::GetCommonDashPattern(CPDE_MarkupAnnotDashPattern& pattern) {
  GetCount();
  return Common(m_Comments, pattern, CPDE_MarkupAnnotDashPattern(), CPDE_MarkupAnnotDashPattern(),
                [](CPDE_MarkupAnnot* p, CPDE_MarkupAnnotDashPattern& v) {
                  p->GetDashPattern(v);
                  return true;
                });
}

int CPDE_MarkupAnnotDataControl::GetCommonEffectIntensity(int& nIntensity) {
  GetCount();
  return Common(m_Comments, nIntensity, 0, 0, [](CPDE_MarkupAnnot* p, int& v) {
    v = 0;
    return p->GetBorderIntensity(v);
  });
}

// The getter used here reports no failure, so only a differing code makes the result mixed; code 0
// then comes with result 0.
int CPDE_MarkupAnnotDataControl::GetCommonStartEnding(int& nCode) {
  GetCount();
  return Common(m_Comments, nCode, 0, 0, [](CPDE_MarkupAnnot* p, int& v) {
    v = p->GetLineStartStyle();
    return true;
  });
}

int CPDE_MarkupAnnotDataControl::GetCommonEndEnding(int& nCode) {
  GetCount();
  return Common(m_Comments, nCode, 0, 0, [](CPDE_MarkupAnnot* p, int& v) {
    v = p->GetLineEndStyle();
    return true;
  });
}

int CPDE_MarkupAnnotDataControl::GetCommonCaption(int& bCaption) {
  GetCount();
  return Common(m_Comments, bCaption, 0, 0, [](CPDE_MarkupAnnot* p, int& v) {
    v = 0;
    return p->GetCaption(v) != 0;
  });
}

// ---------------------------------------------------------------------------
// Setters

template <typename Record>
void CPDE_MarkupAnnotDataControl::Finish(CPDE_MarkupAnnot* pComment, int index, int count,
                                         const CPDE_DateTime& oldDate, Record record) {
  // The setter has to store the new value before calling, since the appearance is renewed here,
  // and has to read oldDate before, since SetModDate overwrites it.
  pComment->ResetAppearance();
  pComment->Invalidate();
  const CPDE_DateTime now;
  pComment->SetModDate(now);
  pComment->MarkReported();
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  // No item is made while the undo manager is busy with this document, but the date is still set
  // and the listener still told. Each comment gets its own item, so a change to three comments
  // adds three.
  if (pUndo && !pUndo->IsBusy(m_pDoc)) {
    auto* pItem = new CPDE_MarkupAnnotProPageUndoItem(pComment);
    record(pItem);
    pItem->RecordDates(oldDate, now);
    pUndo->AddItem(m_pDoc, pItem, 0);
  }
  NotifyChanged(pComment, index, count);
}

namespace {

CPDE_DateTime ModDateOf(CPDE_MarkupAnnot* p) {
  CPDE_DateTime date;
  p->GetModDate(date);
  return date;
}

}  // namespace

// The undo item gets colour and flag for both the old and the new side, which keeps no colour
// apart from colour 0.
int CPDE_MarkupAnnotDataControl::SetColor(COLORREF color, int bHasColor) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CPDE_MarkupAnnot* p = m_Comments[static_cast<size_t>(i)];
    COLORREF old = 0;
    const int bOldHas = p->GetColor(old) ? 1 : 0;
    const CPDE_DateTime oldDate = ModDateOf(p);
    if (bHasColor)
      p->SetColor(color, 0);
    else
      p->SetColor(0, 1);
    p->ResetAppearance();
    p->Invalidate();
    int width = 1;
    p->GetBorderWidth(width);
    // Comes after the reset so that other views draw the new colour. The margin is the border
    // width plus 5: width 2 gives 7.
    MKA_RepaintInOtherViews(p->GetPage(), p->GetAnnotRect(), static_cast<float>(width + 5));
    if (CPDE_MarkupAnnotPopup* pPopup = p->GetPopup(true)) {
      pPopup->SetNoteColor(bHasColor ? color : 0, 0, nullptr);
      pPopup->RefreshNote(nullptr);
    }
    Finish(p, i, n, oldDate, [&](CPDE_MarkupAnnotProPageUndoItem* pItem) {
      pItem->RecordColor(old, bOldHas, color, bHasColor);
    });
  }
  return 1;
}

int CPDE_MarkupAnnotDataControl::SetInteriorColor(COLORREF color, int bNone) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CPDE_MarkupAnnot* p = m_Comments[static_cast<size_t>(i)];
    COLORREF old = 0;
    int bOldNone = 1;
    // A failed read may leave bOldNone changed, so it is set to 1 again before the undo item
    // records it.
    if (!p->GetInteriorColor(old, bOldNone))
      bOldNone = 1;
    const CPDE_DateTime oldDate = ModDateOf(p);
    p->SetInteriorColor(color, bNone ? 1 : 0);
    Finish(p, i, n, oldDate, [&](CPDE_MarkupAnnotProPageUndoItem* pItem) {
      pItem->RecordFillColor(old, bOldNone, color, bNone);
    });
  }
  return 1;
}

// With a snapshot, a run of live changes can end as one undo step. Take a snapshot of 100, then
// calls with 80 and 60 without bRecord: a last call with 60, bRecord and the snapshot finds
// current already at 60, leaves the comment as it is and records 100 to 60.
int CPDE_MarkupAnnotDataControl::SetOpacity(int nOpacity, int bRecord, const SnapshotMap* pSnapshot) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CPDE_MarkupAnnot* p = m_Comments[static_cast<size_t>(i)];
    int current = 100;
    p->GetOpacity(current);
    int old = current;
    CPDE_DateTime oldDate = ModDateOf(p);
    if (pSnapshot) {
      auto it = pSnapshot->find(p);
      if (it != pSnapshot->end()) {
        old = it->second.nOpacity;
        oldDate = it->second.date;
      }
    }
    // Without a snapshot old is the current value, so a comment already at nOpacity is passed over
    // with no undo item and no notice.
    if (nOpacity == old)
      continue;
    if (nOpacity != current) {
      p->SetOpacity(nOpacity);
      p->ResetAppearance();
      p->Invalidate();
      p->SetModDate(CPDE_DateTime());
      p->MarkReported();
    }
    IPDE_Undo* pUndo = GetUndo(m_pApp);
    if (bRecord && pUndo && !pUndo->IsBusy(m_pDoc)) {
      auto* pItem = new CPDE_MarkupAnnotProPageUndoItem(p);
      pItem->RecordOpacity(old, nOpacity);
      CPDE_DateTime now;
      // Read back from the comment, so the date set by an earlier call is recorded when this one
      // did not change the opacity.
      p->GetModDate(now);
      pItem->RecordDates(oldDate, now);
      pUndo->AddItem(m_pDoc, pItem, 0);
    }
    NotifyChanged(p, i, n);
  }
  if (IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp))
    pPanel->SetOpacity(nOpacity);
  return 1;
}

int CPDE_MarkupAnnotDataControl::SetBorderWidth(int nWidth) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CPDE_MarkupAnnot* p = m_Comments[static_cast<size_t>(i)];
    int old = 1;
    p->GetBorderWidth(old);
    const CPDE_DateTime oldDate = ModDateOf(p);
    // Repaints the area at the old width; Finish does the same after the change, so a border that
    // shrinks leaves no remains.
    p->Invalidate();
    p->SetBorderWidth(nWidth);
    Finish(p, i, n, oldDate, [&](CPDE_MarkupAnnotProPageUndoItem* pItem) { pItem->RecordThickness(old, nWidth); });
  }
  return 1;
}

int CPDE_MarkupAnnotDataControl::SetBorderStyle(int nStyle) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CPDE_MarkupAnnot* p = m_Comments[static_cast<size_t>(i)];
    int old = 1;
    p->GetBorderStyle(old);
    const CPDE_DateTime oldDate = ModDateOf(p);
    p->Invalidate();
    p->SetBorderStyle(nStyle);
    Finish(p, i, n, oldDate, [&](CPDE_MarkupAnnotProPageUndoItem* pItem) { pItem->RecordBorderType(old, nStyle); });
  }
  return 1;
}

// With bRepaint 0 the appearance is not renewed here and has to be reset by a later call; the
// date, undo item and notice are handled in the loop in place of Finish.
int CPDE_MarkupAnnotDataControl::SetBorderEffect(int nEffect, int bRepaint) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CPDE_MarkupAnnot* p = m_Comments[static_cast<size_t>(i)];
    int old = 0;
    if (!p->GetBorderEffect(old))
      old = 0;
    const CPDE_DateTime oldDate = ModDateOf(p);
    if (bRepaint)
      p->Invalidate();
    p->SetBorderEffect(nEffect);
    if (bRepaint) {
      Finish(p, i, n, oldDate, [&](CPDE_MarkupAnnotProPageUndoItem* pItem) { pItem->RecordBorderEffect(old, nEffect); });
      continue;
    }
    // The caller sets the style next and repaints then.
    p->SetModDate(CPDE_DateTime());
    p->MarkReported();
    IPDE_Undo* pUndo = GetUndo(m_pApp);
    if (pUndo && !pUndo->IsBusy(m_pDoc)) {
      auto* pItem = new CPDE_MarkupAnnotProPageUndoItem(p);
      pItem->RecordBorderEffect(old, nEffect);
      pItem->RecordDates(oldDate, ModDateOf(p));
      pUndo->AddItem(m_pDoc, pItem, 0);
    }
    NotifyChanged(p, i, n);
  }
  return 1;
}

int CPDE_MarkupAnnotDataControl::SetDashPattern(const CPDE_MarkupAnnotDashPattern& pattern) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CPDE_MarkupAnnot* p = m_Comments[static_cast<size_t>(i)];
    CPDE_MarkupAnnotDashPattern old;
    p->GetDashPattern(old);
    const CPDE_DateTime oldDate = ModDateOf(p);
    p->SetDashPattern(CPDE_MarkupAnnotDashPattern(pattern));
    Finish(p, i, n, oldDate, [&](CPDE_MarkupAnnotProPageUndoItem* pItem) {
      // The undo item holds style numbers, not pairs: a change from [2 2] to [4 4] is recorded as
      // 1 to 3, and a pattern equal to no standard one as 0.
      pItem->RecordDashIndex(MKA_GetStandardDashStyle(old), MKA_GetStandardDashStyle(pattern));
    });
  }
  return 1;
}

int CPDE_MarkupAnnotDataControl::SetEffectIntensity(int nIntensity) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CPDE_MarkupAnnot* p = m_Comments[static_cast<size_t>(i)];
    int old = 0;
    p->GetBorderIntensity(old);
    const CPDE_DateTime oldDate = ModDateOf(p);
    p->Invalidate();
    p->SetBorderIntensity(nIntensity);
    Finish(p, i, n, oldDate, [&](CPDE_MarkupAnnotProPageUndoItem* pItem) {
      pItem->RecordEffectIntensity(old, nIntensity);
    });
  }
  return 1;
}

int CPDE_MarkupAnnotDataControl::SetStartEnding(int nCode) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CPDE_MarkupAnnot* p = m_Comments[static_cast<size_t>(i)];
    const int old = p->GetLineStartStyle();
    const CPDE_DateTime oldDate = ModDateOf(p);
    p->Invalidate();
    p->SetLineStartStyle(nCode);
    Finish(p, i, n, oldDate, [&](CPDE_MarkupAnnotProPageUndoItem* pItem) { pItem->RecordLineStart(old, nCode); });
  }
  return 1;
}

int CPDE_MarkupAnnotDataControl::SetEndEnding(int nCode) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CPDE_MarkupAnnot* p = m_Comments[static_cast<size_t>(i)];
    const int old = p->GetLineEndStyle();
    const CPDE_DateTime oldDate = ModDateOf(p);
    p->Invalidate();
    p->SetLineEndStyle(nCode);
    Finish(p, i, n, oldDate, [&](CPDE_MarkupAnnotProPageUndoItem* pItem) { pItem->RecordLineEnd(old, nCode); });
  }
  return 1;
}

int CPDE_MarkupAnnotDataControl::SetAuthor(const CFX_WideString& author) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CPDE_MarkupAnnot* p = m_Comments[static_cast<size_t>(i)];
    CFX_WideString old;
    p->GetTitle(old);
    // An unchanged comment, or one that may not be modified, is skipped here, so it keeps its date
    // and gets no undo item.
    if (old == author || !p->IsModifiable())
      continue;
    const CPDE_DateTime oldDate = ModDateOf(p);
    p->SetTitle(author);
    if (CPDE_MarkupAnnotPopup* pPopup = p->GetPopup(false))
      pPopup->SetNoteAuthor(author, nullptr);
    Finish(p, i, n, oldDate, [&](CPDE_MarkupAnnotProPageUndoItem* pItem) { pItem->RecordAuthor(old, author); });
  }
  return 1;
}

int CPDE_MarkupAnnotDataControl::SetSubject(const CFX_WideString& subject) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    CPDE_MarkupAnnot* p = m_Comments[static_cast<size_t>(i)];
    CFX_WideString old;
    p->GetSubject(old);
    if (old == subject || !p->IsModifiable())
      continue;
    const CPDE_DateTime oldDate = ModDateOf(p);
    p->SetSubject(subject);
    if (CPDE_MarkupAnnotPopup* pPopup = p->GetPopup(false))
      pPopup->SetNoteSubject(subject, nullptr);
    Finish(p, i, n, oldDate, [&](CPDE_MarkupAnnotProPageUndoItem* pItem) { pItem->RecordSubject(old, subject); });
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Masks, defaults, history

int CPDE_MarkupAnnotDataControl::GetMissingAppearanceProperties() {
  int missing = 0;
  GetCount();
  for (CPDE_MarkupAnnot* p : m_Comments)
    missing |= ~p->GetAppearancePageMask() & 0x3FFF;
  return missing;
}

// 0x77 leaves out bit 3, so that bit never shows as missing: mask 0x71 gives 0x06.
int CPDE_MarkupAnnotDataControl::GetMissingGeneralProperties() {
  int missing = 0;
  GetCount();
  for (CPDE_MarkupAnnot* p : m_Comments)
    missing |= (p->GetGeneralPageMask() & 0x77) ^ 0x77;
  return missing;
}

int CPDE_MarkupAnnotDataControl::GetMissingHistory() {
  int missing = 0;
  GetCount();
  for (CPDE_MarkupAnnot* p : m_Comments)
    missing |= p->HasHistoryPage() ? 0 : 1;
  return missing;
}

// nQuery 0 asks one question, any other value the other. With no comments the loop finds no
// objection and the result is 1.
int CPDE_MarkupAnnotDataControl::AllSupport(int nQuery) {
  GetCount();
  for (CPDE_MarkupAnnot* p : m_Comments) {
    if (!(nQuery == 0 ? p->IsReserved43() : p->IsReserved46()))
      return 0;
  }
  return 1;
}

// Taken before the first live change, this gives SetOpacity the old values and dates, keyed by
// comment pointer. Entries already in the map for other comments stay.
void CPDE_MarkupAnnotDataControl::SnapshotOpacity(SnapshotMap& snapshot) {
  GetCount();
  for (CPDE_MarkupAnnot* p : m_Comments) {
    OpacitySnapshot record;
    p->GetOpacity(record.nOpacity);
    p->GetModDate(record.date);
    snapshot[p] = record;
  }
}

void CPDE_MarkupAnnotDataControl::SaveAsDefaults() {
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  if (!pRegistry || GetCount() == 0)
    return;
  // A strike-out with its caret partner saves once, as the replace tool.
  if (m_Comments.size() == 2) {
    CPDE_MarkupAnnot* a = m_Comments[0];
    CPDE_MarkupAnnot* b = m_Comments[1];
    const bool bPair = (a->GetSubtype() == "StrikeOut" && a->GetIRTAnnot() == b) ||
                       (a->GetSubtype() == "Caret" && b->GetIRTAnnot() == a);
    // Either order of the two counts as a pair, and in both the first listed comment does the
    // saving; u"1" marks this case, where the plain save passes an empty string.
    if (bPair) {
      a->SaveTypeDefaults(pRegistry, u"1");
      return;
    }
  }
  for (CPDE_MarkupAnnot* p : m_Comments)
    p->SaveTypeDefaults(pRegistry, CFX_WideString());
}

// Lists the states of the first selected comment only, whatever the size of the selection. The
// result says whether a line was added, not how many.
int CPDE_MarkupAnnotDataControl::FillStateHistory(const CFX_ByteString& model, QTreeWidget* pTree,
                                                  QTreeWidgetItem* pParent) {
  CPDE_MarkupAnnot* pFirst = GetAt(0);
  if (!pFirst || (!pTree && !pParent))
    return 0;
  int added = 0;
  const int count = pFirst->CountStates(model);
  for (int k = 1; k <= count; ++k) {
    auto* pState = dynamic_cast<CPDE_MarkupAnnot*>(pFirst->GetNthState(model, k));
    if (!pState)
      continue;
    CPDE_DateTime date;
    if (!pState->GetModDate(date))
      pState->GetCreationDate(date);
    const CFX_WideString when = MKA_FormatCommentDate(m_pApp, date, false, false);
    CFX_WideString line;
    if (model == "Review" || model == "MigrationStatus") {
      CFX_WideString author;
      pState->GetTitle(author);
      // With the model "MigrationStatus" and the state "MigrationPending" the line reads author,
      // colon, "Pending", comma, date.
      line = author + u": " + StateWord(model, pState->GetState()) + u", " + when;
    } else {
      line = pState->GetContents() + u", " + when;
    }
    auto* pItem = new QTreeWidgetItem(QStringList{platform::ToQString(line)});
    // A parent item wins over the tree when both are given, and whichever takes the line owns it
    // from then on.
    if (pParent)
      pParent->addChild(pItem);
    else
      pTree->addTopLevelItem(pItem);
    ++added;
  }
  return added ? 1 : 0;
}
