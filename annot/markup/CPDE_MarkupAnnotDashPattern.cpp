/*
 * Holds a dash pattern as an owned array of pairs and translates between patterns and style
 * numbers 1 to 6. The changing methods keep array and count in step, since the comparisons and
 * lookups index the array by the count without a null test. Building a standard pattern goes
 * through Clear and AddPair; the lookups go the other way and compare pair by pair with a table.
 */
#include "annot/markup/CPDE_MarkupAnnotDashPattern.h"

#include <algorithm>

CPDE_MarkupAnnotDashPattern::~CPDE_MarkupAnnotDashPattern() {
  delete[] m_pPairs;
}

// The copy constructor runs through here too, on members already set to null and zero, so the
// delete then acts on null. A source without an array is copied as count 0.
CPDE_MarkupAnnotDashPattern& CPDE_MarkupAnnotDashPattern::operator=(const CPDE_MarkupAnnotDashPattern& other) {
  if (this == &other)
    return *this;
  delete[] m_pPairs;
  m_pPairs = nullptr;
  m_nPhase = other.m_nPhase;
  m_nCount = other.m_pPairs ? other.m_nCount : 0;
  if (m_nCount) {
    m_pPairs = new MKA_DashPair[m_nCount];
    std::copy(other.m_pPairs, other.m_pPairs + m_nCount, m_pPairs);
  }
  return *this;
}

bool CPDE_MarkupAnnotDashPattern::operator==(const CPDE_MarkupAnnotDashPattern& other) const {
  if (m_nPhase != other.m_nPhase || m_nCount != other.m_nCount)
    return false;
  for (uint32_t i = 0; i < m_nCount; ++i) {
    if (m_pPairs[i].dash != other.m_pPairs[i].dash || m_pPairs[i].gap != other.m_pPairs[i].gap)
      return false;
  }
  return true;
}

void CPDE_MarkupAnnotDashPattern::Clear() {
  delete[] m_pPairs;
  m_pPairs = nullptr;
  m_nCount = 0;
  m_nPhase = 0;
}

void CPDE_MarkupAnnotDashPattern::SetCount(uint32_t n) {
  Clear();
  if (!n)
    return;
  m_pPairs = new MKA_DashPair[n];
  m_nCount = n;
}

void CPDE_MarkupAnnotDashPattern::Normalize() {
  if (m_nCount && !m_pPairs) {
    m_nCount = 0;
    m_nPhase = 0;
  } else if (!m_nCount && m_pPairs) {
    delete[] m_pPairs;
    m_pPairs = nullptr;
    m_nPhase = 0;
  }
}

// Reallocates for each pair, so pointers from GetPairs and references from At no longer hold after
// a call. The phase stays.
void CPDE_MarkupAnnotDashPattern::AddPair(int32_t dash, int32_t gap) {
  auto* pPairs = new MKA_DashPair[m_nCount + 1];
  if (m_pPairs)
    std::copy(m_pPairs, m_pPairs + m_nCount, pPairs);
  pPairs[m_nCount] = {dash, gap};
  delete[] m_pPairs;
  m_pPairs = pPairs;
  ++m_nCount;
}

namespace {

// n counts values, not pairs: style 1 fills only two of the four places, and n / 2 is the number
// of pairs.
struct StandardDash {
  int n;
  int values[4];
};

constexpr StandardDash kStandardDashes[6] = {
    {2, {2, 2}}, {2, {3, 3}}, {2, {4, 4}}, {4, {4, 3, 2, 3}}, {4, {4, 3, 16, 3}}, {4, {8, 4, 4, 4}},
};

bool PairsEqual(const CPDE_MarkupAnnotDashPattern& pattern, int n, const int* values) {
  if (pattern.GetCount() != static_cast<uint32_t>(n / 2))
    return false;
  for (int i = 0; i < n / 2; ++i) {
    if (pattern.At(i).dash != values[2 * i] || pattern.At(i).gap != values[2 * i + 1])
      return false;
  }
  return true;
}

}  // namespace

void MKA_MakeStandardDashPattern(CPDE_MarkupAnnotDashPattern& pattern, int nStyle) {
  // Style 0 clamps to 1 and reads row 0; style 9 clamps to 6 and reads row 5.
  const StandardDash& s = kStandardDashes[std::clamp(nStyle, 1, 6) - 1];
  pattern.Clear();
  for (int i = 0; i < s.n; i += 2)
    pattern.AddPair(s.values[i], s.values[i + 1]);
}

CPDE_MarkupAnnotDashPattern MKA_DashPatternFromIndex(int nIndex) {
  CPDE_MarkupAnnotDashPattern pattern;
  MKA_MakeStandardDashPattern(pattern, nIndex);
  return pattern;
}

// Compares with the table that MKA_MakeStandardDashPattern reads, so a pattern built there gives
// its style back: {4, 3}, {2, 3} gives 4.
int MKA_GetStandardDashStyle(const CPDE_MarkupAnnotDashPattern& pattern) {
  for (int i = 0; i < 6; ++i) {
    if (PairsEqual(pattern, kStandardDashes[i].n, kStandardDashes[i].values))
      return i + 1;
  }
  return 0;
}

int MKA_DashPatternToIndex(const CPDE_MarkupAnnotDashPattern& pattern) {
  // Index 5 answers only the pattern 3 3 16 3; the style-5 pattern that
  // MKA_DashPatternFromIndex builds (4 3 16 3) gives 0.
  static constexpr StandardDash kIndexes[6] = {
      {2, {2, 2}}, {2, {3, 3}}, {2, {4, 4}}, {4, {4, 3, 2, 3}}, {4, {3, 3, 16, 3}}, {4, {8, 4, 4, 4}},
  };
  for (int i = 0; i < 6; ++i) {
    if (PairsEqual(pattern, kIndexes[i].n, kIndexes[i].values))
      return i + 1;
  }
  return 0;
}
