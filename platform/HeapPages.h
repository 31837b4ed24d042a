#pragma once

namespace platform {

// Lets the heap's next stretch of memory come in large pages where the
// system gives them on request. A program that builds hundreds of thousands
// of small objects at start (a large catalogue's type tree) then takes one
// page fault for each 2 MiB it fills instead of one for each 4 KiB, which on
// a virtual machine is most of the cost of filling it. Only address space is
// set aside: memory still counts as it is used. Call once, first thing in
// main; where the heap is not the system's break (a memory checker's own
// allocator), it changes nothing.
void UseLargePagesForHeap();

// Hands the heap's freed memory back to the system, the stretch set aside
// above included: after a large piece of work (a list of a hundred thousand
// rows replaced by a small one) the process shrinks to what it still uses.
void GiveBackFreedHeap();

}  // namespace platform
