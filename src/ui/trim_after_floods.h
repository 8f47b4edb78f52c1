#pragma once

#include <cstddef>
#include <functional>

namespace vesk {

// Gives the heap's free memory back to the system once a flood has been taken in. While
// text pours in, the receive path's batches (up to the socket's read-ahead, and the
// copies made of them on the way) are freed and reused in turn, and glibc keeps what
// they took, with the blocks freed among them, for as long as the client runs: a soak
// under Xvfb saw the heap hold 4 to 5 MiB more than it used after each 5 MiB flood. A
// flood has been taken in when a batch does not fill the read-ahead: the client has
// caught up with the game. Trimming inside a flood would undo the reuse that keeps it
// fast, so it is done at most once per kFloodBytes received.
class TrimAfterFloods {
public:
    // Received since the last trim, what makes another worth its cost.
    static constexpr std::size_t kFloodBytes = std::size_t{1} << 20;

    // `readAhead`: the most a batch can hold.
    TrimAfterFloods(std::size_t readAhead, std::function<void()> trim);

    // A batch of received bytes has been taken in and its buffers freed.
    void batchTaken(std::size_t bytes);

private:
    std::size_t m_readAhead;
    std::function<void()> m_trim;
    std::size_t m_sinceTrim = 0;
};

} // namespace vesk
