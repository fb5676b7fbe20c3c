#pragma once

// The user-interface language: the language table, the chosen language id
// ("lang_id" of "CmnSettings\Lan"), the RC4-enciphered XML language file with
// its texts by number, menus and dialogs, and the custom profile of values by
// key. Texts by number may be asked for from any thread; their look-ups are
// serialised by one mutex.
//
// The key phrases of the two enciphered files are settings ("LangFileKey" and
// "ProfileKey" of "CmnSettings\Lan") whose defaults are the phrases the files
// ship with.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CXML_Element;
class IPDE_StringProvider;

struct PDE_LanguageEntry {
  WORD id;
  const FX_WCHAR* displayName;
  const FX_WCHAR* fileName;
};

// The 76 entries of the language table, in table order.
int CountLanguages();
const PDE_LanguageEntry* GetLanguageEntry(int index);
// The table's file name of the id ("lang_en_us.xml"); empty when unknown.
CFX_WideString GetLanguageFileName(WORD id);
// The code of the id's file name ("en_us"); "en_us" when the id is unknown.
CFX_WideString GetLanguageCode(WORD id);

// "lang_id" read now (0 when missing or not a number).
WORD GetLanguageId();
// Writes "lang_id" as "%ud" and makes the id the current language id.
void SetLanguageId(WORD id);
WORD GetCurrentLanguageId();
// "installLangid" of HKEY_LOCAL_MACHINE\Software\Corvalis\Folivane, 0 when missing.
WORD ReadInstallLanguageId();
// The id of "lang_id" and the code of the current language.
void GetConfiguredLanguage(WORD* pId, CFX_WideString* pCode);

// Start-up: chooses and loads the language once.
void InitLanguage();
int EnsureLangLoaded();
WORD ChooseLanguage();
void LoadLanguage(WORD id);
// Program folder + "/lang/" + code + "/" + file name; empty for an unknown id.
CFX_WideString BuildLanguageFilePath(WORD id);
// Reads, deciphers and parses a language file; null when it cannot.
std::unique_ptr<CXML_Element> OpenLanguageDocument(const CFX_WideString& path);
void ReleaseLanguageDocument();
// The loaded language document, null when none.
CXML_Element* GetLanguageDocument();
void LoadCustomProfile();
// The custom profile names its elements by language number ("<0>"). Before
// parsing such names get the prefix "n" ("<n0>"); before writing it goes
// again, so a stored profile reads and round-trips unchanged.
std::string MapProfileNamesForParsing(const std::string& text);
std::string MapProfileNamesForWriting(const std::string& text);
void ReleaseCustomProfile();
// The value of the key (compared without case) for the language index.
CFX_WideString GetCustomProfileValue(int languageIndex, const CFX_ByteString& key);

// The self flag that dialog translation sets around its own look-up.
void SetLangSelfFlag(bool bSelf);

CFX_WideString LookupLangEntry(const CXML_Element* root, const CFX_ByteString& section,
                               const CFX_ByteString& category, const CFX_WideString& containerKey,
                               const CFX_WideString& itemKey, const CFX_ByteString& attribute);
CFX_WideString FindLangEntryById(const CXML_Element* element, const CFX_WideString& itemKey,
                                 const CFX_ByteString& attribute);
// \t becomes a tab and \n a line feed; any other escape ends the processing.
CFX_WideString UnescapeLangText(const CFX_WideString& text);

// A text by number: the language file's entry, else the provider's string,
// else the built-in string of the section, else that of "Quillon".
CFX_WideString& LoadLangStringEx(CFX_WideString& out, IPDE_StringProvider* pProvider,
                                 const CFX_ByteString& section, UINT number);
CFX_WideString LoadLangString(const CFX_ByteString& section, UINT number);
// The text of "Quillon" by number, or `fallback` when there is none.
CFX_WideString LoadLangStringOr(UINT number, const FX_WCHAR* fallback);

// Where the built-in (English) string tables come from: the UI layer installs
// its resource loader; FALSE when the section has no such string.
using ResourceStringLoader =
    std::function<BOOL(const CFX_ByteString& section, UINT id, CFX_WideString* text)>;
void SetResourceStringLoader(ResourceStringLoader loader);

// The built-in key phrases of the language files and of the custom profile.
CFX_ByteString GetLanguageFileKey();
CFX_ByteString GetCustomProfileKey();
// RC4 over the whole buffer with the phrase; the same call enciphers and
// deciphers.
void CipherLanguageData(std::string& data, const CFX_ByteString& keyPhrase);
