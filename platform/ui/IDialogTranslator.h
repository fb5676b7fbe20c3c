#pragma once

// Supplies the translated caption, texts, positions and sizes of a dialog's
// windows by control id (0 for the dialog itself). Positions and sizes are
// pixels at 96 DPI; -1 means "not given".

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

namespace platform {

struct DialogItemTranslation {
  CFX_WideString text;
  int left = -1;
  int top = -1;
  int width = -1;
  int height = -1;
};

class IDialogTranslator {
 public:
  virtual ~IDialogTranslator() = default;
  // FALSE when there is no entry for the item.
  virtual BOOL TranslateItem(const CFX_ByteString& section, const CFX_WideString& dialogKey,
                             UINT itemId, DialogItemTranslation* out) {
    return FALSE;
  }
};

}  // namespace platform
