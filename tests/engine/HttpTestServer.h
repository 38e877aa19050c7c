// A local HTTP server for the engine tests.
#pragma once

#include "EngineTestSupport.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace enginetest {

// tests/fixtures/http_test_server.py serving tone440.mp3, for as long as the object lives.
class HttpTestServer {
public:
    HttpTestServer()
    {
        // The exec makes the shell become python3, so the pid that fork returned is the server
        // itself and the destructor's SIGKILL reaches it, not a shell in front of it.
        const std::string command = "exec python3 '" VT_SOURCE_DIR "/tests/fixtures/http_test_server.py' '"
                                    + fixture("tone440.mp3") + "'";
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        server = fork();
        if (server == 0) {
            dup2(out[1], STDOUT_FILENO);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // With this copy closed, the child side holds the only write end, so a child that dies
        // before printing a port ends the read below with end of file instead of hanging it.
        close(out[1]);
        FILE* first = fdopen(out[0], "r");
        EXPECT_EQ(std::fscanf(first, "%d", &port), 1) << "the test server's port";
        std::fclose(first);
    }
    ~HttpTestServer()
    {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    int requests(const std::string& path) const
    {
        FILE* answer = popen(("curl -s " + url("/count" + path)).c_str(), "r");
        // Stays -1 when no number can be read, so a failed request is not mistaken for a count of
        // 0.
        int count = -1;
        if (answer) {
            if (std::fscanf(answer, "%d", &count) != 1)
                count = -1;
            pclose(answer);
        }
        return count;
    }

private:
    pid_t server = -1;
    int port = 0;
};

} // namespace enginetest
