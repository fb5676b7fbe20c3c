#pragma once

// How a list box's list model reaches the control: scroll range and
// position go to the list box's scroll bar, repaint areas to its window.

#include "text/engine/IFX_List_Notify.h"

class CPWL_ListBox;

class CPWL_List_Notify : public IFX_List_Notify {
 public:
  explicit CPWL_List_Notify(CPWL_ListBox* pList) : m_pList(pList) {}
  ~CPWL_List_Notify() override;

  void IOnSetScrollInfoX(float, float, float, float, float, float) override {}
  void IOnSetScrollInfoY(float fPlateMin, float fPlateMax, float fContentMin, float fContentMax,
                         float fSmallStep, float fBigStep) override;
  void IOnSetScrollPosX(float) override {}
  void IOnSetScrollPosY(float fy) override;
  void IOnInvalidateRect(CFX_FloatRect* pRect) override;

 private:
  CPWL_ListBox* m_pList;
};
