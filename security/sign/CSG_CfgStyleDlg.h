#pragma once

// "Configure Signature Style" (template 20130): edits one appearance style
// of the style collection (title, graphic, which texts appear, opacity, text
// direction) with a live preview. The record changes only on OK; its owner
// saves the collection.

#include <memory>

#include "app/dialogs/controls/CPDE_DialogEx.h"

class CFX_DIBitmap;
class CSG_Module;
class CSG_SigStyleData;
struct SigAppearanceStyle;

class CSG_CfgStyleDlg : public CPDE_DialogEx {
 public:
  static constexpr UINT kTemplate = 20130;

  CSG_CfgStyleDlg(CSG_SigStyleData* pStyles, CSG_Module* pModule, QWidget* parent);
  ~CSG_CfgStyleDlg() override;

  // The record to edit (not owned); set before the dialog runs.
  void SetStyle(SigAppearanceStyle* pStyle) { m_pStyle = pStyle; }
  SigAppearanceStyle* GetStyle() const { return m_pStyle; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
  CSG_SigStyleData* m_pStyles;
  CSG_Module* m_pModule;
  SigAppearanceStyle* m_pStyle = nullptr;
};
