// The soak's game: one process on a loopback port that answers the player's commands with
// lines each marked by a sequence number, and on command closes, resets, stalls in the
// middle of a line, floods, and speaks colours, telnet and UTF-8. Every marked line it
// queues is written to the journal, with the connection it went to and which connections
// ended in a reset, so that the player's side can tell what had to arrive.
#include "soak_lines.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned char kIac = 255;
constexpr unsigned char kDont = 254;
constexpr unsigned char kDo = 253;
constexpr unsigned char kWont = 252;
constexpr unsigned char kWill = 251;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
constexpr unsigned char kCompress2 = 86;

std::string iac(std::initializer_list<unsigned char> bytes) {
    std::string out;
    for (const unsigned char b : bytes) {
        out.push_back(static_cast<char>(b));
    }
    return out;
}

struct Connection {
    int fd = -1;
    int number = 0;
    std::string in;
    std::string out;
    std::size_t sent = 0;
    // The rest of a stalled line and when it goes.
    std::string stalledRest;
    Clock::time_point stallEnds;
    bool closeWhenSent = false;
    // A flood for a while: lines go while the client reads them, until the time or the
    // bytes run out; then the last line.
    Clock::time_point floodEnds;
    std::uint64_t floodLeft = 0;
    std::string floodDone;
    // The compressed stream: from the client's DO to the end of the command's lines.
    std::unique_ptr<z_stream> deflate;
    bool compressionOffered = false;
    std::string afterCompression;
};

class SoakServer {
public:
    explicit SoakServer(std::FILE* journal) : m_journal(journal) {}

    bool listen() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 8) != 0) {
            return false;
        }
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        std::printf("listening on %u\n", ntohs(address.sin_port));
        std::fflush(stdout);
        return true;
    }

    void run() {
        for (;;) {
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            std::vector<int> order;
            for (const auto& [fd, c] : m_connections) {
                short events = POLLIN;
                if (c.sent < c.out.size()) {
                    events |= POLLOUT;
                }
                fds.push_back({fd, events, 0});
                order.push_back(fd);
            }
            ::poll(fds.data(), fds.size(), 20);
            if ((fds[0].revents & POLLIN) != 0) {
                accept();
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                const int fd = order[i - 1];
                if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                    if (!readFrom(fd)) {
                        drop(fd, false);
                        continue;
                    }
                }
                if (m_connections.contains(fd)) {
                    writeTo(fd);
                }
            }
            stallsDue();
        }
    }

private:
    void accept() {
        const int fd = ::accept(m_listener, nullptr, nullptr);
        if (fd < 0) {
            return;
        }
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        Connection& c = m_connections[fd];
        c.fd = fd;
        c.number = ++m_accepted;
        std::fprintf(m_journal, "C %d\n", c.number);
        marked(c, "benvenuto nella prova");
        std::fflush(m_journal);
    }

    bool readFrom(int fd) {
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            return false;
        }
        if (got < 0) {
            return true;
        }
        Connection& c = m_connections[fd];
        takeTelnet(c, std::string_view(buffer, static_cast<std::size_t>(got)));
        for (;;) {
            const auto end = c.in.find('\n');
            if (end == std::string::npos) {
                break;
            }
            std::string line = c.in.substr(0, end);
            c.in.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            command(c, line);
            if (!m_connections.contains(fd)) {
                return true;
            }
        }
        std::fflush(m_journal);
        return true;
    }

    // The client's bytes less the protocol; DO COMPRESS2 starts the compressed stream.
    void takeTelnet(Connection& c, std::string_view bytes) {
        for (const char ch : bytes) {
            const auto b = static_cast<unsigned char>(ch);
            switch (m_parse[c.fd]) {
            case 0:
                if (b == kIac) {
                    m_parse[c.fd] = 1;
                } else {
                    c.in.push_back(ch);
                }
                break;
            case 1:
                if (b == kIac) {
                    c.in.push_back(ch);
                    m_parse[c.fd] = 0;
                } else if (b == kSb) {
                    m_parse[c.fd] = 3;
                } else if (b >= kWill && b <= kDont) {
                    m_verb[c.fd] = b;
                    m_parse[c.fd] = 2;
                } else {
                    m_parse[c.fd] = 0;
                }
                break;
            case 2:
                if (b == kCompress2 && c.compressionOffered) {
                    if (m_verb[c.fd] == kDo) {
                        startCompression(c);
                    } else {
                        // Refused: the lines go plain.
                        c.compressionOffered = false;
                        send(c, std::exchange(c.afterCompression, {}));
                    }
                }
                m_parse[c.fd] = 0;
                break;
            case 3:
                m_parse[c.fd] = b == kIac ? 4 : 3;
                break;
            default:
                m_parse[c.fd] = b == kSe ? 0 : 3;
                break;
            }
        }
    }

    void command(Connection& c, const std::string& line) {
        char word[32] = {};
        unsigned long amount = 0;
        char tag[32] = {};
        if (std::sscanf(line.c_str(), "%31s %lu %31s", word, &amount, tag) != 3) {
            marked(c, "eco " + soak::printable(line));
            return;
        }
        const std::string verb = word;
        const std::string done = std::string("fine ") + tag;
        if (verb == "righe") {
            for (unsigned long i = 0; i < amount; ++i) {
                marked(c, soak::plainPayload(m_seq + 1));
            }
        } else if (verb == "colori") {
            for (unsigned long i = 0; i < amount; ++i) {
                marked(c, soak::colourPayload(m_seq + 1));
            }
        } else if (verb == "utf8") {
            for (unsigned long i = 0; i < amount; ++i) {
                marked(c, soak::utf8Payload(m_seq + 1));
            }
        } else if (verb == "telnet") {
            // Offers and asks as a game does, then lines with commands between and inside.
            send(c, iac({kIac, kWill, 3, kIac, kDo, 31, kIac, kDo, 24, kIac, kWont, 1}));
            for (unsigned long i = 0; i < amount; ++i) {
                send(c, iac({kIac, 241}));
                marked(c, soak::plainPayload(m_seq + 1), iac({kIac, 241}));
                if (i % 7 == 0) {
                    send(c, "> " + iac({kIac, 249}));
                }
            }
        } else if (verb == "gmcp") {
            // GMCP messages offered, then between lines and inside them.
            constexpr unsigned char kGmcp = 201;
            send(c, iac({kIac, kWill, kGmcp}));
            for (unsigned long i = 0; i < amount; ++i) {
                const std::string message = iac({kIac, kSb, kGmcp}) +
                                            "Char.Vitals {\"hp\": " + std::to_string(i) + "}" +
                                            iac({kIac, kSe});
                send(c, message);
                marked(c, soak::plainPayload(m_seq + 1), message);
            }
        } else if (verb == "flood") {
            std::uint64_t bytes = 0;
            while (bytes < amount) {
                bytes += marked(c, soak::floodPayload(m_seq + 1));
            }
        } else if (verb == "diluvio") {
            // "diluvio SECONDS TAG": at most 64 MiB.
            c.floodEnds = Clock::now() + std::chrono::seconds(amount);
            c.floodLeft = 64 * 1024 * 1024;
            c.floodDone = done;
            return;
        } else if (verb == "stallo") {
            const std::string line = nextLine(c, soak::plainPayload(m_seq + 1));
            const std::size_t half = line.size() / 2;
            send(c, line.substr(0, half));
            c.stalledRest = line.substr(half) + nextLine(c, done);
            c.stallEnds = Clock::now() + std::chrono::milliseconds(amount);
            return;
        } else if (verb == "mccp") {
            // Offered here and started by the client's DO; the lines go compressed.
            c.compressionOffered = true;
            send(c, iac({kIac, kWill, kCompress2}));
            for (unsigned long i = 0; i < amount; ++i) {
                c.afterCompression += nextLine(c, soak::plainPayload(m_seq + 1));
            }
            c.afterCompression += nextLine(c, done);
            return;
        } else if (verb == "regole") {
            // For the player's rules: lines they colour, lines they hide (so noted in the
            // journal), and last the bell whose rule answers "ding <tag>".
            for (unsigned long i = 0; i < amount; ++i) {
                if (i % 3 == 2) {
                    marked(c, soak::hiddenPayload(m_seq + 1));
                    std::fprintf(m_journal, "H %llu\n", static_cast<unsigned long long>(m_seq));
                } else {
                    marked(c, soak::plainPayload(m_seq + 1));
                }
            }
            marked(c, std::string("suona il campanello ") + tag);
            return;
        } else if (verb == "chiudi" || verb == "reset") {
            for (unsigned long i = 0; i < amount; ++i) {
                marked(c, soak::plainPayload(m_seq + 1));
            }
            if (verb == "chiudi") {
                c.closeWhenSent = true;
                writeTo(c.fd);
                return;
            }
            std::fprintf(m_journal, "R %d\n", c.number);
            std::fflush(m_journal);
            writeTo(c.fd);
            drop(c.fd, true);
            return;
        } else {
            marked(c, "eco " + soak::printable(line));
            return;
        }
        marked(c, done);
    }

    void startCompression(Connection& c) {
        c.compressionOffered = false;
        send(c, iac({kIac, kSb, kCompress2, kIac, kSe}));
        c.deflate = std::make_unique<z_stream>();
        deflateInit(c.deflate.get(), Z_DEFAULT_COMPRESSION);
        send(c, c.afterCompression);
        c.afterCompression.clear();
        // The command's lines are all in: the stream ends and the wire is plain again.
        std::string last;
        deflateChunk(c, {}, Z_FINISH, last);
        deflateEnd(c.deflate.get());
        c.deflate.reset();
        c.out += last;
    }

    void deflateChunk(Connection& c, std::string_view bytes, int flush, std::string& to) {
        z_stream& z = *c.deflate;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z.avail_in = static_cast<uInt>(bytes.size());
        char buffer[16384];
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            to.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }

    // The next marked line, in the journal as going to the connection.
    std::string nextLine(const Connection& c, const std::string& payload) {
        ++m_seq;
        std::fprintf(m_journal, "L %llu %d\n", static_cast<unsigned long long>(m_seq), c.number);
        return soak::markedLine(m_seq, payload);
    }

    // Queues one marked line, with `inside` in its middle; returns its size.
    std::size_t marked(Connection& c, const std::string& payload, const std::string& inside = {}) {
        std::string line = nextLine(c, payload);
        if (!inside.empty()) {
            line.insert(line.size() / 2, inside);
        }
        send(c, line);
        return line.size();
    }

    void send(Connection& c, const std::string& bytes) {
        if (c.deflate) {
            deflateChunk(c, bytes, Z_SYNC_FLUSH, c.out);
        } else {
            c.out += bytes;
        }
    }

    void writeTo(int fd) {
        Connection& c = m_connections[fd];
        while (c.sent < c.out.size()) {
            const ssize_t put =
                ::send(fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
            if (put <= 0) {
                break;
            }
            c.sent += static_cast<std::size_t>(put);
        }
        if (c.sent == c.out.size()) {
            c.out.clear();
            c.sent = 0;
            if (c.closeWhenSent) {
                drop(fd, false);
            }
        } else if (c.sent > (1U << 20)) {
            c.out.erase(0, c.sent);
            c.sent = 0;
        }
    }

    void stallsDue() {
        const auto now = Clock::now();
        for (auto& [fd, c] : m_connections) {
            if (!c.floodDone.empty()) {
                // As fast as the client takes it: never more than 1 MiB waiting here.
                while (c.floodLeft > 0 && now < c.floodEnds && c.out.size() - c.sent < (1U << 20)) {
                    const std::size_t bytes = marked(c, soak::floodPayload(m_seq + 1));
                    c.floodLeft -= std::min<std::uint64_t>(c.floodLeft, bytes);
                }
                if (c.floodLeft == 0 || now >= c.floodEnds) {
                    marked(c, std::exchange(c.floodDone, {}));
                }
                std::fflush(m_journal);
            }
            if (!c.stalledRest.empty() && now >= c.stallEnds) {
                send(c, c.stalledRest);
                c.stalledRest.clear();
                std::fflush(m_journal);
            }
        }
    }

    // Closes the connection; with `reset`, at once and with a RST, whatever is unsent.
    void drop(int fd, bool reset) {
        if (reset) {
            const linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        ::close(fd);
        m_connections.erase(fd);
        m_parse.erase(fd);
        m_verb.erase(fd);
        std::fflush(m_journal);
    }

    std::FILE* m_journal;
    int m_listener = -1;
    int m_accepted = 0;
    std::uint64_t m_seq = 0;
    std::map<int, Connection> m_connections;
    std::map<int, int> m_parse;
    std::map<int, unsigned char> m_verb;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soak_server JOURNAL\n");
        return 2;
    }
    // Ends with the soak that started it, however that ends (a test's time limit kills it).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1) {
        return 1;
    }
    std::FILE* journal = std::fopen(argv[1], "w");
    if (journal == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    SoakServer server(journal);
    if (!server.listen()) {
        std::perror("listen");
        return 1;
    }
    server.run();
}
