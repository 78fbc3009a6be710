// What the desktop's clipboard was last found to offer, for the updates of the
// menus and bars. Asking the display takes a round trip in a nested event loop, and
// the bars are updated at every idle moment: each answer is kept for a while (and
// the nested loop's own idle moments are answered from it), and forgotten at once
// when the program puts something on the clipboard or becomes the active program
// again, the two ways the clipboard's content changes under the user's eyes.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace glyph {

class CClipboardOffers {
public:
    using Clock = std::chrono::steady_clock;
    // How long an answer is kept.
    static constexpr std::chrono::milliseconds kKeep{500};

    // The kept answer for the format while it is young enough, else `ask`'s, kept
    // from `now` on.
    bool Offers(std::string_view format, Clock::time_point now, const std::function<bool()>& ask);
    // Forgets every answer: the next question asks the display.
    void Forget() { m_answers.clear(); }

private:
    struct Answer {
        bool offered = false;
        Clock::time_point asked;
    };
    std::map<std::string, Answer, std::less<>> m_answers;
};

} // namespace glyph
