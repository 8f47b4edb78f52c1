#pragma once

namespace vesk {

// Gives the heap's free pages back to the system. After a large transcript is cleared
// its memory is free but glibc keeps it: a flood raises its thresholds for trimming, and
// one small block still in use near the top holds the rest. Does nothing elsewhere.
void returnFreeMemory();

// Called once at start: blocks of 4 MiB and more (a transcript's copy while it is saved
// or searched, the row tables of a flood) are mapped on their own and go back to the
// system when freed. Left to itself, glibc raises that size to the largest block freed
// so far, and then keeps such copies resident in the heap: a soak saw the client hold
// some 10 MiB more than its transcript allowed. The heap's top is trimmed only past
// 8 MiB free, so that the batches of a flood (up to the socket's 1 MiB read-ahead) reuse
// their memory: mapping each of them afresh, or trimming at glibc's fixed 128 KiB once a
// threshold is set, made a flood take 1.3 to 1.7 times as long. Does nothing elsewhere.
void keepLargeBlocksMapped();

} // namespace vesk
