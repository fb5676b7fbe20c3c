#pragma once

// Private-profile (INI) files with the Windows calls' shapes and semantics.
//
// Reading:
// - Files starting with the UTF-16LE byte-order mark (FF FE) are UTF-16LE;
//   others are UTF-8 (with or without its byte-order mark) when they are valid
//   UTF-8, else Windows-1252 ("ANSI" files written on Windows).
// - Lines end at CR LF, LF, CR or a NUL unit (so the NUL written after the
//   first section header of a job settings file ends that line).
// - "[name]" starts a section; "key=value" is a key; lines starting with ';'
//   and lines without '=' are kept but are not keys. Section and key names
//   match without case; names and values are trimmed of surrounding blanks,
//   and a value enclosed in a matching pair of single or double quotes loses
//   them. The first of several equal sections or keys wins.
//
// Writing:
// - The file is rewritten through a temporary file in the same folder that is
//   then renamed over it; lines not touched keep their bytes, and the file
//   keeps its encoding (an ANSI file becomes UTF-8 only when it must hold a
//   character Windows-1252 lacks). A NUL line end becomes CR LF.
// - A new key goes after the last key of its section, a new section at the end
//   of the file, each line ended by CR LF. A file that does not exist yet is
//   created as UTF-16LE with its byte-order mark (the form of the printer's
//   job settings files); its folder must exist.
// - Names or values holding a line break, section names holding ']' and key
//   names holding '=' or starting with '[' or ';' are refused (FALSE), since
//   they would change the file's structure.
//
// Files larger than 16 MiB are not read: reads give the default, writes FALSE.
// File names are UTF-16 paths; backslashes count as folder separators. Calls
// are serialised within the process; nothing guards against another process
// rewriting the same file at the same moment.

#include <string>

#include "platform/win_types.h"

namespace platform {

// The value of a key, or the default (null: empty; trailing blanks removed)
// when the file, section or key is missing. With a null section, the names of
// all sections; with a null key, the names of the section's keys (each ended
// by NUL, the list by a second NUL). The answer is the number of units copied
// without the final NUL; a value cut to fit answers nSize - 1, a cut list
// nSize - 2.
DWORD GetPrivateProfileString(LPCWSTR lpAppName, LPCWSTR lpKeyName,
                              LPCWSTR lpDefault, LPWSTR lpReturnedString,
                              DWORD nSize, LPCWSTR lpFileName);

// Sets a key (creating section and file as needed). A null string deletes the
// key; a null key deletes the whole section. FALSE when the file cannot be
// read or written, or a name or value is refused (see above).
BOOL WritePrivateProfileString(LPCWSTR lpAppName, LPCWSTR lpKeyName,
                               LPCWSTR lpString, LPCWSTR lpFileName);

// The value read as a decimal number (leading blanks, an optional sign, then
// digits up to the first other character; no digits gives 0). The default
// when the key is missing or empty. Negative numbers are returned wrapped.
UINT GetPrivateProfileInt(LPCWSTR lpAppName, LPCWSTR lpKeyName, int nDefault,
                          LPCWSTR lpFileName);

// The section's "key=value" entries, each ended by NUL and the list by a
// second NUL; the count and cutting follow GetPrivateProfileString's lists.
DWORD GetPrivateProfileSection(LPCWSTR lpAppName, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName);

// The names of all sections, as a NUL-separated list ended by a second NUL.
DWORD GetPrivateProfileSectionNames(LPWSTR lpszReturnBuffer, DWORD nSize,
                                    LPCWSTR lpFileName);

// Structures: the bytes in upper-case hexadecimal followed by a checksum byte
// (the low byte of the sum of the bytes). Reading fails (FALSE, buffer
// untouched) when the key is missing, the stored size differs from
// `uSizeStruct`, the text is not hexadecimal or the checksum does not match.
BOOL GetPrivateProfileStruct(LPCWSTR lpszSection, LPCWSTR lpszKey,
                             void* lpStruct, UINT uSizeStruct, LPCWSTR szFile);
BOOL WritePrivateProfileStruct(LPCWSTR lpszSection, LPCWSTR lpszKey,
                               const void* lpStruct, UINT uSizeStruct,
                               LPCWSTR szFile);

// Holds the writes to one profile file in memory while it lives and writes
// the file once when it ends (or at Commit): a run of writes, such as the
// printer's settings filling a new job file key by key, costs one rewrite
// instead of one each. Reads of the file in this process see the held
// writes; other processes see the file as it was until the end. Batches of
// one file nest: the outermost writes it.
class PrivateProfileBatch {
 public:
  explicit PrivateProfileBatch(LPCWSTR lpFileName);
  ~PrivateProfileBatch();
  PrivateProfileBatch(const PrivateProfileBatch&) = delete;
  PrivateProfileBatch& operator=(const PrivateProfileBatch&) = delete;

  // Ends the batch now; false when the held writes could not be written
  // (the file then stays as it was).
  bool Commit();

 private:
  std::string path_;
  bool ok_ = true;
};

}  // namespace platform
