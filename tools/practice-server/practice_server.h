#pragma once

#include "flood_text.h"
#include "game.h"
#include "lf_style.h"
#include "link_codec.h"
#include "options.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <map>
#include <memory>

class QTcpSocket;

namespace practice {

// The game on a TCP port, on the event loop of the thread that owns it. Each connection is
// a player, or in flood mode a reader of FloodText that is closed once it has all of it.
class PracticeServer : public QObject {
public:
    explicit PracticeServer(const Options& options, QObject* parent = nullptr);
    ~PracticeServer() override;

    // False, with errorString(), when the address is not a loopback one or is taken.
    bool listen();
    QString errorString() const { return m_error; }
    QHostAddress address() const { return m_server->serverAddress(); }
    quint16 port() const { return m_server->serverPort(); }

private:
    struct Connection {
        PlayerId player = 0;
        std::unique_ptr<FloodText> flood;
        std::unique_ptr<LinkCodec> codec;
        // The telnet offers are on their way in two sends: the game waits for them.
        bool offering = false;
        // --lf: the style, and the second read of a text while it waits.
        std::unique_ptr<LfStyle> lf;
        std::string held;
        // What the client said of itself, for the player to read.
        std::string notes;
    };

    void accept();
    void readFrom(QTcpSocket* socket);
    void pumpFlood(QTcpSocket* socket);
    void readFloodAnswers(QTcpSocket* socket);
    void flush();
    // Game text to a client, in the --lf style when that is on.
    void write(QTcpSocket* socket, Connection& connection, const std::string& output);
    void writeHeld(QTcpSocket* socket);
    void drop(QTcpSocket* socket);
    void keepAlive();
    void chatter();
    // With --tls: the certificate and key read into the server, or false and m_error.
    bool setUpTls();

    Options m_options;
    // A QSslServer with --tls: its connections count once their handshake is done.
    std::unique_ptr<QTcpServer> m_server;
    Game m_game;
    std::map<QTcpSocket*, Connection> m_connections;
    QTimer m_chatterTimer;
    QTimer m_keepaliveTimer;
    QString m_error;
};

} // namespace practice
