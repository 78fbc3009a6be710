// What a start with windows does about the request socket: hand its files to the
// program that runs already, or take requests itself, or, when neither can be done,
// run without the socket and say so once.
#pragma once

#include "app/DdeChannel.h"

#include <functional>
#include <string>
#include <vector>

namespace glyph {

inline constexpr int IDS_DDE_NO_ANSWER = 19541; // "%1" the socket
inline constexpr int IDS_DDE_NO_SOCKET = 19542; // "%1" the folder or the socket

// The socket as the start reaches it.
struct DdeStartSocket {
    std::function<DdeDelivery(const std::string& request)> deliver;
    std::function<bool()> answers;
    std::function<CDdeChannel::ListenResult()> listen;
};

struct DdeStartOutcome {
    bool handedOver = false; // the files went to the running program: this start ends
    bool listening = false;  // this program takes the requests
    int noticeId = 0;        // told once the windows are up; 0 for none
    std::string noticeArg;
    bool otherServes = false; // another program answers and takes the requests
};

// `socketPath` is empty when no private folder holds it (`folder` names the one
// refused). `files` are the names to hand over (none for a start without files).
// A program that accepts the request and does not answer keeps its socket; this
// start then opens its files itself.
DdeStartOutcome StartDdeSocket(const std::string& socketPath, const std::string& folder,
                               const std::vector<std::string>& files, const DdeStartSocket& socket);

} // namespace glyph
