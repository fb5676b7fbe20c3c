#pragma once

// The form filler's watch on the user's input while a form field has the
// keyboard focus: an event filter on the application that keeps the last
// keyboard or mouse event of the user-interface thread as the window
// message it stands for (message number, virtual key or button), so that
// a commit can tell whether Enter, Tab or a click ended the editing. One
// filter per thread, installed when a field takes the focus and removed
// when it gives it up. While the focused field edits text, the filter also
// hands Home and End to the field: the frame's accelerators would turn
// them into page navigation first.

#include <functional>

#include <QObject>

#include "platform/win_window_types.h"

// The last input as a window message.
struct FFL_InputMessage {
  UINT message = 0;
  WPARAM wParam = 0;
};

class CFFL_MessageHook : public QObject {
 public:
  // Asked for a key that the field may want before the frame: (the
  // widget the key goes to, virtual key, key message flags) -> true when
  // the field took it.
  using KeyForward = std::function<bool(QObject*, UINT, UINT)>;

  // Installs the filter of the calling thread (replacing an earlier one of
  // that thread); false without a running application.
  static bool Install(KeyForward forward);
  // Removes the calling thread's filter; false when it had none.
  static bool Remove();
  static bool IsInstalled();

  static const FFL_InputMessage& GetLastInput();
  static void SetLastInput(UINT message, WPARAM wParam);
  // Translation of one Qt event into its message; false for other events.
  static bool MessageOfEvent(const QEvent* pEvent, FFL_InputMessage& message);

  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  explicit CFFL_MessageHook(KeyForward forward) : m_Forward(std::move(forward)) {}

  KeyForward m_Forward;
};
