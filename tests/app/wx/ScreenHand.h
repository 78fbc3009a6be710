// A person's eyes and hand on the display, for a thread of a window test while the
// program's own thread is busy in a job: it finds a window of this process on the
// window manager's list by its title, reads the window's pixels from the X server and
// clicks in it with XTest, over connections of its own. No toolkit call is made: the
// toolkit belongs to the program's thread. xcb answers each request on its own, so a
// window that went away meanwhile only gives no answer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyph::test {

struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // rows top to bottom, 3 bytes a pixel
};

class ScreenHand {
public:
    // On the display of $DISPLAY.
    ScreenHand();
    ~ScreenHand();
    ScreenHand(const ScreenHand&) = delete;
    ScreenHand& operator=(const ScreenHand&) = delete;

    bool Connected() const;
    // The window of this process titled `title` that is on the screen; 0 when none.
    std::uint32_t FindWindow(const std::string& title);
    // Whether the window is on the screen (mapped, with its parents).
    bool Viewable(std::uint32_t window);
    // The pixels of the window's own area as the X server holds them.
    std::optional<ScreenPixels> Grab(std::uint32_t window);
    // A click of the left button at (x, y) of the window's own area.
    bool Click(std::uint32_t window, int x, int y);

private:
    struct Connections;
    std::unique_ptr<Connections> m_x;
};

} // namespace glyph::test
