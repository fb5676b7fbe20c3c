#pragma once

// A dialog built from a dialog template: controls created from their class
// names and laid out from dialog units with the dialog font's base units,
// found by control id. The platform dialog base of the system's dialogs.
//
// Life: construction keeps the template; Create (modeless) or DoModal builds
// the controls, then OnInitDialog runs (which loads the member values with
// UpdateData(FALSE)). Buttons report through OnCommand; IDOK and IDCANCEL
// end in OnOK and OnCancel, which validate and close.

#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/IDialogTranslator.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/ResourceModule.h"

class QButtonGroup;

namespace platform {

class CDataExchange;

constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;
constexpr UINT IDC_STATIC = 0xFFFF;

// Notifications sent with WM_COMMAND by edits and combo boxes.
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT LBN_SELCHANGE = 1;

class CDialog : public QDialog, public MessageWindow {
 public:
  // The template `templateId` of the resource section `section`.
  CDialog(UINT templateId, const CFX_ByteString& section, QWidget* parent = nullptr);
  // A copy of the given template; pictures that its statics name come from
  // `section` when one is given.
  explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr,
                   const CFX_ByteString& section = CFX_ByteString());
  ~CDialog() override;

  // Creates the control with this id in place of the one its class names
  // (the way a dialog subclasses an item with its own control class). Give it
  // before Create or DoModal; the factory makes the widget as a child of the
  // dialog, which then places it, sets its text and wires its notifications.
  using ControlFactory = std::function<QWidget*(QWidget* parent, const DialogItemTemplate& item)>;
  void SetControlFactory(UINT id, ControlFactory factory);

  // Builds the dialog and runs it modally. IDOK, IDCANCEL or the value given
  // to EndDialog; -1 when the template does not exist.
  int DoModal();
  // Builds the dialog without running it (pages and modeless dialogs).
  // FALSE when the template does not exist.
  BOOL Create();
  // Builds the dialog as a child window of `parent` (a page embedded in
  // another window) and shows it there.
  BOOL CreateAsChild(QWidget* parent);
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // A control notification (or a WM_COMMAND message). TRUE when handled.
  virtual BOOL OnCommand(UINT id, UINT code);
  virtual void DoDataExchange(CDataExchange* pDX) {}
  // Exchanges all values; FALSE when saving failed validation.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  UINT GetTemplateId() const { return template_.id; }
  const DialogTemplate& GetTemplate() const { return template_; }
  BOOL HasTemplate() const { return has_template_; }
  BOOL IsCreated() const { return created_; }

  // Controls.
  QWidget* GetDlgItem(UINT id) const;
  UINT GetDlgCtrlID(const QWidget* control) const;
  // The ids of all controls in template order (IDC_STATIC may repeat).
  std::vector<UINT> GetDlgItemIds() const;
  // The template class name of a control ("Button", "Edit", ...).
  CFX_WideString GetDlgItemClass(UINT id) const;
  void SetDlgItemText(UINT id, const CFX_WideString& text);
  CFX_WideString GetDlgItemText(UINT id) const;
  // The text of one control, as SetDlgItemText and GetDlgItemText treat it
  // (labels hide their mnemonics, multi-line edits use CR LF).
  void SetControlText(QWidget* widget, const QString& text);
  QString GetControlText(QWidget* widget) const;
  void SetDlgItemInt(UINT id, int value);
  // The control's text as a whole number (spaces around it allowed); 0 with
  // *translated FALSE when it is none or does not fit.
  int GetDlgItemInt(UINT id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(UINT id, UINT check);
  UINT IsDlgButtonChecked(UINT id) const;
  void CheckRadioButton(UINT firstId, UINT lastId, UINT checkId);
  BOOL EnableDlgItem(UINT id, BOOL enable);
  BOOL IsDlgItemEnabled(UINT id) const;
  void SetWindowText(const CFX_WideString& text);
  CFX_WideString GetWindowText() const;
  // Pixel rectangle of a control within the dialog, and moving it.
  QRect GetDlgItemRect(UINT id) const;
  void MoveDlgItem(UINT id, const QRect& pixels);
  // The radio buttons of the group that holds `id`, in template order.
  std::vector<UINT> GetRadioGroup(UINT id) const;

  // Layout.
  DialogBaseUnits GetBaseUnits() const { return base_units_; }
  QRect MapDialogRect(const QRect& dialogUnits) const;

  // Takes another template before the dialog is built (a template loaded
  // from elsewhere than the resource sections). Ignored once built.
  void ReplaceTemplate(const DialogTemplate& dialogTemplate);

  // Gives the caption and every control its template text back.
  void ResetTextsFromTemplate();
  // Right-to-left layout (WS_EX_LAYOUTRTL): controls mirrored within the
  // dialog's client width and texts running from the right. Switching twice
  // restores the layout.
  void SetLayoutRtl(BOOL rtl);
  BOOL IsLayoutRtl() const { return rtl_; }

  // Gives the dialog (id 0) and each control the translator's text and,
  // when all four values are given, its position and size scaled from 96
  // DPI (only the size when left and top are both 0).
  void ApplyTranslation(IDialogTranslator* translator, const CFX_ByteString& section,
                        const CFX_WideString& dialogKey);

 protected:
  void accept() override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  // A dialog window opens wide enough for its title and whole on its screen.
  void showEvent(QShowEvent* event) override;

 private:
  struct Control {
    UINT id;
    QWidget* widget;
    CFX_WideString className;
    DWORD style;
    int radioGroup;  // -1 when not a radio button
  };

  void Init(QWidget* parent);
  BOOL BuildControls();
  QWidget* CreateControl(const DialogItemTemplate& item, int* radioGroup);
  void ConnectNotifications(const Control& control);
  const Control* FindControl(UINT id) const;
  void ApplyItemTranslation(QWidget* widget, const DialogItemTranslation& entry);

  DialogTemplate template_;
  CFX_ByteString section_;
  BOOL has_template_ = FALSE;
  BOOL created_ = FALSE;
  DialogBaseUnits base_units_;
  std::vector<Control> controls_;
  std::vector<std::unique_ptr<QButtonGroup>> radio_groups_;
  std::vector<std::vector<UINT>> radio_ids_;
  std::map<UINT, ControlFactory> factories_;
  int init_result_ = 0;
  BOOL rtl_ = FALSE;  // set when EndDialog runs during OnInitDialog
};

// The pixel size of a template's dialog, as CDialog lays it out.
QSize DialogTemplateSize(const DialogTemplate& dialogTemplate);

}  // namespace platform
