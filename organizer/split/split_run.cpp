/*
 * Supplies the progress window wrapper and the text and path helpers of the split. Progress asks
 * the UI manager for its window once, in the constructor, and each later call does nothing when
 * there is none. The text helpers build new strings and leave their arguments unchanged.
 */
#include "organizer/split/split_run.h"

#include <sys/stat.h>

#include <string>

#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"

namespace split {

Progress::Progress(IPDE_App* pApp) {
  m_pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  m_pProgress = m_pUIMgr ? m_pUIMgr->CreateProgress(nullptr, 1) : nullptr;
}

Progress::~Progress() {
  // The manager that made the window also destroys it, so it must outlive this object.
  if (m_pProgress)
    m_pUIMgr->DestroyProgress(m_pProgress);
}

void Progress::SetRange(int nLow, int nHigh) {
  if (m_pProgress)
    m_pProgress->SetRange(nLow, nHigh);
}

void Progress::SetText(const CFX_WideString& text) {
  if (m_pProgress)
    m_pProgress->SetText(text);
}

void Progress::SetPos(int nPos) {
  if (m_pProgress)
    m_pProgress->SetPos(nPos);
}

bool Progress::PumpAndCancelled() {
  if (!m_pProgress)
    return false;
  m_pProgress->PumpMessages();
  return m_pProgress->IsCancelled() != 0;
}

CFX_WideString Fill(const CFX_WideString& pattern, const std::vector<CFX_WideString>& values) {
  CFX_WideString out;
  size_t next = 0;
  const FX_STRSIZE n = pattern.GetLength();
  for (FX_STRSIZE i = 0; i < n; ++i) {
    const FX_WCHAR c = pattern[i];
    if (c == u'%' && i + 1 < n && (pattern[i + 1] == u's' || pattern[i + 1] == u'd')) {
      // Missing values leave their placeholder empty, and surplus values are ignored. Inserted
      // text is not scanned again, so a file name containing "%s" stays whole.
      if (next < values.size())
        out += values[next];
      ++next;
      ++i;
      continue;
    }
    // "100%%" becomes "100%"; a lone percent sign is copied as it stands.
    if (c == u'%' && i + 1 < n && pattern[i + 1] == u'%') {
      out += u"%";
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

CFX_WideString Number(long long value) { return CFX_WideString::FromUTF8(std::to_string(value).c_str()); }

CFX_WideString JoinQuoted(const std::vector<CFX_WideString>& names) {
  CFX_WideString out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i)
      out += u", ";
    out += u"\"" + names[i] + u"\"";
  }
  return out;
}

std::pair<CFX_WideString, CFX_WideString> Pieces(const CFX_WideString& text) {
  const FX_STRSIZE at = text.Find(u'\n');
  if (at < 0)
    return {text, CFX_WideString()};
  return {text.Left(at), text.Mid(at + 1)};
}

bool PathExists(const CFX_WideString& path) {
  struct stat info;
  // lstat looks at a link itself, so a link whose target is gone still counts as existing.
  return ::lstat(path.UTF8Encode().c_str(), &info) == 0;
}

CFX_WideString BaseName(const CFX_WideString& fileName) {
  const FX_STRSIZE dot = fileName.ReverseFind(u'.');
  return dot < 0 ? CFX_WideString() : fileName.Left(dot);
}

}  // namespace split
