#pragma once

// The security settings of a job, Qt-free: what the Security page's password
// and certificate dialogs validate, compute and write into section
// "Security" of the job settings file, and the permission bits the driver
// makes of them.

#include <map>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "platform/crypt/crypto_api.h"

class CFXC_CryptLib;
class IFXC_DataExchange;

// Section and keys (the misspelt ones are the stored names).
inline constexpr FX_WCHAR FXC_SECURITY_SECTION[] = u"Security";
inline constexpr FX_WCHAR FXC_KEY_ENCRYPT_TYPE[] = u"EncryptType";
inline constexpr FX_WCHAR FXC_KEY_CIPHER[] = u"Cipher";
inline constexpr FX_WCHAR FXC_KEY_ENCRYPT_METADATA[] = u"EncryptMetadata";
inline constexpr FX_WCHAR FXC_KEY_TEXT_ACCESS[] = u"TextAccess";
inline constexpr FX_WCHAR FXC_KEY_COPY_CONTEXT[] = u"CopyContext";
inline constexpr FX_WCHAR FXC_KEY_CHANGE_ALLOW[] = u"ChangeAllow";
inline constexpr FX_WCHAR FXC_KEY_PRINT_ALLOW[] = u"PrintAllow";
inline constexpr FX_WCHAR FXC_KEY_OPEN_PURVIEW[] = u"OpenPurview";
inline constexpr FX_WCHAR FXC_KEY_PERMISSION[] = u"Permission";
inline constexpr FX_WCHAR FXC_KEY_USER_PASSWORD[] = u"UserPassword";
inline constexpr FX_WCHAR FXC_KEY_OWNER_PASSWORD[] = u"OwnerPassword";
inline constexpr FX_WCHAR FXC_KEY_PDF_KEY[] = u"PDFKey";
inline constexpr FX_WCHAR FXC_KEY_ENVELOPES[] = u"Envolopes";
inline constexpr FX_WCHAR FXC_KEY_ENVELOPE_COUNT[] = u"EnvolopCount";
inline constexpr FX_WCHAR FXC_KEY_ENVELOPE_SIZES[] = u"EnvolopesSize";

// "EncryptType".
constexpr int FXC_ENCRYPT_NONE = 0;
constexpr int FXC_ENCRYPT_PASSWORD = 1;
constexpr int FXC_ENCRYPT_CERTIFICATE = 2;

// Controls of the password dialog (template 1200) that a check empties or
// focuses.
constexpr int IDC_PSW_OPEN_PASSWORD = 1204;
constexpr int IDC_PSW_OPEN_REPEAT = 1206;
constexpr int IDC_PSW_OWNER_PASSWORD = 1210;
constexpr int IDC_PSW_OWNER_REPEAT = 1212;

// Messages (texts of the string table; caption 2216).
constexpr UINT FXC_MSG_CAPTION = 2216;
constexpr UINT FXC_MSG_COMPLETE_SETTINGS = 2217;
constexpr UINT FXC_MSG_INVALID_PASSWORD = 2218;
constexpr UINT FXC_MSG_ENTER_OPEN_PASSWORD = 2219;
constexpr UINT FXC_MSG_PASSWORDS_DIFFER = 2220;
constexpr UINT FXC_MSG_ENTER_OWNER_PASSWORD = 2221;
constexpr UINT FXC_MSG_PASSWORDS_IDENTICAL = 2222;
constexpr UINT FXC_MSG_CERTIFICATE_EXISTS = 2223;
constexpr UINT FXC_MSG_CERTIFICATE_UNREADABLE = 2224;
constexpr UINT FXC_MSG_NO_CERTIFICATE = 2225;
constexpr UINT FXC_MSG_CERTIFICATE_SECURITY_FAILED = 2241;

// ---- Password security ------------------------------------------------------

// The password dialog's fields, as written.
struct FXC_PASSWORD_SETTINGS {
  int bCopyContext = 1;
  int bTextAccess = 1;
  int nChangeAllow = 4;   // list position 0..4
  int nPrintAllow = 2;    // list position 0..2
  int bOpenPurview = 0;   // the open password is required
  int bPermission = 0;    // the permission password is required
  int bEncryptMetadata = 0;  // 1: the metadata stays unencrypted
  int nCipher = 0;        // 1 AES, 0 RC4
  CFX_WideString userPassword;
  CFX_WideString ownerPassword;
};

// What the password check decided: no message when the passwords are
// accepted; otherwise the message, the controls to empty and the one to
// focus (0: none).
struct FXC_PASSWORD_CHECK {
  UINT message = 0;
  std::vector<int> emptied;
  int focus = 0;
};

// The dialog's checks in order: neither box ticked, a character above
// U+00FF in the open then the permission password, the open password
// missing or not repeated, the permission password missing or not
// repeated, and both the same.
FXC_PASSWORD_CHECK FXC_CheckPasswords(BOOL openRequired, BOOL permissionRequired,
                                      const CFX_WideString& open,
                                      const CFX_WideString& openRepeat,
                                      const CFX_WideString& permission,
                                      const CFX_WideString& permissionRepeat);

// Writes the fields into section "Security", the passwords protected for
// the current user. FALSE when a value could not be written.
BOOL FXC_WritePasswordSettings(IFXC_DataExchange* job, const FXC_PASSWORD_SETTINGS& settings);

// The permission bits of password security from the four settings, applied
// in the order printing, changes, copying, text access; values outside the
// lists change nothing. The defaults (2, 4, 1, 1) give 0xF3C.
DWORD FXC_PasswordPermissions(int printAllow, int changeAllow, int copyContext, int textAccess);

// The bytes the standard security handler takes for a password of revision
// 3 or 4: one Latin-1 byte per unit. FALSE for a unit above U+00FF.
BOOL FXC_PasswordBytes(const CFX_WideString& password, CFX_ByteString* bytes);

// Clears the text's own buffer and empties it (a shared buffer is copied
// first, so other holders keep theirs).
void FXC_WipeSecret(CFX_WideString* text);
void FXC_WipeSecret(CFX_ByteString* bytes);

// ---- Certificate security -----------------------------------------------------

// What a recipient may do (list positions and boxes of the certificate
// dialog).
struct FXC_RECIPIENT_PERMISSIONS {
  BYTE printing = 0;    // 0 none, 1 low resolution, 2 high resolution
  BYTE copying = 0;
  BYTE textAccess = 0;
  BYTE changes = 0;     // 0..4
};

// The permission value of a recipient: 0x4 / 0x804 for printing, 0x100,
// 0x120, 0x400 or 0x528 for changes, 0x10 for copying, 0x200 for text
// access.
DWORD FXC_RecipientPermissions(const FXC_RECIPIENT_PERMISSIONS& recipient);

// The value of a certificate added and not applied yet.
constexpr DWORD FXC_UNSET_PERMISSIONS = static_cast<DWORD>(-4);

// The 24 bytes an envelope encrypts: the seed, then the value's three high
// bytes and its low byte with bit 0 set; FXC_UNSET_PERMISSIONS gives FF FF
// FF FF.
void FXC_BuildEnvelopeContent(const BYTE seed[20], DWORD permissions, BYTE content[24]);

// The certificates of one permission value.
struct FXC_CERTIFICATE_GROUP {
  DWORD permissions = 0;
  std::vector<platform::PCCERT_CONTEXT> certificates;
};

// The store's certificates in store order, grouped by their value in the
// map (FXC_UNSET_PERMISSIONS without an entry); groups in order of their
// first certificate.
std::vector<FXC_CERTIFICATE_GROUP> FXC_GroupCertificates(
    CFXC_CryptLib* crypt, platform::HCERTSTORE store,
    const std::map<platform::PCCERT_CONTEXT, DWORD>& permissions);

// 20 random bytes from a provider context; FALSE when none could be had.
BOOL FXC_DrawSeed(CFXC_CryptLib* crypt, BYTE seed[20]);

// The DER EnvelopedData (RC4 content encryption) of the content for the
// group's certificates; empty on failure.
std::string FXC_BuildEnvelope(CFXC_CryptLib* crypt, const FXC_CERTIFICATE_GROUP& group,
                              const BYTE content[24]);

// SHA-1 of the seed, every envelope in order and, when the metadata stays
// unencrypted, FF FF FF FF; FALSE when it could not be computed (`digest`
// is then left alone).
BOOL FXC_ComputeFileKeyDigest(CFXC_CryptLib* crypt, const BYTE seed[20],
                              const std::vector<std::string>& envelopes, BOOL metadataClear,
                              BYTE digest[20]);

enum FXC_CERTIFICATE_APPLY {
  FXC_CERTIFICATE_WRITTEN = 0,
  FXC_CERTIFICATE_NO_RECIPIENTS,   // the store holds no certificate
  FXC_CERTIFICATE_NO_SEED,         // no random bytes
  FXC_CERTIFICATE_NO_ENVELOPE,     // an envelope could not be made
  FXC_CERTIFICATE_NO_DIGEST,       // the file key could not be computed
  FXC_CERTIFICATE_NOT_WRITTEN,     // no job settings file, or a write failed
};

// What the certificate dialog's apply does after the recipients' values are
// in the map: seed, groups, one envelope per group, the file key digest, and
// the section written ("Envolopes", "EnvolopCount", "EnvolopesSize",
// "EncryptMetadata", "Cipher", protected "PDFKey"). Nothing is written
// unless every envelope and the digest were made; `fileKey` gets the digest
// only then and is cleared otherwise.
FXC_CERTIFICATE_APPLY FXC_ApplyCertificateSecurity(
    CFXC_CryptLib* crypt, platform::HCERTSTORE store,
    const std::map<platform::PCCERT_CONTEXT, DWORD>& permissions, BOOL aes, BOOL metadataClear,
    IFXC_DataExchange* job, BYTE fileKey[20]);
