#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

class QHostInfo;
class QSocketNotifier;

namespace vesk {

// Connects to a host on a descriptor of its own, so that a failure keeps its system
// cause: Qt's own connect reads the pending error and keeps only its message. Tries the
// host's addresses in turn, each for at most 30 seconds, as QTcpSocket does; the
// connected descriptor is then handed to a QTcpSocket. Deleting the connector abandons
// the attempt, its name lookup included.
class TcpConnector : public QObject {
    Q_OBJECT

public:
    explicit TcpConnector(QObject* parent = nullptr);
    ~TcpConnector() override;

    void connectToHost(const QString& host, quint16 port);

signals:
    // The name is resolved; the connection attempt is under way.
    void hostFound();
    // The receiver owns the descriptor.
    void connected(qintptr descriptor);
    // The failure of the last address tried, and its errno where there was one.
    void failed(QAbstractSocket::SocketError error, int systemError);

private:
    void onLookedUp(const QHostInfo& info);
    void tryNextAddress();
    // Ends the attempt on the current descriptor: connected, or on to the next address.
    void finishAttempt(int systemError);
    void onTimedOut();
    void stopWatching();
    void closeDescriptor();

    QList<QHostAddress> m_addresses;
    quint16 m_port = 0;
    int m_descriptor = -1;
    QSocketNotifier* m_writable = nullptr;
    QTimer m_attemptTimer;
    QAbstractSocket::SocketError m_error = QAbstractSocket::ConnectionRefusedError;
    int m_systemError = 0;
};

} // namespace vesk
