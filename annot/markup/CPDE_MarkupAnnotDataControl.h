#pragma once

// The selected comments of a document as one object for one query or one
// change: common values of a property (1 when every selected comment
// agrees, 0 and the mixed value otherwise), setters that change every
// selected comment with one property undo item each, the property rows the
// selection supports, the tool defaults and the state history. Made on the
// stack over the active document, used once.

#include <map>
#include <vector>

#include "api/pde_types.h"
#include "platform/win_window_types.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDE_MarkupAnnot;
class CPDE_MarkupAnnotDashPattern;
class CReader_Annot;
class QTreeWidget;
class QTreeWidgetItem;

class CPDE_MarkupAnnotDataControl {
 public:
  // The opacity and "M" of a comment before a slider drag.
  struct OpacitySnapshot {
    int nOpacity = 100;
    CPDE_DateTime date;
  };
  using SnapshotMap = std::map<CReader_Annot*, OpacitySnapshot>;

  CPDE_MarkupAnnotDataControl(IPDE_PEDocument* pDoc, int nUnused = 0);
  virtual ~CPDE_MarkupAnnotDataControl() = default;

  int GetCount();
  CPDE_MarkupAnnot* GetAt(int index);
  // The comment subtypes whose objects the control takes.
  static int IsSupported(CReader_Annot* pAnnot);
  void NotifyChanged(CPDE_MarkupAnnot* pComment, int index, int count);
  int CountPages();
  int IsOneReplyGroup();

  int GetCommonAuthor(CFX_WideString& author);
  int GetCommonSubject(CFX_WideString& subject);
  int GetCommonReservedText(CFX_WideString& text) { (void)text; return 1; }
  int GetCommonReservedBytes(CFX_ByteString& text) { (void)text; return 1; }
  int GetCommonCreationDate(CPDE_DateTime& date);
  int GetCommonModDate(CPDE_DateTime& date);
  int GetCommonColor(COLORREF& color);
  int GetCommonInteriorColor(COLORREF& color, int& bNone);
  int GetCommonOpacity(int& nOpacity);
  int GetCommonBorderWidth(int& nWidth);
  int GetCommonBorderStyle(int& nStyle);
  int GetCommonBorderEffect(int& nEffect);
  int GetCommonDashPattern(CPDE_MarkupAnnotDashPattern& pattern);
  int GetCommonEffectIntensity(int& nIntensity);
  int GetCommonStartEnding(int& nCode);
  int GetCommonEndEnding(int& nCode);
  int GetCommonCaption(int& bCaption);

  int SetColor(COLORREF color, int bHasColor);
  int SetInteriorColor(COLORREF color, int bNone);
  int SetOpacity(int nOpacity, int bRecord, const SnapshotMap* pSnapshot);
  int SetBorderWidth(int nWidth);
  int SetBorderStyle(int nStyle);
  int SetBorderEffect(int nEffect, int bRepaint);
  int SetDashPattern(const CPDE_MarkupAnnotDashPattern& pattern);
  int SetEffectIntensity(int nIntensity);
  int SetStartEnding(int nCode);
  int SetEndEnding(int nCode);
  // The author and subject ("T", "Subj") of every selected comment, each
  // as one property undo item; in a document whose state value is 1 only
  // comments the default author may change are written.
  int SetAuthor(const CFX_WideString& author);
  int SetSubject(const CFX_WideString& subject);

  int GetMissingAppearanceProperties();
  int GetMissingGeneralProperties();
  int GetMissingHistory();
  // nQuery 0: CPDE_MarkupAnnot::IsReserved43, 1: IsReserved46.
  int AllSupport(int nQuery);
  void SnapshotOpacity(SnapshotMap& snapshot);
  void SaveAsDefaults();
  int FillStateHistory(const CFX_ByteString& model, QTreeWidget* pTree, QTreeWidgetItem* pParent);

 private:
  // Steps 4 to 7 of every setter: appearance, "M", the document told, the
  // undo item made by `record` (with the old and new "M") and the listener.
  template <typename Record>
  void Finish(CPDE_MarkupAnnot* pComment, int index, int count, const CPDE_DateTime& oldDate, Record record);

  IPDE_App* m_pApp = nullptr;
  IPDE_PEDocument* m_pDoc = nullptr;
  std::vector<CPDE_MarkupAnnot*> m_Comments;
  std::vector<IPDE_PEPage*> m_Pages;
  bool m_bStale = true;
};
