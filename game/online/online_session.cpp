/*
 * Opens host and client sessions and keeps the one that is current for the process. host() and
 * join() open the network link first: if that fails they return nullptr with the link's error,
 * otherwise the new session takes ownership of the link.
 */
#include "game/online/online_session.h"

#include "game/online/session_client.h"
#include "game/online/session_host.h"

namespace online {

namespace {

/// The lobby holds kMaxPlayers players; a few more connections may come in to be told why not.
constexpr int kMaxConnections = 8;
constexpr int kConnectTimeoutMs = 5000;

std::unique_ptr<Session>& current_session() {
  static std::unique_ptr<Session> session;
  return session;
}

}  // namespace

std::unique_ptr<Session> Session::host(uint16_t port, SessionOptions options, std::string& error) {
  std::unique_ptr<engine::net::Link> link = engine::net::Link::host("", port, kMaxConnections, error);
  if (!link) return nullptr;
  return std::make_unique<HostSession>(std::move(link), std::move(options));
}

std::unique_ptr<Session> Session::join(const std::string& address, uint16_t port, SessionOptions options,
                                       std::string& error) {
  std::unique_ptr<engine::net::Link> link = engine::net::Link::connect(address, port, kConnectTimeoutMs, error);
  if (!link) return nullptr;
  return std::make_unique<ClientSession>(std::move(link), address, port, std::move(options));
}

Session* Session::current() { return current_session().get(); }

// The new session is in place before the old one leaves, so current() never returns a session that
// is on its way out. The old one is destroyed when this function returns.
void Session::set_current(std::unique_ptr<Session> session) {
  std::unique_ptr<Session> old = std::move(current_session());
  current_session() = std::move(session);
  if (old && old.get() != current_session().get()) old->leave();
}

}  // namespace online
