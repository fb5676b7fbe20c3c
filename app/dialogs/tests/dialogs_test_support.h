#pragma once

// Shared pieces of the dialog tests: a resource-pack builder, builders of the
// Windows binary resources a pack holds, and a host that records what the
// dialogs ask of it.

#include <gtest/gtest.h>

#include "testing/ui/OnNextModal.h"

#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "api/CReader_InterForm.h"
#include "api/IPDE_PEDocument.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"

#include "api/IPDE_App.h"
#include "api/IPDE_ResourceSource.h"
#include "api/IReader_DialogScrollBar.h"
#include "api/IReader_Theme.h"
#include "api/IReader_UIMgr.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

inline void PrintTo(const CFX_WideString& text, std::ostream* os) {
  *os << '"' << text.UTF8Encode().c_str() << '"';
}
inline void PrintTo(const CFX_ByteString& text, std::ostream* os) { *os << '"' << text.c_str() << '"'; }

namespace fvtest {

using Bytes = std::vector<uint8_t>;

// A resource pack: entries added in any order are written type by type, ids
// ascending, bitmaps run-length coded and everything else zlib coded.
class PackBuilder : public IPDE_ResourceSource {
 public:
  void Add(uint32_t id, uint32_t type, const Bytes& plain);
  // An entry with length 0 (an empty resource).
  void AddEmpty(uint32_t id, uint32_t type);
  // Writes the index and data; call after the last Add. With `keepOrder`
  // entries stay in the order added (to build separate runs of one type).
  void Build(bool keepOrder = false);

  const uint32_t* GetIndex() override { return index_.data(); }
  int GetIndexLength() override { return static_cast<int>(index_.size()); }
  const uint8_t* GetData() override { return data_.data(); }
  uint64_t GetDataLength() override { return data_.size(); }

 private:
  struct Entry {
    uint32_t id;
    uint32_t type;
    Bytes plain;
    bool empty;
  };
  std::vector<Entry> entries_;
  std::vector<uint32_t> index_;
  Bytes data_;
};

// Little-endian writer for the binary formats.
struct ByteWriter {
  Bytes bytes;
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Text(const std::u16string& text) {
    for (char16_t c : text) U16(static_cast<uint16_t>(c));
    U16(0);
  }
  void Align4() {
    while (bytes.size() % 4) U8(0);
  }
};

// A packed DIB, bottom-up, with `palette` entries written (biClrUsed 0 when
// `clrUsedZero`) and rows of `pixels` given top row first (palette indices,
// or 0xRRGGBB for 24 bits).
Bytes MakeDib(int width, int height, int bitCount, const std::vector<uint32_t>& palette,
              const std::vector<uint32_t>& pixels, bool clrUsedZero = true);
// A string block of up to 16 strings.
Bytes MakeStringBlock(const std::vector<std::u16string>& strings);

// A host recording the dialog bases' steps and the shared dialogs' calls.
class RecordingHost : public IPDE_App, public IReader_UIMgr {
 public:
  struct Recorder : IReader_DialogScrollBar, IReader_Theme {
    explicit Recorder(std::vector<std::string>* steps) : steps_(steps) {}
    int Attach(HWND) override {
      steps_->push_back("scrollbars");
      return 1;
    }
    int ApplyTheme(HWND) override {
      steps_->push_back("theme");
      return 1;
    }
    std::vector<std::string>* steps_;
  };

  std::vector<std::string> steps;
  Recorder recorder{&steps};
  HWND mainWnd = nullptr;
  IPDE_Module* module = nullptr;  // what GetModuleByName answers for every name
  CReader_MenuBar* menuBar = nullptr;
  // Documents: the active one, the open ones, the page views in use.
  IPDE_PEDocument* activeDoc = nullptr;
  std::vector<IPDE_PEDocument*> openDocs;
  std::vector<IPDE_PageView*> usedPageViews;
  int activations = 0;

  CReader_MenuBar* GetMenuBar() override { return menuBar; }
  IPDE_PEDocument* GetActiveDocument() override { return activeDoc; }
  int IsDocumentOpen(IPDE_PEDocument* doc) override {
    return std::find(openDocs.begin(), openDocs.end(), doc) != openDocs.end();
  }
  int IsAnyDocumentUsing(IPDE_PageView* view) override {
    return std::find(usedPageViews.begin(), usedPageViews.end(), view) != usedPageViews.end();
  }
  int ActivateDocument(IPDE_PEDocument* doc) override {
    ++activations;
    activeDoc = doc;
    return 1;
  }

  IReader_UIMgr* GetUIMgr() override { return this; }
  IReader_Theme* GetTheme() override { return &recorder; }
  IReader_DialogScrollBar* GetDialogScrollBar() override { return &recorder; }
  HWND GetMainHWnd() override { return mainWnd; }
  IPDE_Module* GetModuleByName(CFX_ByteString) override { return module; }
  void TranslateDialog(HWND, const char* section, PDE_Value id) override {
    steps.push_back(std::string("translate ") + section + " " + std::to_string(id));
  }
  void TranslateDialogItems(HWND, const char* section, PDE_Value id, CFX_ResourceMgr* mgr) override {
    steps.push_back(std::string("translate items ") + section + " " + std::to_string(id) +
                    (mgr ? " with pack" : ""));
  }
};

// A PDF built in code and opened: a catalog (object 1) with extra entries, a
// page tree (object 2) with `pages` pages (objects 3 ..), then the extra
// objects numbered from pages + 3.
struct OpenedPdf {
  std::string bytes;
  std::unique_ptr<CPDF_Parser> parser;
  CPDF_Document* doc = nullptr;
};
std::unique_ptr<OpenedPdf> OpenPdf(int pages, const std::string& catalogExtra = std::string(),
                                   const std::vector<std::string>& extra = {});

// A document with a form handler over the engine form of an opened PDF.
class FormDocument : public IPDE_PEDocument, public CReader_InterForm {
 public:
  explicit FormDocument(std::unique_ptr<OpenedPdf> pdf);
  CPDF_Document* GetPDFDocument() override { return pdf_->doc; }
  int GetPageCount() override { return pdf_->doc ? pdf_->doc->GetPageCount() : 0; }
  CReader_InterForm* GetFormHandler() override { return withHandler ? this : nullptr; }
  CPDF_InterForm* GetInterForm() override { return form_.get(); }
  bool withHandler = true;

 private:
  std::unique_ptr<OpenedPdf> pdf_;
  std::unique_ptr<CPDF_InterForm> form_;
};
// Text fields "b", "A", "c", a push button "btn", a text field "secret" with
// NoExport, and "B" (equal to "b" without case) last.
std::unique_ptr<FormDocument> MakeFormDocument();

}  // namespace fvtest
