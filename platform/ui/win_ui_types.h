#pragma once

// The window types, message numbers and result codes live in a Qt-free
// header below this folder; the window layer's users keep this name.

#include "platform/win_window_types.h"
