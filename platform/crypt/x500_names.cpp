// X.500 names in text: parsing into DER and writing out again.

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypt/crypto_objects.h"
#include "platform/paths/utf16_conversion.h"

namespace platform {
namespace {

using namespace crypt_internal;

// Converts X.500 names between text such as "CN=Alice, C=DE" and DER, in both directions.
// CertStrToNameW walks the text one key=value part at a time, finds the key's object through
// NameObject and collects the entries in an X509_NAME, which it encodes at the end; one bad part
// fails the whole call. CertNameToStrW decodes the DER and writes the entries in their stored
// order, with the keys of KeyOfNid or dotted identifiers. A key added to the parsing table needs a
// matching case in KeyOfNid to be written back by name.
struct NameKey {
  const char* key;
  int nid;
};
// Two keys may share one object, and KeyOfNid decides which is written: a name read with "ST="
// comes back with "S=", one read with "Email=" with "E=".
constexpr NameKey kNameKeys[] = {
    {"CN", NID_commonName},         {"C", NID_countryName},       {"L", NID_localityName},
    {"S", NID_stateOrProvinceName}, {"ST", NID_stateOrProvinceName}, {"STREET", NID_streetAddress},
    {"O", NID_organizationName},    {"OU", NID_organizationalUnitName}, {"T", NID_title},
    {"G", NID_givenName},           {"I", NID_initials},          {"SN", NID_surname},
    {"DC", NID_domainComponent},    {"E", NID_pkcs9_emailAddress}, {"Email", NID_pkcs9_emailAddress}};

// Ignores case but compares the whole length, so "cn" matches "CN" and "C" does not. The casts
// matter because toupper is undefined for negative char values.
bool SameKey(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The object of a name key (or of a dotted identifier); null for neither.
ASN1_OBJECT* NameObject(const std::string& key) {
  for (const NameKey& known : kNameKeys)
    if (SameKey(key, known.key)) return OBJ_nid2obj(known.nid);
  // The 1 admits only the numeric form, so OpenSSL's own long and short names are not looked up.
  // This object is allocated while those above are static; ASN1_OBJECT_free handles both, so the
  // caller frees either.
  if (!key.empty() && std::isdigit(static_cast<unsigned char>(key[0]))) return OBJ_txt2obj(key.c_str(), 1);
  return nullptr;
}

const char* KeyOfNid(int nid) {
  switch (nid) {
    case NID_commonName: return "CN";
    case NID_countryName: return "C";
    case NID_localityName: return "L";
    case NID_stateOrProvinceName: return "S";
    case NID_streetAddress: return "STREET";
    case NID_organizationName: return "O";
    case NID_organizationalUnitName: return "OU";
    case NID_title: return "T";
    case NID_givenName: return "G";
    case NID_initials: return "I";
    case NID_surname: return "SN";
    case NID_domainComponent: return "DC";
    case NID_pkcs9_emailAddress: return "E";
    default: return nullptr;
  }
}

std::string Trimmed(const std::string& text) {
  size_t from = 0, to = text.size();
  while (from < to && (text[from] == ' ' || text[from] == '\t')) ++from;
  while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t')) --to;
  return text.substr(from, to - from);
}

}  // namespace

// On a malformed string *ppszError points into the caller's own text, at the start of the bad
// part; on other failures it stays null.
BOOL CertStrToNameW(DWORD, LPCWSTR pszX500, DWORD dwStrType, void*, BYTE* pbEncoded, DWORD* pcbEncoded,
                    LPCWSTR* ppszError) {
  if (ppszError) *ppszError = nullptr;
  if (!pszX500 || !pcbEncoded) return Fail(E_INVALIDARG, FALSE);
  const std::u16string text(pszX500);
  const bool byLines = (dwStrType & CERT_NAME_STR_CRLF_FLAG) != 0;
  std::unique_ptr<X509_NAME, X509NameFree> name(X509_NAME_new());
  if (!name) return Fail(NTE_FAIL, FALSE);
  size_t at = 0;
  auto fail = [&](size_t where) {
    if (ppszError) *ppszError = pszX500 + where;
    return Fail(CRYPT_E_INVALID_X500_STRING, FALSE);
  };
  // Each round consumes one part and its separator. In "CN=Alice, C=DE" the first value ends at
  // the comma at 8, the next part starts at 10, and its value ends at 14, the text's end.
  while (at < text.size()) {
    const size_t partStart = at;
    // The key up to "=".
    size_t eq = text.find(u'=', at);
    if (eq == std::u16string::npos) return fail(partStart);
    const std::string key = Trimmed(Utf16ToUtf8(text.substr(at, eq - at)));
    at = eq + 1;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
    std::u16string value;
    // Only a quote that opens the value counts. Inside, separators are plain text and a doubled
    // quote stands for one, so "A ""B"", C" in quotes gives A "B", C. A missing closing quote
    // fails the part.
    if (at < text.size() && text[at] == u'"') {
      ++at;
      for (;; ++at) {
        if (at >= text.size()) return fail(partStart);
        if (text[at] == u'"') {
          if (at + 1 < text.size() && text[at + 1] == u'"') {
            value.push_back(u'"');
            ++at;
            continue;
          }
          ++at;
          break;
        }
        value.push_back(text[at]);
      }
      while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
    } else {
      // Runs to the separator or the end, so a further "=" or "+" belongs to the value.
      while (at < text.size() && !(byLines ? (text[at] == u'\r' || text[at] == u'\n')
                                           : (text[at] == u',' || text[at] == u';'))) {
        value.push_back(text[at]);
        ++at;
      }
    }
    // The separator.
    if (at < text.size()) {
      // A run of line breaks is one separator, so blank lines are skipped. Otherwise just one
      // comma or semicolon is taken: in "CN=a,,O=b" the second key reads ",O" and is refused. A
      // separator at the very end is accepted.
      if (byLines) {
        if (text[at] != u'\r' && text[at] != u'\n') return fail(partStart);
        while (at < text.size() && (text[at] == u'\r' || text[at] == u'\n')) ++at;
      } else {
        // Can only fail after a quoted value, as an unquoted one stops at a separator or the end.
        if (text[at] != u',' && text[at] != u';') return fail(partStart);
        ++at;
        while (at < text.size() && text[at] == u' ') ++at;
      }
    }
    ASN1_OBJECT* object = NameObject(key);
    if (!object) return fail(partStart);
    const int nid = OBJ_obj2nid(object);
    std::string utf8 = Utf16ToUtf8(value);
    if (!(nid != NID_undef && (nid == NID_countryName || nid == NID_pkcs9_emailAddress))) utf8 = Trimmed(utf8);
    int type = V_ASN1_UTF8STRING;
    if (nid == NID_countryName) type = V_ASN1_PRINTABLESTRING;
    if (nid == NID_pkcs9_emailAddress) type = V_ASN1_IA5STRING;
    // PrintableString and IA5String cannot hold bytes from 0x80 up, so a country or e-mail value
    // with such a byte fails the part.
    bool plain = true;
    for (unsigned char c : utf8) plain = plain && c < 0x80;
    // The -1 appends and the 0 opens a new RDN, so the parts keep the text's order. The entry
    // holds its own copy of the object, which is why it is freed next, before the result is
    // checked.
    const bool added = (type == V_ASN1_UTF8STRING || plain) &&
                       X509_NAME_add_entry_by_OBJ(name.get(), object, type,
                                                  reinterpret_cast<const unsigned char*>(utf8.data()),
                                                  static_cast<int>(utf8.size()), -1, 0) == 1;
    ASN1_OBJECT_free(object);
    if (!added) return fail(partStart);
  }
  // Reached with no entries only for an empty text, since each part either adds one or fails.
  if (X509_NAME_entry_count(name.get()) == 0) return fail(0);
  const std::vector<BYTE> der = NameDer(name.get());
  if (der.empty()) return Fail(NTE_FAIL, FALSE);
  return CopyToBuffer(der.data(), static_cast<DWORD>(der.size()), pbEncoded, pcbEncoded);
}

// A null blob or DER that does not decode gives an empty text, not an error.
DWORD CertNameToStrW(DWORD, const CERT_NAME_BLOB* pName, DWORD dwStrType, LPWSTR psz, DWORD csz) {
  std::string out;
  if (pName && pName->pbData) {
    // d2i_X509_NAME moves the pointer it is given, so it gets a copy and the blob stays as it was.
    const unsigned char* p = pName->pbData;
    std::unique_ptr<X509_NAME, X509NameFree> name(d2i_X509_NAME(nullptr, &p, static_cast<long>(pName->cbData)));
    // The low byte is the format, the bits above it are flags. Other formats write bare values,
    // such as "Alice, DE".
    const bool x500 = (dwStrType & 0xFF) == CERT_X500_NAME_STR;
    for (int i = 0; name && i < X509_NAME_entry_count(name.get()); ++i) {
      const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name.get(), i);
      std::string value = EntryText(entry);
      if (!out.empty()) out += ", ";
      if (!x500) {
        out += value;
        continue;
      }
      const ASN1_OBJECT* object = X509_NAME_ENTRY_get_object(entry);
      const char* key = KeyOfNid(OBJ_obj2nid(object));
      if (key) {
        out += key;
      } else {
        char oid[80];
        OBJ_obj2txt(oid, sizeof oid, object, 1);
        out += oid;
      }
      out += "=";
      // The empty test must come first, because front() and back() are undefined on an empty
      // string. Quoting and doubling inner quotes is the form CertStrToNameW reads back.
      const bool quote = value.empty() || value.front() == ' ' || value.back() == ' ' ||
                         value.find_first_of(",+=\"\r\n<>#;") != std::string::npos;
      if (quote) {
        std::string quoted = "\"";
        for (char c : value) {
          if (c == '"') quoted += '"';
          quoted += c;
        }
        value = quoted + "\"";
      }
      out += value;
    }
  }
  return CopyWideText(Utf8ToUtf16Text(out), psz, csz);
}

}  // namespace platform
