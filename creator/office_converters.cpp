// Word, Excel and PowerPoint documents through their automation objects, in
// the order of calls the applications expect.

#include "creator/Creator.h"
#include "platform/automation/automation.h"

namespace {

using platform::automation::CreateObject;
using platform::automation::DISPATCH_METHOD;
using platform::automation::DISPATCH_PROPERTYGET;
using platform::automation::DISPATCH_PROPERTYPUT;
using platform::automation::DispatchObject;
using platform::automation::DISPID;
using platform::automation::Variant;

// One failed call ends the conversion: the converters throw this and
// `RunCreate` answers it as a failed conversion.
struct AutomationFailure {
  HRESULT code;
};

// Turns a null object or a failed HRESULT into an exception, so the converters can chain calls
// without checking each one. A returned value therefore means that the call succeeded.
Variant Call(const std::shared_ptr<DispatchObject>& object, DISPID member, uint16_t flags,
             std::vector<Variant> args = {}) {
  if (!object) throw AutomationFailure{E_POINTER};
  Variant result;
  const HRESULT hr = object->Invoke(member, flags, args, &result);
  if (FAILED(hr)) throw AutomationFailure{hr};
  return result;
}

// Guards the step from a result to the next object: a call may succeed and still return no object.
std::shared_ptr<DispatchObject> ObjectOf(const Variant& v) {
  if (v.kind != Variant::Kind::Object || !v.object) throw AutomationFailure{E_POINTER};
  return v.object;
}

// Arguments are positional, so those left out still need a placeholder to keep later ones in their
// slots.
std::vector<Variant> Omitted(size_t count) { return std::vector<Variant>(count, Variant::Missing()); }

// The default is static because a reference is returned; a local string would be gone by the time
// the caller read it.
const std::u16string& PrinterOf(const Creator* creator) {
  static const std::u16string kDefault = platform::automation::kVirtualPrinterName;
  return creator->printer.empty() ? kDefault : creator->printer;
}

// Runs a converter body; automation failures answer kCreateFailed. The
// application is asked to quit whatever happened.
template <typename Body>
int Guarded(const std::shared_ptr<DispatchObject>& app, DISPID quit, Body body) {
  // Success here is provisional: RunCreate still turns it into a failure unless the output holds a
  // page.
  int result = kCreateDone;
  try {
    body();
  } catch (const AutomationFailure&) {
    result = kCreateFailed;
  }
  Variant ignored;
  // Invoked directly rather than through Call, so a failing quit neither throws nor changes the
  // result of the body.
  app->Invoke(quit, DISPATCH_METHOD, Omitted(3), &ignored);
  return result;
}

}  // namespace

// Only a failure to create the application answers kCreateNoWord; failed calls after that answer
// kCreateFailed. The output path is not passed to the application: it travels in the "FileName"
// value that is written under the lock.
int ConvertWithWord(Creator* creator) {
  std::shared_ptr<DispatchObject> app;
  if (FAILED(CreateObject(u"Word.Application", &app))) return kCreateNoWord;
  return Guarded(app, 1105, [&] {
    Call(app, 23, DISPATCH_PROPERTYPUT, {Variant::Bool(false)});
    // The print arguments below carry no printer name, so the printer has to be set on the
    // application before printing.
    Call(app, 66, DISPATCH_PROPERTYPUT, {Variant::String(PrinterOf(creator))});
    auto documents = ObjectOf(Call(app, 6, DISPATCH_PROPERTYGET));
    Call(documents, 14, DISPATCH_METHOD,
         {Variant::String(u""), Variant::Bool(false), Variant::Int(0), Variant::Missing()});
    auto document = ObjectOf(Call(app, 3, DISPATCH_PROPERTYGET));
    // Slots 0 to 3 and 13 are given; the other eleven stay marked as missing.
    std::vector<Variant> open = Omitted(16);
    open[0] = Variant::String(creator->source);
    open[1] = Variant::Int(1);
    open[2] = Variant::Int(0);
    open[3] = Variant::Int(0);
    open[13] = Variant::Int(0);
    // Replaces the document fetched above, so the print and the call after it act on the source
    // file.
    document = ObjectOf(Call(documents, 19, DISPATCH_METHOD, open));
    std::vector<Variant> print = Omitted(18);
    print[0] = Variant::Int(0);
    print[1] = Variant::Int(0);
    print[2] = Variant::Int(0);
    print[7] = Variant::Int(1);
    print[10] = Variant::Int(0);
    Call(document, 446, DISPATCH_METHOD, print);
    Call(document, 1105, DISPATCH_METHOD, Omitted(3));
  });
}

// Same frame as the Word converter, with its own quit member and its own code for a missing
// application.
int ConvertWithExcel(Creator* creator) {
  std::shared_ptr<DispatchObject> app;
  if (FAILED(CreateObject(u"Excel.Application", &app))) return kCreateNoExcel;
  return Guarded(app, 302, [&] {
    Call(app, 558, DISPATCH_PROPERTYPUT, {Variant::Bool(false)});
    auto workbooks = ObjectOf(Call(app, 572, DISPATCH_PROPERTYGET));
    // No workbook means nothing was printed: a failure, not a success.
    auto workbook = ObjectOf(Call(workbooks, 181, DISPATCH_METHOD, {Variant::String(creator->source)}));
    // The value is dropped, but the call still matters to the result: if it fails, the conversion
    // ends here.
    Call(workbook, 494, DISPATCH_PROPERTYGET);
    std::vector<Variant> print = Omitted(9);
    // Here the printer travels with the print call, in slot 4 of 9, and is not set on the
    // application.
    print[4] = Variant::String(PrinterOf(creator));
    Call(workbook, 2361, DISPATCH_METHOD, print);
    Call(workbook, 277, DISPATCH_METHOD,
         {Variant::Missing(), Variant::String(creator->source), Variant::Missing()});
    // The workbook is dealt with first, then the collection, and Guarded quits the application
    // last.
    Call(workbooks, 277, DISPATCH_METHOD);
  });
}

int ConvertWithPowerPoint(Creator* creator) {
  // The printer is named for the job; no default printer is swapped.
  std::shared_ptr<DispatchObject> app;
  if (FAILED(CreateObject(u"Powerpoint.Application", &app))) return kCreateNoPowerPoint;
  return Guarded(app, 2021, [&] {
    Call(app, platform::automation::kPowerPointActivePrinter, DISPATCH_PROPERTYPUT,
         {Variant::String(PrinterOf(creator))});
    auto presentations = ObjectOf(Call(app, 2001, DISPATCH_PROPERTYGET));
    auto presentation = ObjectOf(Call(presentations, 2005, DISPATCH_METHOD,
                                      {Variant::String(creator->source), Variant::Int(0),
                                       Variant::Int(1), Variant::Int(0)}));
    auto slides = ObjectOf(Call(presentation, 2011, DISPATCH_PROPERTYGET));
    // The slide count becomes the second print argument: a presentation of 12 slides passes 0 and
    // 12.
    const Variant count = Call(slides, 11, DISPATCH_PROPERTYGET);
    Call(presentation, 2034, DISPATCH_METHOD,
         {Variant::Int(0), Variant::Int(count.intValue), Variant::String(u""), Variant::Int(1),
          Variant::Int(0)});
    // Reached only if printing succeeded; after a failed call, just the quit in Guarded follows.
    Call(presentation, 2039, DISPATCH_METHOD);
  });
}
