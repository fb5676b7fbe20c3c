#pragma once

// One string for each name of the backend's table of the names PDF files
// use (Type, Subtype, BBox, Font, Filter, ... some five hundred), shared by
// every dictionary key and name object that has it: a document's objects
// name the same few hundred keys again and again, and each would otherwise
// hold a copy of its own. Strings are copied before they change, so a
// shared one never does.

#include <string_view>

#include "engine/core/CFX_ByteString.h"

// The shared string of a name in the table, else a new string of it. Any
// thread.
CFX_ByteString PDF_SharedName(std::string_view name);
// The shared string of the table's name at `index`, counted in the table's
// own order (the backend's static name objects follow it); an empty string
// past its end. Any thread.
CFX_ByteString PDF_SharedTableName(size_t index);
