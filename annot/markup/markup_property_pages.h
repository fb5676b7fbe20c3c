#pragma once

// What the three comment pages of the Properties box share: which
// selections they apply to, the undo step their edits make and the
// document of the box's annotation source.

#include <vector>

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class IPropertyBox;
class CPDE_PageDialog;
namespace platform {
class CDialog;
}
class IRP_PropertySource;

// 1 when every selection key of the source names a comment type the page
// serves (an empty selection applies); 0 for other source kinds.
int MKA_PagesApply(int nKind, IRP_PropertySource* pSource, bool bWithRedact);
// The document of the box's annotation source (kind 0), or null.
IPDE_PEDocument* MKA_PageDocument(IPropertyBox* pBox);
// The rows a page shows: every row the selected comments all support (the
// bits of `missing` are the rows some comment lacks, out of `full`); with
// nothing selected the rows stay as they are. The page and its controls are
// enabled while a row is left; true then.
bool MKA_ApplyPageMask(platform::CDialog* pPage, int missing, int nSelected, int full, int& mask);
// Makes the page window once, as a child of hParent (a top window without
// one); 1 when it exists.
int MKA_CreatePage(CPDE_PageDialog* pPage, HWND hParent);
