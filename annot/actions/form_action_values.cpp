/*
 * Translates between the values of the form action dialogs and what an action dictionary stores.
 * ComposeSubmitUrl and SplitSubmitUrl are counterparts, as are the two format and flag functions,
 * so a stored action can be loaded, edited and written again. LoadActionFields and HideTarget
 * resolve stored names or dictionaries to fields of the document's form, which they reach through
 * FormOf. The functions keep no state and change neither the action nor the form.
 */
#include "annot/actions/form_action_values.h"

#include <algorithm>
#include <cctype>

#include "api/CReader_InterForm.h"
#include "api/IPDE_PEDocument.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace actions {

namespace {

// The length test comes first, so a text shorter than the prefix is never a match.
bool StartsWithNoCase(const CFX_WideString& text, const char16_t* prefix) {
  const FX_STRSIZE n = static_cast<FX_STRSIZE>(std::char_traits<char16_t>::length(prefix));
  return text.GetLength() >= n && text.Left(n).EqualNoCase(prefix);
}

// The value of a hexadecimal digit in either case; -1 for anything else.
int HexValue(FX_WCHAR c) {
  // isxdigit is only defined for values of an unsigned char, so wider characters must be turned
  // away before the call.
  if (c >= 128 || !std::isxdigit(static_cast<int>(c)))
    return -1;
  // Setting bit 0x20 makes a letter lower case: 'F' (0x46) becomes 'f' (0x66), and 'f' - 'a' + 10
  // is 15.
  return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Null when there is no document, form handler or form; the callers test just this one result.
CPDF_InterForm* FormOf(IPDE_PEDocument* pDoc) {
  CReader_InterForm* pForm = pDoc ? pDoc->GetFormHandler() : nullptr;
  return pForm ? pForm->GetInterForm() : nullptr;
}

}  // namespace

int SubmitFlagsToFormat(int nFlags) {
  // The order of the tests decides when several bits are set: 0x124 holds all three tested bits
  // and gives 6. With none of them set the format is 0.
  nFlags &= 0xFFFF;
  if (nFlags & 0x100)
    return 6;
  if (nFlags & 0x20)
    return 3;
  if (nFlags & 4)
    return 5;
  return 0;
}

// Each listed format sets one bit, which SubmitFlagsToFormat reads back as the same index. Other
// indexes write 0 and so come back as format 0.
int SubmitFormatToFlags(int nFormat) {
  switch (nFormat) {
    case 3: return 0x20;
    case 5: return 4;
    case 6: return 0x100;
    default: return 0;
  }
}

CFX_WideString ComposeSubmitUrl(int nKind, const CFX_WideString& address, int bAnonymous, const CFX_WideString& user,
                                const CFX_WideString& password) {
  (void)password;
  switch (nKind) {
    case kSubmitMail:
      return StartsWithNoCase(address, u"mailto:") ? address : CFX_WideString(u"mailto:") + address;
    case kSubmitFtp: {
      if (bAnonymous)
        return StartsWithNoCase(address, u"ftp:") ? address : CFX_WideString(u"ftp://") + address;
      // The user is trimmed of spaces at both ends before the empty test, so a name of blanks also
      // becomes "anonymous".
      CFX_WideString name = user;
      name.TrimLeft(u' ');
      name.TrimRight(u' ');
      if (name.IsEmpty())
        name = u"anonymous";
      CFX_WideString host = address;
      // The longest prefix must be tried first. If "ftp:" came first, the two slashes would remain
      // in front of the host, after the "@".
      for (const char16_t* prefix : {u"ftp://", u"ftp:/", u"ftp:"}) {
        if (StartsWithNoCase(host, prefix)) {
          host = host.Mid(static_cast<FX_STRSIZE>(std::char_traits<char16_t>::length(prefix)));
          break;
        }
      }
      return CFX_WideString(u"ftp://") + name + u"@" + host;
    }
    case kSubmitHttp:
      // A secure address stays secure.
      return StartsWithNoCase(address, u"http:") || StartsWithNoCase(address, u"https:")
                 ? address
                 : CFX_WideString(u"http://") + address;
    case kSubmitFile:
      if (StartsWithNoCase(address, u"file:"))
        return address;
      // An absolute path brings its own first slash.
      return CFX_WideString(!address.IsEmpty() && address[0] == u'/' ? u"file://" : u"file:///") + address;
    default:
      return address;
  }
}

SubmitUrlParts SplitSubmitUrl(const CFX_WideString& url) {
  SubmitUrlParts parts;
  const FX_STRSIZE colon = url.Find(u':');
  // Find gives -1 without a colon, and 0 means nothing stands before it; neither is a scheme.
  // Otherwise the text before the colon must start with a letter and go on with letters, digits,
  // "+", "-" or ".".
  bool bScheme = colon > 0;
  for (FX_STRSIZE i = 0; bScheme && i < colon; ++i) {
    const FX_WCHAR c = url[i];
    bScheme = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' ||
                                                                            c == '-' || c == '.'));
  }
  if (!bScheme) {
    parts.nKind = kSubmitHttp;
    parts.address = url;
    return parts;
  }
  CFX_WideString scheme = url.Left(colon);
  scheme.MakeLower();
  if (scheme == CFX_WideString(u"ftp")) {
    parts.nKind = kSubmitFtp;
    CFX_WideString rest = url.Mid(colon + 1);
    // All leading slashes go, so the three prefixes ComposeSubmitUrl accepts are read alike.
    while (!rest.IsEmpty() && rest[0] == u'/')
      rest = rest.Mid(1);
    FX_STRSIZE slash = rest.Find(u'/');
    // Credentials are looked for only before the first slash, so an "@" in the path stays part of
    // the path.
    const CFX_WideString authority = slash >= 0 ? rest.Left(slash) : rest;
    const CFX_WideString path = slash >= 0 ? rest.Mid(slash) : CFX_WideString();
    // The last "@" ends the credentials and the first ":" inside them ends the user. A user may
    // thus contain "@" and a password ":".
    const FX_STRSIZE at = authority.ReverseFind(u'@');
    CFX_WideString host = authority;
    if (at >= 0) {
      const CFX_WideString credentials = authority.Left(at);
      host = authority.Mid(at + 1);
      const FX_STRSIZE split = credentials.Find(u':');
      parts.user = DecodePercentEscapes(split >= 0 ? credentials.Left(split) : credentials);
      parts.password = split >= 0 ? DecodePercentEscapes(credentials.Mid(split + 1)) : CFX_WideString();
    }
    // An FTP address comes back without scheme and credentials, whereas the other kinds keep the
    // whole URL; ComposeSubmitUrl takes both forms.
    parts.address = host + path;
  } else {
    parts.nKind = scheme == CFX_WideString(u"http") || scheme == CFX_WideString(u"https") ? kSubmitHttp
                  : scheme == CFX_WideString(u"file")                                    ? kSubmitFile
                                                                                          : kSubmitMail;
    parts.address = DecodePercentEscapes(url);
  }
  // Follows from the user alone. The other kinds never fill it in, so they are always anonymous.
  parts.bAnonymous = parts.user.IsEmpty() ? 1 : 0;
  return parts;
}

CFX_WideString DecodePercentEscapes(const CFX_WideString& text) {
  CFX_WideString out;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    // Both digit reads are guarded by the length, so a "%" at the very end is copied as it is.
    const int first = text[i] == u'%' && i + 1 < text.GetLength() ? HexValue(text[i + 1]) : -1;
    if (first < 0) {
      out += text[i];
      continue;
    }
    const int second = i + 2 < text.GetLength() ? HexValue(text[i + 2]) : -1;
    if (second >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter "A", and the loop skips both digits. With one
      // digit, as in "%4G", the result is character 4 and "G" is read next as plain text.
      out += static_cast<FX_WCHAR>(first * 16 + second);
      i += 2;
    } else {
      out += static_cast<FX_WCHAR>(first);
      i += 1;
    }
  }
  return out;
}

std::vector<CPDF_FormField*> LoadActionFields(IPDE_PEDocument* pDoc, CPDF_Dictionary* pAction, bool bSkip) {
  std::vector<CPDF_FormField*> named, out;
  CPDF_InterForm* pForm = FormOf(pDoc);
  CPDF_Array* pFields = pAction ? pAction->GetArray("Fields") : nullptr;
  if (!pForm || !pFields)
    return out;
  for (DWORD i = 0; i < pFields->GetCount(); ++i) {
    CPDF_Object* pItem = pFields->GetElementValue(i);
    if (!pItem)
      continue;
    if (CPDF_Dictionary* pDict = pItem->AsDictionary()) {
      if (CPDF_FormField* pField = pForm->GetFieldByDict(pDict))
        named.push_back(pField);
    } else {
      // One name can match several fields of the form, and each match is taken.
      const CFX_WideString name = pItem->GetUnicodeText();
      for (DWORD f = 0; f < pForm->CountFields(name); ++f)
        named.push_back(pForm->GetField(f, name));
    }
  }
  // pAction cannot be null here, as pFields would then be null too and the function would have
  // returned.
  if (!(pAction->GetInteger("Flags") & 1))
    return named;
  // Bit 0 is set, so the named fields are the excluded ones. The result follows the order of the
  // form, not that of "Fields".
  for (DWORD f = 0; f < pForm->CountFields(); ++f) {
    CPDF_FormField* pField = pForm->GetField(f);
    if (!pField || std::count(named.begin(), named.end(), pField))
      continue;
    if (bSkip && (pField->GetFieldType() == FIELDTYPE_PUSHBUTTON || (pField->GetFieldFlags() & 4)))
      continue;
    out.push_back(pField);
  }
  return out;
}

CPDF_FormField* HideTarget(IPDE_PEDocument* pDoc, CPDF_Dictionary* pAction) {
  CPDF_InterForm* pForm = FormOf(pDoc);
  CPDF_Object* pT = pAction ? pAction->GetElementValue("T") : nullptr;
  if (!pForm || !pT)
    return nullptr;
  // "T" may be a name, a field dictionary or an array of these. An array is unwrapped only with
  // exactly one entry; an empty or longer one gives null, since the dialog holds a single field.
  if (CPDF_Array* pArray = pT->AsArray()) {
    if (pArray->GetCount() != 1)
      return nullptr;
    pT = pArray->GetElementValue(0);
    if (!pT)
      return nullptr;
  }
  if (CPDF_Dictionary* pDict = pT->AsDictionary())
    return pForm->GetFieldByDict(pDict);
  const CFX_WideString name = pT->GetUnicodeText();
  return pForm->CountFields(name) > 0 ? pForm->GetField(0, name) : nullptr;
}

}  // namespace actions
