#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// Values of Socket::State(). Callers tell apart closed, connected (the only state in
// which data goes out) and everything else: an attempt or a close under way, or an error.
enum SocketState : int {
    kSocketClosed = 0,
    kSocketResolvingHost = 4,
    kSocketConnecting = 6,
    kSocketConnected = 7,
    kSocketClosing = 8,
    kSocketError = 9,
};

// Receives the socket's events. Every event is delivered from the event loop, never
// from inside the call (Connect, Close, SendData, GetData) that caused it.
class SocketEvents {
public:
    virtual ~SocketEvents() = default;
    virtual void onSocketConnect() = 0;
    // The remote side closed the connection. All data it sent before closing has been
    // announced by onSocketDataArrival first.
    virtual void onSocketClose() = 0;
    virtual void onSocketDataArrival(std::size_t bytesWaiting) = 0;
    // number is one of socket_error_numbers.h.
    virtual void onSocketError(int number) = 0;
};

// The one TCP client connection. Bytes and characters map one to one.
class Socket {
public:
    virtual ~Socket() = default;

    virtual void setEvents(SocketEvents* events) = 0;

    // A read gives the last value set, also after Close().
    virtual const std::string& RemoteHost() const = 0;
    virtual void SetRemoteHost(std::string host) = 0;
    virtual std::int32_t RemotePort() const = 0;
    virtual void SetRemotePort(std::int32_t port) = 0;

    virtual int State() const = 0;

    // Returns at once; the outcome arrives later as onSocketConnect or onSocketError.
    virtual void Connect() = 0;
    // Allowed in every state; raises no close event; State() reads 0 afterwards.
    virtual void Close() = 0;
    // While connected, every byte goes out, in order.
    virtual void SendData(std::string_view bytes) = 0;
    // Everything received and not yet fetched.
    virtual std::string GetData() = 0;
};

} // namespace vesk
