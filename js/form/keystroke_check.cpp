#include "js/form/keystroke_check.h"

#include <regex>
#include <string>

#include "js/form/number_text.h"

namespace {

std::wstring ToWString(const CFX_WideString& text) {
  std::wstring out;
  out.reserve(static_cast<size_t>(text.GetLength()));
  for (int i = 0; i < text.GetLength(); ++i)
    out += static_cast<wchar_t>(text[i]);
  return out;
}

}  // namespace

bool JS_IsDigit(FX_WCHAR c) { return c >= u'0' && c <= u'9'; }

bool JS_IsLetter(FX_WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool JS_IsLetterOrDigit(FX_WCHAR c) { return JS_IsDigit(c) || JS_IsLetter(c); }

bool JS_IsMaskReserved(FX_WCHAR mask) { return mask == u'9' || mask == u'A' || mask == u'O' || mask == u'X'; }

bool JS_MaskAccepts(FX_WCHAR c, FX_WCHAR mask) {
  switch (mask) {
    case u'9': return JS_IsDigit(c);
    case u'A': return JS_IsLetter(c);
    case u'O': return JS_IsLetterOrDigit(c);
    case u'X': return true;
    default: return c == mask;
  }
}

bool IsSelectionInside(const CFX_WideString& text, int selStart) {
  return selStart >= 0 && selStart <= text.GetLength();
}

CFX_WideString ReplaceSelection(const CFX_WideString& text, int selStart, int selEnd, const CFX_WideString& change) {
  const int length = text.GetLength();
  if (selStart < 0)
    selStart = 0;
  if (selStart > length)
    selStart = length;
  if (selEnd < selStart || selEnd > length)
    selEnd = length;
  return text.Left(selStart) + change + text.Mid(selEnd);
}

KeystrokeOutcome CheckNumberKeystroke(const CFX_WideString& value, const CFX_WideString& change, int selStart,
                                      int selEnd, int sepStyle, CFX_WideString& merged) {
  if (!IsSelectionInside(value, selStart))
    return KeystrokeOutcome::kBadSelection;
  if (sepStyle < 0 || sepStyle > 3)
    sepStyle = 0;
  const FX_WCHAR separator = sepStyle < 2 ? u'.' : u',';
  const int selectedLength = selEnd < selStart ? value.GetLength() - selStart : selEnd - selStart;
  const CFX_WideString selected = value.Mid(selStart, selectedLength);
  bool bHasSign = value.Find(u'-') >= 0 && selected.Find(u'-') < 0;
  if (bHasSign && selStart == 0)
    return KeystrokeOutcome::kRefuse;
  bool bHasSeparator = value.Find(separator) >= 0;
  for (int i = 0; i < change.GetLength(); ++i) {
    const FX_WCHAR c = change[i];
    if (c == separator) {
      if (bHasSeparator)
        return KeystrokeOutcome::kRefuse;
      bHasSeparator = true;
    } else if (c == u'-') {
      if (i != 0 || selStart != 0 || bHasSign)
        return KeystrokeOutcome::kRefuse;
      bHasSign = true;
    } else if (!JS_IsDigit(c)) {
      return KeystrokeOutcome::kRefuse;
    }
  }
  // The text from the selection end follows the change, as AFMergeChange
  // joins it: nothing for an end below 0 or at the value's end, and an end
  // before the start keeps the text from the end on.
  CFX_WideString suffix;
  if (selEnd >= 0 && selEnd < value.GetLength())
    suffix = value.Mid(selEnd);
  merged = value.Left(selStart) + change + suffix;
  return KeystrokeOutcome::kAccept;
}

KeystrokeOutcome CheckNumberCommit(const CFX_WideString& value) {
  CFX_WideString copy = value;
  copy.TrimLeft(u' ');
  if (copy.IsEmpty())
    return KeystrokeOutcome::kAccept;
  copy.Replace(u",", u".");
  return IsNumberText(copy) ? KeystrokeOutcome::kAccept : KeystrokeOutcome::kRefuseWithAlert;
}

KeystrokeOutcome CheckEventMask(const CFX_WideString& mask, const CFX_WideString& value, CFX_WideString& change,
                                int selStart, int selEnd, bool bWillCommit) {
  if (mask.IsEmpty())
    return KeystrokeOutcome::kAccept;
  const int maskLength = mask.GetLength();
  if (bWillCommit) {
    if (value.IsEmpty())
      return KeystrokeOutcome::kAccept;
    int i = 0;
    while (i < value.GetLength() && i < maskLength && JS_MaskAccepts(value[i], mask[i]))
      ++i;
    return i == value.GetLength() && value.GetLength() == maskLength ? KeystrokeOutcome::kAccept
                                                                     : KeystrokeOutcome::kRefuseWithAlert;
  }
  if (change.IsEmpty())
    return KeystrokeOutcome::kAccept;
  const int64_t excess = static_cast<int64_t>(value.GetLength()) - (static_cast<int64_t>(selEnd) - selStart) +
                         change.GetLength() - maskLength;
  if (excess > 0)
    return KeystrokeOutcome::kRefuseWithAlert;
  if (selStart >= maskLength)
    return KeystrokeOutcome::kRefuseWithAlert;
  CFX_WideString changed = change;
  for (int k = 0; k < changed.GetLength(); ++k) {
    const int64_t position = static_cast<int64_t>(selStart) + k;
    // Before the mask's start counts as past its end: nothing is read there.
    if (position < 0 || position >= maskLength)
      return KeystrokeOutcome::kRefuseWithAlert;
    const FX_WCHAR m = mask[static_cast<int>(position)];
    if (!JS_IsMaskReserved(m))
      changed.SetAt(k, m);
    if (!JS_MaskAccepts(changed[k], m))
      return KeystrokeOutcome::kRefuse;
  }
  change = changed;
  return KeystrokeOutcome::kAccept;
}

KeystrokeOutcome CheckTelephoneKeystroke(const CFX_WideString& value, const CFX_WideString& change, int selStart,
                                         int selEnd, bool bWillCommit) {
  static const std::wregex kCommit(LR"((\(\d{3}\)\s?)?\d{3}-?\d{4}|(\d{3}\s?)?\d{3}-?\d{4})",
                                   std::regex_constants::ECMAScript);
  static const std::wregex kTyping(LR"(\(?\d*\)?\s?\d*-?\d*)", std::regex_constants::ECMAScript);
  if (value.IsEmpty() && change.IsEmpty())
    return KeystrokeOutcome::kAccept;
  // No text longer than 14 characters matches; longer ones are not handed
  // to the matcher, whose recursion grows with the text.
  if (bWillCommit)
    return value.GetLength() <= 14 && std::regex_match(ToWString(value), kCommit) ? KeystrokeOutcome::kAccept
                                                        : KeystrokeOutcome::kRefuseWithAlert;
  if (!IsSelectionInside(value, selStart))
    return KeystrokeOutcome::kBadSelection;
  const CFX_WideString prospective = ReplaceSelection(value, selStart, selEnd, change);
  if (prospective.GetLength() > 14)
    return KeystrokeOutcome::kRefuseWithAlert;
  return std::regex_match(ToWString(prospective), kTyping) ? KeystrokeOutcome::kAccept : KeystrokeOutcome::kRefuse;
}
