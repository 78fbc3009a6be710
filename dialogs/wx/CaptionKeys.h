// A caption's access key ("&Printer:", "打印机(&P)：") moves the keyboard to the
// control the caption labels, in every window of the program.
//
// GTK draws a caption's "&" as an underlined letter and takes Alt and that letter as
// the caption's key, whoever made the caption; a caption that names no control
// answers the key with nothing but "Couldn't find a target for a mnemonic
// activation." on standard error. Each window names the control of each caption it
// makes with a key through the call below, and GTK keeps the pair (the caption's
// mnemonic widget), so that the key, the screen reader's "labelled by" and a test
// all read the same link.
#pragma once

class wxStaticText;
class wxWindow;

namespace glyph {

// Makes Alt and the access key of `caption` put the focus on `control` (an edit with
// its text selected), while both are shown and the control is enabled; otherwise
// the key does nothing, silently. Calling it again moves the caption to another
// control. A caption without a key only gets the link.
void LabelControl(wxStaticText& caption, wxWindow& control);

} // namespace glyph
