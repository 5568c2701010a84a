#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace zentrix::test {

// A TCP load balancer on a free port of 127.0.0.1, as any in front of several servers: each
// connection goes to the next backend port in turn, its bytes passed through both ways (TLS
// included, untouched).
class TTcpBalancer {
  public:
    explicit TTcpBalancer(std::vector<int> backendPorts);
    ~TTcpBalancer();
    TTcpBalancer(const TTcpBalancer&) = delete;
    TTcpBalancer& operator=(const TTcpBalancer&) = delete;

    int Port() const { return port_; }

  private:
    void Accept();

    std::vector<int> backends_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> pipes_;
};

}  // namespace zentrix::test
