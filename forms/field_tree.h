#pragma once

// Moving a field within the form's field tree to a full name: the dotted
// parts above its own partial name become non-terminal nodes (made when
// missing, of the field's type), and nodes it leaves empty go.

#include "engine/core/CFX_WideString.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_InterForm;

// False (nothing changed) when the field is not indirect, the name is empty
// or has an empty part, another field has that full name, or a widget of
// its own stands where a node of the name would be. The form's field list
// must be read again afterwards (CPDF_InterForm::ReloadForm).
bool MoveFieldToFullName(CPDF_Document* pDoc, CPDF_InterForm* pForm, CPDF_Dictionary* pField,
                         const CFX_WideString& fullName);

// Takes one reference to (or copy of) the dictionary out of the array, the last,
// matching by object or by object number; false when none is there.
bool RemoveFieldRef(CPDF_Array* pArray, const CPDF_Dictionary* pDict);
