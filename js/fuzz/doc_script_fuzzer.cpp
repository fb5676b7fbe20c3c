// Runs document JavaScript built from the input against the API objects of
// a form document in the running program. Each four bytes make one step: a
// call, read or write of a member (chosen among the object's own and its
// prototype's names, at run time) of Doc, a Field, an Annotation, app, util,
// event, color, ADBC, global or console, with odd arguments (huge and
// non-finite numbers, long and format-laden texts, objects, functions,
// dates). Scripts run under the runtime's time limit and heap limit;
// nothing may need the user (the host refuses).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_PEDocument.h"
#include "testing/fuzz/editor_host.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

const char* const kObjects[] = {
    "this",
    "this.getField('name')",
    "this.getField('agree')",
    "this.getField('size')",
    "(this.getAnnots({nPage: 0}) || [])[0]",
    "app",
    "util",
    "event",
    "color",
    "typeof ADBC == 'undefined' ? undefined : ADBC",
    "global",
    "console",
    "this.info",
    "app.fs",
};

const char* const kValues[] = {
    "undefined", "null", "0", "-1", "1", "2147483648", "-2147483649", "1e308", "-1e-308", "NaN", "Infinity",
    "''", "'x'", "'\\u0000\\ud800'", "'%s%d%x%n%999999d'", "'a'.repeat(70000)", "[]", "[1, 'a', null, [2]]", "{}",
    "{cName: 'name', nStart: -1, nEnd: 1e9, bUI: false, cMsg: 'm', nIcon: 3, nType: 2}",
    "function() { return 1; }", "new Date(NaN)", "new Date(8.64e15)", "true", "this", "color.red",
    "['RGB', 2, -1, 0.5]", "['CMYK', 1e40]", "'D:20260102030405+01\\'00\\''", "/x*/g", "new Array(5000).fill(7)",
    "{toString: function() { throw 1; }}", "'name'", "'mm/dd/yyyy'", "'9999'", "'\\u00e9\\u4e2d'",
};

std::string Script(const uint8_t* data, size_t size) {
  std::string js =
      "function __k(o) { if (o === undefined || o === null) return []; var k = [];"
      " try { for (var p in o) k.push(p); } catch (e) {}"
      " try { var pr = Object.getPrototypeOf(o); if (pr) k = k.concat(Object.getOwnPropertyNames(pr)); } catch (e) {}"
      " return k; }\n"
      "function __m(o, i) { var k = __k(o); return k.length ? k[i % k.length] : 'toString'; }\n";
  constexpr size_t kObjectCount = sizeof kObjects / sizeof kObjects[0];
  constexpr size_t kValueCount = sizeof kValues / sizeof kValues[0];
  for (size_t at = 0; at + 4 <= size && at < 4 * 48; at += 4) {
    const uint8_t kind = data[at] % 4;
    const char* object = kObjects[data[at + 1] % kObjectCount];
    const std::string member = std::to_string(data[at + 2]);
    const char* a = kValues[data[at + 3] % kValueCount];
    const char* b = kValues[(data[at + 3] / 7 + data[at]) % kValueCount];
    // A member that is no function is read instead of called, and a missing
    // object is skipped: the errors either would raise are the script
    // engine's own (and each made it parse the whole script again to word
    // its message).
    js += "try { var o = " + std::string(object) + "; if (o !== undefined && o !== null) { var m = __m(o, " + member +
          "); ";
    switch (kind) {
      case 0:
        js += "var f = o[m]; if (typeof f == 'function') f.call(o, " + std::string(a) + ", " + b +
              "); else String(f);";
        break;
      case 1: js += "var v = o[m]; String(v);"; break;
      case 2: js += "o[m] = " + std::string(a) + ";"; break;
      default:
        js += "var f = o[m]; if (typeof f == 'function') f.call(o, " + std::string(a) + "); else String(f);";
        break;
    }
    js += " } } catch (e) { String(e); }\n";
  }
  return js;
}

std::string Form() {
  return fvtest::FormPdf({
      "<< /FT /Tx /T (name) /V (Ann) /Rect [50 740 250 758] /DA (/Helv 10 Tf 0 g) /Type /Annot /Subtype /Widget "
      "/AA << /K << /S /JavaScript /JS (AFNumber_Keystroke\\(2, 0, 0, 0, \"\", true\\);) >> >> >>",
      "<< /FT /Btn /T (agree) /V /Off /AS /Off /Rect [50 700 66 716] /Type /Annot /Subtype /Widget >>",
      "<< /FT /Ch /Ff 131072 /T (size) /Opt [(S) (M) (L)] /V (M) /Rect [50 680 150 696] /DA (/Helv 10 Tf 0 g) "
      "/Type /Annot /Subtype /Widget >>",
      "<< /Type /Annot /Subtype /Text /Rect [300 700 320 720] /NM (note) /Contents (Note) /T (Ann) >>",
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fvfuzz::UsePlainSchedule(argc, argv);
  fvfuzz::EditorHost::Get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 1024) return 0;
  fvfuzz::EditorHost& host = fvfuzz::EditorHost::Get();
  IPDE_PEDocument* doc = host.OpenBytes(Form());
  IJS_Runtime* runtime = doc ? doc->GetJSContext() : nullptr;
  if (runtime) {
    IJS_Context* context = runtime->NewContext();
    context->OnExternalExec();
    CFX_WideString info;
    context->RunScriptAlt(CFX_WideString::FromUTF8(Script(data, size)), info);
    runtime->ReleaseContext(context);
  }
  host.Finish();
  return 0;
}

// Seeds: a call of each object's first members, reads of all objects, and
// writes of odd values.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  std::vector<fvfuzz::Seed> seeds;
  std::string calls, reads, writes;
  for (uint8_t object = 0; object < 14; ++object) {
    for (uint8_t member = 0; member < 3; ++member) {
      calls += std::string{'\0', static_cast<char>(object), static_cast<char>(member * 5), static_cast<char>(object * 3)};
      reads += std::string{'\1', static_cast<char>(object), static_cast<char>(member * 3 + 1), '\0'};
      writes += std::string{'\2', static_cast<char>(object), static_cast<char>(member * 7 + 2), static_cast<char>(member + object)};
    }
  }
  return {{"calls", calls}, {"reads", reads}, {"writes", writes}};
}
