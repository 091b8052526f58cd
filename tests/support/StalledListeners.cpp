#include "StalledListeners.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kv::test {
namespace {

constexpr int kSmallBuffer = 16 << 10;

sockaddr_in Loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  return addr;
}

// A socket listening on a free port of 127.0.0.1; a receive buffer set
// before listening is each connection's.
int Listen(int backlog, int receiveBuffer, int &port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("stalled listener: no socket");
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in addr = Loopback(0);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), len) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("stalled listener: cannot listen");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

std::string UrlOf(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

}  // namespace

StalledListener::StalledListener(int backlog, int receiveBuffer) { fd_ = Listen(backlog, receiveBuffer, port_); }

StalledListener StalledListener::FullBacklog() {
  StalledListener listener(0, 0);
  // The first connection fills the queue of a backlog of 0; the others
  // wait unanswered, as any connect after them does.
  const sockaddr_in addr = Loopback(listener.port_);
  for (int i = 0; i < 3; ++i) {
    const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ::connect(c, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    listener.fillers_.push_back(c);
  }
  return listener;
}

StalledListener StalledListener::NeverReads() { return StalledListener(4, kSmallBuffer); }

StalledListener::StalledListener(StalledListener &&other) noexcept
    : fd_(other.fd_), port_(other.port_), fillers_(std::move(other.fillers_)) {
  other.fd_ = -1;
  other.fillers_.clear();
}

StalledListener::~StalledListener() {
  for (int c : fillers_) ::close(c);
  if (fd_ >= 0) ::close(fd_);
}

std::string StalledListener::Address() const { return "127.0.0.1:" + std::to_string(port_); }

std::string StalledListener::Url() const { return UrlOf(port_); }

SlowReader::SlowReader(std::size_t perStep, std::chrono::milliseconds pause)
    : perStep_(perStep), pause_(pause) {
  fd_ = Listen(4, kSmallBuffer, port_);
  thread_ = std::thread([this] { Serve(); });
}

SlowReader::~SlowReader() {
  ::shutdown(fd_, SHUT_RDWR);  // ends the wait to accept
  thread_.join();
  ::close(fd_);
}

std::string SlowReader::Url() const { return UrlOf(port_); }

// A connection is read until its client closes it (each call's client
// does when its call ends).
void SlowReader::Serve() {
  std::vector<char> step(perStep_);
  for (;;) {
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    do std::this_thread::sleep_for(pause_);
    while (::recv(c, step.data(), step.size(), MSG_WAITALL) > 0);
    ::close(c);
  }
}

}  // namespace kv::test
