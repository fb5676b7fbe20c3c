#pragma once

// Guards in front of the built-ins whose work grows with an array's length
// rather than with what it holds (fill, copyWithin, sort, Array.from, keys
// of an array, split ...). The engine runs those loops in its own code and
// looks at no stop meanwhile: `new Array(1e9).fill(1)` would grow the heap
// past every cap and end the process. A guarded call on more elements than
// the engine's walk budget stops the running script for want of memory and
// raises a RangeError (the refusal where no script runs); every other call
// goes to the built-in unchanged, with its own receiver and arguments.

#include <v8.h>

class CJS_EngineRuntime;

// Puts the guards into a new context, before any script of its runs.
void InstallWalkGuards(v8::Local<v8::Context> context, CJS_EngineRuntime* pEngine);
