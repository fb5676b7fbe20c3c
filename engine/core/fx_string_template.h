#pragma once

// Storage, searching and editing shared by CFX_ByteString and CFX_WideString.
// Both keep their text in a shared std::basic_string that is copied before a
// change while another string still holds it (copy-on-write); an empty string
// holds no buffer at all. The functions here work on that storage, so the two
// classes follow the same rules by construction. Private to engine/core.

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fx_system.h"

namespace engine::detail {

template <typename CharT>
using StrData = std::shared_ptr<std::basic_string<CharT>>;

template <typename CharT>
using StrView = std::basic_string_view<CharT>;

inline FX_STRSIZE ClampStrLength(size_t len) {
  return len > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<FX_STRSIZE>(len);
}

// The storage for a text: none when it is empty.
template <typename CharT>
StrData<CharT> MakeStrData(StrView<CharT> text) {
  return text.empty() ? nullptr : std::make_shared<std::basic_string<CharT>>(text);
}

template <typename CharT>
StrView<CharT> ViewOf(const StrData<CharT>& data) {
  return data ? StrView<CharT>(*data) : StrView<CharT>();
}

template <typename CharT>
FX_STRSIZE LengthOf(const StrData<CharT>& data) {
  return data ? ClampStrLength(data->size()) : 0;
}

template <typename CharT>
const CharT* CStrOf(const StrData<CharT>& data) {
  static constexpr CharT kEmpty[1] = {};
  return data ? data->c_str() : kEmpty;
}

// The buffer to change: created when there is none, copied first when
// another string shares it.
template <typename CharT>
std::basic_string<CharT>& MutableOf(StrData<CharT>& data) {
  if (!data)
    data = std::make_shared<std::basic_string<CharT>>();
  else if (data.use_count() > 1)
    data = std::make_shared<std::basic_string<CharT>>(*data);
  return *data;
}

// An emptied buffer is dropped, so that empty strings never hold one.
template <typename CharT>
void DropIfEmpty(StrData<CharT>& data) {
  if (data && data->empty())
    data.reset();
}

template <typename CharT>
void SetAtIn(StrData<CharT>& data, FX_STRSIZE index, CharT ch) {
  if (index < 0 || index >= LengthOf(data))
    return;
  MutableOf(data)[index] = ch;
}

template <typename CharT>
int CompareViews(StrView<CharT> a, StrView<CharT> b) {
  int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

template <typename CharT>
void AppendTo(StrData<CharT>& data, StrView<CharT> text) {
  if (!text.empty())
    MutableOf(data).append(text);
}

template <typename CharT>
void AppendTo(StrData<CharT>& data, const StrData<CharT>& other) {
  if (!data || data->empty())
    data = other;  // share instead of copying
  else
    AppendTo(data, ViewOf(other));
}

template <typename CharT>
FX_STRSIZE FindIn(StrView<CharT> self, StrView<CharT> sub, FX_STRSIZE start) {
  if (start < 0 || start > ClampStrLength(self.size()))
    return -1;
  size_t pos = self.find(sub, static_cast<size_t>(start));
  return pos == StrView<CharT>::npos ? -1 : static_cast<FX_STRSIZE>(pos);
}

template <typename CharT>
FX_STRSIZE ReverseFindIn(StrView<CharT> self, CharT ch) {
  size_t pos = self.rfind(ch);
  return pos == StrView<CharT>::npos ? -1 : static_cast<FX_STRSIZE>(pos);
}

// Replaces every occurrence of `old_sub`; the number replaced.
template <typename CharT>
FX_STRSIZE ReplaceIn(StrData<CharT>& data, StrView<CharT> old_sub, StrView<CharT> new_sub) {
  StrView<CharT> self = ViewOf(data);
  if (old_sub.empty() || self.find(old_sub) == StrView<CharT>::npos)
    return 0;
  std::basic_string<CharT> out;
  FX_STRSIZE count = 0;
  size_t pos = 0;
  while (true) {
    size_t hit = self.find(old_sub, pos);
    if (hit == StrView<CharT>::npos)
      break;
    out.append(self.substr(pos, hit - pos));
    out.append(new_sub);
    pos = hit + old_sub.size();
    ++count;
  }
  out.append(self.substr(pos));
  data = MakeStrData<CharT>(out);
  return count;
}

// Removes every `ch`; the number removed.
template <typename CharT>
FX_STRSIZE RemoveIn(StrData<CharT>& data, CharT ch) {
  if (ViewOf(data).find(ch) == StrView<CharT>::npos)
    return 0;
  std::basic_string<CharT>& s = MutableOf(data);
  size_t before = s.size();
  s.erase(std::remove(s.begin(), s.end(), ch), s.end());
  FX_STRSIZE removed = static_cast<FX_STRSIZE>(before - s.size());
  DropIfEmpty(data);
  return removed;
}

// Inserts `ch` at `index` (clamped to the text); the new length.
template <typename CharT>
FX_STRSIZE InsertIn(StrData<CharT>& data, FX_STRSIZE index, CharT ch) {
  index = std::clamp(index, 0, LengthOf(data));
  MutableOf(data).insert(static_cast<size_t>(index), 1, ch);
  return LengthOf(data);
}

// Deletes up to `count` units from `index`; the new length.
template <typename CharT>
FX_STRSIZE DeleteIn(StrData<CharT>& data, FX_STRSIZE index, FX_STRSIZE count) {
  FX_STRSIZE len = LengthOf(data);
  if (index < 0 || index >= len || count <= 0)
    return len;
  count = std::min(count, len - index);
  MutableOf(data).erase(static_cast<size_t>(index), static_cast<size_t>(count));
  DropIfEmpty(data);
  return LengthOf(data);
}

// The part of `self` from `first` for `count` units, clamped to the text; the
// whole string shares its buffer.
template <class Str>
Str MidOf(const Str& self, FX_STRSIZE first, FX_STRSIZE count) {
  FX_STRSIZE len = self.GetLength();
  first = std::max(first, 0);
  if (first >= len || count <= 0)
    return Str();
  count = std::min(count, len - first);
  if (first == 0 && count == len)
    return self;
  return Str(self.AsStringView().substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

template <class Str>
Str RightOf(const Str& self, FX_STRSIZE count) {
  FX_STRSIZE len = self.GetLength();
  count = std::clamp(count, 0, len);
  return MidOf(self, len - count, count);
}

// Drops the leading units for which `trimmed` holds.
template <typename CharT, class Pred>
void TrimLeftIn(StrData<CharT>& data, Pred trimmed) {
  StrView<CharT> self = ViewOf(data);
  size_t pos = 0;
  while (pos < self.size() && trimmed(self[pos]))
    ++pos;
  if (pos)
    data = MakeStrData<CharT>(self.substr(pos));
}

// Drops the trailing units for which `trimmed` holds.
template <typename CharT, class Pred>
void TrimRightIn(StrData<CharT>& data, Pred trimmed) {
  StrView<CharT> self = ViewOf(data);
  size_t end = self.size();
  while (end > 0 && trimmed(self[end - 1]))
    --end;
  if (end != self.size())
    data = MakeStrData<CharT>(self.substr(0, end));
}

template <typename CharT>
auto IsOneOf(StrView<CharT> targets) {
  return [targets](CharT c) { return targets.find(c) != StrView<CharT>::npos; };
}

template <typename CharT>
CharT* GetBufferOf(StrData<CharT>& data, FX_STRSIZE min_len) {
  std::basic_string<CharT>& s = MutableOf(data);
  if (min_len > 0 && static_cast<size_t>(min_len) > s.size())
    s.resize(static_cast<size_t>(min_len));
  return s.data();
}

// Sets the length after direct writing; -1 means up to the first zero unit.
template <typename CharT>
void ReleaseBufferOf(StrData<CharT>& data, FX_STRSIZE new_len) {
  if (!data)
    return;
  std::basic_string<CharT>& s = MutableOf(data);
  if (new_len < 0)
    new_len = ClampStrLength(std::char_traits<CharT>::length(s.c_str()));
  s.resize(std::min(static_cast<size_t>(new_len), s.size()));
  DropIfEmpty(data);
}

template <typename CharT>
void ReserveIn(StrData<CharT>& data, FX_STRSIZE len) {
  if (len > 0)
    MutableOf(data).reserve(static_cast<size_t>(len));
}

// `left` followed by `right`, for the operator+ overloads.
template <class Str, class T>
Str Concat(Str left, const T& right) {
  left += right;
  return left;
}

}  // namespace engine::detail
