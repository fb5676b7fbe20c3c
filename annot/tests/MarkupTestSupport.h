#pragma once

// Test support of the comment tests: a comment class and the handler that
// makes it and loads its relations, as comment modules do.

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/tests/RecordingAnnotHandler.h"

namespace annottest {

class TestComment : public CPDE_MarkupAnnot {
 public:
  using CPDE_MarkupAnnot::CPDE_MarkupAnnot;
  CFX_ByteString GetType() override { return "TestComment"; }
};

class CommentHandler : public RecordingHandler {
 public:
  using RecordingHandler::RecordingHandler;
  CReader_Annot* NewAnnot(CPDF_Annot* p, IPDE_PEPage* pPage) override { return new TestComment(p, pPage); }
  void OnLoad(CReader_Annot* p) override {
    if (auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(p))
      pComment->OnLoaded();
  }
};

}  // namespace annottest
