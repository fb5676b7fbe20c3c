#pragma once

// The bytes a password becomes for the standard security handler. AES-256
// (revisions 5 and 6) takes UTF-8 after SASLprep (RFC 4013); RC4 and
// AES-128 take PDFDocEncoding bytes, which for the characters a user types
// are Latin-1. A character that has no such byte is never replaced by a
// stand-in (a "?" would make a guessable password): the password is
// refused instead.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

// The bytes for a cipher (1 RC4, 2 AES) and key length in bytes (32 is
// AES-256). False, with `pBytes` emptied, when the password cannot be
// expressed for that cipher.
bool GetPasswordBytes(const CFX_WideString& password, int cipher, int keyBytes, CFX_ByteString* pBytes);

// Whether GetPasswordBytes succeeds for the password.
bool CanEncodePassword(const CFX_WideString& password, int cipher, int keyBytes);
