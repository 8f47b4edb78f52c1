#pragma once

#include "core/ports/socket.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace vesk::test {

// A socket with the test playing the network: nothing happens until the test says so
// (accept, receive, closeRemotely, fail), and `state` may be set at any moment to inject
// a fault, also from `afterSend` between two lines the session sends.
class FakeSocket : public Socket {
public:
    int state = kSocketClosed;
    std::string sent;
    int connects = 0;
    int closes = 0;
    // Runs after every SendData that went out.
    std::function<void()> afterSend;

    void setEvents(SocketEvents* events) override { m_events = events; }
    const std::string& RemoteHost() const override { return m_host; }
    void SetRemoteHost(std::string host) override { m_host = std::move(host); }
    std::int32_t RemotePort() const override { return m_port; }
    void SetRemotePort(std::int32_t port) override { m_port = port; }
    int State() const override { return state; }
    void Connect() override {
        ++connects;
        state = kSocketConnecting;
    }
    void Close() override {
        ++closes;
        state = kSocketClosed;
        m_waiting.clear();
    }
    void SendData(std::string_view bytes) override {
        if (state != kSocketConnected) {
            return;
        }
        sent.append(bytes);
        if (afterSend) {
            afterSend();
        }
    }
    std::string GetData() override { return std::exchange(m_waiting, {}); }

    // The network's side: each delivers its event at once.
    void accept() {
        state = kSocketConnected;
        m_events->onSocketConnect();
    }
    void receive(std::string_view bytes) {
        m_waiting.append(bytes);
        m_events->onSocketDataArrival(m_waiting.size());
    }
    void closeRemotely() {
        state = kSocketClosing;
        m_events->onSocketClose();
    }
    void fail(int number) {
        state = kSocketError;
        m_events->onSocketError(number);
    }

private:
    SocketEvents* m_events = nullptr;
    std::string m_host;
    std::int32_t m_port = 0;
    std::string m_waiting;
};

} // namespace vesk::test
