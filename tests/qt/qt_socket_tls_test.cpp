/*
 * Connects a client socket over TLS to a loopback server and checks the events, the certificate
 * problems and the bytes that arrive on either side. A test first picks what the server presents,
 * then calls connectTls(), which needs that server's port, and then waits until the event log
 * shows the outcome. The certificates are shared by the whole run, while server, socket and log
 * are new for each test. The last test opens no connection: it checks how error texts are sorted
 * into kinds of failure.
 */
#include "qt/qt_server_certificate.h"
#include "qt/qt_socket.h"
#include "qt/socket_event_log.h"
#include "support/loopback_server.h"
#include "support/test_certificates.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vesk {
namespace {

using test::CertificateFiles;
using test::EventLog;
using test::LoopbackServer;
using test::TestCertificates;
using test::waitUntil;

// Made once: openssl takes a while on a busy machine.
const TestCertificates& certificates() {
    static const TestCertificates made;
    return made;
}

class QtSocketTlsTest : public ::testing::Test {
public:
    // A skip in SetUp() keeps the test body from running, so the tests use the certificates
    // without checking for them again.
    void SetUp() override {
        if (!certificates().ready()) {
            GTEST_SKIP() << "no test certificates: " << certificates().failure().toStdString();
        }
    }

    // Must come before connectTls(), which reads the port through this pointer.
    void serve(const CertificateFiles& files) {
        server = std::make_unique<LoopbackServer>(files.serverConfiguration());
    }
    void connectTls(const std::string& host = "127.0.0.1") {
        socket.SetTls(true);
        socket.SetRemoteHost(host);
        socket.SetRemotePort(server->port());
        socket.Connect();
    }
    // One certificate can have several problems at once, so this looks for one and lets the others
    // stand. The AnotherHostsName case needs that: its certificate is self-signed as well.
    bool hasProblem(CertificateProblem problem) const {
        const auto& problems = log.certificate.problems;
        return std::find(problems.begin(), problems.end(), problem) != problems.end();
    }

    // Null until the test chooses a server, with TLS through serve() or a plain one.
    std::unique_ptr<LoopbackServer> server;
    QtSocket socket;
    // Bound to the socket, so it has to be declared after it.
    EventLog log{socket};
};

TEST_F(QtSocketTlsTest, ACertificateOfATrustedAuthorityConnectsWithoutAsking) {
    // Without this authority the same certificate raises a question instead, as the
    // UnknownAuthority case shows.
    socket.addCertificateAuthorities({certificates().authority()});
    serve(certificates().authoritySigned());
    connectTls();
    ASSERT_TRUE(server->acceptClient());
    ASSERT_TRUE(waitUntil([&] { return log.has("connect"); }));
    EXPECT_EQ(log.events, std::vector<std::string>{"connect"});
    EXPECT_EQ(socket.TlsProtocol(), "TLS 1.3");

    socket.SendData("guarda\r\n");
    // Six letters and the line end make 8 bytes.
    ASSERT_TRUE(server->waitForReceived(8));
    EXPECT_EQ(server->received(), "guarda\r\n");
    server->send("Una piazza.\r\n");
    ASSERT_TRUE(waitUntil([&] { return log.data == "Una piazza.\r\n"; }));
}

struct RefusalCase {
    const char* name;
    bool selfSigned;
    std::string host;
    CertificateProblem problem;
};

class QtSocketRefusalTest : public QtSocketTlsTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

// The handshake stops at the refused certificate: the server's side of it does not end,
// and nothing reaches the server, until the certificate is trusted; then the same
// connection goes on.
TEST_P(QtSocketRefusalTest, WaitsForTrustBeforeAnythingIsSent) {
    const CertificateFiles& files =
        GetParam().selfSigned ? certificates().selfSigned() : certificates().authoritySigned();
    serve(files);
    connectTls(GetParam().host);
    ASSERT_TRUE(waitUntil([&] { return log.has("certificate"); }));
    EXPECT_EQ(log.events, std::vector<std::string>{"certificate"});
    EXPECT_EQ(log.certificate.fingerprint, files.fingerprint);
    EXPECT_TRUE(hasProblem(GetParam().problem));
    EXPECT_NE(socket.State(), kSocketConnected);
    EXPECT_EQ(socket.TlsProtocol(), "");
    // Handed over while the question is still open, so it is dropped, not kept for later: the last
    // check finds only "dopo\r\n" at the server.
    socket.SendData("prima\r\n");
    EXPECT_FALSE(server->hasPendingClient());

    socket.TrustCertificate();
    ASSERT_TRUE(server->acceptClient());
    server->send("Benvenuto.\r\n");
    ASSERT_TRUE(waitUntil([&] { return log.data == "Benvenuto.\r\n"; }));
    EXPECT_EQ(log.outline(), (std::vector<std::string>{"certificate", "connect", "data"}));
    socket.SendData("dopo\r\n");
    ASSERT_TRUE(server->waitForReceived(6));
    EXPECT_EQ(server->received(), "dopo\r\n");
}

// AnotherHostsName differs from SelfSigned only in the host it dials and the problem it looks for.
// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Refusals, QtSocketRefusalTest,
                         ::testing::Values(RefusalCase{"SelfSigned", true, "127.0.0.1",
                                                       CertificateProblem::SelfSigned},
                                           RefusalCase{"UnknownAuthority", false, "127.0.0.1",
                                                       CertificateProblem::UnknownIssuer},
                                           RefusalCase{"AnotherHostsName", true, "localhost",
                                                       CertificateProblem::OtherHost}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtSocketTlsTest, ClosingAtTheQuestionSendsNothing) {
    serve(certificates().selfSigned());
    connectTls();
    ASSERT_TRUE(waitUntil([&] { return log.has("certificate"); }));
    socket.Close();
    EXPECT_EQ(socket.State(), kSocketClosed);
    // The handshake never ended: the server has no client to hear from.
    EXPECT_FALSE(server->hasPendingClient());
    // The list is the same as before Close(), which adds no event of its own.
    EXPECT_EQ(log.events, std::vector<std::string>{"certificate"});
}

TEST_F(QtSocketTlsTest, APlainGameOnTheTlsPortIsOneTlsError) {
    // Made without a configuration, this server speaks no TLS. It has no handshake to wait for, so
    // acceptClient() succeeds although the client's side fails.
    server = std::make_unique<LoopbackServer>();
    connectTls();
    ASSERT_TRUE(server->acceptClient());
    // The client reads these letters where it expects the header of a TLS record.
    server->send("Benvenuto nel gioco!\r\nChi sei? ");
    ASSERT_TRUE(waitUntil([&] { return log.ended(); }));
    EXPECT_EQ(log.events, std::vector<std::string>{"tls error " + std::to_string(static_cast<int>(
                                                                      TlsFailure::NotTls))})
        << log.tlsDetail;
    // The greeting must not be passed on as game text, even though it was readable.
    EXPECT_EQ(log.data, "");
}

TEST(TlsFailureText, NamesTheKindOfFailure) {
    const struct {
        const char* text;
        TlsFailure failure;
    } cases[] = {
        {"error:0A00010B:SSL routines::wrong version number", TlsFailure::NotTls},
        {"error:0A0000C6:SSL routines::packet length too long", TlsFailure::NotTls},
        {"error:0A000410:SSL routines::sslv3 alert handshake failure", TlsFailure::NothingInCommon},
        {"error:0A0000BF:SSL routines::no protocols available", TlsFailure::NothingInCommon},
        {"error:0A000126:SSL routines::unexpected eof while reading", TlsFailure::Failed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classifyTlsFailure(QString::fromLatin1(c.text)), c.failure) << c.text;
    }
}

} // namespace
} // namespace vesk
