// Scripts whose single steps are slow: each must still end close to its time limit,
// because the host counts the work inside a step and reads the clock as it piles up.
// The script tests check that each ends by its limit on a driven clock; `make bench`
// measures how far past the limit each runs in the thread's CPU time.
#pragma once

namespace glyph::test {

inline constexpr const char* kSlowStepScripts[] = {
    // Steps of a few milliseconds each, which ran past the limit by a thousand steps.
    "Do : ReDim a(200000) : Loop",
    "s = Space(1000000) : Do : t = LCase(s) : Loop",
    "s = Space(1000000) : Do : a = Split(s, \" \", 50000) : Loop",
    // One search alone would compare for minutes.
    "s = String(1000000, \"a\") : t = String(200000, \"a\") & \"b\" : x = InStr(s, t)",
    "s = String(1000000, \"a\") : t = String(200000, \"a\") & \"b\" : x = InStrRev(s, t, -1, 1)",
    // Making and letting go of the largest arrays: the system fills and frees their
    // pages as their elements are made and end, a step that took a third of a second.
    "Do : ReDim a(1000000) : Loop",
    "s = \"twelve chars\" : Do : ReDim a(1000000) : For i = 0 To 1000000 : a(i) = s : Next : Loop",
    "s = \"twelve chars\" : ReDim a(1000000) : For i = 0 To 1000000 : a(i) = s & \"\" : Next\n"
    "Do : b = Empty : For k = 1 To 4 : ReDim Preserve a(1000000) : a(0) = k : b = Array(a, b) : Next : Loop",
    "s = Space(1000000) : Do : ReDim a(200) : For i = 0 To 200 : a(i) = s & i : Next : Loop",
    // A procedure's own large values end with the call.
    "Function F() : ReDim a(1000000) : For i = 0 To 1000000 : a(i) = i & \" chars long\" : Next : F = a : Do : Loop : End Function\n"
    "x = F()",
};

} // namespace glyph::test
