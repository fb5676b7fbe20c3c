#pragma once

// A toolbar combo button: the combo box (a CPE_FMTComboBox) of a module
// button, its edit (a CPE_TBComboBoxNumberEdit for number combos), the range
// of a number combo and the selection remembered when the list opens. A
// selection that ends on an item with an empty text snaps back to that
// remembered one. After a selection or an edit the button object's
// text-changed callback hears the current text; a selection or Enter also
// sends the button's command.

#include <QObject>
#include <QPointer>

class QLineEdit;
class CPE_FMTComboBox;
class CPE_TBComboBoxNumberEdit;
class CPE_ToolBar;

class CPE_TBCmbBtn : public QObject {
  Q_OBJECT

 public:
  // Combo styles.
  static constexpr int CBS_DROPDOWN = 2;
  static constexpr int CBS_DROPDOWNLIST = 3;
  // Notifications handled after the combo's own handling.
  static constexpr int kCommand = 0;
  static constexpr int kEditChange = 5;
  static constexpr int kSelEndOk = 9;

  // Builds the combo box (width in pixels) in the bar; the controller lives
  // as long as the combo.
  CPE_TBCmbBtn(CPE_ToolBar* pBar, int nCmdId, int nImage, int nStyle, int nWidth, bool bNumber);

  CPE_FMTComboBox* GetCombo() const { return m_pCombo; }
  // The edit of an editable combo, null for a drop-down list.
  QLineEdit* GetEdit() const;
  int GetCommandId() const { return m_nCmdId; }
  bool IsNumber() const { return m_bNumber; }
  float GetMinimum() const { return m_fMin; }
  float GetMaximum() const { return m_fMax; }
  void SetRange(float fMin, float fMax);
  // The current text: the edit's, else the combo's.
  QString GetText() const;
  // The controller of a combo made by this class, null otherwise.
  static CPE_TBCmbBtn* FromCombo(QObject* pCombo);

 private:
  void OnListOpening();
  void OnSelEndOk(int index);
  void Notify(int nCode);

  QPointer<CPE_ToolBar> m_pBar;
  CPE_FMTComboBox* m_pCombo;
  CPE_TBComboBoxNumberEdit* m_pNumberEdit = nullptr;
  int m_nCmdId;
  int m_nImage;
  bool m_bNumber;
  float m_fMin = 0.0f;
  float m_fMax = 10000.0f;
  int m_nRemembered = -1;
};
