#pragma once

#include <QtGlobal>

namespace vesk {

// Tells a connection that the peer reset from one it closed in order. Qt reports both
// as RemoteHostClosedError and has already closed its descriptor by then, so the probe
// keeps a duplicate of the descriptor and asks the kernel for the TCP state.
class PeerResetProbe {
public:
    PeerResetProbe() = default;
    ~PeerResetProbe();
    PeerResetProbe(const PeerResetProbe&) = delete;
    PeerResetProbe& operator=(const PeerResetProbe&) = delete;

    void attach(qintptr descriptor);
    // Must run before the socket itself is closed: the duplicate keeps the connection
    // open for as long as it lives.
    void release();
    // true when the connection ended with a reset; false when the peer closed it in
    // order, or when nothing is attached.
    bool peerReset() const;

private:
    int m_descriptor = -1;
};

} // namespace vesk
