/*
 * Reports focus changes to the parent window through Tell, which looks up the window and the
 * document anew for each message and sends nothing when either is missing.
 */
#include "annot/markup/CPDE_MarkupAnnotSliderCtrl.h"

#include "api/IPropertyBox.h"
#include "platform/ui/MessageWindow.h"

CPDE_MarkupAnnotSliderCtrl::CPDE_MarkupAnnotSliderCtrl(QWidget* pParent) : CPDE_SliderCtrl(Qt::Horizontal, pParent) {}

platform::CDialog::ControlFactory CPDE_MarkupAnnotSliderCtrl::Factory(CPDE_MarkupAnnotSliderCtrl** ppCreated) {
  // Captures the address of the caller's pointer, so that variable must still exist when the
  // dialog runs the factory.
  return [ppCreated](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    auto* pSlider = new CPDE_MarkupAnnotSliderCtrl(parent);
    if (ppCreated)
      *ppCreated = pSlider;
    return pSlider;
  };
}

void CPDE_MarkupAnnotSliderCtrl::Tell(UINT message) {
  // The direct parent has to be the message window; a container widget in between would swallow
  // the notification.
  auto* pPage = dynamic_cast<platform::MessageWindow*>(parentWidget());
  IPDE_PEDocument* pDoc = m_pSource ? m_pSource->GetDocument() : nullptr;
  if (pPage && pDoc)
    pPage->SendMessage(message, reinterpret_cast<WPARAM>(pDoc), 0);
}

void CPDE_MarkupAnnotSliderCtrl::focusInEvent(QFocusEvent* event) {
  CPDE_SliderCtrl::focusInEvent(event);
  Tell(kBeginChange);
}

void CPDE_MarkupAnnotSliderCtrl::focusOutEvent(QFocusEvent* event) {
  CPDE_SliderCtrl::focusOutEvent(event);
  Tell(kCommitChange);
}
