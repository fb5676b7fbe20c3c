/*
 * Sorts program arguments into a map from switch name to values and answers lookups on it. Parse
 * fills that map together with a second one that holds the argument index of each stored value.
 * MakePathsAbsolute runs the same parser on a temporary object and uses those indexes to rewrite
 * only the arguments that are paths. Lookups read what the last parse stored, so before one a name
 * counts as not given.
 */
#include "app/shell/CPE_CommandLine.h"

#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/url_services.h"
#include "app/shell/shell_routines.h"

namespace {

bool IsRawArgument(const CFX_WideString& arg) {
  const std::u16string_view view = arg.AsStringView();
  return view.substr(0, 4) == u"arg=" || view.substr(0, 14) == u"UmlimitedArgs=";
}

}  // namespace

CPE_CommandLine::~CPE_CommandLine() = default;

bool CPE_CommandLine::IsSwitch(const CFX_WideString& arg) {
  if (arg.GetLength() < 2)
    return false;
  const FX_WCHAR first = arg.GetAt(0);
  const FX_WCHAR second = arg.GetAt(1);
  // The digit test keeps "-5" a value, while "-p" is a switch.
  if ((first != u'-' && first != u'/') || (second >= u'0' && second <= u'9'))
    return false;
  // Absolute paths start with "/" here: a "/" switch is one word without a
  // further "/" that names no existing file or folder ("/restart").
  if (first == u'/' && (arg.Find(u'/', 1) >= 0 || FileExists(arg)))
    return false;
  return true;
}

int CPE_CommandLine::Parse(const std::vector<CFX_WideString>& args) {
  return Parse(static_cast<int>(args.size()), args.data());
}

int CPE_CommandLine::Parse(int argc, const CFX_WideString* argv) {
  m_Switches.clear();
  m_ValueArgs.clear();
  // Values met before the first switch are listed under "file", as if that switch had been given.
  CFX_WideString current = u"file";
  for (int i = 1; i < argc; ++i) {
    const CFX_WideString& arg = argv[i];
    if (IsRawArgument(arg)) {
      m_wsRawArgument = arg;
      continue;
    }
    if (IsSwitch(arg)) {
      CFX_WideString name = arg;
      name.Remove(arg.GetAt(0));
      if (name.IsEmpty())
        return -1;
      std::vector<CFX_WideString> values;
      std::vector<int> sources;
      // The argument behind a switch is consumed here even when empty, which leaves the switch
      // present with no values.
      if (i + 1 < argc && !IsSwitch(argv[i + 1])) {
        ++i;
        if (!argv[i].IsEmpty()) {
          values.push_back(argv[i]);
          sources.push_back(i);
        }
      }
      // emplace keeps the first entry of a repeated switch. For "-p a -p b c" the second "-p" does
      // not store b, but c is then appended, giving a and c. Indexes are stored only on success,
      // so they stay in step with the values.
      if (m_Switches.emplace(name, std::move(values)).second)
        m_ValueArgs[name] = std::move(sources);
      current = name;
      continue;
    }
    // "A" goes on collecting only arguments that contain "=". In "-A x=1 b.pdf", x=1 is taken as
    // the direct value and b.pdf goes to "file".
    if (current == u"A" && arg.Find(u'=') < 0)
      current = u"file";
    auto it = m_Switches.find(current);
    if (it != m_Switches.end()) {
      it->second.push_back(arg);
      m_ValueArgs[current].push_back(i);
    } else if (current == u"file") {
      std::vector<CFX_WideString> values;
      std::vector<int> sources;
      if (!arg.IsEmpty()) {
        values.push_back(arg);
        sources.push_back(i);
      }
      m_Switches.emplace(current, std::move(values));
      m_ValueArgs[current] = std::move(sources);
    }
  }
  return static_cast<int>(m_Switches.size());
}

std::vector<CFX_WideString> CPE_CommandLine::MakePathsAbsolute(
    const std::vector<CFX_WideString>& args, const CFX_WideString& folder) {
  std::vector<CFX_WideString> result = args;
  if (folder.IsEmpty() || folder.GetAt(0) != u'/')
    return result;
  CPE_CommandLine parsed;
  // Parse skips index 0, so args must start with the program; the indexes it records then fit
  // result as well.
  parsed.Parse(args);
  const auto makeAbsolute = [&](int index) {
    CFX_WideString& path = result[static_cast<size_t>(index)];
    if (path.IsEmpty() || path.GetAt(0) == u'/' || IsUrlText(path))
      return;
    // With folder "/home/u", "././a.pdf" becomes "/home/u/a.pdf"; a leading "../" is kept.
    while (path.Left(2) == u"./")
      path = path.Mid(2);
    path = (folder.Right(1) == u"/" ? folder : folder + u"/") + path;
  };
  for (const auto& [name, sources] : parsed.m_ValueArgs) {
    if (name == u"file") {
      for (int index : sources)
        makeAbsolute(index);
    } else if ((name == u"p" || name == u"h" || name == u"t") && !sources.empty()) {
      makeAbsolute(sources.front());
    }
  }
  return result;
}

int CPE_CommandLine::HasSwitch(const CFX_WideString& name) {
  return m_Switches.count(name) ? 1 : 0;
}

// -1 means the switch was not given, 0 that it was given without a value.
int CPE_CommandLine::GetSwitchValueCount(const CFX_WideString& name) {
  auto it = m_Switches.find(name);
  return it == m_Switches.end() ? -1 : static_cast<int>(it->second.size());
}

CFX_WideString& CPE_CommandLine::GetSwitchValue(CFX_WideString& out, const CFX_WideString& name,
                                                int index) {
  return GetSwitchValueOr(out, name, index, CFX_WideString());
}

CFX_WideString& CPE_CommandLine::GetSwitchValueOr(CFX_WideString& out,
                                                  const CFX_WideString& name, int index,
                                                  const CFX_WideString& defValue) {
  auto it = m_Switches.find(name);
  if (it == m_Switches.end() || index < 0 || static_cast<size_t>(index) >= it->second.size())
    out = defValue;
  else
    out = it->second[static_cast<size_t>(index)];
  return out;
}

CFX_WideString& CPE_CommandLine::GetRawArgument(CFX_WideString& out) const {
  out = m_wsRawArgument;
  return out;
}

void CPE_CommandLine::Clear() { m_Switches.clear(); }

void CPE_CommandLine::WipeSwitchValues(const CFX_WideString& name) {
  auto it = m_Switches.find(name);
  if (it == m_Switches.end())
    return;
  // Clearing alone would release the strings without overwriting them, so they are wiped first.
  // The map entry stays, and HasSwitch still answers 1.
  for (CFX_WideString& value : it->second)
    WipeSecret(value);
  it->second.clear();
}
