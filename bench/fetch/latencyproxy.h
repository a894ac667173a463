/*
 * Relays each accepted TCP connection over a Unix-socket connection of its own, with a reader and
 * a writer thread per direction that meet in a shared Pipe. The reader stamps each chunk with the
 * time it falls due and queues it at once; the writer sleeps until then, so chunks are shifted in
 * time but not spaced out. End of input follows the queued chunks and becomes a half-close on the
 * other side. The destructor joins the relay threads, which run until their connections end, so
 * close the clients before destroying the proxy.
 */
#pragma once

// A TCP proxy on 127.0.0.1 in front of the local PostgreSQL socket that holds every chunk of
// bytes for a fixed delay in each direction: a wide-area link's latency without its bandwidth
// limit. The server sees a local-socket client (the same user), so peer authentication holds.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class LatencyProxy {
public:
    LatencyProxy(std::chrono::microseconds delay, std::string unixSocket)
        : m_delay(delay), m_target(std::move(unixSocket))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname below reads back which one, and
        // port() hands it to clients.
        a.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 16);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started last: the thread uses the listening socket and m_target, and by now every
        // member, including those declared after m_acceptor, is constructed.
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~LatencyProxy()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        // The acceptor is joined first, since it is what appends to m_threads; after that the loop
        // can walk the vector without the mutex.
        m_acceptor.join();
        for (auto& t : m_threads)
            t.join();
    }
    LatencyProxy(const LatencyProxy&) = delete;
    LatencyProxy& operator=(const LatencyProxy&) = delete;

    int port() const { return m_port; }

private:
    // One direction of one connection. Its reader and writer each hold a shared_ptr to it, so it
    // lives until the later of the two returns.
    struct Pipe {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<std::pair<std::chrono::steady_clock::time_point, std::vector<char>>> chunks;
        bool closed = false;
    };

    void acceptLoop()
    {
        for (;;) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                return;
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un u{};
            u.sun_family = AF_UNIX;
            std::strncpy(u.sun_path, m_target.c_str(), sizeof u.sun_path - 1);
            // When the server socket refuses, only this client is dropped and the loop goes on
            // accepting.
            if (::connect(server, reinterpret_cast<sockaddr*>(&u), sizeof u) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            // Without this, Nagle's algorithm could hold back small writes to the client and add
            // to the configured delay.
            int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            std::lock_guard<std::mutex> lock(m_threadsMutex);
            auto up = std::make_shared<Pipe>();
            auto down = std::make_shared<Pipe>();
            m_threads.emplace_back([this, client, up] { readInto(client, *up); });
            m_threads.emplace_back([this, server, up] { writeFrom(server, *up); });
            m_threads.emplace_back([this, server, down] { readInto(server, *down); });
            m_threads.emplace_back([this, client, down] { writeFrom(client, *down); });
        }
    }

    void readInto(int from, Pipe& pipe)
    {
        std::vector<char> buffer(256 * 1024);
        for (;;) {
            const ssize_t n = ::read(from, buffer.data(), buffer.size());
            // Locked only after read returns, so a reader blocked on a quiet socket never keeps
            // the writer from the queue.
            std::lock_guard<std::mutex> lock(pipe.mutex);
            if (n <= 0) {
                pipe.closed = true;
                pipe.ready.notify_all();
                return;
            }
            // The due time counts from arrival: with a 5 ms delay, chunks read at 0 and 1 ms leave
            // at 5 and 6 ms, not at 5 and 10.
            pipe.chunks.emplace_back(std::chrono::steady_clock::now() + m_delay,
                                     std::vector<char>(buffer.begin(), buffer.begin() + n));
            pipe.ready.notify_all();
        }
    }

    void writeFrom(int to, Pipe& pipe)
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(pipe.mutex);
            pipe.ready.wait(lock, [&] { return !pipe.chunks.empty() || pipe.closed; });
            // An empty queue after the wait means closed is set, so everything queued before the
            // end has been taken out first.
            if (pipe.chunks.empty()) {
                ::shutdown(to, SHUT_WR); // the far side ends, and with it the other direction
                return;
            }
            auto [due, data] = std::move(pipe.chunks.front());
            pipe.chunks.pop_front();
            // Released before sleeping, so the reader can go on stamping new chunks while this one
            // waits.
            lock.unlock();
            std::this_thread::sleep_until(due);
            size_t sent = 0;
            // A write may take only part of the chunk, so the rest is offered again from where it
            // stopped.
            while (sent < data.size()) {
                const ssize_t n = ::write(to, data.data() + sent, data.size() - sent);
                if (n <= 0)
                    break;
                sent += size_t(n);
            }
        }
    }

    std::chrono::microseconds m_delay;
    std::string m_target;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::mutex m_threadsMutex;
    std::vector<std::thread> m_threads;
};

} // namespace bench
