#pragma once

// A comment's popup: its "Popup" annotation (rectangle, open state) and one
// note window per page view in which the comment has been shown, made
// through the markup module's popup manager. A null view argument means
// every page view of the comment's page.

#include <map>
#include <memory>

#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

class CPDE_MarkupAnnot;
class CPDE_MarkupAnnotPopupNotify;
class CPDF_Dictionary;
class CReader_Annot;
class IPDE_App;
class IPDE_PEDocument;
class IPDE_PEPage;
class IPDE_PageView;
class IPopup_Mgr;
class IPopup_Note;
class IPWL_FontMap;
class IPWL_NoteItem;
struct PDE_DateTime;

class CPDE_MarkupAnnotPopup {
 public:
  CPDE_MarkupAnnotPopup(IPDE_PEPage* pPage, CPDF_Dictionary* pAnnotDict, CPDF_Dictionary* pPopupDict);
  virtual ~CPDE_MarkupAnnotPopup();

  // The "Popup" annotation.
  void RemovePopupAnnot();
  int GetOpen() const { return m_bOpen; }
  void SetOpen(int bOpen);
  CReader_Annot* GetPopupAnnot();
  void MovePopupAnnot(IPDE_PEPage* pOldPage, IPDE_PEPage* pNewPage);
  void SetRect(const CFX_FloatRect& rect);
  CFX_FloatRect GetRect();
  void PlaceAtDefault();
  CFX_FloatRect ComputeDefaultRect(CPDE_MarkupAnnot* pComment);
  static FX_RECT DefaultDeviceRect(IPDE_PageView* pView, CPDE_MarkupAnnot* pComment);
  static CFX_FloatRect DefaultPageRect(IPDE_PageView* pView, CPDE_MarkupAnnot* pComment);
  void EnsurePopupAnnot();
  CPDF_Dictionary* GetPopupDict() const { return m_pPopupDict; }

  // Note windows.
  IPopup_Note* FindNote(IPDE_PageView* pView);
  IPopup_Note* GetOrCreateNote(IPDE_PageView* pView);
  void DestroyNote(IPDE_PageView* pView);
  void DestroyAllNotes();
  // The note windows nobody sees (hidden, their popup closed) go; they are
  // made again when next asked for.
  void DestroyHiddenNotes();
  void UpdateNoteHeader(IPDE_PageView* pView);
  void SetNoteColor(COLORREF color, int nMode, IPDE_PageView* pView);
  void SetNoteSubject(const CFX_WideString& subject, IPDE_PageView* pView);
  void SetNoteAuthor(const CFX_WideString& author, IPDE_PageView* pView);
  void SetNoteDateTime(const PDE_DateTime& time, IPDE_PageView* pView);
  void SetNoteDate(const CPDE_DateTime& date, IPDE_PageView* pView);
  void SetNoteText(const CFX_WideString& xhtml, IPDE_PageView* pView);
  void SetNoteReadOnly(int value, IPDE_PageView* pView);
  void SetNoteState(const CFX_ByteString& state, IPDE_PageView* pView);
  // The review mark of the item showing pAnnot, in every note.
  void SetItemState(CReader_Annot* pAnnot, int nCode);
  // The text or colour of the item showing pAnnot, with its date, in every
  // note (undo and redo of note edits).
  void SetItemContents(CReader_Annot* pAnnot, const CFX_WideString& rich, const CPDE_DateTime& date);
  void SetItemColor(CReader_Annot* pAnnot, COLORREF color, const CPDE_DateTime& date);
  // Notifications from the note windows to the comment on (1) or off (0).
  void SetNoteOwnerValue(int bEnable, IPDE_PageView* pView);
  // The comment's icon index handed to its notes.
  void SetNoteIcon(int nIcon, IPDE_PageView* pView);
  // The first note window that is shown, or null.
  IPopup_Note* GetActiveNote();
  void RefreshNote(IPDE_PageView* pView);
  int IsOpen(IPDE_PageView* pView);
  void MoveNote(const CFX_FloatRect& pageRect, IPDE_PageView* pView);
  void SetNotePosition(float x, float y, IPDE_PageView* pView);
  void RefreshNoteFromAnnot(IPDE_PageView* pView);
  void FillNoteItem(IPopup_Note* pNote, IPWL_NoteItem* pItem, CPDE_MarkupAnnot* pComment);
  void RebuildNoteItems(IPDE_PageView* pView);
  void RebuildReplyItems(IPDE_PageView* pView);
  void SyncNotesFrom(IPDE_PageView* pSource);
  void ActivateNote(IPWL_NoteItem* pItem, IPDE_PageView* pView);
  void BringNoteToTop(IPDE_PageView* pView);
  void SetNoteHover(int bHover, IPDE_PageView* pView);
  void UpdateNoteDate(IPDE_PageView* pView);
  void CreateNote(IPDE_PageView* pView, int value);
  void ShowNote(int bShow, IPDE_PageView* pView);
  static void CopyNoteItem(IPWL_NoteItem* pTarget, IPWL_NoteItem* pSource);
  static void CopyNote(IPopup_Note* pTarget, IPopup_Note* pSource);
  // Moves the note to its default place in the view without storing it.
  void ResetNotePosition(IPDE_PageView* pView);
  // The rich text an item showed when it was filled (as the item writes
  // it), so that leaving an unchanged item changes nothing; Remember keeps
  // the item's current text.
  void RememberItemText(IPWL_NoteItem* pItem);
  // The comment's item in every created note: changed by fn, then dated.
  template <typename Fn>
  void UpdateItems(CReader_Annot* pAnnot, const CPDE_DateTime& date, Fn fn);
  bool IsItemTextUnchanged(IPWL_NoteItem* pItem, const CFX_WideString& rich) const;
  // Forgets the item and its sub-items (before they are deleted).
  void ForgetItemText(IPWL_NoteItem* pItem);

  IPDE_PEPage* GetPage() const { return m_pPage; }
  CPDE_MarkupAnnot* GetComment();

 private:
  struct NoteRecord {
    IPopup_Note* pNote = nullptr;
    std::unique_ptr<CPDE_MarkupAnnotPopupNotify> pNotify;
  };
  IPopup_Mgr* GetPopupMgr();
  bool IsAllowed();
  // The views an operation applies to.
  template <typename Fn>
  void ForViews(IPDE_PageView* pView, Fn fn);

  IPDE_App* m_pApp = nullptr;
  IPDE_PEDocument* m_pDocument = nullptr;
  std::map<IPDE_PageView*, NoteRecord> m_Notes;
  IPWL_FontMap* m_pFontMap = nullptr;
  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pAnnotDict;
  CPDF_Dictionary* m_pPopupDict;
  std::map<IPWL_NoteItem*, CFX_WideString> m_FilledText;
  int m_bNotesCreated = 0;
  int m_bOpen = 0;
};
