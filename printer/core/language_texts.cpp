/*
 * Looks up a built-in English text by its number, going through a constant table entry by entry.
 * Callers get a pointer to the text itself, not a copy.
 */
#include "printer/core/language_texts.h"

namespace {

struct BuiltinString {
  UINT id;
  const FX_WCHAR* text;
};

// The numbers have gaps, such as 2230 and 2242 to 3206, and 2200 and 2216 give the same text, so a
// text cannot be turned back into its number. Some texts are formats: 3207 takes a string through
// %s and 3219 a number through %d, so a changed text must keep its placeholders in step with the
// arguments it is formatted with.
const BuiltinString kStrings[] = {
    {2200, u"Quillon Creator"},
    {2201, u"Inch"},
    {2202, u"Centimeter"},
    {2203, u"Millimeter"},
    {2204, u"cm"},
    {2205, u"mm"},
    {2206, u"No Encryption"},
    {2207, u"Password Encryption"},
    {2208, u"Certificate Encryption"},
    {2209, u"None"},
    {2210, u"Low Resolution(150 dpi)"},
    {2211, u"High Resolution"},
    {2212, u"Filling in forms and signing existing signature fields"},
    {2213, u"Commenting, filling form, signing existing signature fields"},
    {2214, u"Inserting, deleting, and rotating pages"},
    {2215, u"Any except extracting pages"},
    {2216, u"Quillon Creator"},
    {2217, u"Please complete the settings before encrypting files."},
    {2218, u"Invalid password."},
    {2219, u"Please enter document password to open document."},
    {2220, u"Passwords entered does not match."},
    {2221, u"Please enter permission password."},
    {2222, u"The open document password and permisson password can not be identical."},
    {2223, u"The same certificate already exists."},
    {2224, u"Error happened when parsed Certification."},
    {2225, u"You can not encrypt successfully without selecting any certificate."},
    {2226, u"Custom-size Form"},
    {2227, u"1.5"},
    {2228, u"1.4"},
    {2229, u"1.3"},
    {2231, u"Quillon Creator Version 1.0.0.1"},
    {2232, u"Content:"},
    {2233, u"Text:"},
    {2234, u"Image:"},
    {2235, u"Path:"},
    {2236, u"The file size should be less than 2M."},
    {2237, u"The format of selected file is invalid."},
    {2238, u"Font"},
    {2239, u"1.6"},
    {2240, u"1.7"},
    {2241,
     u"The document cannot be encrypted for the chosen certificates: the encryption data "
     u"could not be made. Please try again."},
    {3207,
     u"%s font can't be embedded. The results depend on the availability of fonts in the "
     u"environment."},
    {3210,
     u"The page size is too large to support transparent imaging model.\nIf there are "
     u"transparent effects in your document, they will get lost."},
    {3211, u"TESSAL PDF Creator"},
    {3219, u"Printing page %d"},
    {3220, u"Finish..."},
};

}  // namespace

const FX_WCHAR* FXC_GetBuiltinString(UINT id) {
  for (const BuiltinString& s : kStrings) {
    // The first entry with the number wins, so a second entry for the same id would never be
    // returned. The pointer is to a string literal: it stays valid for the whole run and must not
    // be freed or written to.
    if (s.id == id) return s.text;
  }
  return nullptr;
}
