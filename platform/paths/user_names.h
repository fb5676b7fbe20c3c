#pragma once

// The account and machine names (GetUserNameW, GetComputerNameW).

#include <string>

namespace platform {

// The name of the account that runs the program: the password database entry
// of the effective user, else $USER, else $LOGNAME; empty when none is known.
std::string GetUserName();

// The machine's host name; empty when it cannot be read.
std::string GetHostName();

}  // namespace platform
