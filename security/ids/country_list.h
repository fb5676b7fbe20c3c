#pragma once

// The identity page's country list: 240 lines separated by "\n", the first
// "<none>", then "AD - ANDORRA" ... "ZW - ZIMBABWE". A line's code is its
// text before the first space.

const char16_t* CountryListText();
