#include "SatoTestSupport.h"

#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"

#include <cstdlib>
#include <optional>

namespace glyph::test {

namespace {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';
constexpr char ESC = '\x1b';

// The resident fonts' codes, longest first so that "XB1" is not read as "X".
constexpr std::string_view kFontCodes[] = {"WB1", "WL1", "XB1", "XL1", "XM", "XS", "XU", "OA", "OB", "U", "S", "M"};

// Reads a stream from a position: fixed-width figures, digit runs and data runs.
class Reader {
public:
    explicit Reader(std::string_view s) : m_s(s) {}

    std::size_t at = 0;

    bool End() const { return at >= m_s.size(); }
    char Peek() const { return End() ? '\0' : m_s[at]; }
    bool Take(std::string_view literal)
    {
        if (m_s.substr(at, literal.size()) != literal)
            return false;
        at += literal.size();
        return true;
    }
    // Exactly `width` characters: digits, or with `padded` spaces before them.
    std::optional<int> Fixed(std::size_t width, bool padded = false)
    {
        if (at + width > m_s.size())
            return std::nullopt;
        const std::string_view field = m_s.substr(at, width);
        std::size_t i = 0;
        if (padded)
            while (i < width && field[i] == ' ')
                ++i;
        if (i == width)
            return std::nullopt;
        for (std::size_t j = i; j < width; ++j)
            if (field[j] < '0' || field[j] > '9')
                return std::nullopt;
        at += width;
        return std::atoi(std::string(field.substr(i)).c_str());
    }
    // One or more digits.
    std::optional<int> Number()
    {
        const std::size_t start = at;
        while (!End() && Peek() >= '0' && Peek() <= '9')
            ++at;
        if (at == start)
            return std::nullopt;
        return std::atoi(std::string(m_s.substr(start, at - start)).c_str());
    }
    // Field data: up to the next ESC, STX or ETX.
    std::string Data()
    {
        const std::size_t start = at;
        while (!End() && Peek() != ESC && Peek() != STX && Peek() != ETX)
            ++at;
        return std::string(m_s.substr(start, at - start));
    }
    std::optional<std::string_view> Bytes(std::size_t count)
    {
        if (at + count > m_s.size())
            return std::nullopt;
        const std::string_view bytes = m_s.substr(at, count);
        at += count;
        return bytes;
    }

private:
    std::string_view m_s;
};

// The length of the command at `at` (which begins with ESC) when it carries a graphic,
// its data included; 0 otherwise.
std::size_t GraphicLength(std::string_view s, std::size_t at)
{
    Reader r(s);
    r.at = at + 1;
    if (r.Take("GP")) {
        const std::optional<int> count = r.Fixed(5);
        if (!count || !r.Take(","))
            return 0;
        return r.at - at + static_cast<std::size_t>(*count);
    }
    const bool binary = r.Take("GB");
    if (!binary && !r.Take("GH"))
        return 0;
    const std::optional<int> across = r.Fixed(3);
    const std::optional<int> blocks = r.Fixed(3);
    if (!across || !blocks)
        return 0;
    return r.at - at + static_cast<std::size_t>(*across) * static_cast<std::size_t>(*blocks) * 8 * (binary ? 1 : 2);
}

} // namespace

ParsedStream ParseSato(std::string_view s, std::vector<SatoGraphic>* graphics)
{
    ParsedStream out;
    Reader r(s);
    bool inFrame = false;
    bool inBatch = false;
    std::optional<ParsedFormat> batch;
    std::vector<std::string> batchSetup; // commands of a batch that orders no labels
    int rows = -1;
    int x = -1;
    int y = -1;
    std::optional<std::string> counted; // ESC "F" before the next field
    bool textStyle = false;             // ESC "PS" ESC "L" seen for the next text
    int graphicCount = 0;
    const auto fail = [&](std::string message) {
        out.error = std::move(message) + " at " + std::to_string(r.at);
        return out;
    };
    const auto field = [&](std::string command, std::string data) {
        batch->fields.push_back({std::move(command), std::move(data), x, y});
        counted.reset();
    };
    while (!r.End()) {
        const std::size_t start = r.at;
        if (!inFrame) {
            if (!r.Take("\x02"))
                return fail("a byte outside a frame");
            inFrame = true;
            continue;
        }
        if (r.Take("\x03")) {
            if (inBatch)
                return fail("the frame ends inside a batch");
            inFrame = false;
            continue;
        }
        if (!r.Take("\x1b"))
            return fail("data outside a field");
        if (!inBatch) {
            // FASA's frame goes on after a batch's ESC "Z" with the next batch.
            inBatch = true;
            batch.emplace();
            batchSetup.clear();
            rows = -1;
            x = y = -1;
            if (r.Take("A") && !(r.Peek() == 'R' || r.Peek() == '1' || r.Peek() == '3'))
                continue;
            r.at = start + 1;
        }
        if (r.Take("Z")) {
            if (rows < 0) {
                if (!batch->fields.empty())
                    return fail("fields without ESC \"Q\"");
                out.setup.insert(out.setup.end(), batchSetup.begin(), batchSetup.end());
            } else {
                batch->labels = rows;
                out.formats.push_back(std::move(*batch));
            }
            if (counted || textStyle)
                return fail("a numbering or text command without its field");
            batch.reset();
            inBatch = false;
            continue;
        }
        const auto setup = [&] {
            batchSetup.emplace_back(s.substr(start, r.at - start));
            return true;
        };
        bool ok = false;
        if (r.Take("A3H")) {
            ok = r.Fixed(4) && r.Take("V") && r.Fixed(4) && setup();
        } else if (r.Take("A1")) {
            ok = r.Fixed(4) && r.Fixed(4) && setup();
        } else if (r.Take("AR")) {
            ok = setup();
        } else if (r.Take("CS") || r.Take("CP") || r.Take("CI") || r.Take("#E")) {
            ok = r.Number() && setup();
        } else if (r.Take("CD")) {
            ok = r.Number() && r.Take(",") && r.Number() && setup();
        } else if (r.Take("CB")) {
            ok = (r.Take("+") || r.Take("-")) && r.Number() && setup();
        } else if (r.Take("E")) {
            ok = (r.Take("0") || r.Take("1")) && setup();
        } else if (r.Take("~A")) {
            ok = r.Number().has_value();
        } else if (r.Take("Q")) {
            const std::optional<int> n = r.Number();
            ok = n && *n > 0;
            rows = n.value_or(-1);
        } else if (r.Take("%")) {
            ok = r.Peek() >= '0' && r.Peek() <= '3';
            ++r.at;
        } else if (r.Take("H")) {
            const std::optional<int> v = r.Fixed(4);
            ok = v.has_value();
            x = v.value_or(-1);
        } else if (r.Take("V")) {
            const std::optional<int> v = r.Fixed(4);
            ok = v.has_value();
            y = v.value_or(-1);
        } else if (r.Take("FW")) {
            // A line (thickness, H or V, length) or a box (two thicknesses, H, V).
            ok = r.Fixed(2) && ((r.Take("H") && r.Fixed(4)) || (r.Take("V") && r.Fixed(4)) ||
                                (r.Fixed(2) && r.Take("H") && r.Fixed(4) && r.Take("V") && r.Fixed(4)));
            if (ok)
                field(std::string(s.substr(start, r.at - start)), {});
        } else if (r.Take("F")) {
            ok = r.Fixed(4, true) && (r.Take("+") || r.Take("-")) && r.Fixed(4);
            counted = std::string(s.substr(start, r.at - start));
        } else if (r.Take("PS")) {
            ok = !textStyle;
            textStyle = true;
        } else if (r.Take("L")) {
            ok = textStyle && r.Fixed(2) && r.Fixed(2) && r.Take("\x1b");
            textStyle = false;
            if (ok) {
                bool font = false;
                for (const std::string_view code : kFontCodes)
                    font = font || r.Take(code);
                ok = font;
                if (ok)
                    field(std::string(s.substr(start, r.at - start)), r.Data());
            }
        } else if (r.Take("BT")) {
            ok = (r.Take("0") || r.Take("1") || r.Take("2")) && r.Fixed(2) && r.Fixed(2) && r.Fixed(2) &&
                 r.Fixed(2) && r.Take("\x1b" "BW01") && r.Fixed(3);
            if (ok)
                field(std::string(s.substr(start, r.at - start)), r.Data());
        } else if (r.Take("BG") || r.Take("BD3") || r.Take("BD4") || r.Take("BDE")) {
            ok = r.Fixed(2) && r.Fixed(3);
            if (ok)
                field(std::string(s.substr(start, r.at - start)), r.Data());
        } else if (r.Take("BC")) {
            const bool head = r.Fixed(2) && r.Fixed(3);
            const std::optional<int> length = r.Fixed(2);
            ok = head && length;
            if (ok) {
                const std::string command(s.substr(start, r.at - start));
                const std::string data = r.Data();
                ok = data.size() == static_cast<std::size_t>(*length);
                field(command, data);
            }
        } else if (s.substr(start + 1, 2) == "GP" || s.substr(start + 1, 2) == "GB" || s.substr(start + 1, 2) == "GH") {
            const std::size_t length = GraphicLength(s, start);
            ok = length > 0 && start + length <= s.size();
            if (ok) {
                SatoGraphic g;
                g.encoding = s[start + 2];
                Reader head(s);
                head.at = start + 3;
                constexpr std::size_t headLength = 9; // ESC "GP" 5 digits ",", or ESC "GB"/"GH" 3 + 3 digits
                if (g.encoding != 'P') {
                    g.rowBytes = *head.Fixed(3);
                    g.blocks = *head.Fixed(3);
                }
                const std::string_view data = s.substr(start + headLength, length - headLength);
                g.bytes.assign(data.begin(), data.end());
                r.at = start + length;
                const std::string name = "graphic" + std::to_string(graphicCount++);
                if (g.encoding == 'P')
                    out.images[name] = g.bytes;
                if (graphics != nullptr)
                    graphics->push_back(std::move(g));
                field(std::string(s.substr(start, headLength)), {});
            }
        } else {
            return fail("unknown command");
        }
        if (!ok)
            return fail("a malformed command \"" + std::string(s.substr(start + 1, std::min<std::size_t>(r.at - start, 12))) + "\"");
        if (!r.End() && r.Peek() != ESC && r.Peek() != ETX)
            return fail("bytes after a command");
    }
    if (inFrame)
        return fail("the stream ends inside a frame");
    return out;
}

CMonoBitmap DecodeSatoGraphic(const SatoGraphic& graphic)
{
    if (graphic.encoding == 'P') {
        CImage image;
        if (!image.Decode(graphic.bytes, IMAGE_FORMAT_PCX))
            return {};
        CMonoBitmap read(image.GetWidth(), image.GetHeight());
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetPixelColor(x, y) == RGB(0, 0, 0))
                    read.SetBlack(x, y);
        return read;
    }
    std::vector<std::uint8_t> rows = graphic.bytes;
    if (graphic.encoding == 'H') {
        // Two upper-case hexadecimal digits a byte.
        rows.clear();
        const auto nibble = [](std::uint8_t c) -> int {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        for (std::size_t i = 0; i + 1 < graphic.bytes.size(); i += 2) {
            const int high = nibble(graphic.bytes[i]);
            const int low = nibble(graphic.bytes[i + 1]);
            if (high < 0 || low < 0)
                return {};
            rows.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
    }
    const int width = graphic.rowBytes * 8;
    const int height = graphic.blocks * 8;
    if (rows.size() != static_cast<std::size_t>(graphic.rowBytes) * static_cast<std::size_t>(height))
        return {};
    CMonoBitmap read(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((rows[static_cast<std::size_t>(y * graphic.rowBytes + x / 8)] & (0x80 >> (x % 8))) != 0)
                read.SetBlack(x, y);
    return read;
}

std::vector<std::string> SatoCommands(std::string_view stream)
{
    std::vector<std::string> commands;
    std::size_t at = 0;
    while (at < stream.size()) {
        std::size_t next = at + 1;
        if (stream[at] == ESC)
            if (const std::size_t length = GraphicLength(stream, at); length > 0)
                next = std::min(stream.size(), at + length);
        while (next < stream.size() && stream[next] != ESC && stream[next] != STX && stream[next] != ETX)
            ++next;
        commands.emplace_back(stream.substr(at, next - at));
        at = next;
    }
    return commands;
}

} // namespace glyph::test
