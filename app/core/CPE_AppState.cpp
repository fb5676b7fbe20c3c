#include "app/core/CPE_AppState.h"

CPE_AppState& CPE_AppState::Get() {
  static CPE_AppState state;
  return state;
}
