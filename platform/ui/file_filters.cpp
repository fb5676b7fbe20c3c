/*
 * Splits a "|"-separated filter text into descriptions with pattern lists, and rebuilds these as
 * the "name (patterns)" strings Qt's file dialogs read. ParseMfcFilter works on views into the
 * caller's text and copies the pieces it keeps; ToQtFilters formats them, and DefaultSuffixOf
 * derives an extension from an entry's first pattern.
 */
#include "platform/ui/file_filters.h"

#include "platform/ui/qt_string.h"

namespace platform {

std::vector<FileFilter> ParseMfcFilter(const CFX_WideString& filter) {
  const std::u16string_view text = filter.AsStringView();
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  while (start < text.size()) {
    const size_t bar = text.find(u'|', start);
    if (bar == std::u16string_view::npos) {
      parts.push_back(text.substr(start));  // a last part without "|"
      break;
    }
    // Ends the list only where a description is due. In "A|*.a||" two parts are stored when the
    // second bar comes up, so it stops; in "A||B|*.b||" the empty part is kept as A's patterns,
    // which keeps B paired with "*.b".
    if (bar == start && parts.size() % 2 == 0) break;  // "||": the end
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<FileFilter> out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter entry;
    entry.description = CFX_WideString(parts[i]);
    std::u16string_view patterns = parts[i + 1];
    size_t pos = 0;
    // At the last pattern semi equals the size, so pos becomes size + 1 and ends the loop.
    while (pos <= patterns.size()) {
      size_t semi = patterns.find(u';', pos);
      if (semi == std::u16string_view::npos) semi = patterns.size();
      std::u16string_view pattern = patterns.substr(pos, semi - pos);
      while (!pattern.empty() && pattern.front() == u' ') pattern.remove_prefix(1);
      while (!pattern.empty() && pattern.back() == u' ') pattern.remove_suffix(1);
      if (!pattern.empty()) entry.patterns.emplace_back(pattern);
      pos = semi + 1;
    }
    if (!entry.patterns.empty()) out.push_back(std::move(entry));
  }
  return out;
}

QStringList ToQtFilters(const std::vector<FileFilter>& filters) {
  QStringList out;
  for (const FileFilter& entry : filters) {
    QString description = ToQString(entry.description).trimmed();
    // Qt reads the patterns from the last "(...)"; drop one the description
    // already carries so that the real patterns are the ones used.
    if (description.endsWith(u')')) {
      // Brackets are cut only when they hold a "*": "PDF Files(*.pdf)" becomes "PDF Files", while
      // "Text (old)" stays whole.
      const qsizetype open = description.lastIndexOf(u'(');
      if (open >= 0 && description.indexOf(u'*', open) > open)
        description = description.left(open).trimmed();
    }
    QStringList patterns;
    for (const CFX_WideString& pattern : entry.patterns) patterns << ToQString(pattern);
    if (description.isEmpty()) description = patterns.join(u' ');
    out << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
  }
  return out;
}

QStringList MfcFilterToQtFilters(const CFX_WideString& filter) {
  return ToQtFilters(ParseMfcFilter(filter));
}

CFX_WideString DefaultSuffixOf(const FileFilter& filter, const CFX_WideString& fallback) {
  if (filter.patterns.empty()) return fallback;
  const std::u16string_view first = filter.patterns.front().AsStringView();
  if (first.size() < 3 || first.substr(0, 2) != u"*.") return fallback;
  const std::u16string_view suffix = first.substr(2);
  // A wildcard or second dot leaves no plain extension: "*.*" and "*.tar.gz" both give the
  // fallback.
  if (suffix.find_first_of(u"*?.[") != std::u16string_view::npos) return fallback;
  return CFX_WideString(suffix);
}

}  // namespace platform
