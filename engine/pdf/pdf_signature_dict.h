#pragma once

// How the writer recognises signature value dictionaries.

#include "engine/core/fx_system.h"

class CPDF_Object;

// A signature value dictionary: /Type /Sig or /DocTimeStamp, or a dictionary
// with both ByteRange and Contents. Such dictionaries never go into object
// streams.
BOOL PDF_IsSignatureDict(const CPDF_Object* pObj);

// A signature dictionary whose Contents stays unencrypted in an encrypted
// file: one that also has ByteRange, which is what readers look for before
// they leave Contents alone.
BOOL PDF_HasClearSignatureContents(const CPDF_Object* pObj);
