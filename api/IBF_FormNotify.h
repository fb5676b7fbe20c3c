#pragma once

// The form-change listener the signature module hands to the forms service
// (IBaseForm::SetFormNotify): every form object made afterwards tells it
// before a form reset and after every change of the form.

class CBF_InterForm;

class IBF_FormNotify {
 public:
  virtual ~IBF_FormNotify() = default;
  // Before a form reset.
  virtual void OnReserved0(CBF_InterForm* pForm) { (void)pForm; }
  // After the form changed (a reset, values set by the user or a script).
  virtual void OnFormChanged(CBF_InterForm* pForm) { (void)pForm; }
};
