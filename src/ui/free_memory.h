#pragma once

namespace vesk {

// Gives the heap's free pages back to the system. After a large transcript is cleared
// its memory is free but glibc keeps it: a flood raises its thresholds for trimming, and
// one small block still in use near the top holds the rest. Does nothing elsewhere.
void returnFreeMemory();

// Called once at start: blocks of 256 KiB and more (a transcript's copy while it is
// saved or searched, the row tables of a flood) are mapped on their own and go back to
// the system when freed. Left to itself, glibc raises that size to the largest block
// freed so far, and then keeps such copies resident in the heap: a soak saw the client
// hold some 10 MiB more than its transcript allowed. Does nothing elsewhere.
void keepLargeBlocksMapped();

} // namespace vesk
