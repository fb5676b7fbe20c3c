#pragma once

// The field-highlight preferences and the message bar of every document
// frame whose document has form fields: "This document contains interactive
// form fields." with the toggle button "Highlight Fields". The four settings
// of "GlobalData\Widget" are read when the object is made and written when
// it goes.

#include <memory>
#include <vector>

#include "api/pde_types.h"
#include "platform/win_window_types.h"

class CBF_HighLight;
class CReader_CaptionBar;
class IPDE_App;
class IPDE_PEDocument;

// One message bar: its document, frame and bar; the user data of its button.
struct BF_HighlightBarInfo {
  CBF_HighLight* pHighLight = nullptr;
  IPDE_PEDocument* pDoc = nullptr;
  HWND hFrame = nullptr;
  CReader_CaptionBar* pBar = nullptr;
  // Shown by the engine's permissions while the document's signatures were
  // unread: judged again at the first render.
  bool bRecheck = false;
};

// The bits of `mask` the document allows, for what is drawn: while its
// signatures are unread they are not read for this (the bits as they stand;
// what is drawn is judged again once they are read).
DWORD AllowedForDrawing(IPDE_PEDocument* pDoc, DWORD mask);

class CBF_HighLight {
 public:
  explicit CBF_HighLight(IPDE_App* pApp);
  virtual ~CBF_HighLight();
  CBF_HighLight(const CBF_HighLight&) = delete;
  CBF_HighLight& operator=(const CBF_HighLight&) = delete;

  int IsBarEnabled() const { return m_bBarEnabled; }
  int IsHighLight() const { return m_bHighLight; }
  COLORREF GetHighLightColor() const { return m_HighLightColor; }
  COLORREF GetRequiredColor() const { return m_RequiredColor; }
  void SetHighLight(int bOn) { m_bHighLight = bOn ? 1 : 0; }
  void SetHighLightColor(COLORREF color);
  void SetRequiredColor(COLORREF color);
  // Shows or hides the bars of every open document by the switch.
  void SetBarEnabled(int bOn);
  // Only stores the switch (what the settings get at shut-down).
  void SetBarSwitch(int bOn) { m_bBarEnabled = bOn ? 1 : 0; }
  void RefreshDocuments();
  int HasFormFields(IPDE_PEDocument* pDoc);
  int CanFillForm(IPDE_PEDocument* pDoc);
  // A bar is made with its frame, before the first render: while the
  // document's signatures are unread it goes by the engine's permissions
  // (reading them would hold up the first page) and is judged again by
  // OnFirstRender.
  void CreateMessageBar(IPDE_PEDocument* pDoc, HWND hFrame);
  void OnFirstRender(IPDE_PEDocument* pDoc);
  void RemoveMessageBar(IPDE_PEDocument* pDoc, HWND hFrame);
  void ShowMessageBar(IPDE_PEDocument* pDoc, int bShow);
  int IsMessageBarVisible(IPDE_PEDocument* pDoc);
  // The pressed state of every bar's button follows the switch; the last
  // call's answer, 0 without bars.
  int UpdateHighlightButtons();
  // The "HighLightFields" button's callback (its data is the bar's record).
  static void OnHighlightButton(PDE_Value data);

  void LoadSettings();
  void SaveSettings();
  const std::vector<std::unique_ptr<BF_HighlightBarInfo>>& GetBars() const { return m_Bars; }

 private:
  IPDE_App* m_pApp;
  std::vector<std::unique_ptr<BF_HighlightBarInfo>> m_Bars;
  int m_bBarEnabled = 1;
  int m_bHighLight = 0;
  COLORREF m_HighLightColor = 0;
  COLORREF m_RequiredColor = 0;
};
