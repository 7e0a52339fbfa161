/*
 * Sends and receives IPv4 datagrams through Asio. The sender works synchronously on the caller's
 * thread. The listener owns a thread that runs the io_context, where each finished receive calls
 * the handler and queues the next one. Constructors throw when a socket cannot be set up, while
 * later send failures are reported through return values and state.
 */
#include "platform/net/udp_socket.h"

#include <asio.hpp>
#include <charconv>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
// Accepts dotted numbers only; host names are not looked up.
asio::ip::address_v4 NumericAddress(const std::string& text) {
  asio::error_code ec;
  asio::ip::address_v4 a = asio::ip::make_address_v4(text, ec);
  if (ec) throw std::runtime_error("not an IPv4 address: '" + text + "'");
  return a;
}
}  // namespace

std::optional<UdpEndpoint> ParseUdpEndpoint(const std::string& text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  UdpEndpoint e;
  e.address = text.substr(0, colon);
  asio::error_code ec;
  asio::ip::make_address_v4(e.address, ec);
  if (ec) return std::nullopt;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  unsigned port = 0;
  auto [end, err] = std::from_chars(first, last, port);
  if (first == last || err != std::errc() || end != last || port == 0 || port > 65535)
    return std::nullopt;
  e.port = static_cast<uint16_t>(port);
  return e;
}

std::string UdpSource::ToString() const {
  return asio::ip::address_v4(address).to_string() + ":" + std::to_string(port);
}

std::optional<UdpSource> UdpSource::Of(const UdpEndpoint& e) {
  asio::error_code ec;
  asio::ip::address_v4 a = asio::ip::make_address_v4(e.address, ec);
  if (ec) return std::nullopt;
  // The address is kept as an integer in host byte order, which ToString turns back into dotted
  // form.
  return UdpSource{a.to_uint(), e.port};
}

// --- sender -----------------------------------------------------------------------------------

struct UdpSender::Impl {
  // Declared before the socket, which is built from it and must be destroyed first.
  asio::io_context io;
  asio::ip::udp::socket socket{io};
  asio::ip::udp::endpoint destination;
  bool connected = false;
};

UdpSender::UdpSender(const UdpEndpoint& destination) : impl_(std::make_unique<Impl>()) {
  impl_->destination = {NumericAddress(destination.address), destination.port};
  asio::error_code ec;
  impl_->socket.open(asio::ip::udp::v4(), ec);
  // Set before connecting, since systems may refuse a broadcast destination without this option.
  if (!ec) impl_->socket.set_option(asio::socket_base::broadcast(true), ec);
  if (ec) throw std::runtime_error("cannot open a UDP socket: " + ec.message());
  // Connecting a UDP socket sends nothing; it fixes the peer and lets the system report a refusal
  // on a later send. If it fails, Send names the destination for each datagram instead.
  impl_->socket.connect(impl_->destination, ec);
  impl_->connected = !ec;
}

UdpSender::~UdpSender() { Close(); }

bool UdpSender::Send(const uint8_t* data, size_t length) {
  unheard_ = false;
  if (!impl_->socket.is_open()) return false;
  asio::error_code ec;
  if (impl_->connected)
    impl_->socket.send(asio::buffer(data, length), 0, ec);
  else
    impl_->socket.send_to(asio::buffer(data, length), impl_->destination, 0, ec);
  if (!ec) return true;
  // A refusal means that an earlier datagram found no listener on the port. It is flagged apart
  // from real errors and leaves lastError_ untouched.
  unheard_ = ec == asio::error::connection_refused;
  if (!unheard_) lastError_ = ec.message();  // the message allocates: only for real errors
  return false;
}

void UdpSender::Close() {
  asio::error_code ignored;
  // A repeated call finds the socket closed and does nothing, so the destructor may follow an
  // explicit Close.
  if (impl_ && impl_->socket.is_open()) impl_->socket.close(ignored);
}

// --- listener ---------------------------------------------------------------------------------

// Everything but the constructor and Close runs on `thread`, inside io.run().
struct UdpListener::Impl {
  asio::io_context io;
  asio::ip::udp::socket socket{io};
  asio::ip::udp::endpoint from;
  std::vector<uint8_t> data = std::vector<uint8_t>(kMaxDatagram);
  SourcedHandler handler;
  std::thread thread;

  void Receive() {
    // One receive is pending at a time, so the buffer and sender address can be reused. The
    // handler must finish with the bytes before it returns, because the next datagram overwrites
    // them.
    socket.async_receive_from(asio::buffer(data), from, [this](asio::error_code ec, size_t n) {
      if (ec == asio::error::operation_aborted || !socket.is_open()) return;  // closed
      if (!ec) handler(data.data(), n, UdpSource{from.address().to_v4().to_uint(), from.port()});
      Receive();  // other errors (an ICMP answer to an earlier send) do not end the loop
    });
  }
};

// Wraps the handler in one that drops the source, so both constructors share one receive path.
UdpListener::UdpListener(const UdpEndpoint& bindTo, Handler handler)
    : UdpListener(bindTo, [h = std::move(handler)](const uint8_t* data, size_t length,
                                                   const UdpSource&) { h(data, length); }) {}

UdpListener::UdpListener(const UdpEndpoint& bindTo, SourcedHandler handler)
    : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  asio::ip::udp::endpoint at{NumericAddress(bindTo.address), bindTo.port};
  asio::error_code ec;
  impl_->socket.open(asio::ip::udp::v4(), ec);
  if (!ec) impl_->socket.bind(at, ec);
  if (ec)
    throw std::runtime_error("cannot listen on UDP " + bindTo.address + ":" +
                             std::to_string(bindTo.port) + ": " + ec.message());
  // Read back from the socket, because binding to port 0 lets the system choose the port.
  port_ = impl_->socket.local_endpoint().port();
  // Queued before the thread starts: run() returns at once when it has no work, and the listener
  // would then never receive.
  impl_->Receive();
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

UdpListener::~UdpListener() { Close(); }

void UdpListener::Close() {
  // After the join the thread is no longer joinable, so a second call returns here.
  if (!impl_ || !impl_->thread.joinable()) return;
  // The socket belongs to the receive thread: it closes it there, the pending receive ends
  // with operation_aborted, and run() returns once nothing is left to do.
  asio::post(impl_->io, [impl = impl_.get()] {
    asio::error_code ignored;
    impl->socket.close(ignored);
  });
  // Waits for a handler that is still running, so no callback comes after Close returns. Calling
  // Close from the handler would make the thread join itself, which std::thread refuses with an
  // exception.
  impl_->thread.join();
}
