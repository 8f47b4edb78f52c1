// A reader that keeps every byte of the game's flood, as cheaply as memory allows: one
// reservation of the whole flood, huge pages advised, 1 MiB reads straight from the socket
// into it. The floor that the whole client is measured against.
//
//   vesk_keeping_reader PORT RESERVE_BYTES
//
// Prints the number of bytes kept. Exits 1 when it cannot connect or read, 2 when the flood
// outgrows the reservation.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kReadBytes = std::size_t{1} << 20;

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vesk_keeping_reader PORT RESERVE_BYTES\n");
        return 1;
    }
    const auto port = static_cast<std::uint16_t>(std::strtoul(argv[1], nullptr, 10));
    const std::size_t reserve = std::strtoull(argv[2], nullptr, 10);
    void* memory = mmap(nullptr, reserve, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    madvise(memory, reserve, MADV_HUGEPAGE);
    char* const kept = static_cast<char*>(memory);

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("connect");
        return 1;
    }
    std::size_t size = 0;
    for (;;) {
        const std::size_t room = std::min(kReadBytes, reserve - size);
        if (room == 0) {
            std::fprintf(stderr, "the flood outgrew %zu bytes\n", reserve);
            return 2;
        }
        const ssize_t got = read(fd, kept + size, room);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::perror("read");
            return 1;
        }
        size += static_cast<std::size_t>(got);
    }
    close(fd);
    std::printf("%zu\n", size);
    return 0;
}
