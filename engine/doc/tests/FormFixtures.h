#pragma once

// A one-page form with one field of every kind, built in code.

#include <string>
#include <vector>

namespace doctest {

// Objects: 1 catalog (AcroForm with DA, DR fonts 14 and 15, CO [4]), 2 pages,
// 3 page, 4 text "name" (required, MaxLen 20), 5 check box "agree", 6 radio
// group "choice" with widgets 7 (a) and 8 (b), 9 push button "go", 10
// "addr" with text 11 "city" and multi-select list 12 "langs", 13 combo
// "size" with widget 17, 14/15 fonts, 16 an empty appearance stream.
std::vector<std::string> FormBodies();

}  // namespace doctest
