#pragma once

// The Print dialog (template 1665) of one print job: the printer with its
// properties (or "Save as PDF file..."), copies, which pages (all, the
// current page, a page text, the current view or a selected graphic; odd or
// even; reversed), the page handling radios, auto-rotate and auto-centre,
// grayscale and what prints of comments and forms, the sheet count and the
// sheet's scale and sizes. Print validates, saves the "printer" settings,
// prints under the "Progress" dialog (the print loop on its worker thread)
// and hands the chosen printer to the application. The dialog is also the
// job's printer: its second base is the print core.
// The handling radios show their panels (size, poster, pages per sheet,
// booklet) on the placeholder 1686 and apply them to the record; the
// preview shows the current sheet as it prints and follows every change.

#include <functional>
#include <memory>

#include "app/dialogs/controls/CPDE_DialogEx.h"
#include "print/job/CPDE_PrinterBasePrinter.h"
#include "print/job/CPDE_PrinterInfo.h"

class CPDE_PrinterBookletDlg;
class CPDE_PrinterMultipleDlg;
class CPDE_PrinterPageRangeEdit;
class CPDE_PrinterPanelBase;
class CPDE_PrinterPreview;
class CPDE_PrinterScaleDlg;
class CPDE_PrinterSilderCtrl;
class CPDE_PrinterTileLargeDlg;
class QScrollBar;

class CPDE_PrinterDlg : public CPDE_DialogEx, public CPDE_PrinterBasePrinter {
 public:
  static constexpr UINT kTemplate = 1665;
  // Controls of the template.
  static constexpr UINT kPrinterList = 1670;
  static constexpr UINT kProperties = 1671;
  static constexpr UINT kAdvanced = 1672;
  static constexpr UINT kCopies = 1674;
  static constexpr UINT kGray = 1675;
  static constexpr UINT kRangeAll = 1677;
  static constexpr UINT kRangeCurrentPage = 1678;
  static constexpr UINT kRangePages = 1679;
  static constexpr UINT kPageText = 1680;
  static constexpr UINT kRangeCurrentView = 1681;
  static constexpr UINT kSubset = 1683;
  static constexpr UINT kReverse = 1684;
  static constexpr UINT kPanelArea = 1686;
  static constexpr UINT kTabSize = 1687;
  static constexpr UINT kTabPoster = 1688;
  static constexpr UINT kTabMultiple = 1689;
  static constexpr UINT kTabBooklet = 1690;
  static constexpr UINT kAutoRotate = 1693;
  static constexpr UINT kAutoCenter = 1694;
  static constexpr UINT kPrintWhat = 1696;
  static constexpr UINT kSummarize = 1697;
  static constexpr UINT kPreviewGroup = 1698;
  static constexpr UINT kPaperSize = 1699;
  static constexpr UINT kPreview = 1700;
  static constexpr UINT kSlider = 1701;
  static constexpr UINT kPrevious = 1703;
  static constexpr UINT kNext = 1704;
  static constexpr UINT kScale = 1707;
  static constexpr UINT kPageSize = 1709;
  static constexpr UINT kPaperLabel = 1710;
  static constexpr UINT kPreviewLine = 1711;

  // The entry of the printer list that prints into a PDF file (the port
  // "FILE:"); the file's name is asked at Print.
  static const char16_t kSaveAsPdf[];

  explicit CPDE_PrinterDlg(QWidget* parent = nullptr);
  ~CPDE_PrinterDlg() override;
  using CPDE_PrinterBasePrinter::Init;

  // Shows the dialog for the job Init gave and prints on Print: IDOK after
  // printing (also when printing failed: its error was shown), IDCANCEL
  // otherwise. Without a screen the dialog counts as cancelled unless it
  // prints at once.
  int RunModal();
  // Answers in place of the user (tests): the runner gets the dialog built
  // and initialised and returns its result (after OnOK or OnCancel).
  using Runner = std::function<int(CPDE_PrinterDlg& dialog)>;
  static void SetRunner(Runner runner);

  void SetPrintAtOnce(int nValue) { m_nPrintAtOnce = nValue; }
  void SetRunByJob(int bRunByJob) { m_bRunByJob = bRunByJob; }
  // A PDF file the job prints into: "Save as PDF file..." is chosen and the
  // name is not asked.
  void SetOutputFile(const CFX_WideString& path) { m_OutputFile = path; }
  // 1 when the last Print printed, 0 when it failed or did not print.
  int GetPrintResult() const { return m_nPrintResult; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Print's checks; 0 (after its message) on the first that fails.
  int ValidateInput();

  // The printer (Part of the dialog that deals with it and with the saved
  // settings).
  int OpenSelectedPrinter();
  void LoadSettings();
  void SaveSettings();
  // Called by the batch loop on its thread after it laid out each file.
  CPDE_PrinterSettings* PreparePrinterForFile();
  // The selected printer's record (null for "Save as PDF file..." or none)
  // and device mode (the file's own for "Save as PDF file...").
  CPDE_PrinterInfo::PrinterEntry* GetSelectedPrinterRecord();
  DEVMODEW* GetSelectedDevMode();
  // Reads the device mode at the start (collate, paper, monochrome) or
  // after a printer change (also copies and duplex).
  void ReadDevMode(int bAfterChange);
  // Portrait for a user paper shorter than wide, else landscape.
  static void ApplyBookletOrientation(DEVMODEW* pMode);

  // Page handling: the panel of a tab (0 size, 1 poster, 2 pages per
  // sheet, 3 booklet), made on first use on the placeholder; the radios'
  // tabs (6 booklet, 3 several pages a sheet, 5 poster, anything else the
  // size choice), applied to the record.
  void ShowHandlingPanel(int panel);
  void SelectHandlingTab(int value, int force);
  void ApplyPageHandling();
  void UpdateArrangeControls();
  // Turns the printer for a pages-per-sheet choice (0 "2" ... 5 custom).
  void ReorientForPagesPerSheet(int choice);
  // Lays the sheets out, places and redraws the preview and updates the
  // sheet texts, arrows and slider.
  void RefreshPreview();
  void PlacePreview();
  double GetEffectiveScale();

  // The custom and poster percentages (the panels' values).
  double GetCustomScale() const { return m_CustomScale; }
  void SetCustomScale(double percent) { m_CustomScale = percent; }
  double GetPosterScale() const { return m_PosterScale; }
  void SetPosterScale(double percent) { m_PosterScale = percent; }
  // The poster's cut marks and labels as last chosen (0 or 1).
  int GetPosterCutMarks() const { return m_bPosterCutMarks; }
  void SetPosterCutMarks(int v) { m_bPosterCutMarks = v; }
  int GetPosterLabels() const { return m_bPosterLabels; }
  void SetPosterLabels(int v) { m_bPosterLabels = v; }
  int IsPrintAsImage() const { return m_bPrintAsImage; }
  int GetImageResolution() const { return m_nImageResolution; }
  int GetPageOrderMemory() const { return m_nPageOrderMemory; }
  void SetPageOrderMemory(int order) { m_nPageOrderMemory = order; }
  void SetPaperRefresh(int bRefresh) { m_bPaperRefresh = bRefresh; }
  int GetPaperRefresh() const { return m_bPaperRefresh; }
  CPDE_PrinterPreview* GetPreview() const { return m_pPreview; }
  CPDE_PrinterScaleDlg* GetScalePanel() const { return m_pScalePanel; }
  CPDE_PrinterTileLargeDlg* GetPosterPanel() const { return m_pPosterPanel; }
  CPDE_PrinterMultipleDlg* GetMultiplePanel() const { return m_pMultiplePanel; }
  CPDE_PrinterBookletDlg* GetBookletPanel() const { return m_pBookletPanel; }
  // The sheet (or whole poster) in the user's unit, as last painted.
  double GetSheetWidth() const { return m_SheetWidth; }
  double GetSheetHeight() const { return m_SheetHeight; }
  int IsMonochrome() const { return m_bMonochrome; }
  CPDE_PrinterPageRangeEdit* GetCopiesEdit() const { return m_pCopies; }
  CPDE_PrinterSilderCtrl* GetSlider() const { return m_pSlider; }
  QScrollBar* GetScrollBar() const { return m_pScrollBar; }

 protected:
  void OnFileLaidOut() override { PreparePrinterForFile(); }
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Takes Page Up and Page Down before the focused control sees them.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The range radios and the page text.
  void OnRangeAll();
  void OnRangeCurrentPage(int type);
  void OnRangePages();
  void OnSubsetChanged();
  // Runs the handler of the record's range type again; type 4 is "All" after
  // a printer change and "Current View" after a subset change.
  void RunRangeHandler(bool typeFourIsAll);
  // The items of the range type, without applying the handling.
  void BuildItems(int type);
  void BuildItemsFromText();
  void RestoreRememberedHandling();
  void CheckHandlingRadio(int mode, int batchOnBooklet);
  void OnSizeTab();
  void OnAutoRotate();
  void OnAutoCenter();
  void OnReverse();
  void OnSummarize();
  void OnPrinterChanged();
  void OnProperties();
  void ShowSheet(int sheet);
  void Navigate(int direction);
  int PagesPerSheet() const;
  // Whether the selected list entry prints into a file.
  bool IsFilePrinter() const;
  CFX_WideString SelectedPrinterName() const;
  void EnableAll(BOOL bEnable);
  void ShowItem(UINT id, bool bShow);
  // Sent by the print thread: the UI thread hands the printer over.
  static constexpr UINT kMsgHandOver = 0x8000 + 0x1665;
  // The page text's pages (one-based) when it is valid.
  bool ParsePages(const CFX_WideString& text, std::vector<int>* pages);
  // Hands the printer (DEVNAMES and device mode) to the application; from
  // the print thread the UI thread does it and the thread waits.
  void HandPrinterToApplication();
  void SelectAppPrinterNow();
  // Layout and tiles for printing.
  void LayOutSheets();
  void ComputeTiles();
  CFX_WideString FormatSize(double widthPoints, double heightPoints);
  // The paper in points (physical size) and the sheet of the preview in
  // screen pixels (the whole poster less its overlaps in poster mode).
  void GetPaperPoints(double* pWidth, double* pHeight) const;
  void GetPreviewSheetSize(double* pWidth, double* pHeight);
  void ShowError(const CFX_WideString& text, UINT style);
  void AddWorkAreaScrollBar();

  int m_bPrintersPresent = 0;
  int m_bGraphicMode = 0;
  int m_nViewOption = 0;
  int m_bApplying = 0;
  double m_CustomScale = 100.0;
  double m_PosterScale = 100.0;
  int m_bPosterCutMarks = 0;
  int m_bPosterLabels = 0;
  int m_bPaperRefresh = 0;
  double m_SheetWidth = 0;
  double m_SheetHeight = 0;
  int m_nPageOrderMemory = 0;
  int m_nPrintAtOnce = 0;
  int m_bRunByJob = 0;
  int m_nDeviceCopies = 1;
  CFX_WideString m_PageText;
  int m_bPrintAsImage = 0;
  int m_nImageResolution = 300;
  int m_bMonochrome = 0;
  BOOL m_bKeyFilter = FALSE;
  // The base printer's remember flag: the next applied mode is remembered
  // as the last applied one.
  int m_bRemember = 1;
  int m_bPrinting = 0;
  int m_nPrintResult = 0;
  CFX_WideString m_OutputFile;
  DEVMODEW m_FileMode{};
  std::unique_ptr<platform::PrinterDC> m_pFileDC;
  CPDE_PrinterPageRangeEdit* m_pCopies = nullptr;
  CPDE_PrinterSilderCtrl* m_pSlider = nullptr;
  CPDE_PrinterPreview* m_pPreview = nullptr;
  CPDE_PrinterScaleDlg* m_pScalePanel = nullptr;
  CPDE_PrinterTileLargeDlg* m_pPosterPanel = nullptr;
  CPDE_PrinterMultipleDlg* m_pMultiplePanel = nullptr;
  CPDE_PrinterBookletDlg* m_pBookletPanel = nullptr;
  QScrollBar* m_pScrollBar = nullptr;
};
