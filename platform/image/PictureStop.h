// Reading a picture may take a while (a metafile of many records drawn at a fine
// resolution), and a run asked to stop meanwhile (SIGTERM under "/p", the program
// closing) should not wait for it. The layers above set a check; the picture readers
// ask it between records and give the picture up, with kPictureStopped as the
// reason, once it answers true.
#pragma once

#include <string_view>

namespace glyph {

// A check safe to call from any thread, cheap enough to call every few records.
using PictureStopCheck = bool (*)();

// Sets the check (null: reading is never stopped) and answers the one it replaces.
PictureStopCheck SetPictureStopCheck(PictureStopCheck check);
// True when the check set says the picture being read should be given up.
bool PictureStopRequested();

// The reason given for a picture given up because the run was asked to stop.
inline constexpr std::string_view kPictureStopped = "the reading was stopped";

// Sets a check for the scope of this object and puts the previous one back after.
class CPictureStopScope {
public:
    explicit CPictureStopScope(PictureStopCheck check) : m_previous(SetPictureStopCheck(check)) {}
    ~CPictureStopScope() { SetPictureStopCheck(m_previous); }
    CPictureStopScope(const CPictureStopScope&) = delete;
    CPictureStopScope& operator=(const CPictureStopScope&) = delete;

private:
    PictureStopCheck m_previous;
};

} // namespace glyph
