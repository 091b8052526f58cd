// Listeners on 127.0.0.1 that hold a client up at one step of its call:
// one whose accept queue is full (a connect to it waits for its time-out),
// one that never accepts nor reads (a request larger than the socket
// buffers waits to be sent), and one that reads slowly.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace kv::test {

class StalledListener {
 public:
  /// A listener whose accept queue is full: the system answers no further
  /// connection request.
  static StalledListener FullBacklog();
  /// A listener that never accepts: a connection is made, and the request
  /// fills a small receive buffer.
  static StalledListener NeverReads();

  StalledListener(StalledListener &&other) noexcept;
  StalledListener &operator=(StalledListener &&) = delete;
  ~StalledListener();

  int Port() const { return port_; }
  /// "127.0.0.1:<port>"
  std::string Address() const;
  /// "http://127.0.0.1:<port>/"
  std::string Url() const;

 private:
  StalledListener(int backlog, int receiveBuffer);
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

/// Accepts one connection at a time and reads `perStep` bytes of it with
/// `pause` before each, through a small receive buffer, until the client
/// closes; never answers. Destroyed once no client is connected.
class SlowReader {
 public:
  SlowReader(std::size_t perStep, std::chrono::milliseconds pause);
  ~SlowReader();
  SlowReader(const SlowReader &) = delete;
  SlowReader &operator=(const SlowReader &) = delete;

  /// "http://127.0.0.1:<port>/"
  std::string Url() const;

 private:
  void Serve();

  std::size_t perStep_;
  std::chrono::milliseconds pause_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace kv::test
