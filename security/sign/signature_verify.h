#pragma once

// Verifying one signature value (a field's "V" dictionary) against the
// bytes of the file it was read from. Only a byte range [0, a) [b, e) counts,
// where [a, b) is exactly this dictionary's "Contents" string from "<" to
// ">" and e the end of a revision; every number is checked against the file
// before anything is read. Anything else is status 4 without asking a
// handler.

#include <memory>

#include "engine/core/fx_system.h"
#include "security/sign/CSG_PKIVerifyResult.h"
#include "security/sign/CSG_SigHandlersMgr.h"

class CPDF_Dictionary;
class CPDF_Parser;
class IReader_SignatureOutsideHandler;
struct PDE_DateTime;

struct SG_SignedRange {
  FX_FILESIZE a = 0;  // end of the first piece: the "<" of Contents
  FX_FILESIZE b = 0;  // start of the second piece: after the ">"
  FX_FILESIZE e = 0;  // end of the second piece: the end of a revision
};

// 1 with the range when the value's "ByteRange" is sound, else 0.
int CheckSignatureByteRange(const CPDF_Parser& parser, const CPDF_Dictionary& value, SG_SignedRange* pRange);

// The status of the signature: 0 valid and unchanged since, 1 invalid or
// changed beyond its permission since, 3 no handler takes it, 4 byte-range
// error or unreadable signed revision, 5 valid with permitted later
// changes, 6 the signed revision holds an unsafe update after an earlier
// signature.
// The result (signer's certificates) goes to *ppResult.
// With an outside handler a SubFilter without a registered handler is
// status 3; otherwise the outside handler's answer over the signed bytes
// decides (the "adbe.pkcs7.detached" handler still reads the certificates
// into the result), so its rejection is status 1.
// Later changes are judged in `current` (the document's unsaved state
// written out and read again) when it is given, else in `parser`.
int VerifySignatureValue(const CPDF_Parser& parser, const CPDF_Dictionary& value, CSG_SigHandlersMgr& handlers,
                         std::unique_ptr<CSG_PKIVerifyResult>* ppResult,
                         IReader_SignatureOutsideHandler* outside = nullptr, const CPDF_Parser* current = nullptr);

// The smallest DocMDP or FieldMDP "P" of the value's "Reference" entries;
// 3 without any.
int GetMDPPermission(const CPDF_Dictionary& value);
// Whether the value certifies the document: a DocMDP "Reference".
int IsCertification(const CPDF_Dictionary& value);
// Whether the value is signed: a non-empty "Contents" and a "ByteRange".
int IsSignedValue(const CPDF_Dictionary& value);

// The value's signing time "M" read by position in the PDF date layout
// ("D:YYYYMMDDHHmmSS+HH'mm'"): date and time fields go to *pTime (day of
// week and milliseconds untouched), the zone to *pZone as hours in the
// upper 16 bits and minutes in the lower 16 ("Z" is zone 0). A position
// past the end of the text reads as 0. A date without its "D:" is read the
// same way. 1 when "M" exists, else 0 with nothing changed.
int GetSigningTime(const CPDF_Dictionary& value, PDE_DateTime* pTime, int* pZone);

// A document-level signature (the catalog's "Perms" entries "UR3" and
// "DocMDP"): 1 when its byte range is sound and a handler verifies it.
int CheckPermsSignature(const CPDF_Parser& parser, const CPDF_Dictionary& value, CSG_SigHandlersMgr& handlers);
