#pragma once

#include "support/wait_until.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>

// Loopback peers that QTcpServer cannot play, on plain descriptors.
namespace vesk::test {

inline int loopbackListener(int backlog, std::uint16_t& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if (::bind(listener, raw, size) == 0 && ::listen(listener, backlog) == 0 &&
        ::getsockname(listener, raw, &size) == 0) {
        port = ntohs(address.sin_port);
    }
    return listener;
}

// A listener on 127.0.0.1 whose queue of connections is full: the kernel drops every
// further handshake, so an attempt to connect to it hangs until the client gives up.
class JammedListener {
public:
    JammedListener() {
        std::uint16_t port = 0;
        m_listener = loopbackListener(0, port);
        if (port == 0) {
            return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        // A queue of length zero still takes one connection; this one fills it.
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            m_port = port;
        }
    }
    ~JammedListener() {
        ::close(m_filler);
        ::close(m_listener);
    }
    JammedListener(const JammedListener&) = delete;
    JammedListener& operator=(const JammedListener&) = delete;

    // 0 when the listener could not be set up.
    std::uint16_t port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    std::uint16_t m_port = 0;
};

// A server on 127.0.0.1 that takes one client and never reads from it: what the client
// sends piles up until the server's window is shut.
class SilentServer {
public:
    SilentServer() { m_listener = loopbackListener(1, m_port); }
    ~SilentServer() {
        ::close(m_peer);
        ::close(m_listener);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // 0 when the listener could not be set up.
    std::uint16_t port() const { return m_port; }

    bool acceptClient() {
        return waitUntil([this] {
            m_peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            return m_peer >= 0;
        });
    }

    // The client's own descriptor, found among this process's; -1 when it is elsewhere.
    int clientDescriptor() const {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        if (::getpeername(m_peer, reinterpret_cast<sockaddr*>(&peer), &size) != 0) {
            return -1;
        }
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
            const std::string name = entry.path().filename().string();
            int descriptor = -1;
            std::from_chars(name.data(), name.data() + name.size(), descriptor);
            sockaddr_in local{};
            socklen_t localSize = sizeof local;
            if (descriptor != m_peer &&
                ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &localSize) == 0 &&
                local.sin_family == AF_INET && local.sin_port == peer.sin_port) {
                return descriptor;
            }
        }
        return -1;
    }

private:
    int m_listener = -1;
    int m_peer = -1;
    std::uint16_t m_port = 0;
};

} // namespace vesk::test
