#pragma once

// Late-bound automation objects (IDispatch by dispatch identifier) for the
// Office applications a converter drives: "Word.Application",
// "Excel.Application" and "Powerpoint.Application". They answer the members
// a converter uses, by the applications' own dispatch identifiers, and do
// the work with LibreOffice headless:
//
// - opening a document converts it to PDF (`soffice --headless
//   --convert-to pdf` on the user's kept private profile, see
//   OfficeProfile, started by argument vector, killed when it overruns its
//   time); the PDF is taken as soon as it is whole, and LibreOffice's end
//   is waited for when the application's objects go, within the
//   conversion;
// - PrintOut prints that PDF to the printer the application was given:
//   the virtual printer through `spoolix-spool --quiet --creator-job` (the
//   creator holds the hand-off lock for the job), which writes the
//   PDF to the path handed over in "FileName" (started while LibreOffice
//   converts, see PrintAhead), any other printer as a CUPS queue through
//   `lp -d NAME`;
// - a presentation's slide count is the converted PDF's page count.
//
// Creating an object fails with REGDB_E_CLASSNOTREG when soffice cannot be
// found (on PATH, or $FOLIVANE_SOFFICE). No default printer is changed:
// every print job names its printer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ocrengine/com/com_types.h"

namespace platform::automation {

using DISPID = int32_t;

constexpr uint16_t DISPATCH_METHOD = 1;
constexpr uint16_t DISPATCH_PROPERTYGET = 2;
constexpr uint16_t DISPATCH_PROPERTYPUT = 4;

constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);

// PowerPoint's printer: where its presentations print (the printer is
// named per job instead of swapping the default printer).
constexpr DISPID kPowerPointActivePrinter = 2025;

// The virtual printer's name: its jobs go through spoolix-spool.
inline constexpr char16_t kVirtualPrinterName[] = u"Quillon Printer";

class DispatchObject;

// An argument or a result: nothing, an omitted optional argument, a
// boolean, an integer, a text or an object.
struct Variant {
  enum class Kind { Empty, Missing, Bool, Int, String, Object };
  Kind kind = Kind::Empty;
  bool boolValue = false;
  int32_t intValue = 0;
  std::u16string text;
  std::shared_ptr<DispatchObject> object;

  static Variant Empty() { return Variant(); }
  static Variant Missing() { Variant v; v.kind = Kind::Missing; return v; }
  static Variant Bool(bool b) { Variant v; v.kind = Kind::Bool; v.boolValue = b; return v; }
  static Variant Int(int32_t i) { Variant v; v.kind = Kind::Int; v.intValue = i; return v; }
  static Variant String(std::u16string s) { Variant v; v.kind = Kind::String; v.text = std::move(s); return v; }
  static Variant Object(std::shared_ptr<DispatchObject> o) { Variant v; v.kind = Kind::Object; v.object = std::move(o); return v; }
  bool IsMissing() const { return kind == Kind::Missing || kind == Kind::Empty; }
};

class DispatchObject {
 public:
  virtual ~DispatchObject() = default;
  // Calls a member: arguments in their declared order (not reversed as in
  // DISPPARAMS). DISP_E_MEMBERNOTFOUND for a member the object lacks;
  // DISP_E_EXCEPTION (with `ErrorText`) when the work failed.
  virtual HRESULT Invoke(DISPID member, uint16_t flags, const std::vector<Variant>& args,
                         Variant* result) = 0;
  const std::u16string& ErrorText() const { return error_; }

 protected:
  HRESULT Fail(const std::u16string& text) {
    error_ = text;
    return DISP_E_EXCEPTION;
  }
  std::u16string error_;
};

// CoCreateInstance by program identifier. CO_E_CLASSSTRING for an unknown
// one, REGDB_E_CLASSNOTREG when LibreOffice is not installed.
HRESULT CreateObject(const std::u16string& progId, std::shared_ptr<DispatchObject>* object);

// The soffice program found (empty when none).
std::string FindOffice();

// Longest time a conversion may take, in milliseconds ($FOLIVANE_OFFICE_TIMEOUT
// in seconds overrides the default of 180 s).
uint32_t OfficeTimeoutMs();

// Converts a document to PDF with LibreOffice into `folder` (the PDF is
// named after the document). False with a reason.
bool ConvertToPdf(const std::string& source, const std::string& folder, std::string* pdf,
                  std::string* error);

// ConvertToPdf in two steps, so that the PDF can be printed while
// LibreOffice closes: Run answers once the PDF is whole (LibreOffice may
// still be ending, on its profile), Finish waits for LibreOffice's end, as
// the destructor does. A LibreOffice that then fails or hangs gets a new
// profile next time.
class OfficeConversion {
 public:
  OfficeConversion();
  ~OfficeConversion();
  OfficeConversion(const OfficeConversion&) = delete;
  OfficeConversion& operator=(const OfficeConversion&) = delete;

  // `started` is called once LibreOffice has been started (for work that
  // can go on beside it).
  bool Run(const std::string& source, const std::string& folder, std::string* pdf,
           std::string* error, const std::function<void()>& started = {});
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Prints a PDF to a printer (see above). False with a reason.
bool PrintPdf(const std::string& pdf, const std::u16string& printer, std::string* error);

// A job of the virtual printer started before its document is there:
// spoolix-spool starts and loads the printer while LibreOffice converts,
// and prints the PDF then handed to it on its standard input, as PrintPdf
// prints it from the file. A job never handed a document ends with it,
// printing nothing; what it would say goes unsaid.
class PrintAhead {
 public:
  PrintAhead();
  ~PrintAhead();
  PrintAhead(const PrintAhead&) = delete;
  PrintAhead& operator=(const PrintAhead&) = delete;

  // Starts spoolix-spool; false when it cannot be (PrintPdf is left).
  bool Start();
  bool IsStarted() const;
  // Hands `pdf` over and waits for the job's end. Once only. False with a
  // reason, as PrintPdf.
  bool Print(const std::string& pdf, std::string* error);

 private:
  struct Job;
  std::unique_ptr<Job> job_;
};

// Pages of a PDF file; 0 when it cannot be read.
int CountPdfPages(const std::string& pdf);

}  // namespace platform::automation
