/*
 * Checks what a Session does with the certificate a TLS server shows. The fake socket delivers the
 * certificate, the Session compares its fingerprint with the pins, and then it goes on, asks its
 * observer, or refuses and closes. trustCertificate() and refuseCertificate() answer a pending
 * question. The tests read the outcome from the socket's trust count, the pin map and the screen
 * text written since the last mark.
 */
#include "core/session/session.h"
#include "support/fake_clipboard.h"
#include "support/fake_socket.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vesk::test {
namespace {

constexpr const char* kOld = "AA:BB:CC";
constexpr const char* kNew = "11:22:33";

std::string statusLine(std::string_view message) {
    return "\r\n*** " + std::string(message) + "\r\n\r\n";
}

// Keeps the pins in a map that tests fill and inspect directly. Setting broken makes pin() return
// false without storing anything, like a store that cannot be written.
class MemoryPins : public CertificatePins {
public:
    std::optional<std::string> pinned(std::string_view hostPort) const override {
        const auto it = pins.find(std::string(hostPort));
        return it == pins.end() ? std::nullopt : std::optional(it->second);
    }
    bool pin(std::string_view hostPort, std::string_view fingerprint) override {
        if (broken) {
            return false;
        }
        pins[std::string(hostPort)] = fingerprint;
        return true;
    }
    void forget(std::string_view hostPort) override { pins.erase(std::string(hostPort)); }

    std::map<std::string, std::string> pins;
    bool broken = false;
};

class Asked : public SessionObserver {
public:
    void certificateUnknown(const std::string& host, int port,
                            const ServerCertificate& certificate) override {
        questions.push_back(host + ":" + std::to_string(port) + " " + certificate.fingerprint);
    }
    std::vector<std::string> questions;
};

// Each test starts with a TLS attempt already under way, and the mark taken after the request
// keeps the attempt line out of sinceMark(). The Session is built from the fakes, so they are
// declared before it. The observer is declared after the Session and is destroyed first, which is
// why the destructor body unregisters it while both still exist.
class SessionCertificateTest : public ::testing::Test {
protected:
    SessionCertificateTest() {
        session.addObserver(&asked);
        session.connectRequest("gioco.example", "4000", {}, Transport::Tls);
        mark();
    }
    ~SessionCertificateTest() override { session.removeObserver(&asked); }

    void showCertificate(const char* fingerprint) {
        ServerCertificate certificate;
        certificate.fingerprint = fingerprint;
        // The certificates here all report a problem, so the pinned case also shows that a
        // matching fingerprint is enough in spite of it.
        certificate.problems = {CertificateProblem::SelfSigned};
        socket.showCertificate(certificate);
    }
    void mark() { m_mark = session.screen().text().size(); }
    std::string sinceMark() const { return std::string(session.screen().text().substr(m_mark)); }

    FakeSocket socket;
    FakeClipboard clipboard;
    MemoryPins pins;
    Session session{socket, clipboard, {"vesk@example.org", "no-macro-file", &pins}};
    Asked asked;

private:
    std::size_t m_mark = 0;
};

TEST_F(SessionCertificateTest, AnUnknownCertificateIsAskedAboutAndTrustPinsIt) {
    EXPECT_TRUE(socket.tls);
    showCertificate(kNew);
    EXPECT_EQ(asked.questions, std::vector<std::string>{"gioco.example:4000 11:22:33"});
    EXPECT_TRUE(session.certificatePending());
    EXPECT_EQ(sinceMark(), "");

    session.trustCertificate();
    EXPECT_EQ(socket.trusts, 1);
    // The pin key joins host and port with an underscore, while the question and the status lines
    // use a colon.
    EXPECT_EQ(pins.pins, (std::map<std::string, std::string>{{"gioco.example_4000", kNew}}));
    socket.accept();
    EXPECT_EQ(sinceMark(), statusLine("Succeeded connection to: gioco.example:4000") +
                               statusLine("Connessione cifrata (TLS 1.3)"));
    // A second answer has nothing left to answer.
    session.trustCertificate();
    EXPECT_EQ(socket.trusts, 1);
}

TEST_F(SessionCertificateTest, APinnedCertificateConnectsWithoutAsking) {
    pins.pins["gioco.example_4000"] = kNew;
    showCertificate(kNew);
    EXPECT_EQ(socket.trusts, 1);
    EXPECT_TRUE(asked.questions.empty());
    EXPECT_EQ(sinceMark(), "");
}

TEST_F(SessionCertificateTest, AChangedCertificateIsRefusedNamingBothFingerprints) {
    // The stored fingerprint differs from the one shown, so no question is asked: the attempt is
    // closed and the old pin stays. A later trustCertificate() must not override the refusal.
    pins.pins["gioco.example_4000"] = kOld;
    showCertificate(kNew);
    EXPECT_EQ(socket.trusts, 0);
    EXPECT_TRUE(asked.questions.empty());
    EXPECT_EQ(socket.state, kSocketClosed);
    EXPECT_EQ(sinceMark(),
              statusLine("Il certificato di gioco.example:4000 \xE8 cambiato: era AA:BB:CC, ora "
                         "\xE8 11:22:33. Collegamento rifiutato. Se il cambio \xE8 atteso, usa "
                         "\"Dimentica il certificato\" in Strumenti, Mondi."));
    EXPECT_EQ(session.caption(), "Telnet");
    EXPECT_EQ(pins.pins["gioco.example_4000"], kOld);
    session.trustCertificate();
    EXPECT_EQ(socket.trusts, 0);
}

TEST_F(SessionCertificateTest, RefusingEndsTheAttemptWithNothingSent) {
    showCertificate(kNew);
    session.refuseCertificate();
    EXPECT_EQ(socket.state, kSocketClosed);
    EXPECT_EQ(socket.trusts, 0);
    EXPECT_TRUE(pins.pins.empty());
    EXPECT_EQ(socket.sent, "");
    EXPECT_EQ(
        sinceMark(),
        statusLine("Certificato non accettato: collegamento a gioco.example:4000 annullato."));
    EXPECT_EQ(session.caption(), "VesK Telnet Client");
}

TEST_F(SessionCertificateTest, AnAnswerAfterTheAttemptEndedDoesNothing) {
    showCertificate(kNew);
    // The close takes the pending question with it, so the late answer may neither trust nor pin.
    socket.closeRemotely();
    session.trustCertificate();
    EXPECT_EQ(socket.trusts, 0);
    EXPECT_TRUE(pins.pins.empty());
}

TEST_F(SessionCertificateTest, APinThatCannotBeKeptStillTrustsThisConnection) {
    // From here pin() fails, yet the trust must still reach the socket.
    pins.broken = true;
    showCertificate(kNew);
    session.trustCertificate();
    EXPECT_EQ(socket.trusts, 1);
    EXPECT_EQ(sinceMark(), statusLine("Non riesco a ricordare il certificato di "
                                      "gioco.example:4000: vale solo per questo collegamento."));
}

TEST_F(SessionCertificateTest, EachTlsFailureIsOneStatusLine) {
    const struct {
        TlsFailure failure;
        const char* message;
    } cases[] = {
        {TlsFailure::NotTls, "ERRORE TLS: gioco.example:4000 non risponde in TLS (forse su questa "
                             "porta il gioco \xE8 in chiaro)."},
        {TlsFailure::NothingInCommon, "ERRORE TLS: gioco.example:4000 non ha versioni di TLS o "
                                      "cifrari in comune con il client."},
        {TlsFailure::Failed, "ERRORE TLS: negoziazione con gioco.example:4000 non riuscita "
                             "(bad record mac)."},
    };
    for (const auto& c : cases) {
        // A failure closes the socket, so each row opens a new attempt, and the mark is taken
        // again to leave out its attempt line.
        session.connectRequest("gioco.example", "4000", {}, Transport::Tls);
        mark();
        // Each row passes the same detail text, but only the message for Failed shows it.
        socket.failTls(c.failure, "bad record mac");
        EXPECT_EQ(sinceMark(), statusLine(c.message));
        EXPECT_EQ(socket.state, kSocketClosed);
        EXPECT_EQ(session.caption(), "Telnet");
        EXPECT_FALSE(session.connected());
    }
}

TEST_F(SessionCertificateTest, ReconnectKeepsTheLastRequestsTransport) {
    session.reconnect();
    EXPECT_TRUE(socket.tls);
    session.connectRequest("altro.example", "23");
    // A request that names no transport is plain, and it replaces the TLS request as the one
    // reconnect() repeats.
    EXPECT_FALSE(socket.tls);
    session.reconnect();
    EXPECT_FALSE(socket.tls);
}

} // namespace
} // namespace vesk::test
