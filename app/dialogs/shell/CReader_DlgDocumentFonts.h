#pragma once

// The "Fonts" page of the Document Properties: the document's fonts in a
// tree, gathered by a worker thread so that the dialog opens at once. While
// the worker runs, the label shows its progress and the tree grows every
// 200 ms (timer 20); when it ends (message 1068) the roots are sorted and
// the label hidden. Records pass from the worker to the page under a lock,
// in the order they were made; the owner stops the worker before the page
// goes (StopWorker waits for it).

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "app/dialogs/controls/CPDE_Dialog.h"
#include "app/dialogs/shell/document_fonts.h"
#include "engine/core/CFX_ArrayTemplate.h"

class CFontsTreeCtrl;
class CPDF_Document;
class CPDF_Font;
class CPDF_Object;
class QLabel;

class CReader_DlgDocumentFonts : public CPDE_Dialog {
 public:
  explicit CReader_DlgDocumentFonts(QWidget* parent, IPDE_App* host = nullptr);
  ~CReader_DlgDocumentFonts() override;

  // Set before the page is created.
  void SetEngineDocument(CPDF_Document* pDoc) { m_pPDFDoc = pDoc; }

  BOOL OnInitDialog() override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Signals the worker and waits until it has ended; stops timer 20.
  void StopWorker();
  BOOL IsWorkerRunning() const { return m_Worker.joinable(); }
  BOOL IsDone() const { return m_bDone; }

  CFontsTreeCtrl* GetTree() const;
  QLabel* GetLabel() const;

  // Shows the records not shown yet (the timer's step).
  void OnTimerStep();

  // Appends to the font-object list every distinct object the "Font"
  // resources of the page tree (and of the forms its resources name) hold.
  // The worker's first step; the list points into the document.
  void CollectFonts();
  // Read by the owner only while no worker runs.
  const CFX_ArrayTemplate<CPDF_Object*>& GetFontObjects() const { return m_FontObjects; }
  // "TrueType" when the engine draws the font with an SFNT face, "Type1"
  // otherwise (also without a face).
  static void GetActualFontType(CPDF_Font* pFont, CFX_WideString& type);

  static constexpr UINT kDoneMessage = 1068;  // WM_USER + 44
  static constexpr UINT_PTR kTimer = 20;
  static constexpr UINT kTimerMs = 200;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnWorkerDone();
  // The worker: collects the fonts, then describes them one by one and
  // tells the page when it has ended.
  static void GatherFontsThreadProc(CReader_DlgDocumentFonts* pDlg, DocumentFontTexts texts, HWND hWnd);

  CPDF_Document* m_pPDFDoc = nullptr;
  std::thread m_Worker;
  std::atomic<bool> m_bStop{false};
  std::mutex m_RecordLock;
  std::vector<DocumentFontRecord> m_Records;  // guarded by m_RecordLock
  CFX_ArrayTemplate<CPDF_Object*> m_FontObjects;  // the worker's while it runs
  size_t m_nShown = 0;
  BOOL m_bDone = FALSE;
};
