#pragma once

// The part the Swap, Duplicate and Move Pages dialogs share: the page
// preview with its page edit and scroll bar, its "Show Preview" check box
// and setting, and the 40 ms debounce of message 1529 (timer 0), so that a
// burst of page changes renders the page once.

#include <memory>
#include <vector>

#include "organizer/CPDE_PODlg.h"

class CPDE_POPreviewer;
class QScrollBar;

class CPDE_POPreviewDlg : public CPDE_PODlg {
 public:
  // The controls of the preview block of one template.
  struct PreviewIds {
    UINT previewStatic;
    UINT scrollBar;
    UINT pageEditPlace;
    UINT checkBox;
    const char16_t* setting;          // in the section "PageOrganizer"
    bool vertical;                    // the block stands below (swap), else right
    std::vector<UINT> blockStatics;   // "of", count, "Pages" of the block
    std::vector<UINT> countStatics;   // every static showing the page count
    UINT leftGroup;                   // the group whose right edge ends the narrow dialog
    int pageEditWiden = 5;            // pixels added to the preview page edit
    bool thumbAtOnce = false;         // a typed page moves the thumb before the render
    bool buttonsToCheckRow = false;   // without the block, OK and Cancel sit beside the check box
  };

  CPDE_POPreviewDlg(UINT templateId, IPDE_App* pApp, PreviewIds ids);
  ~CPDE_POPreviewDlg() override;

  int GetPreviewPage() const { return m_nPreviewPage; }
  CPDE_POPreviewer* GetPreviewer() const { return m_pPreview.get(); }
  CPDE_CMDlg_NumberSpinEdit* GetPreviewEdit() const { return m_pPreviewEdit.get(); }
  QScrollBar* GetScrollBar() const { return m_pScroll; }

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(UINT id, UINT code) override;
  // Timer 0: renders the preview page.
  void OnTimer(UINT_PTR id) override;
  // A scroll code of the preview's scroll bar (SB_LINEDOWN ...).
  void OnVScroll(int nCode, int nPos);

 protected:
  BOOL OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Lays the dialog out with or without its preview block.
  void OnShowPreview();
  // Draws image 309 into the static (the note about page labels).
  void DrawNoteImage(UINT nStaticId);

  int m_nPreviewPage;

 private:
  void OnPreviewPageChanged();
  int PreviewPageCount() const;

  PreviewIds m_Ids;
  std::unique_ptr<CPDE_POPreviewer> m_pPreview;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pPreviewEdit;
  QScrollBar* m_pScroll = nullptr;
  UINT m_nNoteImageStatic = 0;
  // Template geometry, for laying out with and without the block.
  QRect m_CheckRect, m_OKRect, m_CancelRect;
  QSize m_FullSize;
};
