// Memory that is about to be written, made ready in one go.
#pragma once

#include <cstddef>

namespace jabberix {

/// Asks the system to give the pages of [start, start + size) their memory
/// now, as one request, rather than one fault at a time as they are first
/// written. Only a request: where it cannot be granted, the pages come as
/// they are written, as ever. The pages must be the caller's own writable
/// memory, none of it given back until it is written.
void prefaultForWriting(void* start, std::size_t size);

}  // namespace jabberix
