/*
 * Splits command lines into words and builds them back. CommandLineToArgv takes the program name
 * by its own simple rule and leaves the rest to SplitFrom, which SplitArguments uses from the
 * start of its text. QuoteArgument and BuildCommandLine are the inverse, so a change to the
 * splitting rules must be matched in the quoting.
 */
#include "platform/process/command_line.h"

namespace platform {

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

// Reads the words from `pos` on by the argument rules and appends them.
void SplitFrom(std::u16string_view text, size_t pos, std::vector<std::u16string>& out) {
  const size_t n = text.size();
  for (;;) {
    while (pos < n && IsBlank(text[pos])) ++pos;
    if (pos >= n) return;

    std::u16string word;
    bool quoted = false;
    while (pos < n && (quoted || !IsBlank(text[pos]))) {
      const char16_t c = text[pos];
      if (c == u'\\') {
        size_t count = 0;
        // Backslashes are counted as a run because their meaning depends on what follows: three
        // and a quote give one backslash and a literal quote, three and a letter stay three.
        while (pos < n && text[pos] == u'\\') {
          ++count;
          ++pos;
        }
        if (pos < n && text[pos] == u'"') {
          word.append(count / 2, u'\\');
          if (count % 2 == 1) {
            word.push_back(u'"');
            ++pos;
          }
          // With an even count the quote is handled as a quote below.
        } else {
          word.append(count, u'\\');
        }
        continue;
      }
      if (c == u'"') {
        ++pos;
        if (quoted && pos < n && text[pos] == u'"') {
          // "" inside quotes: a literal quote, and the quoted part ends.
          word.push_back(u'"');
          ++pos;
          quoted = false;
        } else {
          quoted = !quoted;
        }
        continue;
      }
      word.push_back(c);
      ++pos;
    }
    // Added even when empty, which is how "" becomes an empty argument. An unclosed quote simply
    // runs to the end of the text.
    out.push_back(std::move(word));
  }
}

bool NeedsQuotes(std::u16string_view argument) {
  if (argument.empty()) return true;
  for (char16_t c : argument) {
    if (IsBlank(c) || c == u'\n' || c == u'\v' || c == u'\r' || c == u'"') return true;
  }
  return false;
}

}  // namespace

std::vector<std::u16string> CommandLineToArgv(std::u16string_view commandLine) {
  std::vector<std::u16string> out;
  if (commandLine.empty()) return out;
  const size_t n = commandLine.size();
  size_t pos = 0;
  if (commandLine[0] == u'"') {
    const size_t close = commandLine.find(u'"', 1);
    if (close == std::u16string_view::npos) {
      out.emplace_back(commandLine.substr(1));
      return out;
    }
    out.emplace_back(commandLine.substr(1, close - 1));
    // Splitting resumes right after the closing quote, so "a"b gives the two words a and b.
    pos = close + 1;
  } else {
    while (pos < n && !IsBlank(commandLine[pos])) ++pos;
    out.emplace_back(commandLine.substr(0, pos));
  }
  SplitFrom(commandLine, pos, out);
  return out;
}

std::vector<std::u16string> SplitArguments(std::u16string_view text) {
  std::vector<std::u16string> out;
  SplitFrom(text, 0, out);
  return out;
}

std::u16string QuoteArgument(std::u16string_view argument) {
  if (!NeedsQuotes(argument)) return std::u16string(argument);
  std::u16string out = u"\"";
  // Backslashes are held back until the next character shows whether they must double: a\"b is
  // written with three before the quote, while a\b c keeps its one.
  size_t backslashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      // Every backslash before a quote doubles, and one more escapes it.
      out.append(backslashes * 2 + 1, u'\\');
    } else {
      out.append(backslashes, u'\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  // Backslashes before the closing quote double too.
  out.append(backslashes * 2, u'\\');
  out.push_back(u'"');
  return out;
}

std::u16string BuildCommandLine(const std::vector<std::u16string>& argv) {
  if (argv.empty()) return {};
  const std::u16string& program = argv[0];
  if (program.find(u'"') != std::u16string::npos) return {};
  std::u16string out;
  bool quoteProgram = program.empty();
  for (char16_t c : program) {
    if (IsBlank(c)) quoteProgram = true;
  }
  if (quoteProgram) {
    out = u"\"" + program + u"\"";
  } else {
    out = program;
  }
  for (size_t i = 1; i < argv.size(); ++i) {
    out.push_back(u' ');
    out += QuoteArgument(argv[i]);
  }
  return out;
}

}  // namespace platform
