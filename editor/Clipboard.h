// The system clipboard as the editor sees it: byte blocks under a format name. The
// program installs one over the desktop's clipboard; without one (tests, the command
// line) a clipboard in memory serves the whole process.
//
// The desktop's clipboard belongs to another program as often as to this one, and
// that program answers in its own time, or never (a frozen one, a remote one over a
// slow link). Nothing here waits for it: what the clipboard offers is the last answer
// its owner gave, and its bytes come back to a function once they arrive, or once
// the time allowed for them has passed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// The format of the editor's label objects on the clipboard.
inline constexpr std::string_view kObjectClipboardFormat = "Glyphmill Object";

// What a request for the clipboard's bytes came back with.
struct ClipboardReply {
    enum class Outcome {
        received,   // the bytes under the format
        absent,     // the clipboard holds nothing under the format
        unanswered, // the clipboard's owner gave no answer in the time allowed
        tooLarge,   // the owner sent more than the format's size limit; nothing was kept
    };
    Outcome outcome = Outcome::absent;
    std::vector<std::uint8_t> bytes;
};

using ClipboardReplyFn = std::function<void(ClipboardReply)>;

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Takes over the clipboard with the bytes as its only content; false when the
    // clipboard could not be opened.
    virtual bool Put(std::string_view format, const std::vector<std::uint8_t>& bytes) = 0;
    // Asks for the bytes held under the format; `done` gets the reply exactly once
    // (unless withdrawn), possibly before Request returns. `asker` names who asked,
    // for Withdraw.
    virtual void Request(std::string_view format, const void* asker, ClipboardReplyFn done) = 0;
    // Drops every reply still owed to `asker` (a view that closes).
    virtual void Withdraw(const void* asker) = 0;
    // True when the clipboard was last found to hold data under the format.
    virtual bool Offers(std::string_view format) = 0;
};

class CMemoryClipboard : public IClipboard {
public:
    bool Put(std::string_view format, const std::vector<std::uint8_t>& bytes) override;
    // Replies at once: the memory always answers.
    void Request(std::string_view format, const void* asker, ClipboardReplyFn done) override;
    void Withdraw(const void*) override {}
    bool Offers(std::string_view format) override;
    // The bytes held under the format; nullopt when the clipboard holds none.
    std::optional<std::vector<std::uint8_t>> Get(std::string_view format) const;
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
