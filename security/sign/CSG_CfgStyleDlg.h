#pragma once

// "Configure Signature Style" (template 20130): edits one appearance style
// of the style collection (title, graphic, which texts appear, opacity, text
// direction) with a live preview. The record changes only on OK; its owner
// saves the collection.

#include <memory>

#include "app/dialogs/controls/CPDE_DialogEx.h"
#include "engine/core/CFX_WideString.h"

class CFX_DIBitmap;
class QSlider;
class CSG_SignaturePreview;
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

  // The percentage the opacity edit holds (0 to 100).
  int GetOpacityValue() const;
  // One spin step (up +1, down -1), kept within 0 and 100.
  void StepOpacity(int delta);
  // Reads a picture file with the engine's image decoder as the pending
  // graphic (null when it cannot be read); true when one was read.
  bool LoadGraphicFile(const CFX_WideString& path);
  CFX_DIBitmap* GetPendingGraphic() const;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CSG_SignaturePreview* Preview() const;
  QSlider* Track() const;
  void LoadStyle();
  void EnableGraphicControls(bool imported);
  void SetOpacity(int value, bool fromTrack);
  void OnGraphicMode(UINT id);
  void OnBrowse();

  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
  CSG_SigStyleData* m_pStyles;
  CSG_Module* m_pModule;
  SigAppearanceStyle* m_pStyle = nullptr;
  bool m_bLoading = false;
};
