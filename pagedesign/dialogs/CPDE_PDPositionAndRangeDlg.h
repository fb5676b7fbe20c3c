#pragma once

// The position panel of the Add Background and Add Watermark dialogs: a
// child dialog over a hidden group box of its owner that shows where the
// element sits on the page (a vertical and a horizontal distance, their
// unit, and the edge or centre each is measured from) and reports every
// change to the owner with message 1125 (codes 10000-10004).

#include "pagedesign/dialogs/CPDE_PDNumberEdit.h"
#include "platform/ui/CDialogEx.h"

class CPDE_PageDesignModule;
class QComboBox;

class CPDE_PDPositionAndRangeDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2492;
  enum : UINT {
    kVertEdit = 2495, kVertSpin = 2496, kVertUnit = 2497, kVertOrigin = 2499,
    kHorizEdit = 2501, kHorizSpin = 2502, kHorizUnit = 2503, kHorizOrigin = 2505,
  };

  CPDE_PDPositionAndRangeDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner);

  // Creates the panel in the owner's client rectangle and shows it; 1.
  int CreateIn(QWidget* pOwner, int left, int top, int right, int bottom);
  void SetValues(float horizontal, float vertical, int unit);
  void SetOrigins(int horizontal, int vertical);
  void GetValues(float& horizontal, float& vertical) const {
    horizontal = m_HorizValue;
    vertical = m_VertValue;
  }
  int GetUnit() const { return m_Unit; }
  int GetHorizOrigin() const { return m_HorizOrigin; }
  int GetVertOrigin() const { return m_VertOrigin; }
  // Focus in the vertical distance with its whole text selected; 1.
  int FocusVerticalDistance();
  CPDE_PDNumberEdit& GetVerticalEdit() { return m_VertEdit; }
  CPDE_PDNumberEdit& GetHorizontalEdit() { return m_HorizEdit; }

  // The unit code of a unit box text (-1 when none), and its text.
  int UnitCodeOfText(const CFX_WideString& text) const;
  CFX_WideString UnitText(int unit) const;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Return never closes the panel: the owner handles it.
  void OnOK() override {}
  void OnCancel() override {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Sends message 1125 to the owner; 0 without one.
  int Notify(UINT code, LPARAM value);
  void ShowValues();
  void ShowOrigins();
  void DistanceChanged(bool vertical, bool leaving);
  void SpinDistance(bool vertical, int delta);
  void UnitChosen(UINT box);
  QComboBox* Combo(UINT id) const;

  float m_HorizValue = 0;
  float m_VertValue = 0;
  int m_HorizOrigin = 1;
  int m_VertOrigin = 1;
  int m_Unit = 1;
  CPDE_PDNumberEdit m_VertEdit;
  CPDE_PDNumberEdit m_HorizEdit;
  CPDE_PageDesignModule* m_pModule;
  QWidget* m_pOwner;
  bool m_bShowing = false;
};
