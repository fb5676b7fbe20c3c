#pragma once

// The values the submit, reset and show/hide dialogs edit, and how they
// are read from and written to an action: the submit address composed from
// its parts and split again, percent escapes, the export format in "Flags",
// and the fields an action names.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Dictionary;
class CPDF_FormField;
class IPDE_PEDocument;

namespace actions {

// Address kinds of a submission.
enum SubmitAddressKind { kSubmitMail = 0, kSubmitFtp = 1, kSubmitHttp = 2, kSubmitFile = 3 };

// Export format index (0 FDF, 3 XFDF, 5 HTML, 6 PDF) from the low 16 bits of
// "Flags", and the "Flags" a format writes.
int SubmitFlagsToFormat(int nFlags);
int SubmitFormatToFlags(int nFormat);

// The target URL written into a submit action. A password is never
// written: an FTP target names its user only ("anonymous" when none is
// given); the password is asked for, or taken from the settings for the
// anonymous user, when the form is sent.
CFX_WideString ComposeSubmitUrl(int nKind, const CFX_WideString& address, int bAnonymous, const CFX_WideString& user,
                                const CFX_WideString& password);

struct SubmitUrlParts {
  int nKind = kSubmitHttp;
  CFX_WideString address;
  int bAnonymous = 1;
  CFX_WideString user;
  CFX_WideString password;
};
// The parts of a stored target. A URL that cannot be read is an HTTP
// address as it stands.
SubmitUrlParts SplitSubmitUrl(const CFX_WideString& url);

// "%" and one or two hexadecimal digits become that character code; a "%"
// without a digit stays.
CFX_WideString DecodePercentEscapes(const CFX_WideString& text);

// The form fields of the action's "Fields" (bit 0 of "Flags" clear: those
// fields; set: every other field of the form), push buttons and fields not
// to be exported left out when bSkip.
std::vector<CPDF_FormField*> LoadActionFields(IPDE_PEDocument* pDoc, CPDF_Dictionary* pAction, bool bSkip);

// The field a Hide action names when it names exactly one the form holds.
CPDF_FormField* HideTarget(IPDE_PEDocument* pDoc, CPDF_Dictionary* pAction);

}  // namespace actions
