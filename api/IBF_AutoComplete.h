#pragma once

// The auto-complete service of the form filler (typed values remembered
// per field name); it hands itself to the forms service
// (IBaseForm::SetAutoComplete), which asks it to save its history at
// shut-down.

class IBF_AutoComplete {
 public:
  virtual ~IBF_AutoComplete() = default;
  virtual int SaveHistory() { return 0; }
  // 1 once the history is emptied and saved, 0 when there is no history
  // store.
  virtual int ClearHistory() { return 0; }
  virtual int IsHistoryEmpty() { return 1; }
};
