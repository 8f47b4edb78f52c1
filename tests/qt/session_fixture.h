/*
 * Runs a real session against a loopback server, so that tests can compare exact screen text and
 * wire bytes. The socket passes calls through and keeps a copy of the batches it fetches. A test
 * usually connects, calls mark(), acts, and compares sinceMark() with the text it expects.
 */
#pragma once

#include "core/game/command_line.h"
#include "core/session/session.h"
#include "qt/qt_clipboard.h"
#include "qt/qt_socket.h"
#include "support/loopback_server.h"
#include "support/wait_until.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::test {

// The real socket, with every batch the session fetched kept for comparison.
class TappedSocket : public Socket {
public:
    void setEvents(SocketEvents* events) override { m_socket.setEvents(events); }
    const std::string& RemoteHost() const override { return m_socket.RemoteHost(); }
    void SetRemoteHost(std::string host) override { m_socket.SetRemoteHost(std::move(host)); }
    std::int32_t RemotePort() const override { return m_socket.RemotePort(); }
    void SetRemotePort(std::int32_t port) override { m_socket.SetRemotePort(port); }
    int State() const override { return m_socket.State(); }
    void Connect() override { m_socket.Connect(); }
    void Close() override { m_socket.Close(); }
    void SendData(std::string_view bytes) override { m_socket.SendData(bytes); }
    // emplace_back returns a reference to the stored batch, so the session gets a copy and the
    // record stays whole.
    std::string GetData() override { return batches.emplace_back(m_socket.GetData()); }

    std::vector<std::string> batches;

private:
    QtSocket m_socket;
};

// What PrintStatus appends to a screen that is not empty.
inline std::string statusLine(std::string_view message) {
    return "\r\n*** " + std::string(message) + "\r\n\r\n";
}

class SessionTest : public ::testing::Test {
public:
    SessionTest() { clipboard.Clear(); }

    std::string hostAndPort(const LoopbackServer& target) const {
        return "127.0.0.1:" + target.portText();
    }
    // Connects to the target and waits until the session reports it.
    void connectTo(LoopbackServer& target) {
        // A failed ASSERT here leaves just this helper; the calling test goes on.
        session.connectRequest("127.0.0.1", target.portText());
        ASSERT_TRUE(target.acceptClient());
        ASSERT_TRUE(
            waitUntil([&] { return session.caption() == "Connected to: " + hostAndPort(target); }));
    }
    void connect() { connectTo(server); }

    // The screen text written since the last mark().
    void mark() { m_mark = session.screen().text().size(); }
    std::string sinceMark() const { return std::string(session.screen().text().substr(m_mark)); }

    bool waitForScreenEnding(std::string_view tail) {
        return waitUntil([&] { return session.screen().text().ends_with(tail); });
    }

    // Writes the macro file the session reads.
    void writeMacroFile(std::string_view content) {
        // The temporary stream closes at the end of this statement, so the file is complete on
        // return; binary mode keeps the line ends as given.
        std::ofstream(macroFile, std::ios::binary) << content;
    }

    LoopbackServer server;
    TappedSocket socket;
    QtClipboard clipboard;
    QTemporaryDir folder;
    std::filesystem::path macroFile = folder.filePath("vesk.txt").toStdString();
    // Declared after the socket, clipboard and macro path that its initialiser uses, and therefore
    // destroyed before them.
    Session session{socket, clipboard, SessionConfig{"vesk@example.org", macroFile}};

private:
    std::size_t m_mark = 0;
};

} // namespace vesk::test
