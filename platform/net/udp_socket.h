// IPv4 UDP sockets on standalone Asio: a sender that sends one datagram at a time from the
// calling thread, and a listener whose receive loop runs on a thread of its own.
//
// Neither logs nor throws once made; a failed send returns false. Addresses are numeric
// ("127.0.0.1", "0.0.0.0", "255.255.255.255"); names are not looked up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct UdpEndpoint {
  std::string address = "127.0.0.1";
  uint16_t port = 0;
  bool operator==(const UdpEndpoint&) const = default;
};

// "IP:PORT" with a numeric IPv4 address and a port 1..65535; nullopt otherwise.
std::optional<UdpEndpoint> ParseUdpEndpoint(const std::string& text);

// Where a received datagram came from: an IPv4 address (host order) and a port. Plain numbers,
// so that the receive thread can pass it on without allocating.
struct UdpSource {
  uint32_t address = 0;
  uint16_t port = 0;
  bool operator==(const UdpSource&) const = default;
  // "IP:PORT".
  std::string ToString() const;
  // The source of that endpoint; nullopt when its address is not a numeric IPv4 address.
  static std::optional<UdpSource> Of(const UdpEndpoint& e);
};

class UdpSender {
 public:
  // Opens an unbound socket (the system picks the source port) with broadcasting allowed and
  // connects it to the destination, so that the system looks the route up once and not for
  // every datagram. A destination the system cannot connect to is sent to datagram by
  // datagram instead (each send then reports its own error). Throws std::runtime_error when
  // the address is not a numeric IPv4 address or the socket cannot be opened.
  explicit UdpSender(const UdpEndpoint& destination);
  ~UdpSender();
  UdpSender(const UdpSender&) = delete;
  UdpSender& operator=(const UdpSender&) = delete;

  // Sends data[0, length) as one datagram; false when it did not go out. Allocates nothing.
  // A datagram that found no listener on its port makes the system answer the next send on
  // the connected socket with "connection refused": that send is dropped, unheard() tells
  // so, and the send after it goes out again.
  bool Send(const uint8_t* data, size_t length);
  // Whether the last failed send failed only because nobody listened to the one before.
  bool unheard() const { return unheard_; }
  // The system's text for the last failed send.
  const std::string& lastError() const { return lastError_; }
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string lastError_;
  bool unheard_ = false;
};

class UdpListener {
 public:
  // Called on the listener's thread with each datagram's bytes, exactly as received (longer
  // datagrams than kMaxDatagram are cut there). The bytes are valid during the call only.
  using Handler = std::function<void(const uint8_t* data, size_t length)>;
  // The same with the datagram's source.
  using SourcedHandler =
      std::function<void(const uint8_t* data, size_t length, const UdpSource& from)>;
  static constexpr size_t kMaxDatagram = 65536;

  // Binds `address`:`port` (port 0: the system picks one) and starts receiving on a thread
  // of its own. Throws std::runtime_error when the address is bad or the bind fails.
  UdpListener(const UdpEndpoint& bindTo, Handler handler);
  UdpListener(const UdpEndpoint& bindTo, SourcedHandler handler);
  // Closes the socket and joins the thread; the pending receive ends without a call.
  ~UdpListener();
  UdpListener(const UdpListener&) = delete;
  UdpListener& operator=(const UdpListener&) = delete;

  // The bound port (the one the system picked for port 0).
  uint16_t port() const { return port_; }
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  uint16_t port_ = 0;
};
