// The desktop's clipboard behind the editor's clipboard interface: byte blocks under
// a registered format name, through wxClipboard and wxCustomDataObject.
#pragma once

#include "editor/Clipboard.h"
#include "editor/ClipboardOffers.h"

namespace glyph {

class CWxClipboard : public IClipboard {
public:
    bool Put(std::string_view format, const std::vector<std::uint8_t>& bytes) override;
    std::optional<std::vector<std::uint8_t>> Get(std::string_view format) override;
    // Answered from what the display said within the last moment (see CClipboardOffers).
    bool Offers(std::string_view format) override;
    // Asks the display again at the next question: another program may have put
    // something on the clipboard while this one was not the active one.
    void ForgetOffers() { m_offers.Forget(); }

private:
    CClipboardOffers m_offers;
};

// The program's one desktop clipboard, which the application installs.
CWxClipboard& WxClipboard();

} // namespace glyph
