#include "qt/qt_socket.h"

#include "qt/socket_event_log.h"
#include "raw_loopback.h"

#include "support/case_name.h"
#include "support/loopback_server.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace vesk {
namespace {

using test::CaseName;
using test::EventLog;
using test::JammedListener;
using test::LoopbackServer;
using test::SilentServer;
using test::waitUntil;

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out(size, '\0');
    for (auto& c : out) {
        c = static_cast<char>(byte(generator));
    }
    // The bytes most likely to be mishandled, at both ends.
    return std::string("\0\xFF\r\xFF\xF1", 5) + out + std::string("\r\0\xFF", 3);
}

class QtSocketTest : public ::testing::Test {
public:
    void connectTo(const std::string& host, std::int32_t port) {
        socket.SetRemoteHost(host);
        socket.SetRemotePort(port);
        socket.Connect();
    }
    void connectToServer() {
        connectTo("127.0.0.1", server.port());
        ASSERT_TRUE(server.acceptClient());
        ASSERT_TRUE(waitUntil([&] { return log.has("connect"); }));
    }

    LoopbackServer server;
    QtSocket socket;
    EventLog log{socket};
    // How many events had been seen when a handler closed the socket.
    std::optional<std::size_t> closedAfter;
};

TEST_F(QtSocketTest, ConnectsAndReportsItFromTheEventLoop) {
    connectTo("127.0.0.1", server.port());
    EXPECT_TRUE(log.events.empty());
    EXPECT_NE(socket.State(), kSocketClosed);

    ASSERT_TRUE(waitUntil([&] { return !log.events.empty(); }));
    EXPECT_EQ(log.events, std::vector<std::string>{"connect"});
    EXPECT_EQ(socket.State(), kSocketConnected);
    EXPECT_TRUE(server.acceptClient());
}

// A name goes through Qt's host lookup first; where it names several addresses, the
// first that answers takes the connection.
TEST_F(QtSocketTest, ConnectsByName) {
    connectTo("localhost", server.port());
    ASSERT_TRUE(server.acceptClient());
    ASSERT_TRUE(waitUntil([&] { return !log.events.empty(); }));
    EXPECT_EQ(log.events, std::vector<std::string>{"connect"});
    EXPECT_EQ(socket.State(), kSocketConnected);
}

struct FailureCase {
    const char* name;
    std::string host;
    std::function<std::int32_t(std::uint16_t serverPort)> port;
    int error;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class QtSocketFailureTest : public QtSocketTest,
                            public ::testing::WithParamInterface<FailureCase> {};

// Each failure arrives after Connect() has returned, even those Qt knows at once, and
// no port outside 1..65535 reaches the server that its 16-bit remainder would name.
TEST_P(QtSocketFailureTest, ReportsTheErrorNumberFromTheEventLoop) {
    connectTo(GetParam().host, GetParam().port(server.port()));
    EXPECT_TRUE(log.events.empty());

    ASSERT_TRUE(waitUntil([&] { return log.ended(); }));
    EXPECT_EQ(log.events, std::vector<std::string>{"error " + std::to_string(GetParam().error)});
    EXPECT_NE(socket.State(), kSocketClosed);
    EXPECT_FALSE(server.hasPendingClient());

    socket.Close();
    EXPECT_EQ(socket.State(), kSocketClosed);
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Failures, QtSocketFailureTest,
    ::testing::Values(
        FailureCase{"Refused", "127.0.0.1", [](auto) { return test::unusedLoopbackPort(); }, 10061},
        // Spaces make the name invalid before any name server is asked.
        FailureCase{"HostNotFound", "no such host", [](auto) { return 8010; }, 11001},
        // A name under .invalid resolves nowhere, by rule.
        FailureCase{"UnresolvableName", "vesk-test.invalid", [](auto) { return 8010; }, 11001},
        FailureCase{"EmptyHost", "", [](auto) { return 8010; }, 11001},
        FailureCase{"PortZero", "127.0.0.1", [](auto) { return 0; }, 10043},
        FailureCase{"PortAboveRange", "127.0.0.1", [](auto p) { return p + 65536; }, 10043},
        FailureCase{"PortBelowRange", "127.0.0.1", [](auto p) { return p - 65536; }, 10043},
        FailureCase{"PortMinusOne", "127.0.0.1", [](auto) { return -1; }, 10043},
        FailureCase{"PortMax", "127.0.0.1", [](auto) { return kMax; }, 10043},
        FailureCase{"PortMin", "127.0.0.1", [](auto) { return kMin; }, 10043}),
    CaseName());

// Short, so that the tests need not wait out the real limit.
constexpr std::chrono::milliseconds kShortConnectTimeout{300};

class QtSocketHangingTest : public ::testing::Test {
public:
    void SetUp() override {
        if (jammed.port() == 0) {
            GTEST_SKIP() << "cannot set up a loopback listener with a full queue";
        }
        socket.SetRemoteHost("127.0.0.1");
        socket.SetRemotePort(jammed.port());
        socket.Connect();
    }

    JammedListener jammed;
    QtSocket socket{kShortConnectTimeout};
    EventLog log{socket};
};

TEST_F(QtSocketHangingTest, GivesUpOnceTheConnectTimeoutRunsOut) {
    EXPECT_EQ(socket.State(), kSocketConnecting);
    ASSERT_TRUE(waitUntil([&] { return log.ended(); }));
    EXPECT_EQ(log.events, std::vector<std::string>{"error 10060"});
    EXPECT_EQ(socket.State(), kSocketError);
}

// Close() abandons the attempt: its timeout never reports, and the next connection's
// event is the only one seen.
TEST_F(QtSocketHangingTest, CloseAbandonsTheAttempt) {
    socket.Close();
    EXPECT_EQ(socket.State(), kSocketClosed);

    LoopbackServer next;
    socket.SetRemotePort(next.port());
    socket.Connect();
    ASSERT_TRUE(next.acceptClient());
    ASSERT_TRUE(waitUntil([&] { return log.has("connect"); }));
    // Long past the abandoned attempt's timeout.
    waitUntil([] { return false; }, static_cast<int>(kShortConnectTimeout.count()) * 5);
    EXPECT_EQ(log.events, std::vector<std::string>{"connect"});
    EXPECT_EQ(socket.State(), kSocketConnected);
}

// A server that stops taking data leaves the kernel probing its shut window until it gives
// up: the player reads that the connection timed out.
TEST(QtSocketGivenUpTest, ReportsTimedOut) {
    SilentServer server;
    if (server.port() == 0) {
        GTEST_SKIP() << "cannot set up a loopback listener";
    }
    QtSocket socket;
    EventLog log{socket};
    socket.SetRemoteHost("127.0.0.1");
    socket.SetRemotePort(server.port());
    socket.Connect();
    ASSERT_TRUE(server.acceptClient());
    ASSERT_TRUE(waitUntil([&] { return log.has("connect"); }));
    // The kernel's own limit for a peer that answers every probe is hours: shortened.
    const unsigned giveUpAfterMs = 500;
    const int client = server.clientDescriptor();
    if (client < 0 || ::setsockopt(client, IPPROTO_TCP, TCP_USER_TIMEOUT, &giveUpAfterMs,
                                   sizeof giveUpAfterMs) != 0) {
        GTEST_SKIP() << "cannot shorten the kernel's limit on the client's connection";
    }
    socket.SendData(std::string(std::size_t{16} << 20, 'x'));

    ASSERT_TRUE(waitUntil([&] { return log.ended(); }, 60000));
    EXPECT_EQ(log.events, (std::vector<std::string>{"connect", "error 10060"}));
}

struct EndCase {
    const char* name;
    std::size_t bytes;
    bool reset;
    std::string lastEvent;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class QtSocketEndTest : public QtSocketTest, public ::testing::WithParamInterface<EndCase> {};

// Every byte the server sent before it closed or reset the connection comes first,
// unchanged and in order; then exactly one event tells how the connection ended.
TEST_P(QtSocketEndTest, DeliversAllDataBeforeTheEnd) {
    connectToServer();
    const std::string sent = randomBytes(GetParam().bytes, 7);
    server.send(sent);
    if (GetParam().reset) {
        server.resetClient();
    } else {
        server.closeClient();
    }

    ASSERT_TRUE(waitUntil([&] { return log.ended(); }));
    EXPECT_EQ(log.data, sent);
    EXPECT_EQ(log.outline(), (std::vector<std::string>{"connect", "data", GetParam().lastEvent}));
    EXPECT_NE(socket.State(), kSocketClosed);
}

INSTANTIATE_TEST_SUITE_P(Ends, QtSocketEndTest,
                         ::testing::Values(EndCase{"Close", 3000, false, "close"},
                                           EndCase{"CloseAfterMegabyte", 1 << 20, false, "close"},
                                           // Past the read-ahead: the rest waits on the system.
                                           EndCase{"CloseAfterFlood", 9 << 20, false, "close"},
                                           EndCase{"Reset", 3000, true, "error 10054"}),
                         CaseName());

TEST_F(QtSocketTest, KeepsEveryBatchUntilFetched) {
    connectToServer();
    server.send("first ");
    ASSERT_TRUE(waitUntil([&] { return log.data.size() == 6; }));
    server.send("second");

    ASSERT_TRUE(waitUntil([&] { return log.data.size() == 12; }));
    EXPECT_EQ(log.data, "first second");
    EXPECT_EQ(socket.GetData(), "");
}

TEST_F(QtSocketTest, SendsEveryByteInOrder) {
    connectToServer();
    std::string sent;
    for (int line = 1; line <= 10000; ++line) {
        const std::string text = "line " + std::to_string(line) + "\r\n";
        socket.SendData(text);
        sent += text;
    }
    const std::string binary = randomBytes(70000, 11);
    socket.SendData(binary);
    sent += binary;

    ASSERT_TRUE(server.waitForReceived(sent.size()));
    EXPECT_EQ(server.received(), sent);
}

TEST_F(QtSocketTest, DropsWhatIsSentWhileNotConnected) {
    socket.SendData("before\r\n");
    connectTo("127.0.0.1", server.port());
    socket.SendData("attempting\r\n");
    ASSERT_TRUE(server.acceptClient());
    ASSERT_TRUE(waitUntil([&] { return log.has("connect"); }));
    socket.SendData("connected\r\n");

    ASSERT_TRUE(server.waitForReceived(11));
    EXPECT_EQ(server.received(), "connected\r\n");
}

// What was handed to SendData before our own Close() still reaches the server.
TEST_F(QtSocketTest, CloseStillDeliversWhatWasSent) {
    connectToServer();
    const std::string sent(4 << 20, 'm');
    socket.SendData(sent);
    socket.Close();

    ASSERT_TRUE(server.waitForClientGone());
    EXPECT_EQ(server.received().size(), sent.size());
}

struct CloseCase {
    const char* name;
    // Brings the socket into the state in which Close() is called.
    std::function<void(QtSocketTest&)> prepare;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class QtSocketCloseTest : public QtSocketTest, public ::testing::WithParamInterface<CloseCase> {};

// Our own Close() raises no event and drops the events still queued: when the socket
// connects again, the new connection's event is the first one seen.
TEST_P(QtSocketCloseTest, RaisesNoEventAndReadsClosed) {
    GetParam().prepare(*this);
    const auto before = closedAfter.value_or(log.events.size());
    socket.Close();
    EXPECT_EQ(socket.State(), kSocketClosed);
    socket.Close();
    EXPECT_EQ(socket.State(), kSocketClosed);
    EXPECT_EQ(socket.RemoteHost(), "127.0.0.1");

    LoopbackServer next;
    socket.SetRemotePort(next.port());
    socket.Connect();
    ASSERT_TRUE(next.acceptClient());
    ASSERT_TRUE(waitUntil([&] { return log.events.size() > before; }));
    EXPECT_EQ(std::vector<std::string>(log.events.begin() + before, log.events.end()),
              std::vector<std::string>{"connect"});
    EXPECT_EQ(socket.RemotePort(), next.port());
}

INSTANTIATE_TEST_SUITE_P(
    States, QtSocketCloseTest,
    ::testing::Values(
        CloseCase{"NeverConnected", [](QtSocketTest& t) { t.socket.SetRemoteHost("127.0.0.1"); }},
        CloseCase{"Attempting", [](QtSocketTest& t) { t.connectTo("127.0.0.1", t.server.port()); }},
        CloseCase{"RefusalQueued", [](QtSocketTest& t) { t.connectTo("127.0.0.1", 0); }},
        CloseCase{"Connected", [](QtSocketTest& t) { t.connectToServer(); }},
        CloseCase{"RemoteCloseQueued",
                  [](QtSocketTest& t) {
                      t.connectToServer();
                      // The data handler waits until the close is queued behind it,
                      // then closes: the queued close must be dropped.
                      t.log.afterEvent = [&t](const std::string& event) {
                          if (event == "data") {
                              t.closedAfter = t.log.events.size();
                              EXPECT_TRUE(
                                  waitUntil([&t] { return t.socket.State() == kSocketClosing; }));
                              t.socket.Close();
                          }
                      };
                      t.server.send("last words");
                      t.server.closeClient();
                      ASSERT_TRUE(waitUntil([&t] { return t.log.has("data"); }));
                  }}),
    CaseName());

} // namespace
} // namespace vesk
