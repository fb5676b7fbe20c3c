#pragma once

// What the page-design dialogs share: their language texts and
// translation, message boxes through the command manager, kill-focus
// notifications of plain edits, and the window messages their child panels
// send them.

#include <functional>

#include <QPixmap>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "platform/ui/CDialog.h"

class CPDE_PageDesignModule;

// Sent by the position panel (wParam a code below, lParam the value) and the
// page-range dialog (lParam an unset page range) to their owner.
constexpr UINT kPDE_PanelMessage = 1125;
constexpr UINT kPDE_RangeMessage = 1126;
enum {
  kPDE_VertValueChanged = 10000,
  kPDE_VertAlignChanged = 10001,
  kPDE_HorizValueChanged = 10002,
  kPDE_HorizAlignChanged = 10003,
  kPDE_UnitChanged = 10004,
};

// The dialog's caption and control texts from the language table (section
// "Quillon", its template number).
void TranslatePageDesignDialog(CPDE_PageDesignModule* pModule, platform::CDialog* pDialog);
// A message box through the command manager with the application title.
int PageDesignMessage(CPDE_PageDesignModule* pModule, const CFX_WideString& text, UINT style);
int PageDesignMessage(CPDE_PageDesignModule* pModule, UINT textId, UINT style);
// The control tells its dialog when it gains and loses the focus
// (OnCommand with EN_SETFOCUS and EN_KILLFOCUS).
void NotifyKillFocus(platform::CDialog* pDialog, UINT id);
// Puts a widget the dialog owns as a member in place of a template item
// (the way a dialog subclasses an item with its member control).
platform::CDialog::ControlFactory AdoptAsControl(QWidget* pWidget);

// ---- What the settings dialogs share ------------------------------------

class CPDE_PDPositionAndRangeDlg;
class CPDE_PD_DynamicPreview;
class QKeyEvent;
struct _tagPDE_PD_ALIGNMENT;
struct _tagPDE_PD_PAGERANGE;

// A key filter on the dialog and every control it holds now, run before the
// controls' own key handling: the handler gets the control the key is for;
// true consumes the key.
void InstallDialogKeyFilter(QWidget* pDialog, std::function<bool(QWidget* pTarget, QKeyEvent* pEvent)> handler);

// The step of an up-down control's WM_NOTIFY (UDN_DELTAPOS): TRUE with the
// spin's id and its step (the up arrow's step is negative).
BOOL SpinStep(UINT message, WPARAM wParam, LPARAM lParam, UINT* pId, int* pStep);

// Hides (collapse) or shows the controls firstId..lastId, moves OK and
// Cancel and narrows or widens the dialog by `pixels` at 96 DPI (scaled by
// the DPI provider), centres it again and gives the check box text 4485
// (checked while the preview shows).
void CollapsePreview(CPDE_PageDesignModule* pModule, platform::CDialog* pDialog, UINT firstId, UINT lastId,
                     UINT checkId, int pixels, BOOL collapse);

// The shared colour panel at the anchor control (the modal service's colour
// picker without the shared dialogs); TRUE with a colour that differs.
BOOL ChoosePageDesignColor(CPDE_PageDesignModule* pModule, QWidget* pOwner, QWidget* pAnchor, COLORREF current,
                           COLORREF* pChosen);

// The file choice of a background or watermark source (filter text 4413),
// the large-file question (30 MB) and the portfolio refusal (4446). TRUE
// with the chosen path.
BOOL ChooseSourceFile(CPDE_PageDesignModule* pModule, QWidget* pOwner, CFX_WideString* pPath);

// Runs Page Range Options over the working range. The remembered choices
// (null: none) replace what loading derived and keep the confirmed ones.
// The range is read back after OK, and after Cancel too when
// `readBackAlways`. The dialog's result.
int RunPageRangeOptions(CPDE_PageDesignModule* pModule, platform::CDialog* pOwner, int pageCount,
                        _tagPDE_PD_PAGERANGE* pRange, int* pAllPages, int* pSubset, BOOL readBackAlways);

// Message 1125 of the position panel into the working alignment (points
// through the previewed page's UserUnit); repaints. Without a previewed page
// distances are not taken and the answer to them and to a unit change is 0.
// The background's form (`backgroundForm`) keeps the unit then and answers
// 0 to every code (an origin change is still taken).
LRESULT ApplyPositionMessage(WPARAM code, LPARAM value, _tagPDE_PD_ALIGNMENT* pAlignment,
                             CPDE_PDPositionAndRangeDlg* pPanel, CPDE_PD_DynamicPreview* pPreview,
                             BOOL backgroundForm);
// The panel shows the alignment in its unit.
void ShowAlignment(const _tagPDE_PD_ALIGNMENT& alignment, CPDE_PDPositionAndRangeDlg* pPanel,
                   CPDE_PD_DynamicPreview* pPreview);

// The preview-page edit and its spin: held to 1..page count and shown.
void PreviewPageChanged(platform::CDialog* pDialog, UINT editId, CPDE_PD_DynamicPreview* pPreview);
void PreviewPageSpin(platform::CDialog* pDialog, UINT editId, int step, CPDE_PD_DynamicPreview* pPreview);

// A number edit set up as the dialogs use it.
class CPDE_PDNumberEdit;
void SetUpNumberEdit(CPDE_PDNumberEdit& edit, double minimum, double maximum, FX_WCHAR suffix, float value);

// The picture of a program resource (a bitmap of section "Quillon").
QPixmap LoadPageDesignBitmap(UINT id);
// The slider's position without its change notification.
class QSlider;
void SetSliderQuietly(QSlider* pSlider, int position);
// The font box of the text dialogs: the five standard faces, a separator,
// then the installed faces (a face equal to the one before left out), with
// the list as wide as its widest entry; and the size box's sixteen sizes.
class CPDE_ComboBox;
class QComboBox;
void FillFontList(CPDE_PageDesignModule* pModule, CPDE_ComboBox* pFonts);
void FillSizeList(QComboBox* pSizes);
