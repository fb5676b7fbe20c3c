#pragma once

// Where a document window starts besides its remembered view: the open
// parameters of the command line ("-A page=3 zoom=150 a.pdf") and the
// reload in place of a document whose file was written again.

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPE_View;

// Applies the values of the "A" switch to the view, then empties the
// command line's switches so that only the first view reads them. A value
// without "=", or with an empty name or value, posts command 3306 to the
// main window and stops.
void ApplyOpenParameters(CPE_View* pView);

// Closes the view's document and opens `path` again, putting the new view
// at the page, position, zoom, layout and cover-page setting of the old
// one; the reload events carry `value`. 1 when a document was reopened.
int ReloadDocumentInPlace(CPE_View* pView, const CFX_WideString& path, PDE_Value value);
