/*
 * Classifies address text by its characters alone, without parsing or opening it.
 */
#include "app/core/CPDF_LinkInfoExt.h"

int LooksLikeMailAddress(const CFX_WideString& text) {
  bool bAt = false;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    const FX_WCHAR c = text.GetAt(i);
    if (c == u' ' || c == u'/' || c == u'?' || c == u'\\')
      break;
    // Only a dot after the sign counts, so "a.b@c" gives 0.
    if (c == u'@')
      bAt = true;
    else if (c == u'.' && bAt)
      return 1;
  }
  return 0;
}

int IsURLPermitted(const CFX_WideString& url) {
  const FX_STRSIZE colon = url.Find(u':');
  // Rejects a missing colon and an empty scheme alike.
  if (colon <= 0)
    return 0;
  const CFX_WideString scheme = url.Left(colon);
  for (const char16_t* allowed : {u"http", u"https", u"ftp", u"mailto"}) {
    // A bare "http:" is refused: its length 5 is not above 4 + 1.
    if (scheme.EqualNoCase(allowed))
      return url.GetLength() > colon + 1 ? 1 : 0;
  }
  return 0;
}
