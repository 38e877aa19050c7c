// A local TCP server for network failures: it accepts and then answers with fixed bytes (or
// nothing at all, keeping the connection open).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// The constructor opens the listening socket and starts a thread that handles one connection at a
// time, while the owner calls url() and accepted(). The counter and the stop flag are atomic
// because both threads use them.
class TcpStub {
public:
    // `reply` empty: never answers. Otherwise sends it after the request arrives and closes.
    explicit TcpStub(std::string reply = {}) : answer(std::move(reply))
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is still 0, so the system picks a free one, and getsockname
        // reads back which.
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 8);
        socklen_t size = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        portNumber = ntohs(address.sin_port);
        // Started last, since serve() uses the listener and the answer at once.
        server = std::thread([this] { serve(); });
    }

    ~TcpStub()
    {
        stopping = true;
        // On Linux this wakes an accept() that is blocking, so serve() returns and join() can
        // finish.
        shutdown(listener, SHUT_RDWR);
        close(listener);
        server.join();
        // Only after the join: until then the server thread may still add to this list, which has
        // no lock.
        for (int connection : held)
            close(connection);
    }

    std::string url(const std::string& path = "/x.mp3") const
    {
        return "http://127.0.0.1:" + std::to_string(portNumber) + path;
    }

    int accepted() const { return connections; }

private:
    void serve()
    {
        while (!stopping) {
            const int connection = accept(listener, nullptr, nullptr);
            if (connection < 0)
                return;
            ++connections;
            if (answer.empty()) {
                // Kept open until the destructor, so the client sees a connection that neither
                // answers nor closes.
                held.push_back(connection);
                continue;
            }
            char request[4096];
            (void)!read(connection, request, sizeof request);
            (void)!write(connection, answer.data(), answer.size());
            close(connection);
        }
    }

    std::string answer;
    int listener = -1;
    int portNumber = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    std::vector<int> held;
    std::thread server;
};
