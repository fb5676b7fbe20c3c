#pragma once

// What the Watermarks and Headers/Footers pages share: the paper of the job
// and the live preview of a blank page of it with the element stamped, the
// font and unit lists, lengths shown in a display unit, the number filters,
// the colour, italic and bold buttons, and the answers to the General and
// Layout pages' messages.

#include <memory>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/win_ui_types.h"
#include "printer/ui/CFXC_PropertyPage.h"

class CFX_DIBitmap;
class CPDF_Document;

// The controls that play the same part on both pages.
struct FXC_STAMP_PAGE_CONTROLS {
  int add;
  int face;
  int size;
  int color;
  int italic;
  int bold;
  int unitList;
  int unitLabels[4];
  int unitLabelCount;
  int previewGroup;
  int preview;
  int paperLabel;
};

class CFXC_StampPage : public CFXC_PropertyPage {
 public:
  CFXC_StampPage(HANDLE hInstance, UINT nIDTemplate, const FXC_STAMP_PAGE_CONTROLS& controls);
  ~CFXC_StampPage() override;

  // The colour, italic and bold buttons and the preview.
  BOOL OnDrawItem(UINT controlId, DRAWITEMSTRUCT item) override;
  // The General page's PDF/A-1b and version messages and the Layout page's
  // paper message.
  BOOL WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT* result) override;

  // Tenths of a millimetre in one unit: inch 254, centimetre 100, millimetre 10.
  static double UnitFactor(int unit);
  // "%.2f" in the C locale.
  static CFX_WideString FormatLength(double value);
  // The text's allowed characters in order: digits, a '-' as first
  // character, and with `decimal` the first '.'.
  static CFX_WideString FilterNumber(const CFX_WideString& text, bool decimal);

  CPDF_Document* GetPreviewDocument() const { return m_pPreviewDoc.get(); }
  const CFX_DIBitmap* GetPreviewBitmap() const { return m_pPreviewBitmap.get(); }
  int GetPaperOrientation() const { return m_nOrientation; }
  double GetPaperWidth() const { return m_fPaperWidth; }
  double GetPaperLength() const { return m_fPaperLength; }
  const COLORREF* GetCustomColors() const { return m_CustomColors; }

 protected:
  // The current copy's values the shared parts work on.
  virtual int& CurrentAdd() = 0;
  virtual COLORREF& CurrentColor() = 0;
  virtual int& CurrentItalic() = 0;
  virtual int& CurrentBold() = 0;
  virtual int& CurrentUnit() = 0;
  // The per-user value that switches the element on ("AddWatermark" ...).
  virtual const FX_WCHAR* UserAddName() const = 0;
  // Stamps the preview document with the current values.
  virtual void StampPreview(CPDF_Document* doc) = 0;
  // What a click of the add box does.
  virtual void OnAddClicked() = 0;
  // The length edits shown again in the current unit.
  virtual void ShowLengths() = 0;
  // Whether a paper notice rebuilds the preview at once.
  virtual bool RebuildsOnPaperChange() const = 0;

  // Paper from the core's device mode, or from the Layout page when it has
  // a window. Nothing without a printer context.
  void ReadPaper();
  // The General page asks for PDF/A-1b or a version below 1.4.
  bool GeneralPageForbidsStamps() const;
  // The installed families in the face list, "Arial" first chosen, then the
  // face by prefix; the size list. The face becomes the chosen entry's text.
  // With `takeFirstSize` a size the list lacks becomes its first entry.
  void FillFontLists(CFX_WideString* face, int* size, bool takeFirstSize);
  // The italic and bold buttons are hidden on both pages.
  void HideStyleButtons();
  // Paper, the font and unit lists and the unit labels, with the add box
  // cleared and disabled when the General page forbids stamps. False, with
  // nothing done, without the core module or a printer context.
  bool PrepareSharedControls(CFX_WideString* face, int* size, bool takeFirstSize);
  // A unit picked in the unit list: labels, paper frame and lengths shown in
  // it. A pick of nothing changes nothing.
  void OnUnitPicked();
  // The colour button: the colour dialog, then the button and the preview
  // drawn again when a colour was chosen.
  void OnColorClicked(HWND hButton);
  void FillUnitList();
  void ShowUnitLabels();
  void ShowPaperAndFrame();
  // Builds and draws the preview again (only once initialised).
  void RebuildPreview();
  // Every control but the add box.
  void EnableAllControls(BOOL enable);
  // The colour dialog; TRUE when a colour was chosen.
  BOOL ChooseTextColor();
  void ToggleStyle(int id);
  // An edit's characters held to the number filter; the selection moves one
  // character to the left when something was dropped.
  void FilterEdit(UINT id, bool decimal);
  // A length typed in the display unit, held to 0..limit (tenths of a
  // millimetre), in tenths of a millimetre; the text is rewritten when held.
  double ReadLengthEdit(UINT id, double limitTenths);
  // Up-down: the edit's value minus the step, at least 0, as "%.2f".
  void StepLength(UINT editId, const NMHDR* header);
  int SelectedIndex(int id) const;
  CFX_WideString SelectedText(int id) const;

  FXC_STAMP_PAGE_CONTROLS m_Controls;
  int m_nOrientation = 1;
  double m_fPaperWidth = 2100;
  double m_fPaperLength = 2970;
  std::unique_ptr<CPDF_Document> m_pPreviewDoc;
  std::unique_ptr<CFX_DIBitmap> m_pPreviewBitmap;
  COLORREF m_CustomColors[16] = {};
  BOOL m_bInitialized = FALSE;
  // While the page writes its own edits, their change handlers keep still,
  // so values never pass through their rounded display.
  int m_nQuiet = 0;

 private:
  void PaintPreview(const DRAWITEMSTRUCT& item);
};
