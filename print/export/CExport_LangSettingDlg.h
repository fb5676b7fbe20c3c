#pragma once

// "Select Lanuages" (template 6744): the languages of the document for the
// conversion engine object, ticked in a list of the languages it has
// installed; the choice is kept in ("ConvertToOther", "CurrentLanguage") as
// codes each followed by ",".

#include "app/dialogs/controls/CPDE_DialogEx.h"

class IPDE_App;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;

class CExport_LangSettingDlg : public CPDE_DialogEx {
 public:
  static constexpr UINT kTemplate = 6744;
  static constexpr UINT kList = 2911;

  CExport_LangSettingDlg(IPDE_App* host, QWidget* parent, int layoutMode);

  BOOL OnInitDialog() override;
  void OnOK() override;

  void SetLayoutMode(int mode) { m_nLayoutMode = mode; }
  int GetLayoutMode() const { return m_nLayoutMode; }
  // The saved choice (empty with bEmpty), each code followed by ","; the
  // converter's languages for the interface language when nothing is
  // saved. Neither shows the dialog nor writes the setting.
  CFX_WideString GetSavedLanguages(int bEmpty = 0);
  // Ticks the items of the saved choice (saving the default choice when
  // nothing was saved).
  void CheckSavedLanguages();
  // The converter's languages for the host's interface language.
  CFX_WideString DefaultLanguages();
  // Whether the code is one of those the list names (split at spaces,
  // commas, tabs and line breaks).
  static bool IsCodeInList(const CFX_WideString& list, const CFX_WideString& code);
  // The saved text with each code followed by ",".
  static CFX_WideString NormalizeCodes(const CFX_WideString& saved);
  // A click on the item of that row (its tick toggles).
  void ToggleItem(int row);
  QTreeWidget* GetList() const;

 protected:
  // A double click on a check box toggles it as well.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  IPDE_App* Host() const;
  // Whether the point of the list's viewport lies on the item's check box.
  bool IsOnCheckBox(QTreeWidgetItem* pItem, const QPoint& point) const;
  IPDE_App* m_pHost;
  int m_nLayoutMode;
  bool m_bAfterDoubleClick = false;
};
