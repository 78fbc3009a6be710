/*
 * Decides how a start uses the request socket by calling the three callbacks of DdeStartSocket in
 * order: deliver the files, probe for an answering program, then listen. A delivered request or a
 * program that accepts it and does not answer ends the decision. A refused delivery, or one that
 * finds no listener, falls through to the probe and to listening.
 */
#include "app/DdeStart.h"

namespace glyph {

DdeStartOutcome StartDdeSocket(const std::string& socketPath, const std::string& folder,
                               const std::vector<std::string>& files, const DdeStartSocket& socket)
{
    DdeStartOutcome outcome;
    if (socketPath.empty()) {
        outcome.noticeId = IDS_DDE_NO_SOCKET;
        outcome.noticeArg = folder;
        return outcome;
    }
    if (!files.empty()) {
        switch (socket.deliver(MakeDdeOpenRequest(files))) {
        case DdeDelivery::done: outcome.handedOver = true; return outcome;
        case DdeDelivery::noAnswer:
            outcome.noticeId = IDS_DDE_NO_ANSWER;
            outcome.noticeArg = socketPath;
            return outcome;
        case DdeDelivery::refused:
        case DdeDelivery::noListener: break;
        }
    }
    // A program that answers takes the requests; this one opens its own files.
    if (socket.answers()) {
        outcome.otherServes = true;
        return outcome;
    }
    switch (socket.listen()) {
    case CDdeChannel::ListenResult::listening: outcome.listening = true; break;
    // Taken means another program holds the socket yet did not answer the probe.
    case CDdeChannel::ListenResult::taken:
        outcome.noticeId = IDS_DDE_NO_ANSWER;
        outcome.noticeArg = socketPath;
        break;
    case CDdeChannel::ListenResult::failed:
        outcome.noticeId = IDS_DDE_NO_SOCKET;
        outcome.noticeArg = socketPath;
        break;
    }
    return outcome;
}

} // namespace glyph
