// Counts heap allocations in a test or benchmark binary whose sources include allocation_counter.cpp (the
// binary's one replacement of the global operator new).
#pragma once

namespace heap {

// Calls of operator new since the program started.
long long Allocations();

}  // namespace heap
