/*
 * Measures elapsed time for a renderer that polls it, starting from construction and again from
 * each Init.
 */
#include "print/job/CReader_Pause.h"

#include <chrono>

CReader_Pause::CReader_Pause()
    : CReader_Pause([] {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
      }) {}

CReader_Pause::CReader_Pause(Clock clock) : m_Clock(std::move(clock)) { Init(70); }

void CReader_Pause::Init(uint32_t ms) {
  m_Interval = ms;
  m_Start = m_Clock();
}

// Strictly greater: with an interval of 70, a pause is asked for at 71 ms, not at 70.
BOOL CReader_Pause::NeedToPauseNow() { return m_Clock() - m_Start > m_Interval ? TRUE : FALSE; }
