// The input methods of the windows wx draws itself.
#pragma once

class wxEvtHandler;

namespace glyph {

// From now on every window wx draws itself goes without an input method: `app` (the
// application object, where every window's creation event ends) drops the context
// GTK gave the window as it was realised. The platform's own text fields keep theirs.
void DropInputMethodsOfOwnWindows(wxEvtHandler& app);

} // namespace glyph
