#pragma once

// The argument vector a second start hands to the running program, as the
// bytes of one WM_COPYDATA record. Every argument travels whole with its
// length, so no character of a file name ("|", a leading "-") can split an
// argument or make a switch of it.
//
// Layout (all numbers little-endian):
//   the tag "FolivaneArguments" as UTF-16 and one zero character;
//   a 32-bit count of arguments (1 to kMaxInstanceArguments);
//   per argument a 32-bit length in UTF-16 units (at most
//   kMaxInstanceArgumentUnits) followed by that many UTF-16 units, none zero;
//   one zero character, which ends the record.
// A record is the exact sum of these parts; anything else is malformed.
//
// The tag reads as a text without "|": a running program of an earlier
// release takes the record as an empty command line and opens nothing.
//
// No Qt here: the parser is fed outside bytes by the fuzz target too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"

namespace platform {

constexpr size_t kMaxInstanceArguments = 4096;
constexpr size_t kMaxInstanceArgumentUnits = 32768;

// The record for the arguments; empty when the list is empty, too long, or
// holds an argument that is too long or has a zero character.
std::string EncodeInstanceArguments(const std::vector<CFX_WideString>& args);

// Whether the bytes begin with the record's tag (the receiver tells the
// record from the other texts it takes by this).
bool HasInstanceArgumentsTag(const void* data, size_t size);

// The arguments of a well-formed record. FALSE (and *args emptied) for
// anything else: a wrong tag, a count or length out of bounds or past the
// end, a zero character inside an argument, a missing final zero or bytes
// after it.
BOOL ParseInstanceArguments(const void* data, size_t size, std::vector<CFX_WideString>* args);

}  // namespace platform
