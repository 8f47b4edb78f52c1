#pragma once

#include "core/transcript/address_space.h"

#include <cstddef>
#include <string_view>

namespace vesk {

// Bytes kept in one contiguous block that grows without being moved or copied: a large
// range of address space is reserved once and memory is committed in steps as the bytes
// grow, so each step's pages are touched once, by the bytes written there. Where the
// system refuses the reservation, the bytes live on the heap instead.
class ByteStore {
public:
    // Address space only: nothing is committed until bytes arrive. 16 GiB is far beyond
    // any session (a busy game sends a few MiB an hour; even a 50 MiB/s flood takes five
    // minutes to fill it) and a sliver of the 128 TiB a 64-bit process can address, so
    // many stores fit side by side. Bytes that outgrow it move once to a reservation
    // twice as large, or to the heap.
    static constexpr std::size_t kReservation =
        sizeof(void*) >= 8 ? std::size_t{16} << 30 : std::size_t{256} << 20;
    // Committed a few MiB at a time, in whole huge pages.
    static constexpr std::size_t kCommitStep = 2 * kHugePageSize;
    // Room that every successful append leaves free for appendKept().
    static constexpr std::size_t kKeptRoom = 256;

    enum class Backing { Nothing, Reserved, Heap };

    // `reservation` is rounded up to whole huge pages; 0 keeps the bytes on the heap.
    explicit ByteStore(std::size_t reservation = kReservation);
    ~ByteStore();
    ByteStore(const ByteStore&) = delete;
    ByteStore& operator=(const ByteStore&) = delete;

    std::string_view view() const { return {m_data, m_size}; }
    std::size_t size() const { return m_size; }
    Backing backing() const { return m_backing; }
    // The address space reserved now; 0 on the heap.
    std::size_t reserved() const { return m_reserved; }

    // Appends and keeps kKeptRoom bytes of room free after them. false when memory ran
    // out: then nothing changed.
    bool append(std::string_view bytes);
    // Room for up to `most` bytes written in place after those held (kKeptRoom more kept
    // free beyond them), or nullptr when memory ran out; they count once commit() is told
    // how many were written.
    char* room(std::size_t most);
    void commit(std::size_t written);
    // Appends into the room kept free (or more if memory allows): what to say when an
    // append failed.
    bool appendKept(std::string_view bytes);
    // Empties the store and gives all its memory back to the system.
    void clear();

private:
    bool put(std::string_view bytes, std::size_t roomAfter);
    bool makeRoom(std::size_t needed);
    bool moveToReservation(std::size_t needed);
    bool moveToHeap(std::size_t needed);
    void release();
    void poisonFreeRoom() const;

    std::size_t m_firstReservation;
    char* m_data = nullptr;
    std::size_t m_size = 0;
    // Committed (or allocated on the heap) from m_data on.
    std::size_t m_capacity = 0;
    std::size_t m_reserved = 0;
    Backing m_backing = Backing::Nothing;
};

} // namespace vesk
