/*
 * Reads and writes recorded print jobs, a text with one call per line and key=value fields.
 * ReadRecordedJob loads the file and passes it to ParseRecordedJob, which checks the header and
 * turns each further line into a RecordedCall, sharing the text of repeated fields.
 * RecordedJobWriter goes the other way: Call starts a line, Field and Text add to the latest one,
 * and WriteTo saves the text. In kCalls mode it builds the calls directly, as if its text had been
 * parsed. The number parsers further down take field values apart and keep no state.
 */
#include "platform/spool/recorded_job.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"

namespace platform {
namespace {

constexpr char kHeader[] = "spoolix-job";
// Job files and their lines are bounded; a recorded page of many calls is
// still far below these.
constexpr size_t kMaxJobBytes = size_t{256} << 20;
// ParseRecordedJob checks this limit for each line; the limit for the whole job is checked only
// while ReadRecordedJob loads a file.
constexpr size_t kMaxLineBytes = size_t{64} << 20;

// The value of a field that repeats the one its key had last.
constexpr char kRepeat[] = "^";

// The carriage return counts as blank, so files with CR LF line ends read the same.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads a quoted string starting at text[pos] == '"'; pos ends after the
// closing quote.
bool ReadQuoted(const std::string& text, size_t& pos, std::string* out, std::string* error) {
  ++pos;
  std::u16string wide;
  std::string bytes;
  auto flushBytes = [&]() {
    wide += Utf8ToUtf16(bytes);
    bytes.clear();
  };
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == '"') {
      flushBytes();
      *out = Utf16ToUtf8(wide);
      return true;
    }
    if (c != '\\') {
      bytes.push_back(c);
      continue;
    }
    // A backslash at the very end leaves the loop and is reported as a missing closing quote.
    if (pos >= text.size()) break;
    const char e = text[pos++];
    switch (e) {
      case '\\': bytes.push_back('\\'); break;
      case '"': bytes.push_back('"'); break;
      case 'n': bytes.push_back('\n'); break;
      case 't': bytes.push_back('\t'); break;
      case 'u': {
        if (pos + 4 > text.size()) {
          *error = "a \\u escape needs four hexadecimal digits";
          return false;
        }
        char* end = nullptr;
        const std::string digits = text.substr(pos, 4);
        const long unit = std::strtol(digits.c_str(), &end, 16);
        if (end != digits.c_str() + 4) {
          *error = "a \\u escape needs four hexadecimal digits";
          return false;
        }
        flushBytes();
        wide.push_back(static_cast<char16_t>(unit));
        pos += 4;
        break;
      }
      default:
        *error = std::string("unknown escape \\") + e;
        return false;
    }
  }
  *error = "a string has no closing quote";
  return false;
}

// `repeats`, when given, gets the indices of the fields written KEY=^.
bool ParseLine(const std::string& line, RecordedCall* call, std::string* error,
               std::vector<size_t>* repeats = nullptr) {
  size_t pos = 0;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  const size_t wordStart = pos;
  while (pos < line.size() && !IsBlank(line[pos])) ++pos;
  call->name = line.substr(wordStart, pos - wordStart);
  while (true) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size()) return true;
    const size_t keyStart = pos;
    while (pos < line.size() && line[pos] != '=' && !IsBlank(line[pos])) ++pos;
    // The key must not be empty and "=" must follow it directly, so "=5" and "key = 5" are both
    // refused.
    if (pos >= line.size() || line[pos] != '=' || pos == keyStart) {
      *error = "expected key=value, found \"" + line.substr(keyStart, pos - keyStart) + "\"";
      return false;
    }
    const std::string key = line.substr(keyStart, pos - keyStart);
    ++pos;
    std::string value;
    // A quoted value ends at its closing quote, with no blank needed after it: a="x"b=1 gives two
    // fields.
    if (pos < line.size() && line[pos] == '"') {
      if (!ReadQuoted(line, pos, &value, error)) return false;
    } else {
      const size_t valueStart = pos;
      while (pos < line.size() && !IsBlank(line[pos])) ++pos;
      value = line.substr(valueStart, pos - valueStart);
      // Only an unquoted ^ is a repeat; "^" in quotes stays ordinary text. The index is taken
      // before the field is added, so it is the one the field is about to get.
      if (repeats && value == kRepeat) repeats->push_back(call->fields.size());
    }
    call->fields.emplace_back(key, value);
  }
}

std::string Quote(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof(escape), "\\u%04X", static_cast<unsigned char>(c));
          out += escape;
        } else {
          out.push_back(c);
        }
        break;
    }
  }
  return out + "\"";
}

// What reading Quote(value) back gives: the text between control
// characters (which Quote writes as \u escapes) goes through UTF-16.
std::string AsQuotedAndRead(const std::string& value) {
  bool plain = true;
  for (char c : value) plain = plain && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80;
  // Plain ASCII without control characters comes back unchanged, so the conversions are skipped.
  if (plain) return value;
  std::u16string wide;
  size_t start = 0;
  // Runs one step past the end to flush the last stretch. For "a", byte 1, "b" it flushes "a" at k
  // = 1, adds the control character, and flushes "b" at k = 3. Line feeds and tabs do not split a
  // stretch, because ReadQuoted puts them into the same byte buffer as the text around them.
  for (size_t k = 0; k <= value.size(); ++k) {
    const unsigned char c = k < value.size() ? static_cast<unsigned char>(value[k]) : 0;
    const bool escaped = k < value.size() && c < 0x20 && c != '\n' && c != '\t';
    if (k == value.size() || escaped) {
      wide += Utf8ToUtf16(std::string_view(value).substr(start, k - start));
      if (escaped) wide.push_back(static_cast<char16_t>(c));
      start = k + 1;
    }
  }
  return Utf16ToUtf8(wide);
}

}  // namespace

// The pointer leads into this call's fields, so it is good only as long as they are left
// unchanged.
const std::string* RecordedCall::Find(const std::string& key) const {
  const FieldText* found = FindField(key);
  return found ? &found->str() : nullptr;
}

const FieldText* RecordedCall::FindField(const std::string& key) const {
  // There is no early exit, because the last of several equal keys counts: "x=1 x=2" finds 2.
  const FieldText* found = nullptr;
  for (const auto& field : fields) {
    if (field.first == key) found = &field.second;
  }
  return found;
}

bool ParseRecordedJob(const std::string& text, const std::string& folder, RecordedJob* job,
                      std::string* error) {
  *job = RecordedJob();
  // On failure the job keeps what was read before the bad line, so callers should use it only
  // after a true result.
  job->folder = folder;
  std::string line;
  int number = 0;
  bool header = false;
  // Where each key was given last (call, field): a repeat shares that text.
  std::unordered_map<std::string, std::pair<size_t, size_t>> last;
  std::vector<size_t> repeats;
  // Line by line as std::getline reads them: a last line without its line
  // feed counts, a final line feed opens no empty line.
  for (size_t next = 0; next < text.size();) {
    size_t end = text.find('\n', next);
    if (end == std::string::npos) end = text.size();
    line.assign(text, next, end - next);
    next = end + 1;
    // Blank and comment lines are counted too, so the numbers in errors and in RecordedCall::line
    // match the file.
    ++number;
    if (line.size() > kMaxLineBytes) {
      *error = "line " + std::to_string(number) + ": the line is too long";
      return false;
    }
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    // Comments and blank lines may also stand before the header.
    if (start >= line.size() || line[start] == '#') continue;
    if (!header) {
      // A third word refuses the line. A missing version leaves `version_text` empty, which fails
      // as an unsupported version below.
      std::istringstream words(line);
      std::string word, version_text, extra;
      words >> word >> version_text >> extra;
      if (word != kHeader || !extra.empty()) {
        *error = "line " + std::to_string(number) +
                 ": not a recorded print job (it must start with \"spoolix-job 1\")";
        return false;
      }
      const std::string& word2 = version_text;
      long long version = 0;
      word = word2;
      if (!ParseInteger(word, &version) || version != kRecordedJobVersion) {
        *error = "line " + std::to_string(number) + ": version \"" + word +
                 "\" of the recorded job format is not supported (this program reads version " +
                 std::to_string(kRecordedJobVersion) + ")";
        return false;
      }
      job->version = static_cast<int>(version);
      header = true;
      continue;
    }
    RecordedCall call;
    call.line = number;
    std::string why;
    repeats.clear();
    if (!ParseLine(line, &call, &why, &repeats)) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    // `last` still describes earlier lines only, so a repeat never refers to its own line. After a
    // line with x=1, the line "x=5 x=^" gives its second x the value 1.
    for (size_t index : repeats) {
      auto& [key, value] = call.fields[index];
      const auto given = last.find(key);
      if (given == last.end()) {
        *error = "line " + std::to_string(number) + ": " + key + "=^ repeats no earlier value";
        return false;
      }
      // `last` holds indices, not pointers, because job->calls moves its elements as it grows.
      FieldText& earlier = job->calls[given->second.first].fields[given->second.second].second;
      // The first repeat turns the earlier text into a shared string and later ones reuse it, so
      // x=abc followed by two lines with x=^ keeps "abc" once.
      if (!earlier.shared()) earlier = FieldText(std::make_shared<const std::string>(earlier.str()));
      value = FieldText(earlier.shared());
    }
    // Must come before the push: calls.size() is the index this call is about to get. A key given
    // twice keeps its last position, in agreement with FindField.
    for (size_t k = 0; k < call.fields.size(); ++k) last[call.fields[k].first] = {job->calls.size(), k};
    job->calls.push_back(std::move(call));
  }
  if (!header) {
    *error = "the file is empty: a recorded print job starts with \"spoolix-job 1\"";
    return false;
  }
  return true;
}

bool ReadRecordedJob(const std::string& path, RecordedJob* job, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot open \"" + path + "\"";
    return false;
  }
  std::string text;
  char chunk[65536];
  // The last read usually fails because it falls short of a full chunk; gcount() still reports its
  // bytes, and without that test the end of the file would be lost.
  while (file.read(chunk, sizeof(chunk)) || file.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(file.gcount()));
    if (text.size() > kMaxJobBytes) {
      *error = "\"" + path + "\" is too large for a recorded job";
      return false;
    }
  }
  std::string folder = GetFolderPart(path);
  // A bare file name has no folder part, so side files are then looked up in the current folder.
  if (folder.empty()) folder = ".";
  if (!ParseRecordedJob(text, folder, job, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

RecordedJobWriter::RecordedJobWriter() { text_ = std::string(kHeader) + " 1\n"; }

RecordedJobWriter::RecordedJobWriter(Mode mode) : mode_(mode) {
  // The 1 must agree with kRecordedJobVersion, or ParseRecordedJob refuses the file. In kCalls
  // mode no text is started.
  if (mode_ == kText) text_ = std::string(kHeader) + " 1\n";
}

RecordedJobWriter& RecordedJobWriter::Call(const std::string& name) {
  if (mode_ == kCalls) {
    calls_.emplace_back();
    callLines_.push_back(lines_++);
    // A word with fields written after it reads as that word and fields.
    std::string why;
    // A name such as "Draw x=1" is split as the reader would split it. A name without blanks skips
    // the parsing, and one that does not parse is kept whole as the name.
    if (name.find_first_of(" \t\r") == std::string::npos || !ParseLine(name, &calls_.back(), &why))
      calls_.back().name = name;
    return *this;
  }
  // The line feed is written when the next call begins, not when this one ends, so that Field can
  // still append to the line.
  if (!text_.empty() && text_.back() != '\n') text_ += '\n';
  text_ += name;
  ++lines_;
  return *this;
}

RecordedJobWriter& RecordedJobWriter::Field(const std::string& key, const std::string& value) {
  if (mode_ == kCalls) {
    // A field given before the first call has nowhere to go and is dropped in this mode.
    if (!calls_.empty()) calls_.back().fields.emplace_back(key, value);
    return *this;
  }
  // A plain value becomes the key's last one for the reader, so the shared value must be
  // forgotten. Otherwise shared A, plain B, shared A would end in ^ and be read as B.
  if (!lastShared_.empty()) {
    lastShared_.erase(std::remove_if(lastShared_.begin(), lastShared_.end(),
                                     [&](const auto& given) { return given.first == key; }),
                      lastShared_.end());
  }
  text_ += ' ';
  text_ += key;
  text_ += '=';
  text_ += value;
  return *this;
}

RecordedJobWriter& RecordedJobWriter::Field(const std::string& key,
                                             const std::shared_ptr<const std::string>& value) {
  if (mode_ == kCalls) {
    if (!calls_.empty()) calls_.back().fields.emplace_back(key, FieldText(value));
    return *this;
  }
  // The same text as the key's last value is written once, then repeated.
  const auto given = std::find_if(lastShared_.begin(), lastShared_.end(),
                                  [&](const auto& entry) { return entry.first == key; });
  // Compares the pointers, not the texts: equal text held in another string object is written out
  // in full.
  if (given != lastShared_.end() && given->second == value) {
    text_ += ' ' + key + '=' + kRepeat;
    return *this;
  }
  // This call removes the key's old entry, so adding the new one afterwards leaves one entry per
  // key.
  Field(key, *value);
  lastShared_.emplace_back(key, value);
  return *this;
}

std::vector<RecordedCall> RecordedJobWriter::TakeCalls(int firstLine) {
  // callLines_ runs parallel to calls_, one line offset per call. Two calls with a comment between
  // them get numbers two apart. The counter itself is not reset here.
  for (size_t k = 0; k < calls_.size(); ++k) calls_[k].line = firstLine + callLines_[k];
  callLines_.clear();
  return std::move(calls_);
}

RecordedJobWriter& RecordedJobWriter::Field(const std::string& key, long long value) {
  return Field(key, std::to_string(value));
}

RecordedJobWriter& RecordedJobWriter::Text(const std::string& key, const std::string& value) {
  // No quotes are stored in this mode, but the value takes the same conversions as writing and
  // reading it would, so both modes give the same calls.
  if (mode_ == kCalls) return Field(key, AsQuotedAndRead(value));
  return Field(key, Quote(value));
}

RecordedJobWriter& RecordedJobWriter::Comment(const std::string& text) {
  // Counted in both modes, so that calls built directly carry the line numbers their text would
  // have had.
  ++lines_;
  if (mode_ == kCalls) return *this;
  if (!text_.empty() && text_.back() != '\n') text_ += '\n';
  text_ += "# " + text + "\n";
  return *this;
}

bool RecordedJobWriter::WriteTo(const std::string& path, std::string* error) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  std::string text = text_;
  // The last call's line is still open, so a copy of the text is closed here; the writer stays
  // unchanged and can go on.
  if (!text.empty() && text.back() != '\n') text += '\n';
  if (!file || !file.write(text.data(), static_cast<std::streamsize>(text.size()))) {
    if (error) *error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

// Commas without blanks need no quotes in a job line, and ParseIntegerList reads the four numbers
// back in this order.
std::string RecordedJobWriter::Rect(long left, long top, long right, long bottom) {
  return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
         std::to_string(bottom);
}

std::string RecordedJobWriter::Point(long x, long y) {
  return std::to_string(x) + "," + std::to_string(y);
}

std::string RecordedJobWriter::Hex(unsigned long value) {
  char text[24];
  // Hex(255) gives "0xFF". ParseInteger takes such values back up to 0xFFFFFFFF.
  std::snprintf(text, sizeof(text), "0x%lX", value);
  return text;
}

namespace {

// The common forms of a job's integers, read without copying: up to 18
// decimal digits (no overflow possible) or "0x" and up to 8 hexadecimal
// digits, after one optional minus. False for anything else, which the full
// reading below then judges.
bool ParsePlainInteger(std::string_view text, long long* value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  if (i >= text.size()) return false;
  long long v = 0;
  // Needs at least one digit after the prefix: "0x" alone goes to the decimal branch and fails at
  // the x. "-0x1F" gives -31.
  if (text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    i += 2;
    if (text.size() - i > 8) return false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return false;
      v = v * 16 + digit;
    }
  } else {
    if (text.size() - i > 18) return false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
  }
  *value = negative ? -v : v;
  return true;
}

// Judges what the quick reading turned down, such as 19 decimal digits or hexadecimal with many
// leading zeros: "0x00000000FF" is 255. The sign is taken off first, so -9223372036854775808 is
// refused, because its digits alone overflow.
bool ParseFullInteger(const std::string& text, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll and strtoull set errno only on failure, so an old value would look like an error here.
  errno = 0;
  const bool negative = text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  // One sign at most, no blanks: the digits start at once (strtoll would
  // take another sign, and "--9223372036854775808" negated overflows).
  if (digits.empty() || digits[0] < '0' || digits[0] > '9') return false;
  long long v = 0;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    const unsigned long long u = std::strtoull(digits.c_str() + 2, &end, 16);
    if (end != digits.c_str() + digits.size() || errno || u > 0xFFFFFFFFull) return false;
    v = static_cast<long long>(u);
  } else {
    v = std::strtoll(digits.c_str(), &end, 10);
    if (digits.empty() || end != digits.c_str() + digits.size() || errno) return false;
  }
  *value = negative ? -v : v;
  return true;
}

bool ParseIntegerView(std::string_view text, long long* value) {
  // The quick form comes first because the full one needs a copy that ends in a null character.
  return ParsePlainInteger(text, value) || ParseFullInteger(std::string(text), value);
}

}  // namespace

bool ParseInteger(const std::string& text, long long* value) { return ParseIntegerView(text, value); }

bool ParseNumberList(const std::string& text, std::vector<double>* values) {
  values->clear();
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    long long integer = 0;
    // Integers are tried first, which also admits hexadecimal: "0x10,1.5" gives 16 and 1.5.
    if (ParseInteger(item, &integer)) {
      values->push_back(static_cast<double>(integer));
      continue;
    }
    // Always a decimal point, whatever the process's locale says.
    double v = 0;
    const auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    // The whole item must be used up, so "1.5x" fails, as does the empty item in "1,,2".
    // from_chars also reads "inf" and "nan", which the last test refuses.
    if (item.empty() || ec != std::errc() || ptr != item.data() + item.size() || !std::isfinite(v))
      return false;
    values->push_back(v);
  }
  return !values->empty();
}

namespace {

// Calls `each` with the items of `text` between `delimiter`s, as reading it
// with std::getline does (a delimiter at the very end opens no empty item);
// stops and answers false as soon as `each` does.
template <typename Each>
bool ForEachItem(std::string_view text, char delimiter, Each each) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(delimiter, start);
    if (end == std::string_view::npos) end = text.size();
    if (!each(text.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

bool ParseIntegerItems(std::string_view text, std::vector<long long>* values) {
  values->clear();
  // One more than the commas is the largest possible number of items, so the vector grows only
  // once.
  values->reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1);
  const bool ok = ForEachItem(text, ',', [values](std::string_view item) {
    long long v = 0;
    if (!ParseIntegerView(item, &v)) return false;
    values->push_back(v);
    return true;
  });
  return ok && !values->empty();
}

}  // namespace

bool ParseIntegerList(const std::string& text, std::vector<long long>* values) {
  return ParseIntegerItems(text, values);
}

// "1,2;3" gives {1,2} and {3}. Empty text succeeds with no groups, unlike ParseIntegerList, but an
// empty group between two semicolons fails.
bool ParseIntegerGroups(const std::string& text, std::vector<std::vector<long long>>* groups) {
  groups->clear();
  groups->reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ';')) + 1);
  return ForEachItem(text, ';', [groups](std::string_view item) {
    std::vector<long long> group;
    if (!ParseIntegerItems(item, &group)) return false;
    groups->push_back(std::move(group));
    return true;
  });
}

// The flat form of the same reading: "1,2;3" gives values 1, 2, 3 and ends 2, 3. Group k runs from
// ends[k - 1], or 0 for the first, up to but not including ends[k].
bool ParseIntegerGroups(const std::string& text, std::vector<long long>* values,
                        std::vector<size_t>* ends) {
  values->clear();
  ends->clear();
  values->reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ',')) +
                  static_cast<size_t>(std::count(text.begin(), text.end(), ';')) + 1);
  return ForEachItem(text, ';', [values, ends](std::string_view group) {
    const size_t before = values->size();
    const bool ok = ForEachItem(group, ',', [values](std::string_view item) {
      long long v = 0;
      if (!ParseIntegerView(item, &v)) return false;
      values->push_back(v);
      return true;
    });
    // An empty group adds no values and is refused, so every end is larger than the one before.
    if (!ok || values->size() == before) return false;
    ends->push_back(values->size());
    return true;
  });
}

bool ResolveSideFile(const std::string& folder, const std::string& name, std::string* path) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  // Converted before the parts are examined, so the test for ".." sees the same spelling that is
  // joined to the folder.
  const std::string posix = ToPosixPath(name);
  std::stringstream parts(posix);
  std::string part;
  while (std::getline(parts, part, '/')) {
    // Only a whole part counts: "a..b" is accepted, while "sub/../x" is refused even though it
    // would lead back into the folder.
    if (part == "..") return false;
  }
  *path = JoinPath(folder, posix);
  return true;
}

}  // namespace platform
