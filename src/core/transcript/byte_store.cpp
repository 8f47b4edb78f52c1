/*
 * Grows one contiguous block of bytes, in reserved address space where the system grants it and on
 * the heap otherwise. Both appends go through put(), which has makeRoom() secure the capacity
 * before it copies; room() and commit() split the same work so that a caller can write in place.
 * Once the bytes outgrow a reservation, makeRoom() tries a larger one, then the heap, where the
 * store stays until clear(). A failed growth leaves the bytes held as they were.
 */
#include "core/transcript/byte_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SANITIZE_ADDRESS__)
#define VESK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_ASAN 1
#endif
#endif
#ifdef VESK_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace vesk {

namespace {

// A quarter of the range, so that adding two sizes and the kept room, doubling or rounding up
// cannot wrap around.
constexpr std::size_t kMaxSize = std::numeric_limits<std::size_t>::max() / 4;
constexpr std::size_t kFirstHeapBlock = 64 * 1024;

constexpr std::size_t roundUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

// Twice `current`, doubled again until it holds `needed`; 0 when too large.
std::size_t doubledAtLeast(std::size_t current, std::size_t needed) {
    std::size_t size = current;
    // Doubles at least once: from 16 GiB, a need of 40 GiB passes 32 and gives 64.
    do {
        if (size > kMaxSize / 2) {
            return 0;
        }
        size *= 2;
    } while (size < needed);
    return size;
}

} // namespace

ByteStore::ByteStore(std::size_t reservation)
    : m_firstReservation(reservation > kMaxSize ? 0 : roundUp(reservation, kHugePageSize)) {}

ByteStore::~ByteStore() {
    release();
}

bool ByteStore::append(std::string_view bytes) {
    return put(bytes, kKeptRoom);
}

char* ByteStore::room(std::size_t most) {
    if (most > kMaxSize - m_size || !makeRoom(m_size + most + kKeptRoom)) {
        return nullptr;
    }
#ifdef VESK_ASAN
    ASAN_UNPOISON_MEMORY_REGION(m_data + m_size, most);
#endif
    return m_data + m_size;
}

// `written` must not exceed the `most` given to room(), as nothing here checks it. Whatever was
// left unused is poisoned again.
void ByteStore::commit(std::size_t written) {
    m_size += written;
    poisonFreeRoom();
}

// Asks for no room beyond the bytes, so after a successful append up to kKeptRoom of them fit the
// present capacity and makeRoom() returns at its first test, without asking the system for memory.
bool ByteStore::appendKept(std::string_view bytes) {
    return put(bytes, 0);
}

void ByteStore::clear() {
    release();
    m_size = 0;
}

bool ByteStore::put(std::string_view bytes, std::size_t roomAfter) {
    if (bytes.size() > kMaxSize - m_size) {
        return false;
    }
    if (!makeRoom(m_size + bytes.size() + roomAfter)) {
        return false;
    }
#ifdef VESK_ASAN
    ASAN_UNPOISON_MEMORY_REGION(m_data + m_size, bytes.size());
#endif
    // An empty store may have a null m_data, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) {
        std::memcpy(m_data + m_size, bytes.data(), bytes.size());
    }
    m_size += bytes.size();
    return true;
}

bool ByteStore::makeRoom(std::size_t needed) {
    if (needed <= m_capacity) {
        return true;
    }
    if (m_backing == Backing::Nothing && m_firstReservation > 0) {
        if (void* base = reserveAddressSpace(m_firstReservation)) {
            m_data = static_cast<char*>(base);
            m_reserved = m_firstReservation;
            m_backing = Backing::Reserved;
        }
    }
    if (m_backing == Backing::Reserved && needed <= m_reserved) {
        // With steps of 4 MiB, a need of 5 MiB commits up to 8 MiB, or up to 6 MiB when the
        // reservation ends there.
        const std::size_t target = std::min(roundUp(needed, kCommitStep), m_reserved);
        if (!commitAddressSpace(m_data + m_capacity, target - m_capacity)) {
            return false;
        }
        m_capacity = target;
        poisonFreeRoom();
        return true;
    }
    if (m_backing == Backing::Reserved && moveToReservation(needed)) {
        return true;
    }
    return moveToHeap(needed);
}

// The one copy of a store that outgrew its reservation.
bool ByteStore::moveToReservation(std::size_t needed) {
    const std::size_t size = roundUp(doubledAtLeast(m_reserved, needed), kHugePageSize);
    if (size == 0) {
        return false;
    }
    void* base = reserveAddressSpace(size);
    if (base == nullptr) {
        return false;
    }
    // Cannot pass `size`: twice a multiple of 2 MiB is a multiple of the 4 MiB step, and it is at
    // least `needed`.
    const std::size_t committed = roundUp(needed, kCommitStep);
    if (!commitAddressSpace(base, committed)) {
        releaseAddressSpace(base, size);
        return false;
    }
    if (m_size > 0) {
        std::memcpy(base, m_data, m_size);
    }
    // Only after the copy, since this unmaps the old bytes, and before the fields are set, since
    // it resets them.
    release();
    m_data = static_cast<char*>(base);
    m_capacity = committed;
    m_reserved = size;
    m_backing = Backing::Reserved;
    poisonFreeRoom();
    return true;
}

bool ByteStore::moveToHeap(std::size_t needed) {
    std::size_t capacity = std::max(needed, kFirstHeapBlock);
    if (m_backing == Backing::Heap) {
        // Half as much again: a block of hundreds of MiB may not be found twice over.
        capacity = std::max(needed, m_capacity + std::min(m_capacity / 2, kMaxSize - m_capacity));
    }
    char* block = nullptr;
    if (m_backing == Backing::Heap) {
#ifdef VESK_ASAN
        ASAN_UNPOISON_MEMORY_REGION(m_data, m_capacity);
#endif
        // Large blocks are remapped rather than copied by common allocators.
        block = static_cast<char*>(std::realloc(m_data, capacity));
        // A failed realloc leaves the old block valid, so the store keeps it and only restores the
        // poison lifted for the copy.
        if (block == nullptr) {
            poisonFreeRoom();
            return false;
        }
    } else {
        block = static_cast<char*>(std::malloc(capacity));
        if (block == nullptr) {
            return false;
        }
        if (m_size > 0) {
            std::memcpy(block, m_data, m_size);
        }
        release();
    }
    m_data = block;
    m_capacity = capacity;
    m_backing = Backing::Heap;
    poisonFreeRoom();
    return true;
}

// Leaves m_size alone: the moves call this with the bytes already copied and still counted, while
// clear() zeroes the size itself. The poison is lifted first because the addresses may be handed
// out again.
void ByteStore::release() {
    if (m_backing == Backing::Reserved) {
#ifdef VESK_ASAN
        ASAN_UNPOISON_MEMORY_REGION(m_data, m_capacity);
#endif
        releaseAddressSpace(m_data, m_reserved);
    } else if (m_backing == Backing::Heap) {
#ifdef VESK_ASAN
        ASAN_UNPOISON_MEMORY_REGION(m_data, m_capacity);
#endif
        std::free(m_data);
    }
    m_data = nullptr;
    m_capacity = 0;
    m_reserved = 0;
    m_backing = Backing::Nothing;
}

// Under AddressSanitizer a read past the bytes held is reported, not just one past
// what is committed.
void ByteStore::poisonFreeRoom() const {
#ifdef VESK_ASAN
    ASAN_POISON_MEMORY_REGION(m_data + m_size, m_capacity - m_size);
#endif
}

} // namespace vesk
