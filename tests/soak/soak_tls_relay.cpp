// The soak's game over TLS: a relay that takes TLS connections with the given certificate
// and passes each one's bytes both ways to one plain connection to the soak's game. What
// the game does to its side the relay does to the player's: a close after the last byte,
// a reset (RST) at once. It reads from the game only while less than 1 MiB waits to go
// out, so that a flood goes as fast as the player takes it, as on the plain port.
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr qint64 kWaiting = 1 << 20;

// A plain, blocking connect to the game, then non-blocking; -1 when refused.
int connectToGame(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One player's connection and its game's.
class Pair : public QObject {
public:
    Pair(QSslSocket* player, int game) : m_player(player), m_game(game) {
        m_player->setParent(this);
        m_readable = new QSocketNotifier(game, QSocketNotifier::Read, this);
        connect(m_readable, &QSocketNotifier::activated, this, [this] { fromGame(); });
        connect(m_player, &QSslSocket::readyRead, this, [this] { fromPlayer(); });
        connect(m_player, &QSslSocket::encryptedBytesWritten, this, [this] { resume(); });
        connect(m_player, &QSslSocket::disconnected, this, [this] { end(); });
        fromPlayer();
    }
    ~Pair() override { ::close(m_game); }

private:
    qint64 waiting() const { return m_player->bytesToWrite() + m_player->encryptedBytesToWrite(); }

    void fromPlayer() {
        const QByteArray bytes = m_player->readAll();
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t put = ::send(m_game, bytes.constData() + sent,
                                       static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
            if (put <= 0) {
                return;
            }
            sent += put;
        }
    }

    void fromGame() {
        char buffer[65536];
        while (waiting() < kWaiting) {
            const ssize_t got = ::recv(m_game, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                m_player->write(buffer, got);
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
                return;
            }
            m_readable->setEnabled(false);
            if (got == 0) {
                // Closed by the game: the player's side closes once all has gone.
                m_player->disconnectFromHost();
            } else {
                const linger hard{1, 0};
                ::setsockopt(static_cast<int>(m_player->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                             &hard, sizeof hard);
                m_player->abort();
                end();
            }
            return;
        }
        m_readable->setEnabled(false);
    }

    void resume() {
        if (!m_ended && waiting() < kWaiting && !m_readable->isEnabled() &&
            m_player->state() == QAbstractSocket::ConnectedState) {
            m_readable->setEnabled(true);
            fromGame();
        }
    }

    void end() {
        if (!m_ended) {
            m_ended = true;
            m_readable->setEnabled(false);
            deleteLater();
        }
    }

    QSslSocket* m_player;
    int m_game;
    QSocketNotifier* m_readable;
    bool m_ended = false;
};

} // namespace

int main(int argc, char** argv) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1) {
        return 1;
    }
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: soak_tls_relay CERT KEY GAME_PORT\n");
        return 2;
    }
    QFile certificateFile(QString::fromLocal8Bit(argv[1]));
    QFile keyFile(QString::fromLocal8Bit(argv[2]));
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "soak_tls_relay: the certificate or its key cannot be read\n");
        return 1;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll()));
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    const auto gamePort = static_cast<quint16>(QByteArray(argv[3]).toUInt());

    QSslServer server;
    server.setSslConfiguration(configuration);
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [&] {
        while (server.hasPendingConnections()) {
            auto* player = qobject_cast<QSslSocket*>(server.nextPendingConnection());
            const int game = connectToGame(gamePort);
            if (game < 0) {
                player->abort();
                player->deleteLater();
                continue;
            }
            new Pair(player, game);
        }
    });
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "soak_tls_relay: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("listening on %u\n", server.serverPort());
    std::fflush(stdout);
    return app.exec();
}
