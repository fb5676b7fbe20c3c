/*
 * Converts, joins and splits paths that may use either slash. Templates hold the work once for
 * narrow and UTF-16 text, and the public overloads only choose the character type. Joining
 * normalizes both parts first, while splitting works on the path as given and keeps its
 * separators.
 */
#include "platform/paths/path_names.h"

namespace platform {

namespace {

// A run of separators of either kind becomes one slash, so "a\\/b" with three separators or fewer
// gives "a/b"; a leading run shrinks to one as well.
template <typename Char>
std::basic_string<Char> ToPosixImpl(std::basic_string_view<Char> path) {
  std::basic_string<Char> out;
  out.reserve(path.size());
  for (Char c : path) {
    if (IsPathSeparator(c)) {
      if (out.empty() || out.back() != Char('/')) out.push_back(Char('/'));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// After ToPosixImpl each side has at most one slash at the seam, so removing one from each is
// enough: "a/" and "/b" give "a/b". A folder of "/" becomes empty for a moment and gets its slash
// back, giving "/b".
template <typename Char>
std::basic_string<Char> JoinImpl(std::basic_string_view<Char> folder,
                                 std::basic_string_view<Char> relative) {
  std::basic_string<Char> head = ToPosixImpl(folder);
  std::basic_string<Char> tail = ToPosixImpl(relative);
  if (head.empty()) return tail;
  if (tail.empty()) return head;
  if (head.back() == Char('/')) head.pop_back();
  if (tail.front() == Char('/')) tail.erase(0, 1);
  head.push_back(Char('/'));
  head += tail;
  return head;
}

// Counts down with i one above the index tested, so the unsigned counter stops at 0 without
// wrapping and an empty path gives npos.
template <typename Char>
size_t LastSeparator(std::basic_string_view<Char> path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i - 1;
  }
  return std::basic_string_view<Char>::npos;
}

template <typename Char>
std::basic_string<Char> FolderImpl(std::basic_string_view<Char> path) {
  const size_t pos = LastSeparator(path);
  if (pos == std::basic_string_view<Char>::npos) return {};
  // For "/a" the separator itself is the folder, so the root is not mistaken for a path without a
  // folder, which gives an empty text.
  if (pos == 0) return std::basic_string<Char>(1, path[0]);
  return std::basic_string<Char>(path.substr(0, pos));
}

template <typename Char>
std::basic_string<Char> FileNameImpl(std::basic_string_view<Char> path) {
  const size_t pos = LastSeparator(path);
  if (pos == std::basic_string_view<Char>::npos) return std::basic_string<Char>(path);
  // A path that ends in a separator has an empty file name.
  return std::basic_string<Char>(path.substr(pos + 1));
}

}  // namespace

bool IsPathSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

std::string ToPosixPath(std::string_view path) {
  return ToPosixImpl(path);
}

std::u16string ToPosixPath(std::u16string_view path) {
  return ToPosixImpl(path);
}

std::u16string ToWindowsPath(std::u16string_view path) {
  std::u16string out(path);
  for (char16_t& c : out) {
    if (c == u'/') c = u'\\';
  }
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view relative) {
  return JoinImpl(folder, relative);
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view relative) {
  return JoinImpl(folder, relative);
}

std::string GetFolderPart(std::string_view path) {
  return FolderImpl(path);
}

std::u16string GetFolderPart(std::u16string_view path) {
  return FolderImpl(path);
}

std::string GetFileNamePart(std::string_view path) {
  return FileNameImpl(path);
}

std::u16string GetFileNamePart(std::u16string_view path) {
  return FileNameImpl(path);
}

}  // namespace platform
