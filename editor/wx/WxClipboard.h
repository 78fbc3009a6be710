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
};

// The program's one desktop clipboard, which the application installs.
CWxClipboard& WxClipboard();

} // namespace glyph
