/*
 * Connects TCP or TLS sockets to the game. In normal play accept makes a player for each socket,
 * readFrom decodes the input and passes it to the game, and flush carries the waiting output of
 * all players to their sockets, since one player's command can produce text for others. In flood
 * mode a connection has no player: pumpFlood sends generated text as fast as the socket drains,
 * then closes. Closing or aborting a socket can lead to drop, which erases its connection at once,
 * so code that calls flush must look its connection up again before using it.
 */
#include "practice_server.h"

#include "game_colours.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>

#include <utility>
#include <vector>

namespace practice {

namespace {

// Input is taken in small pieces, and not at all while a client has this much output
// waiting: a client that sends without reading is slowed down by TCP instead of making
// the server buffer without end.
constexpr qint64 kReadPiece = 4 * 1024;
// Once this much unread input is waiting, Qt stops taking more from the system, and TCP then holds
// the sender back.
constexpr qint64 kReadBuffer = 64 * 1024;
// Above this, readFrom takes no input, and the periodic chatter and keep-alives skip the client.
constexpr qint64 kWriteBacklog = 1024 * 1024;
// Others' speech still reaches a client that has stopped reading; past this it is cut off.
constexpr qint64 kMaxBacklog = 8 * 1024 * 1024;
constexpr qint64 kFloodPiece = 64 * 1024;
// The flood is topped up while less than this is waiting, so the backlog can pass it by about one
// piece.
constexpr qint64 kFloodBacklog = 256 * 1024;

const QByteArray kNop("\xFF\xF1", 2);
// Long enough for the first send to be read before the second arrives.
constexpr int kOfferGapMs = 100;

// The certificate alone decides the kind of server. setUpTls later recognises TLS by the type
// created here.
std::unique_ptr<QTcpServer> makeServer(const Options& options) {
    if (options.tlsCertificate.empty()) {
        return std::make_unique<QTcpServer>();
    }
    return std::make_unique<QSslServer>();
}

// Copies the text, so the source may be a temporary.
QByteArray bytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

PracticeServer::PracticeServer(const Options& options, QObject* parent)
    : QObject(parent), m_options(options), m_server(makeServer(options)),
      m_game(options.seed, LineReader::kDefaultLimit, options.server.gmcp, options.colour) {
    // With QSslServer a socket becomes pending only after its handshake, so accept can write to it
    // straight away in both modes.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &PracticeServer::accept);
    connect(&m_chatterTimer, &QTimer::timeout, this, &PracticeServer::chatter);
    connect(&m_keepaliveTimer, &QTimer::timeout, this, &PracticeServer::keepAlive);
}

PracticeServer::~PracticeServer() {
    // The sockets die with m_server, after this object's members are gone: they must not
    // call back into it on the way.
    for (const auto& entry : m_connections) {
        entry.first->disconnect(this);
    }
}

// Every failure leaves its reason in m_error. TLS is configured before the port opens, so that the
// first client already finds the certificate in place.
bool PracticeServer::listen() {
    const QString host = QString::fromStdString(m_options.host);
    // QHostAddress reads numeric addresses and looks no names up, so localhost is translated by
    // hand. Other names give a null address and are refused below.
    QHostAddress address(host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : host);
    if (address.isNull() || !address.isLoopback()) {
        m_error = QStringLiteral("%1 is not a loopback address").arg(host);
        return false;
    }
    if (!setUpTls()) {
        return false;
    }
    if (!m_server->listen(address, m_options.port)) {
        m_error = m_server->errorString();
        return false;
    }
    // Flood connections have no player to speak to, so neither timer runs.
    if (m_options.floodMb == 0) {
        if (m_options.chatterMs > 0) {
            m_chatterTimer.start(m_options.chatterMs);
        }
        if (m_options.keepaliveMs > 0) {
            m_keepaliveTimer.start(m_options.keepaliveMs);
        }
    }
    return true;
}

void PracticeServer::accept() {
    // Several connections may be waiting by the time the signal is handled, so the queue is
    // emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setReadBufferSize(kReadBuffer);
        Connection& connection = m_connections[socket];
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
        // Errors that leave the connection standing are ignored. A failure may also raise
        // disconnected, and drop then finds nothing the second time.
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
            if (socket->state() == QAbstractSocket::UnconnectedState) {
                drop(socket);
            }
        });
        if (m_options.floodMb > 0) {
            connection.flood = std::make_unique<FloodText>(
                m_options.seed, m_options.floodMb * kMebibyte, m_options.colour,
                m_options.utf8 ? vesk::TextEncoding::Utf8 : vesk::TextEncoding::Windows1252,
                m_options.server.gmcp);
            // Each time part of the output has left, the flood is topped up again; this signal
            // keeps it going after the first call.
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { pumpFlood(socket); });
            if (m_options.server.mccp) {
                // The flood waits for the client to agree to compression.
                connection.codec = std::make_unique<LinkCodec>(
                    true, false, ServerOptions{.mccp = true}, [] { return 1; });
                connect(socket, &QTcpSocket::readyRead, this,
                        [this, socket] { readFloodAnswers(socket); });
                socket->write(bytes(connection.codec->negotiation()->offers()));
                continue;
            }
            // The input is read and thrown away so that it does not fill the read buffer.
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
            if (m_options.server.gmcp) {
                // The client takes the vitals from the offer on, without waiting for its
                // answer.
                socket->write(bytes(FloodText::kGmcpOffer));
            }
            pumpFlood(socket);
            continue;
        }
        connection.player = m_game.join();
        connection.codec =
            std::make_unique<LinkCodec>(m_options.telnet, m_options.utf8, m_options.server,
                                        [this] { return static_cast<int>(m_connections.size()); });
        if (m_options.lf) {
            connection.lf = std::make_unique<LfStyle>();
        }
        if (m_options.telnet) {
            // Makes flush pass this connection over during the gap. The first send ends in FF FD
            // and the option byte 03 opens the second, so a greeting sent in between would have
            // its first letter taken as the option.
            connection.offering = true;
            socket->write(bytes(LinkCodec::kOfferFirst));
            socket->flush();
            // With the socket as context, the timer is cancelled when the socket is deleted. The
            // lookup covers a socket already dropped but still waiting for its deletion.
            QTimer::singleShot(kOfferGapMs, socket, [this, socket] {
                const auto it = m_connections.find(socket);
                if (it != m_connections.end()) {
                    socket->write(bytes(LinkCodec::kOfferSecond));
                    if (auto* negotiation = it->second.codec->negotiation()) {
                        socket->write(bytes(negotiation->offers()));
                    }
                    // Cleared before the flush, which would otherwise skip the greeting that has
                    // been waiting in the game.
                    it->second.offering = false;
                    flush();
                }
            });
        } else if (auto* negotiation = connection.codec->negotiation()) {
            socket->write(bytes(negotiation->offers()));
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Input held back while the output was piling up is taken once it drains.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { readFrom(socket); });
        // Also delivers the news of the arrival to the others in the room.
        flush();
    }
}

// Used only for connections with a player, which have a codec. It runs when input arrives and when
// output drains.
void PracticeServer::readFrom(QTcpSocket* socket) {
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    const PlayerId player = it->second.player;
    LinkCodec& codec = *it->second.codec;
    // Stopping here loses nothing while the client stays connected: unread bytes remain in the
    // socket, and the next bytesWritten resumes the loop. After a goodbye the rest is left unread.
    while (socket->bytesAvailable() > 0 && socket->bytesToWrite() < kWriteBacklog &&
           socket->state() == QAbstractSocket::ConnectedState && !m_game.closing(player)) {
        const QByteArray data = socket->read(kReadPiece);
        const std::string text = codec.incoming(std::string_view(data.constData(), data.size()));
        if (auto* negotiation = codec.negotiation()) {
            socket->write(bytes(negotiation->takeAnswers()));
            for (const auto& note : negotiation->takeNotes()) {
                // Kept with the connection until flush, which puts the notes ahead of the game's
                // own text.
                it->second.notes += note + "\r\n";
            }
            if (negotiation->takeGmcpStart()) {
                // Queues the current vitals, which the flush below sends.
                m_game.gmcpStarted(player);
            }
        }
        m_game.receive(player, text);
        flush();
        // The flush may have closed this very socket and erased its entry, leaving `it` and
        // `codec` dangling.
        if (!m_connections.contains(socket)) {
            return;
        }
    }
}

void PracticeServer::pumpFlood(QTcpSocket* socket) {
    const auto it = m_connections.find(socket);
    if (it == m_connections.end() || socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    FloodText& flood = *it->second.flood;
    // A flood has a codec only when compression was asked for; without one the pieces go out as
    // they are.
    ServerNegotiation* negotiation = it->second.codec ? it->second.codec->negotiation() : nullptr;
    if (negotiation != nullptr && !negotiation->compressing() && flood.remaining() > 0) {
        return; // not yet agreed
    }
    while (flood.remaining() > 0 && socket->bytesToWrite() < kFloodBacklog) {
        const std::string piece = flood.next(kFloodPiece);
        socket->write(bytes(negotiation != nullptr ? negotiation->wire(piece) : piece));
    }
    if (flood.remaining() == 0) {
        if (negotiation != nullptr) {
            // The compressed stream has to be finished before the close, or the client is left
            // with a truncated one.
            socket->write(bytes(negotiation->endCompression()));
        }
        // Sends what is still buffered, then closes.
        socket->disconnectFromHost();
    }
}

void PracticeServer::readFloodAnswers(QTcpSocket* socket) {
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    ServerNegotiation& negotiation = *it->second.codec->negotiation();
    const bool wasCompressing = negotiation.compressing();
    const QByteArray data = socket->readAll();
    negotiation.read(std::string_view(data.constData(), data.size()));
    // The answers go out before the first piece of the flood, which may start just below.
    socket->write(bytes(negotiation.takeAnswers()));
    // Only the change to compressing starts the flood; from then on bytesWritten drives it, and
    // later answers do not start it again.
    if (!wasCompressing && negotiation.compressing()) {
        pumpFlood(socket);
    }
}

void PracticeServer::flush() {
    std::vector<QTcpSocket*> toClose;
    std::vector<QTcpSocket*> toAbort;
    for (auto& [socket, connection] : m_connections) {
        // A flood has no player to ask for output. For a connection still offering, the text
        // simply stays in the game until a later flush.
        if (connection.flood || connection.offering) {
            continue;
        }
        std::string output =
            std::exchange(connection.notes, {}) + m_game.takeOutput(connection.player);
        // Colouring comes before the line ends and the encoding are changed, because it recognises
        // lines by the game's own CR LF and Windows-1252 text.
        if (m_options.colour) {
            output = colourGameText(output);
        }
        const auto messages = m_game.takeGmcp(connection.player);
        if (auto* negotiation = connection.codec->negotiation();
            negotiation != nullptr && socket->state() == QAbstractSocket::ConnectedState) {
            for (const auto& message : messages) {
                socket->write(bytes(negotiation->gmcp(message)));
            }
        }
        if (!output.empty() && socket->state() == QAbstractSocket::ConnectedState) {
            write(socket, connection, output);
        }
        if (m_game.closing(connection.player)) {
            // The last words are not held back past the close.
            if (!connection.held.empty()) {
                socket->write(bytes(connection.held));
                connection.held.clear();
            }
            toClose.push_back(socket);
        } else if (socket->bytesToWrite() > kMaxBacklog) {
            toAbort.push_back(socket);
        }
    }
    // Closing can report the disconnection at once, which changes m_connections.
    for (QTcpSocket* socket : toClose) {
        if (m_connections.contains(socket)) {
            socket->disconnectFromHost();
        }
    }
    // An ordinary close would first wait for the backlog to be sent, which a client that has
    // stopped reading never allows; abort discards it.
    for (QTcpSocket* socket : toAbort) {
        if (m_connections.contains(socket)) {
            socket->abort();
        }
    }
}

void PracticeServer::write(QTcpSocket* socket, Connection& connection, const std::string& output) {
    if (!connection.lf) {
        socket->write(bytes(connection.codec->outgoing(output)));
        return;
    }
    const std::string text = connection.codec->outgoing(connection.lf->restyle(output));
    // A first part has gone out and its rest is still waiting, so new text joins the rest. Writing
    // it directly would overtake the end of the earlier line. The timer already running sends both
    // together.
    if (!connection.held.empty()) {
        connection.held += text;
        return;
    }
    // The rest of the line follows in a read of its own.
    const std::size_t cut = LfStyle::cutPoint(text);
    socket->write(bytes(std::string_view(text).substr(0, cut)));
    // Hands the first part to the system now, so that it is not merged with the rest, which
    // follows 100 ms later.
    socket->flush();
    connection.held = text.substr(cut);
    if (!connection.held.empty()) {
        QTimer::singleShot(kOfferGapMs, socket, [this, socket] { writeHeld(socket); });
    }
}

void PracticeServer::writeHeld(QTcpSocket* socket) {
    const auto it = m_connections.find(socket);
    if (it == m_connections.end() || socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    // The held text may be empty if flush has already sent it before a close; the write then adds
    // nothing.
    socket->write(bytes(it->second.held));
    it->second.held.clear();
}

// May be called more than once for a socket; only the first call finds the entry. What is needed
// later is copied out before the erase.
void PracticeServer::drop(QTcpSocket* socket) {
    const auto it = m_connections.find(socket);
    if (it == m_connections.end()) {
        return;
    }
    const PlayerId player = it->second.player;
    const bool flood = it->second.flood != nullptr;
    m_connections.erase(it);
    // Deletion is deferred because this usually runs inside one of the socket's own signals.
    socket->deleteLater();
    if (!flood) {
        m_game.leave(player);
        // Sends the others the news that the player has left.
        flush();
    }
}

void PracticeServer::keepAlive() {
    for (const auto& [socket, connection] : m_connections) {
        if (!connection.flood && socket->state() == QAbstractSocket::ConnectedState &&
            socket->bytesToWrite() < kWriteBacklog) {
            socket->write(kNop);
        }
    }
}

bool PracticeServer::setUpTls() {
    auto* server = qobject_cast<QSslServer*>(m_server.get());
    // A plain server needs no setup, which counts as success.
    if (server == nullptr) {
        return true;
    }
    // Returns an empty array on failure and reports it through m_error, which is checked after
    // both reads. If both files fail, the message about the key remains.
    const auto read = [this](const std::string& path) {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("cannot read %1: %2")
                          .arg(QString::fromStdString(path), file.errorString());
            return QByteArray();
        }
        return file.readAll();
    };
    const QByteArray certificateText = read(m_options.tlsCertificate);
    const QByteArray keyText = read(m_options.tlsKey);
    if (!m_error.isEmpty()) {
        return false;
    }
    const QSslCertificate certificate(certificateText);
    // QSslKey has to be told the algorithm, so RSA is tried first and elliptic curve second. A key
    // of another kind stays null and is reported below.
    QSslKey key(keyText, QSsl::Rsa);
    if (key.isNull()) {
        key = QSslKey(keyText, QSsl::Ec);
    }
    if (certificate.isNull() || key.isNull()) {
        m_error = QStringLiteral("no PEM certificate and key in %1 and %2")
                      .arg(QString::fromStdString(m_options.tlsCertificate),
                           QString::fromStdString(m_options.tlsKey));
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(configuration);
    // A loaded machine may take a while over the handshake.
    server->setHandshakeTimeout(60000);
    return true;
}

void PracticeServer::chatter() {
    for (const auto& [socket, connection] : m_connections) {
        // Skipping clients that are behind keeps the chatter from piling up for someone who does
        // not read.
        if (!connection.flood && socket->bytesToWrite() < kWriteBacklog) {
            m_game.chatter(connection.player);
        }
    }
    // Flushing waits until the loop is over, because it can close sockets and so change
    // m_connections during the iteration.
    flush();
}

} // namespace practice
