// The application objects and the few members of their object models that a
// converter calls, by dispatch identifier.

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/automation/automation.h"
#include "platform/paths/temp_files.h"
#include "platform/paths/utf16_conversion.h"

namespace platform::automation {
namespace {

// One application's state: its printer, the private folder its converted
// documents go to (removed when the last object goes) and the virtual
// printer's job started ahead for its document.
struct Session {
  // Used until ActivePrinter sets another; PrintOut reads it when it prints.
  std::u16string printer = kVirtualPrinterName;
  std::string folder;
  PrintAhead ahead;
  // The application's LibreOffice conversion: one for all its documents,
  // so that each takes the kept profile in turn (the last may still be
  // closing; the next waits for it).
  std::unique_ptr<OfficeConversion> conversion;
  // The conversion goes first: its destructor waits for LibreOffice to end, and LibreOffice may
  // still be using the folder removed below.
  ~Session() {
    conversion.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  bool EnsureFolder() {
    // Made at the first open and shared by later ones. After a failure the name stays empty, so
    // the next open tries again.
    if (folder.empty()) folder = CreateTempDir("", "fvconvert-");
    return !folder.empty();
  }
};

// The flags are bits and may be combined: 3 (method and property get) passes both IsGet and
// IsCall.
bool IsGet(uint16_t flags) { return (flags & DISPATCH_PROPERTYGET) != 0; }
bool IsPut(uint16_t flags) { return (flags & DISPATCH_PROPERTYPUT) != 0; }
bool IsCall(uint16_t flags) { return (flags & DISPATCH_METHOD) != 0; }

// Null for an argument past the end as well as for an omitted one, so callers need a single test.
// The pointer is into args and lasts only as long as they do.
const Variant* Arg(const std::vector<Variant>& args, size_t index) {
  return index < args.size() && !args[index].IsMissing() ? &args[index] : nullptr;
}

// A document opened by its application: the PDF it was converted to.
class OpenedDocument : public DispatchObject {
 public:
  // The application supplies its own identifiers for printing and closing. printerArg is the
  // zero-based place of a printer name among PrintOut's arguments, or -1 when there is none.
  OpenedDocument(std::shared_ptr<Session> session, std::string pdf, DISPID printOut,
                 DISPID close, int printerArg = -1)
      : session_(std::move(session)), pdf_(std::move(pdf)), printOut_(printOut),
        close_(close), printerArg_(printerArg) {}
  // Print and close are handled here when called as methods; everything else goes to Extra, where
  // a subclass adds its own members.
  HRESULT Invoke(DISPID member, uint16_t flags, const std::vector<Variant>& args,
                 Variant* result) override {
    if (member == printOut_ && IsCall(flags)) {
      // A document made by Word's Add has no PDF and so nothing to print.
      if (pdf_.empty()) return Fail(u"The document is empty.");
      // Taken at print time, so a printer set after the document was opened still counts. A text
      // argument below overrides it for this job alone.
      std::u16string printer = session_->printer;
      if (printerArg_ >= 0) {
        if (const Variant* p = Arg(args, static_cast<size_t>(printerArg_));
            p && p->kind == Variant::Kind::String)
          printer = p->text;
      }
      std::string error;
      // The job started ahead serves only the virtual printer. PrintPdf covers other printers, and
      // the virtual one when no job was started.
      const bool printed = printer == kVirtualPrinterName && session_->ahead.IsStarted()
                               ? session_->ahead.Print(pdf_, &error)
                               : PrintPdf(pdf_, printer, &error);
      if (!printed) return Fail(Utf8ToUtf16(error));
      return S_OK;
    }
    // Closing needs no work: the PDF stays in the session's folder until the session goes.
    if (member == close_ && IsCall(flags)) return S_OK;
    return Extra(member, flags, args, result);
  }

 protected:
  virtual HRESULT Extra(DISPID, uint16_t, const std::vector<Variant>&, Variant*) {
    return DISP_E_MEMBERNOTFOUND;
  }
  // Sharing the session keeps the folder and its PDF in place while a document is held, even after
  // the application object is gone.
  std::shared_ptr<Session> session_;
  std::string pdf_;

 private:
  DISPID printOut_;
  DISPID close_;
  int printerArg_;
};

// An application's collection of documents (Documents, Workbooks,
// Presentations): it opens documents by converting them.
class DocumentCollection : public DispatchObject {
 public:
  explicit DocumentCollection(std::shared_ptr<Session> session) : session_(std::move(session)) {}

 protected:
  // Opens (converts) the document given as the first argument; a failure
  // leaves its reason as this object's error text.
  HRESULT OpenSource(const std::vector<Variant>& args, std::string* pdf) {
    // The name must be a non-empty text; other arguments are not looked at.
    const Variant* name = Arg(args, 0);
    if (!name || name->kind != Variant::Kind::String || name->text.empty()) {
      error_ = u"No document was named.";
      return DISP_E_TYPEMISMATCH;
    }
    if (!session_->EnsureFolder()) {
      error_ = u"No temporary folder for the converted document.";
      return DISP_E_EXCEPTION;
    }
    std::string why;
    if (!session_->conversion) session_->conversion = std::make_unique<OfficeConversion>();
    // The virtual printer gets ready while LibreOffice converts, when the
    // document is to be printed there (a job that then goes elsewhere, as
    // Excel's PrintOut may name another printer, ends unused).
    const auto started = [this] {
      // The result of Start is not needed here, because PrintOut asks IsStarted and otherwise
      // prints from the file.
      if (session_->printer == kVirtualPrinterName) session_->ahead.Start();
    };
    // Run answers when the PDF is whole, perhaps before LibreOffice has ended. That is why the
    // conversion lives in the session and not in this call.
    if (!session_->conversion->Run(Utf16ToUtf8(name->text), session_->folder, pdf, &why, started)) {
      error_ = Utf8ToUtf16(why);
      return DISP_E_EXCEPTION;
    }
    return S_OK;
  }

  std::shared_ptr<Session> session_;
};

// The ActivePrinter property of Word and PowerPoint: set to a text, read back.
HRESULT PrinterProperty(Session& session, uint16_t flags, const std::vector<Variant>& args,
                        Variant* result) {
  // A put is tested first and needs a text. The name goes into the shared session, so open
  // documents see it too; set before an open, it also decides whether a job is started ahead.
  if (IsPut(flags)) {
    const Variant* p = Arg(args, 0);
    if (!p || p->kind != Variant::Kind::String) return DISP_E_TYPEMISMATCH;
    session.printer = p->text;
    return S_OK;
  }
  if (IsGet(flags) && result) *result = Variant::String(session.printer);
  return S_OK;
}

// ---- Word -------------------------------------------------------------------

class WordApplication;

class WordDocuments : public DocumentCollection {
 public:
  // The application lends the address of its active-document pointer, through which Add and Open
  // set what ActiveDocument answers.
  WordDocuments(std::shared_ptr<Session> session, std::shared_ptr<DispatchObject>* active)
      : DocumentCollection(std::move(session)), active_(active) {}
  HRESULT Invoke(DISPID member, uint16_t flags, const std::vector<Variant>& args,
                 Variant* result) override {
    if (!IsCall(flags)) return DISP_E_MEMBERNOTFOUND;
    std::shared_ptr<DispatchObject> document;
    if (member == 14) {  // Add: an empty document
      // Needs no folder and no conversion; the empty path makes a later PrintOut fail with a
      // reason. 446 and 1105 are this document's print and close identifiers.
      document = std::make_shared<OpenedDocument>(session_, std::string(), 446, 1105);
    } else if (member == 19) {  // Open
      std::string pdf;
      const HRESULT hr = OpenSource(args, &pdf);
      // Returning here leaves the previously active document in place.
      if (hr != S_OK) return hr;
      document = std::make_shared<OpenedDocument>(session_, pdf, 446, 1105);
    } else {
      return DISP_E_MEMBERNOTFOUND;
    }
    *active_ = document;
    if (result) *result = Variant::Object(document);
    return S_OK;
  }

 private:
  std::shared_ptr<DispatchObject>* active_;
};

class WordApplication : public DispatchObject {
 public:
  WordApplication() : session_(std::make_shared<Session>()) {
    documents_ = std::make_shared<WordDocuments>(session_, &active_);
  }
  HRESULT Invoke(DISPID member, uint16_t flags, const std::vector<Variant>& args,
                 Variant* result) override {
    switch (member) {
      case 23:  // Visible
        // LibreOffice runs headless, so setting this is accepted without effect and reading it
        // gives false.
        return IsPut(flags) || IsGet(flags) ? Property(flags, args, result) : DISP_E_MEMBERNOTFOUND;
      case 66:  // ActivePrinter
        return PrinterProperty(*session_, flags, args, result);
      case 6:  // Documents
        if (result) *result = Variant::Object(documents_);
        return S_OK;
      case 3:  // ActiveDocument
        // Null before the first Add or Open, and again after Quit.
        if (!active_) return Fail(u"No document is open.");
        if (result) *result = Variant::Object(active_);
        return S_OK;
      case 1105:  // Quit
        // Drops only the application's hold; a document the caller still has can be printed.
        active_.reset();
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  HRESULT Property(uint16_t flags, const std::vector<Variant>&, Variant* result) {
    if (IsGet(flags) && result) *result = Variant::Bool(false);
    return S_OK;
  }
  std::shared_ptr<Session> session_;
  std::shared_ptr<DispatchObject> documents_;
  std::shared_ptr<DispatchObject> active_;
};

// ---- Excel ------------------------------------------------------------------

class ExcelWorkbook : public OpenedDocument {
 public:
  // 2361 prints and 277 closes. The 4 marks the fifth PrintOut argument as the printer: with five
  // arguments a text there names the printer for the job, while with three Arg finds nothing and
  // the session's printer is used.
  ExcelWorkbook(std::shared_ptr<Session> session, std::string pdf)
      : OpenedDocument(std::move(session), std::move(pdf), 2361, 277, 4) {}

 protected:
  HRESULT Extra(DISPID member, uint16_t flags, const std::vector<Variant>&,
                Variant* result) override {
    // Succeeds with an empty value, so a caller that merely fetches the sheets can go on.
    if (member == 494 && IsGet(flags)) {  // Worksheets: not used further
      if (result) *result = Variant::Empty();
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};

class ExcelWorkbooks : public DocumentCollection {
 public:
  explicit ExcelWorkbooks(std::shared_ptr<Session> session)
      : DocumentCollection(std::move(session)) {}
  HRESULT Invoke(DISPID member, uint16_t flags, const std::vector<Variant>& args,
                 Variant* result) override {
    // The collection and its workbooks share the identifier 277; closing either one does nothing.
    if (member == 277 && IsCall(flags)) return S_OK;  // Close
    if (member != 181 || !IsCall(flags)) return DISP_E_MEMBERNOTFOUND;
    // Add with the document as its template.
    std::string pdf;
    const HRESULT hr = OpenSource(args, &pdf);
    if (hr != S_OK) return hr;
    if (result) *result = Variant::Object(std::make_shared<ExcelWorkbook>(session_, pdf));
    return S_OK;
  }
};

class ExcelApplication : public DispatchObject {
 public:
  // This application has no printer property here, so its session keeps the virtual printer and
  // only a PrintOut argument can name another.
  ExcelApplication()
      : session_(std::make_shared<Session>()),
        workbooks_(std::make_shared<ExcelWorkbooks>(session_)) {}
  HRESULT Invoke(DISPID member, uint16_t flags, const std::vector<Variant>&,
                 Variant* result) override {
    switch (member) {
      case 558:  // Visible
        if (IsGet(flags) && result) *result = Variant::Bool(false);
        return S_OK;
      case 572:  // Workbooks
        if (result) *result = Variant::Object(workbooks_);
        return S_OK;
      case 302:  // Quit
        // Nothing to release: the session ends when its last holder, application, collection or
        // workbook, is gone.
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  std::shared_ptr<Session> session_;
  std::shared_ptr<DispatchObject> workbooks_;
};

// ---- PowerPoint -------------------------------------------------------------

class PowerPointSlides : public DispatchObject {
 public:
  // The count is fixed when the object is made and does not follow later changes.
  explicit PowerPointSlides(int count) : count_(count) {}
  HRESULT Invoke(DISPID member, uint16_t flags, const std::vector<Variant>&,
                 Variant* result) override {
    if (member != 11 || !IsGet(flags)) return DISP_E_MEMBERNOTFOUND;  // Count
    if (result) *result = Variant::Int(count_);
    return S_OK;
  }

 private:
  int count_;
};

class PowerPointPresentation : public OpenedDocument {
 public:
  // No printer argument is given, so PrintOut uses the session's printer, which
  // kPowerPointActivePrinter sets.
  PowerPointPresentation(std::shared_ptr<Session> session, std::string pdf)
      : OpenedDocument(std::move(session), std::move(pdf), 2034, 2039) {}

 protected:
  HRESULT Extra(DISPID member, uint16_t flags, const std::vector<Variant>&,
                Variant* result) override {
    // A conversion of 12 pages gives 12 slides, and an unreadable PDF gives 0. Pages are counted
    // anew at each request, and only if a result is wanted.
    if (member == 2011 && IsGet(flags)) {  // Slides: one per page of the conversion
      if (result)
        *result = Variant::Object(std::make_shared<PowerPointSlides>(CountPdfPages(pdf_)));
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};

class PowerPointPresentations : public DocumentCollection {
 public:
  explicit PowerPointPresentations(std::shared_ptr<Session> session)
      : DocumentCollection(std::move(session)) {}
  HRESULT Invoke(DISPID member, uint16_t flags, const std::vector<Variant>& args,
                 Variant* result) override {
    if (member != 2005 || !IsCall(flags)) return DISP_E_MEMBERNOTFOUND;  // Open
    std::string pdf;
    const HRESULT hr = OpenSource(args, &pdf);
    // OpenSource has left the reason in this collection's error text, not in the application's.
    if (hr != S_OK) return hr;
    if (result) *result = Variant::Object(std::make_shared<PowerPointPresentation>(session_, pdf));
    return S_OK;
  }
};

class PowerPointApplication : public DispatchObject {
 public:
  PowerPointApplication()
      : session_(std::make_shared<Session>()),
        presentations_(std::make_shared<PowerPointPresentations>(session_)) {}
  HRESULT Invoke(DISPID member, uint16_t flags, const std::vector<Variant>& args,
                 Variant* result) override {
    switch (member) {
      case 2001:  // Presentations
        if (result) *result = Variant::Object(presentations_);
        return S_OK;
      case kPowerPointActivePrinter:
        // Shares Word's handling, under PowerPoint's own identifier.
        return PrinterProperty(*session_, flags, args, result);
      case 2021:  // Quit
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  std::shared_ptr<Session> session_;
  std::shared_ptr<DispatchObject> presentations_;
};

}  // namespace

HRESULT CreateObject(const std::u16string& progId, std::shared_ptr<DispatchObject>* object) {
  // Cleared first, so that the caller holds no object after a failure.
  object->reset();
  std::u16string id;
  // Only A to Z are folded, whatever the locale: W (0x57) becomes 0x57 - 0x41 + 0x61 = 0x77, w.
  // Program identifiers thus match in any case.
  for (char16_t c : progId) id.push_back(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
  // Tested before LibreOffice is looked for, so an unknown identifier gets the same answer whether
  // or not it is installed.
  if (id != u"word.application" && id != u"excel.application" &&
      id != u"powerpoint.application")
    return CO_E_CLASSSTRING;
  if (FindOffice().empty()) return REGDB_E_CLASSNOTREG;
  // Three identifiers pass the test above, so the last branch can only be PowerPoint. Each object
  // starts a session of its own, with its own printer and folder.
  if (id == u"word.application")
    *object = std::make_shared<WordApplication>();
  else if (id == u"excel.application")
    *object = std::make_shared<ExcelApplication>();
  else
    *object = std::make_shared<PowerPointApplication>();
  return S_OK;
}

}  // namespace platform::automation
