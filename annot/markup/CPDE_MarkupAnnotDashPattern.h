#pragma once

// A comment border's dash pattern: dash/gap pairs and a phase. Comments
// write only the pairs into their "D" array; the phase stays with the
// value (the settings keep it).

#include <cstdint>

struct MKA_DashPair {
  int32_t dash = 0;
  int32_t gap = 0;
};

class CPDE_MarkupAnnotDashPattern {
 public:
  CPDE_MarkupAnnotDashPattern() = default;
  CPDE_MarkupAnnotDashPattern(const CPDE_MarkupAnnotDashPattern& other) { *this = other; }
  virtual ~CPDE_MarkupAnnotDashPattern();

  CPDE_MarkupAnnotDashPattern& operator=(const CPDE_MarkupAnnotDashPattern& other);
  // Equal phase, count and pairs.
  bool operator==(const CPDE_MarkupAnnotDashPattern& other) const;
  bool operator!=(const CPDE_MarkupAnnotDashPattern& other) const { return !(*this == other); }

  // No pairs, phase 0.
  void Clear();
  // Clear, then n pairs of {0, 0}.
  void SetCount(uint32_t n);
  // Makes count and pairs agree again (phase 0 when they did not).
  void Normalize();

  uint32_t GetCount() const { return m_nCount; }
  MKA_DashPair* GetPairs() const { return m_pPairs; }
  MKA_DashPair& At(uint32_t i) const { return m_pPairs[i]; }
  int32_t GetPhase() const { return m_nPhase; }
  void SetPhase(int32_t phase) { m_nPhase = phase; }
  // Appends one pair.
  void AddPair(int32_t dash, int32_t gap);

 private:
  MKA_DashPair* m_pPairs = nullptr;
  uint32_t m_nCount = 0;
  int32_t m_nPhase = 0;
};

// The six standard patterns (phase 0): style 0 counts as 1, above 6 as 6.
// 1 = [2 2], 2 = [3 3], 3 = [4 4], 4 = [4 3 2 3], 5 = [4 3 16 3],
// 6 = [8 4 4 4].
void MKA_MakeStandardDashPattern(CPDE_MarkupAnnotDashPattern& pattern, int nStyle);
CPDE_MarkupAnnotDashPattern MKA_DashPatternFromIndex(int nIndex);
// 1-6 for a pattern equal to a standard one (phase ignored), else 0; the
// older form 3 3 16 3 still counts as style 5.
int MKA_GetStandardDashStyle(const CPDE_MarkupAnnotDashPattern& pattern);
// The same lookup with style 5 as 3 3 16 3 only: 4 3 16 3 gives 0.
int MKA_DashPatternToIndex(const CPDE_MarkupAnnotDashPattern& pattern);
