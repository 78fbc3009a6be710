// What a start with windows does about the request socket, for each answer the
// socket can give: only a delivered request ends the start, and a start that takes
// no requests says why.
#include "app/DdeStart.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

using Listen = CDdeChannel::ListenResult;

TEST(DdeStart, EachAnswerOfTheSocket)
{
    struct Case {
        const char* why;
        std::string socketPath;
        std::vector<std::string> files;
        DdeDelivery delivery;
        bool answers;
        Listen listen;
        DdeStartOutcome expected;
        bool listenTried;
    };
    const std::string socket = "/run/user/1000/glyphmill.dde";
    const std::vector<std::string> files{"/labels/a.gmd"};
    const Case cases[] = {
        {"handed over", socket, files, DdeDelivery::done, true, Listen::listening, {true, false, 0, ""}, false},
        {"the running program accepts and does not answer: files open here, the socket is left",
         socket, files, DdeDelivery::noAnswer, false, Listen::taken, {false, false, IDS_DDE_NO_ANSWER, socket}, false},
        {"nothing listens: this program takes the requests", socket, files, DdeDelivery::noListener, false,
         Listen::listening, {false, true, 0, ""}, true},
        {"the running program refused the files: they open here", socket, files, DdeDelivery::refused, true,
         Listen::listening, {false, false, 0, ""}, false},
        {"a first start", socket, {}, DdeDelivery::done, false, Listen::listening, {false, true, 0, ""}, true},
        {"a socket that accepts and does not answer, found at the listen", socket, {}, DdeDelivery::done, false,
         Listen::taken, {false, false, IDS_DDE_NO_ANSWER, socket}, true},
        {"no socket can be made", socket, {}, DdeDelivery::done, false, Listen::failed,
         {false, false, IDS_DDE_NO_SOCKET, socket}, true},
        {"no private folder", "", files, DdeDelivery::done, true, Listen::listening,
         {false, false, IDS_DDE_NO_SOCKET, "/tmp/glyphmill-1000"}, false},
    };
    for (const Case& c : cases) {
        bool listenTried = false;
        std::string sent;
        DdeStartSocket fake;
        fake.deliver = [&](const std::string& request) {
            sent = request;
            return c.delivery;
        };
        fake.answers = [&] { return c.answers; };
        fake.listen = [&] {
            listenTried = true;
            return c.listen;
        };
        const DdeStartOutcome got = StartDdeSocket(c.socketPath, "/tmp/glyphmill-1000", c.files, fake);
        EXPECT_EQ(got.handedOver, c.expected.handedOver) << c.why;
        EXPECT_EQ(got.listening, c.expected.listening) << c.why;
        EXPECT_EQ(got.otherServes, c.answers && c.expected.noticeId == 0 && !c.expected.handedOver) << c.why;
        EXPECT_EQ(got.noticeId, c.expected.noticeId) << c.why;
        EXPECT_EQ(got.noticeArg, c.expected.noticeArg) << c.why;
        EXPECT_EQ(listenTried, c.listenTried) << c.why;
        if (!c.files.empty() && !c.socketPath.empty()) {
            EXPECT_EQ(sent, MakeDdeOpenRequest(c.files)) << c.why;
        }
    }
}

} // namespace
} // namespace glyph
