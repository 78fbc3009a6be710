// The desktop's clipboard behind the editor's clipboard interface: byte blocks under
// a registered format name, through wxClipboard and wxCustomDataObject.
#pragma once

#include "editor/Clipboard.h"

namespace glyph {

class CWxClipboard : public IClipboard {
public:
    bool Put(std::string_view format, const std::vector<std::uint8_t>& bytes) override;
    std::optional<std::vector<std::uint8_t>> Get(std::string_view format) override;
    bool Offers(std::string_view format) override;

private:
    // GTK waits for the clipboard's owner in a nested event loop, where the idle
    // update handlers ask the clipboard again: while a call is under way, Offers
    // gives its last answer and Put and Get fail rather than open it twice.
    bool m_busy = false;
    bool m_lastOffer = false;
};

// The program's one desktop clipboard, which the application installs.
CWxClipboard& WxClipboard();

} // namespace glyph
