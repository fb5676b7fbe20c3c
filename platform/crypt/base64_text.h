#pragma once

// Base64 (RFC 4648, standard alphabet, padded) for the text forms of binary
// values in settings files.

#include <string>
#include <string_view>

std::string EncodeBase64(std::string_view bytes);

// False for text that is not padded Base64 of the standard alphabet.
bool DecodeBase64(std::string_view text, std::string* bytes);
