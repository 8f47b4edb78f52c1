#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>

class QHostInfo;
class QSocketNotifier;

namespace vesk {

// Connects to a host on a descriptor of its own, so that a failure keeps its system
// cause: Qt's own connect reads the pending error and keeps only its message. Resolves
// the name with Qt's host lookup (an address in the name itself needs none) and tries
// the addresses in turn, each for at most attemptTimeout, as QTcpSocket does; the
// connected descriptor is then handed to a QTcpSocket. Deleting the connector abandons
// the attempt, its name lookup included.
class TcpConnector : public QObject {
    Q_OBJECT

public:
    TcpConnector(std::chrono::milliseconds attemptTimeout, QObject* parent = nullptr);
    ~TcpConnector() override;

    // Outcomes of an address in the name may be signalled before this returns.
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
    void startConnecting(QList<QHostAddress> addresses);
    void tryNextAddress();
    void onWritable();
    // Ends the attempt on the current descriptor: connected, or on to the next address.
    void finishAttempt(int systemError);
    void onTimedOut();
    void stopWatching();
    void closeDescriptor();

    std::chrono::milliseconds m_attemptTimeout;
    QList<QHostAddress> m_addresses;
    quint16 m_port = 0;
    int m_descriptor = -1;
    QSocketNotifier* m_writable = nullptr;
    QTimer m_attemptTimer;
    // What the last address tried gave; with no address tried at all, the attempt reads
    // as refused.
    QAbstractSocket::SocketError m_error = QAbstractSocket::ConnectionRefusedError;
    int m_systemError = 0;
};

} // namespace vesk
