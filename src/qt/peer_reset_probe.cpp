/*
 * Holds a duplicate of a socket's descriptor on Linux and reads the TCP state through it; on other
 * systems it holds nothing and reports no reset.
 */
#include "qt/peer_reset_probe.h"

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vesk {

PeerResetProbe::~PeerResetProbe() {
    release();
}

void PeerResetProbe::attach(qintptr descriptor) {
    // Closes an earlier duplicate first, so that attaching again does not leak it.
    release();
#if defined(Q_OS_LINUX)
    if (descriptor >= 0) {
        // On failure fcntl gives -1, the same value as nothing attached. Close-on-exec keeps the
        // duplicate out of programs started later.
        m_descriptor = ::fcntl(static_cast<int>(descriptor), F_DUPFD_CLOEXEC, 0);
    }
#else
    Q_UNUSED(descriptor);
#endif
}

void PeerResetProbe::release() {
#if defined(Q_OS_LINUX)
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
#endif
    // Makes a repeated release, or the destructor after one, do nothing.
    m_descriptor = -1;
}

bool PeerResetProbe::peerReset() const {
#if defined(Q_OS_LINUX)
    if (m_descriptor < 0) {
        return false;
    }
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(m_descriptor, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) {
        return false;
    }
    // A FIN from the peer leaves the connection half open (CLOSE_WAIT); a reset ends it
    // at once (CLOSE).
    return info.tcpi_state == TCP_CLOSE;
#else
    return false;
#endif
}

} // namespace vesk
