/*
 * Listens to a socket and turns its events into a list of words that a test can compare. Handlers
 * store what came with the event, then call record(), which adds the word and runs the test's
 * hook. The log registers itself on construction and unregisters on destruction, so the socket has
 * to outlive it.
 */
#pragma once

#include "core/ports/socket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vesk::test {

// Records each event as a word ("connect", "close", "data", "error 10061"); the data
// handler fetches everything waiting, as the session does.
class EventLog : public SocketEvents {
public:
    explicit EventLog(Socket& socket) : m_socket(socket) { socket.setEvents(this); }
    ~EventLog() override { m_socket.setEvents(nullptr); }

    void onSocketConnect() override { record("connect"); }
    void onSocketClose() override { record("close"); }
    void onSocketDataArrival(std::size_t bytesWaiting) override {
        const std::string batch = m_socket.GetData();
        // The announced size must match what a single fetch returns.
        EXPECT_EQ(batch.size(), bytesWaiting);
        // Added before the event is recorded, so that the hook already sees the new bytes.
        data += batch;
        record("data");
    }
    void onSocketError(int number) override { record("error " + std::to_string(number)); }
    void onSocketCertificate(const ServerCertificate& shown) override {
        certificate = shown;
        record("certificate");
    }
    void onSocketTlsError(TlsFailure failure, const std::string& detail) override {
        tlsDetail = detail;
        record("tls error " + std::to_string(static_cast<int>(failure)));
    }

    // The events with runs of "data" folded into one.
    std::vector<std::string> outline() const {
        std::vector<std::string> out;
        for (const auto& event : events) {
            if (event != "data" || out.empty() || out.back() != "data") {
                out.push_back(event);
            }
        }
        return out;
    }
    bool has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // Looks at the last event alone, so anything recorded after a close makes this false again.
    bool ended() const {
        return !events.empty() && (events.back() == "close" || events.back().starts_with("error") ||
                                   events.back().starts_with("tls error"));
    }

    std::vector<std::string> events;
    std::string data;
    ServerCertificate certificate;
    std::string tlsDetail;
    // Runs after an event was recorded, inside the handler.
    std::function<void(const std::string&)> afterEvent;

private:
    void record(const std::string& event) {
        events.push_back(event);
        // The hook is optional; an empty std::function would throw if called.
        if (afterEvent) {
            afterEvent(event);
        }
    }

    Socket& m_socket;
};

} // namespace vesk::test
