// One client connection of the workshop server: requests read within their deadlines and limits, answered in
// turn, until the client closes, falls quiet or breaks a rule.
#pragma once

#include "tools/workshop-server/server.h"

#include <boost/asio/ip/tcp.hpp>

namespace qv {

// Takes the socket over; the connection lives on the socket's executor until it ends.
void serveConnection(boost::asio::ip::tcp::socket socket, WorkshopState& state, const WorkshopLimits& limits);

} // namespace qv
