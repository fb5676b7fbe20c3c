#pragma once

// What the signing dialogs share: texts of the section "Quillon" by number,
// messages through the host's message box, lists split at "/", and a
// verification result's certificates.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CFX_DIBitmap;
class CSG_Module;
class CSG_PKIVerifyResult;
class IPDE_App;
class QComboBox;
class QWidget;

namespace sign_dlg {

CFX_WideString Text(IPDE_App* pApp, UINT nId);
// The text with its first "%s" replaced by the argument.
CFX_WideString TextWith(IPDE_App* pApp, UINT nId, const CFX_WideString& arg);
// The host's message box over the owner (style: 16 error, 64 information).
int ShowMessage(IPDE_App* pApp, const CFX_WideString& text, UINT nStyle, QWidget* pOwner);
// The pieces between "/" characters, the text after the last one too.
std::vector<CFX_WideString> SplitList(const CFX_WideString& text);
// Empties the combo box and adds the pieces of the list; with `measure` the
// drop-down is made as wide as the widest piece.
void FillComboFromList(QComboBox* pCombo, const CFX_WideString& list, bool measure);
// Whether the result holds at least one certificate.
bool HasCertificates(CSG_PKIVerifyResult* pResult);
// The status icon image of the given index (0 to 7) of the module.
CFX_DIBitmap* IconImage(CSG_Module* pModule, int nIndex, int bLarge);

}  // namespace sign_dlg
