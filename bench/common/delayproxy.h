#pragma once

// A TCP proxy in front of the PostgreSQL server's unix socket that holds every chunk it passes
// for a fixed delay in each direction, so a benchmark can measure what a client meets on a link
// of a given latency. It models latency only, not bandwidth: chunks queue with their due times
// and leave when due, so a pipeline of requests still crosses in one round trip, and a round
// trip through the proxy costs twice the delay on top of the server's own time.
//
//     bench::DelayProxy proxy{std::chrono::milliseconds(10)};
//     "host=127.0.0.1 port=" + std::to_string(proxy.port())   // libpq keywords
//     proxy.adoDataSource()                                      // "127.0.0.1,<port>"
//
// The proxy runs on a thread of its own from construction to destruction and accepts any number
// of connections. The server sees each of them as a unix-socket connection of this process's
// operating-system user, so the local peer authentication applies as it does without the proxy.
// Header-only, so any benchmark can use it without a library of its own.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <time.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <deque>
#include <list>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class DelayProxy {
public:
    using Clock = std::chrono::steady_clock;

    explicit DelayProxy(std::chrono::microseconds delayEachWay, std::string serverSocket = defaultServerSocket())
        : m_delay(delayEachWay), m_serverSocket(std::move(serverSocket))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listen < 0)
            fail("socket");
        const int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 || ::listen(m_listen, 64) < 0)
            fail("bind/listen");
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        setNonBlocking(m_listen);
        if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) < 0)
            fail("pipe");
        m_thread = std::thread([this] { run(); });
    }

    ~DelayProxy()
    {
        m_stop = true;
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
        m_thread.join();
        for (Link& link : m_links) {
            ::close(link.client);
            ::close(link.server);
        }
        ::close(m_listen);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }

    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    // the test server's socket: PGHOST (a socket folder) and PGPORT as the tests have them
    static std::string defaultServerSocket()
    {
        const char* host = std::getenv("PGHOST");
        const char* port = std::getenv("PGPORT");
        const std::string folder = host && host[0] == '/' ? host : "/var/run/postgresql";
        return folder + "/.s.PGSQL." + (port && *port ? port : "5432");
    }

    int port() const { return m_port; }
    std::chrono::microseconds delay() const { return m_delay; }
    // the "Data Source" of the client's connection string: host and port
    std::string adoDataSource() const { return "127.0.0.1," + std::to_string(m_port); }

private:
    struct Chunk {
        Clock::time_point due;
        std::string bytes;
        size_t sent = 0;
    };
    // one direction of a connection: what was read from one side, waiting to be written to the other
    struct Direction {
        std::deque<Chunk> queue;
        bool readClosed = false;  // the source side sent its end
        bool writeClosed = false; // the end was passed on to the target side
    };
    struct Link {
        int client = -1;
        int server = -1;
        Direction up;   // client -> server
        Direction down; // server -> client
        bool broken = false;
    };

    [[noreturn]] static void fail(const char* what)
    {
        throw std::runtime_error(std::string("delay proxy: ") + what + ": " + std::strerror(errno));
    }

    static void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

    int connectServer() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_serverSocket.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
            ::close(fd);
            return -1;
        }
        setNonBlocking(fd);
        return fd;
    }

    void accept()
    {
        for (;;) {
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0)
                return;
            const int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            const int server = connectServer();
            if (server < 0) {
                ::close(client);
                continue;
            }
            Link link;
            link.client = client;
            link.server = server;
            m_links.push_back(std::move(link));
        }
    }

    // reads what the source has now; each read becomes one chunk due after the delay
    void readFrom(int source, Direction& direction, Link& link)
    {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(source, buffer, sizeof buffer);
            if (n > 0) {
                direction.queue.push_back({Clock::now() + m_delay, std::string(buffer, size_t(n))});
                continue;
            }
            if (n == 0)
                direction.readClosed = true;
            else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                link.broken = true;
            return;
        }
    }

    // writes the chunks that are due, as far as the target takes them now
    void writeDue(int target, Direction& direction, Link& link, Clock::time_point now)
    {
        while (!direction.queue.empty() && direction.queue.front().due <= now) {
            Chunk& chunk = direction.queue.front();
            const ssize_t n = ::send(target, chunk.bytes.data() + chunk.sent, chunk.bytes.size() - chunk.sent, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    link.broken = true;
                return;
            }
            chunk.sent += size_t(n);
            if (chunk.sent < chunk.bytes.size())
                return;
            direction.queue.pop_front();
        }
        if (direction.queue.empty() && direction.readClosed && !direction.writeClosed) {
            ::shutdown(target, SHUT_WR);
            direction.writeClosed = true;
        }
    }

    void run()
    {
        std::vector<pollfd> fds;
        while (!m_stop) {
            const Clock::time_point now = Clock::now();
            for (auto it = m_links.begin(); it != m_links.end();) {
                writeDue(it->server, it->up, *it, now);
                writeDue(it->client, it->down, *it, now);
                if (it->broken || (it->up.writeClosed && it->down.writeClosed)) {
                    ::close(it->client);
                    ::close(it->server);
                    it = m_links.erase(it);
                } else {
                    ++it;
                }
            }

            fds.clear();
            fds.push_back({m_wake[0], POLLIN, 0});
            fds.push_back({m_listen, POLLIN, 0});
            Clock::time_point next = Clock::time_point::max();
            for (Link& link : m_links) {
                const auto events = [&](Direction& in, Direction& out) {
                    short e = 0;
                    if (!in.readClosed)
                        e |= POLLIN;
                    // a chunk that is due but blocked waits for the target to drain
                    if (!out.queue.empty() && out.queue.front().due <= now)
                        e |= POLLOUT;
                    return e;
                };
                // a side with nothing to wait for is left out (a negative descriptor), so a hang-up
                // already seen does not wake the loop again while chunks wait for their time
                const short clientEvents = events(link.up, link.down);
                const short serverEvents = events(link.down, link.up);
                fds.push_back({clientEvents ? link.client : -1, clientEvents, 0});
                fds.push_back({serverEvents ? link.server : -1, serverEvents, 0});
                for (Direction* d : {&link.up, &link.down})
                    if (!d->queue.empty() && d->queue.front().due > now && d->queue.front().due < next)
                        next = d->queue.front().due;
            }
            // ppoll waits to the microsecond, so a chunk leaves when due, neither early nor a
            // millisecond late
            timespec wait{};
            timespec* timeout = nullptr;
            if (next != Clock::time_point::max()) {
                const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(next - Clock::now()).count();
                if (left > 0) {
                    wait.tv_sec = time_t(left / 1000000000);
                    wait.tv_nsec = long(left % 1000000000);
                }
                timeout = &wait;
            }
            if (::ppoll(fds.data(), fds.size(), timeout, nullptr) < 0 && errno != EINTR)
                return;
            if (fds[0].revents & POLLIN) {
                char drain[16];
                while (::read(m_wake[0], drain, sizeof drain) > 0) {
                }
            }
            if (fds[1].revents & POLLIN)
                accept();
            size_t i = 2;
            for (Link& link : m_links) {
                if (i + 1 >= fds.size())
                    break; // links accepted in this pass have no entry yet
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                    readFrom(link.client, link.up, link);
                if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))
                    readFrom(link.server, link.down, link);
                i += 2;
            }
        }
    }

    std::chrono::microseconds m_delay;
    std::string m_serverSocket;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::list<Link> m_links;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace bench
