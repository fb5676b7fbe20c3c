#pragma once

// The edit in which the user names pages of the open document ("1-3,5").
// Bound to a document it works in number mode (page numbers, every keystroke
// and paste checked and kept within 1..page count) or, for documents with
// page labels, in label mode (any text, labels resolved when the list is
// asked for). The list it hands out holds 0-based indices of existing pages,
// ascending, without duplicates.

#include <QLineEdit>

#include <memory>
#include <vector>

#include "api/IGlobalWnd.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/MessageWindow.h"

class CPDF_Document;
class CPDF_PageLabel;

class CGW_PageInputEdit : public QLineEdit, public platform::MessageWindow {
 public:
  using ChangeProc = void (*)(void* pUserData);
  using DestroyProc = void (*)(CGW_PageInputEdit* pEdit);

  explicit CGW_PageInputEdit(QWidget* parent = nullptr);
  ~CGW_PageInputEdit() override;

  // Binds the document: bounds 1..page count, label mode when it has labels.
  void SetDocument(IPDE_App* pApp, CPDF_Document* pDoc, int bHasLabels);
  // Shows the pages ("1-3,5,") with the caret after the final comma.
  void SetRangeText(const CFX_Int32Array& pages);
  // The pages of the text; unresolved labels are kept for ShowRangeError.
  void ParsePageRange(CFX_Int32Array& pages);
  // Kind 0: "no page selected"; kinds 1 and 2: the unresolved references,
  // when there are any. 1 when a message was shown and answered OK.
  int ShowRangeError(int nKind);

  const std::vector<CFX_WideString>& GetInvalidRefs() const { return m_InvalidRefs; }
  int IsLabelMode() const { return m_bLabelMode; }
  int IsTipShown() const { return m_bTipShown; }

  void OnTimer(UINT_PTR id) override;

  // Owner hooks.
  ChangeProc m_pChangeProc = nullptr;
  DestroyProc m_pDestroyProc = nullptr;
  void* m_pUserData = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // In number mode committed input-method text goes through the keystroke
  // filter character by character.
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void NotifyChange();
  void ShowInvalidRangeTip(const QString& restoreText);
  void ClampAfterTyping();
  void DoPaste();
  void DoCut();
  // The number-mode keystroke filter for one character; the key event, when
  // there is one, does the insertion.
  void TypeNumberChar(FX_WCHAR c, QKeyEvent* event);
  void GetSel(int& start, int& end) const;
  void SetSel(int start, int end);

  int m_bLabelMode = 0;
  CPDF_Document* m_pDocument = nullptr;
  std::vector<CFX_WideString> m_InvalidRefs;
  std::unique_ptr<CPDF_PageLabel> m_pPageLabel;
  int m_nMaxPage = -1;
  int m_nMinPage = 0;
  IPDE_App* m_pApp = nullptr;
  int m_bTipShown = 0;
};
