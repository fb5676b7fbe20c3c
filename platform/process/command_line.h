#pragma once

// Windows command lines: splitting them the way CommandLineToArgvW does and
// building them back from an argument vector.
//
// Argument rules (every word after the program name):
//   - spaces and tabs outside quotes separate words;
//   - a quote starts or ends a quoted part, which may sit inside a word;
//   - 2n backslashes before a quote give n backslashes, and the quote keeps
//     its meaning; 2n+1 backslashes before a quote give n backslashes and a
//     literal quote;
//   - backslashes not followed by a quote are literal;
//   - inside a quoted part, "" gives one literal quote and ends the quoted part.
// Program-name rule (the first word of a whole command line): when it starts
// with a quote it runs to the next quote, backslashes and all; otherwise it
// runs to the first space or tab.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a whole command line: the first word by the program-name rule, the
// rest by the argument rules. Empty input gives an empty vector (Windows would
// answer the running program's path). A line that starts with blanks has an
// empty program name, as on Windows.
std::vector<std::u16string> CommandLineToArgv(std::u16string_view commandLine);

// Splits a text by the argument rules only (no program name).
std::vector<std::u16string> SplitArguments(std::u16string_view text);

// Quotes one argument so that the argument rules give it back unchanged:
// left as it is when it is not empty and holds no blank, tab, newline or quote.
std::u16string QuoteArgument(std::u16string_view argument);

// Builds a command line from a vector whose first element is the program
// name; `CommandLineToArgv` of the result gives the same vector. Returns an
// empty string when the vector is empty or the program name holds a quote
// (the program-name rule cannot carry one).
std::u16string BuildCommandLine(const std::vector<std::u16string>& argv);

}  // namespace platform
