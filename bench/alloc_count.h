// Counts the heap allocations of the calling thread: malloc and its relatives (operator new
// too, which goes through malloc) are replaced in the program that links this library.
// Sanitizer builds keep their own allocator, and nothing is counted there.
#pragma once

namespace alloc_count {

// Whether allocations are counted in this build.
bool Works();
// The allocations made by the calling thread so far.
long long Count();
// The allocations made by every thread so far.
long long Total();

}  // namespace alloc_count
