#pragma once

// The window of the Actions page, built from template 2400: the trigger
// and action lists, the action tree and the Add, Up, Down, Edit and Delete
// buttons. Enter and Escape inside it neither apply nor close anything.
// Like every page it takes the program's theme, language texts and
// mirroring when it is built.

#include "app/dialogs/controls/CPDE_PageDialog.h"

class CPDE_PropertyActs;
class QComboBox;
class QTreeWidget;

class CPDE_PropertyActsWnd : public CPDE_PageDialog {
 public:
  static constexpr UINT kTemplate = 2400;
  static constexpr UINT kTriggerList = 2403;
  static constexpr UINT kActionList = 2405;
  static constexpr UINT kAdd = 2406;
  static constexpr UINT kTree = 2408;
  static constexpr UINT kUp = 2409;
  static constexpr UINT kDown = 2410;
  static constexpr UINT kEdit = 2411;
  static constexpr UINT kDelete = 2412;

  CPDE_PropertyActsWnd(CPDE_PropertyActs* pPage, IPDE_App* pApp, QWidget* pParent);

  QComboBox* TriggerList() const;
  QComboBox* ActionList() const;
  QTreeWidget* Tree() const;

 protected:
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  CPDE_PropertyActs* m_pPage;
};
