#pragma once

namespace vesk {

// Gives the heap's free pages back to the system. After a large transcript is cleared
// its memory is free but glibc keeps it: a flood raises its thresholds for trimming, and
// one small block still in use near the top holds the rest. Does nothing elsewhere.
void returnFreeMemory();

} // namespace vesk
