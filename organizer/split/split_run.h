#pragma once

// What the three split routines share: their progress window, the lists
// their closing messages name, and the filling of the localised texts.

#include <utility>
#include <vector>

#include "engine/core/CFX_WideString.h"

class IPDE_App;
class IReader_UIMgr;
class IReader_UIProgress;

namespace split {

// The progress window of one run (no parent, with Cancel), destroyed with
// the object; every call is safe without one.
class Progress {
 public:
  explicit Progress(IPDE_App* pApp);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  IReader_UIProgress* Get() const { return m_pProgress; }
  void SetRange(int nLow, int nHigh);
  void SetText(const CFX_WideString& text);
  void SetPos(int nPos);
  // Lets the window handle its messages; true once the user cancelled.
  bool PumpAndCancelled();

 private:
  IReader_UIMgr* m_pUIMgr = nullptr;
  IReader_UIProgress* m_pProgress = nullptr;
};

// The pattern with each "%s" or "%d" replaced by the next value, in order
// (no printf: the pattern comes from a language file).
CFX_WideString Fill(const CFX_WideString& pattern, const std::vector<CFX_WideString>& values);
CFX_WideString Number(long long value);
// "\"a\", \"b\"".
CFX_WideString JoinQuoted(const std::vector<CFX_WideString>& names);
// The text before and after its first line feed (the second piece empty
// without one).
std::pair<CFX_WideString, CFX_WideString> Pieces(const CFX_WideString& text);
// Something (a file, a folder, a link) is at the path.
bool PathExists(const CFX_WideString& path);
// The file name before its last '.' (empty without one).
CFX_WideString BaseName(const CFX_WideString& fileName);

}  // namespace split
