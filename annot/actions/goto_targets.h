#pragma once

// Targets of embedded go-to actions: where, among the files embedded in the
// open documents, the chosen document is found, written as the chain of
// target dictionaries ("R", "N" or "P"/"A", nested "T") the action follows
// from its own document. Also used by the link tools.

#include <memory>
#include <vector>

#include "engine/core/CFX_WideString.h"

class CPDF_Dictionary;
class IPDE_PEDocument;

namespace actions {

// A place an embedded file was seen while resolving: which document holds
// it and how (the "EmbeddedFiles" name tree, or a file attachment
// annotation at a page and index).
struct STRGOTOE {
  virtual ~STRGOTOE() = default;
  IPDE_PEDocument* pDoc = nullptr;
  int nPage = -1;
  int nAnnot = -1;
  CFX_WideString embeddedName;
  int bInNameTree = 0;
  int bDocIsEmbedded = 0;
  CFX_WideString docFileName;
  int bSourceIsEmbedded = 0;
};
using GoToETargets = std::vector<std::unique_ptr<STRGOTOE>>;

// Writes into `pTarget` (and, for a file in another document, the action's
// "F") how the file `targetName` is reached from `pSource`; `pChosen` is
// the document the user picked. 0 only when a hop of the chain cannot be
// written; a file found nowhere leaves the target as it is and answers 1.
int BuildGoToETarget(IPDE_PEDocument* pSource, IPDE_PEDocument* pChosen, const CFX_WideString& targetName,
                     CPDF_Dictionary* pAction, CPDF_Dictionary* pTarget);

// The path of `to` relative to the document file `from` (the base module's
// rule; without it a file beside `from` by its name, else `to` unchanged).
CFX_WideString RelativeDocumentPath(IPDE_PEDocument* pDoc, const CFX_WideString& from, const CFX_WideString& to);

}  // namespace actions
