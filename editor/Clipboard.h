// The system clipboard as the editor sees it: byte blocks under a format name. The
// program installs one over the desktop's clipboard; without one (tests, the command
// line) a clipboard in memory serves the whole process.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// The format of the editor's label objects on the clipboard.
inline constexpr std::string_view kObjectClipboardFormat = "Glyphmill Object";

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Takes over the clipboard with the bytes as its only content; false when the
    // clipboard could not be opened.
    virtual bool Put(std::string_view format, const std::vector<std::uint8_t>& bytes) = 0;
    // The bytes held under the format; nullopt when the clipboard holds none.
    virtual std::optional<std::vector<std::uint8_t>> Get(std::string_view format) = 0;
    // True when the clipboard holds data under the format.
    virtual bool Offers(std::string_view format) = 0;
};

class CMemoryClipboard : public IClipboard {
public:
    bool Put(std::string_view format, const std::vector<std::uint8_t>& bytes) override;
    std::optional<std::vector<std::uint8_t>> Get(std::string_view format) override;
    bool Offers(std::string_view format) override;
    // Empties the clipboard, as another program taking it over would.
    void Clear() { m_data.clear(); }

private:
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> m_data;
};

// The clipboard in use: the installed one, else the process's clipboard in memory.
IClipboard& Clipboard();
// Installs a clipboard (not owned); nullptr goes back to the one in memory.
void SetClipboard(IClipboard* clipboard);

} // namespace glyph
