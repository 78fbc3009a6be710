/*
 * Parses TEC streams back into frames, label formats, label rows and decoded graphics, so a
 * driver's output can be checked without a printer. Frames cuts the bytes into "{...|}" CR LF
 * frames, using each SG header's length to step over raw graphic data that may hold any byte.
 * ParseTec walks those frames in order: a clear opens a format, field, line and graphic frames
 * collect in it, and an issue frame closes it and expands counted fields into one row per label.
 * Set-up frames must come before a format's first field. DecodeTecCompressed undoes the mode 3
 * compression, and TecCommands lists the raw frames.
 */
#include "TecTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

namespace glyph::test {

namespace {

// Every frame ends with these four bytes, and ParseTec strips them from each body.
constexpr std::string_view kFrameEnd = "|}\r\n";

// Empty text is not digits, so an empty number or parameter fails every check built on this.
bool IsDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A signed number: digits, or a minus and digits.
bool IsNumber(std::string_view text) { return IsDigits(text.starts_with('-') ? text.substr(1) : text); }

// A position of a field or line frame: four digits of 0.1 mm, no sign.
bool IsPosition(std::string_view text) { return text.size() == 4 && IsDigits(text); }

// Callers check the text first, so atoll only sees digits, or a minus and digits.
long long Number(std::string_view text) { return std::atoll(std::string(text).c_str()); }

// Always returns at least one part: "" gives one empty part, and "a,,b" gives "a", "" and "b".
std::vector<std::string_view> SplitCommas(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        parts.push_back(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        if (comma == std::string_view::npos)
            return parts;
        at = comma + 1;
    }
}

// An "SG" frame's header: x, y, width, height or resolution, mode; and the length of
// its data from the encoding.
struct GraphicHeader {
    int x = 0;
    int y = 0;
    int width = 0;
    int heightOrResolution = 0;
    int mode = 0;
    std::size_t headerLength = 0; // "{SG;" to the comma before the data
};

// Reads five numbers after "{SG;", each ended by a comma, unsigned and at most six digits. For
// "{SG;0000,0000,0016,0009,3," the header length is 4 + 4 * 5 + 2 = 26, measured from the frame's
// "{".
std::optional<GraphicHeader> ReadGraphicHeader(std::string_view s, std::size_t at)
{
    GraphicHeader h;
    std::size_t p = at + 4;
    int values[5] = {};
    for (int i = 0; i < 5; ++i) {
        const std::size_t comma = s.find(',', p);
        if (comma == std::string_view::npos || comma - p > 6 || !IsDigits(s.substr(p, comma - p)))
            return std::nullopt;
        values[i] = static_cast<int>(Number(s.substr(p, comma - p)));
        p = comma + 1;
    }
    h = {values[0], values[1], values[2], values[3], values[4], p - at};
    return h;
}

// The data length of a graphic that starts at `data`; nothing when it cannot be told.
std::optional<std::size_t> GraphicDataLength(const GraphicHeader& h, std::string_view data)
{
    // The width is in dots and must be whole bytes. Modes 0 and 4 write each byte as two
    // characters, and modes 1 and 5 as one raw byte. Mode 3 writes a two-byte big-endian count and
    // then that many bytes: the all-white data 0, 5 and five zeros is 2 + 5 = 7 bytes long.
    if (h.width <= 0 || h.width % 8 != 0)
        return std::nullopt;
    const std::size_t bytes = static_cast<std::size_t>(h.width / 8) * static_cast<std::size_t>(h.heightOrResolution);
    switch (h.mode) {
    case 0:
    case 4: return bytes * 2;
    case 1:
    case 5: return bytes;
    case 3:
        if (data.size() < 2)
            return std::nullopt;
        return 2 + (static_cast<std::size_t>(static_cast<unsigned char>(data[0])) << 8 |
                    static_cast<unsigned char>(data[1]));
    default: return std::nullopt;
    }
}

// Bits run from the high bit, so 0x80 in byte 0 is dot 0 and 0x01 in byte 1 is dot 15.
CMonoBitmap FromRows(const std::vector<std::vector<std::uint8_t>>& rows, int rowBytes)
{
    CMonoBitmap bitmap(rowBytes * 8, static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rowBytes * 8; ++x)
            if ((rows[y][static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8))) != 0)
                bitmap.SetBlack(x, static_cast<int>(y));
    return bitmap;
}

// Mode 3 ignores the header's fourth value and takes its rows from the compressed data itself.
CMonoBitmap DecodeGraphic(const GraphicHeader& h, std::string_view data)
{
    const int rowBytes = h.width / 8;
    if (h.mode == 3)
        return DecodeTecCompressed(data, rowBytes);
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(h.heightOrResolution),
                                                std::vector<std::uint8_t>(static_cast<std::size_t>(rowBytes)));
    // In modes 0 and 4 each character from 30H to 3FH carries four bits: "3" and "?" give 0x3F.
    // Any other character gives an empty bitmap, which ParseTec reports as a graphic that does not
    // decode.
    const bool nibbles = h.mode == 0 || h.mode == 4;
    // Frames has already checked that the data holds the length GraphicDataLength gives, and that
    // is exactly what this loop reads.
    for (std::size_t i = 0; i < rows.size() * static_cast<std::size_t>(rowBytes); ++i) {
        std::uint8_t byte = 0;
        if (nibbles) {
            const auto high = static_cast<unsigned char>(data[2 * i]);
            const auto low = static_cast<unsigned char>(data[2 * i + 1]);
            if (high < 0x30 || high > 0x3F || low < 0x30 || low > 0x3F)
                return {};
            byte = static_cast<std::uint8_t>((high - 0x30) << 4 | (low - 0x30));
        } else {
            byte = static_cast<std::uint8_t>(data[i]);
        }
        rows[i / static_cast<std::size_t>(rowBytes)][i % static_cast<std::size_t>(rowBytes)] = byte;
    }
    return FromRows(rows, rowBytes);
}

// The frames of a stream: [start, end) of each, the "SG" data included; stops at the
// first bytes that are no frame.
struct Frame {
    std::size_t start = 0;
    std::size_t end = 0;
    // Set on every frame that starts "{SG;", since Frames stops with an error when such a header
    // cannot be read. Other frames leave it empty.
    std::optional<GraphicHeader> graphic;
};

// An error stops the scan: error gets a message with the byte offset, and the frames read so far
// are returned, which TecCommands relies on.
std::vector<Frame> Frames(std::string_view s, std::string& error)
{
    std::vector<Frame> frames;
    std::size_t at = 0;
    while (at < s.size()) {
        if (s[at] != '{') {
            error = "no frame at byte " + std::to_string(at);
            return frames;
        }
        Frame frame{at, 0, std::nullopt};
        std::size_t close = 0;
        // Graphic data is raw and may hold "|", so its end comes from the header's length rather
        // than a search, and the four end bytes must follow it at once.
        if (s.substr(at).starts_with("{SG;")) {
            frame.graphic = ReadGraphicHeader(s, at);
            const std::size_t data = at + (frame.graphic ? frame.graphic->headerLength : 0);
            const std::optional<std::size_t> length =
                frame.graphic ? GraphicDataLength(*frame.graphic, s.substr(data)) : std::nullopt;
            if (!length || data + *length > s.size()) {
                error = "a graphic frame whose data cannot be read at byte " + std::to_string(at);
                return frames;
            }
            close = data + *length;
            if (s.substr(close, kFrameEnd.size()) != kFrameEnd) {
                error = "a graphic's data does not end its frame at byte " + std::to_string(at);
                return frames;
            }
        } else {
            // The printer ends a command at its first "|" and drops the bytes 00H-1FH
            // before it; a "{" or "}" there is a control code too.
            close = s.find('|', at);
            if (close == std::string_view::npos || s.substr(close, kFrameEnd.size()) != kFrameEnd) {
                error = "a frame without \"|}\" CR LF at its first \"|\" at byte " + std::to_string(at);
                return frames;
            }
            const std::string_view body = s.substr(at + 1, close - at - 1);
            // The body runs up to the first "|", so a "{", a "}" or a byte below 20H anywhere
            // before it fails the stream.
            if (const auto bad = std::find_if(body.begin(), body.end(),
                                              [](char c) {
                                                  return static_cast<unsigned char>(c) < 0x20 || c == '{' || c == '}';
                                              });
                bad != body.end()) {
                error = "a control code inside the frame at byte " + std::to_string(at + 1 + (bad - body.begin()));
                return frames;
            }
        }
        frame.end = close + kFrameEnd.size();
        frames.push_back(frame);
        at = frame.end;
    }
    return frames;
}

// A field's data stepped `delta` times its increment: the run of digits at its end
// counts, keeping its width.
std::string Stepped(const std::string& data, long long delta)
{
    // For example, "N-0007" stepped by 3 gives "N-0010", and "99" stepped by 1 gives "100", wider
    // than before. Data with no trailing digits, or a delta of 0, comes back unchanged.
    std::size_t digits = 0;
    while (digits < data.size() && data[data.size() - 1 - digits] >= '0' && data[data.size() - 1 - digits] <= '9')
        ++digits;
    if (digits == 0 || delta == 0)
        return data;
    const long long value = Number(data.substr(data.size() - digits)) + delta;
    std::string number = std::to_string(value);
    if (number.size() < digits)
        number.insert(0, digits - number.size(), '0');
    return data.substr(0, data.size() - digits) + number;
}

// The increment of a field's parameters: "+" or "-" and ten digits; 0 without one.
long long Increment(std::string_view parameters)
{
    // Takes the first parameter that is a sign and exactly ten digits, so "+0000000001" gives 1.
    // Four-digit positions never match.
    for (const std::string_view p : SplitCommas(parameters))
        if (p.size() == 11 && (p[0] == '+' || p[0] == '-') && IsDigits(p.substr(1)))
            return p[0] == '-' ? -Number(p.substr(1)) : Number(p.substr(1));
    return 0;
}

} // namespace

// The two leading bytes are a big-endian count that must equal the rest of the data exactly, else
// the result is an empty bitmap.
CMonoBitmap DecodeTecCompressed(std::string_view data, int rowBytes)
{
    if (data.size() < 2 || rowBytes <= 0)
        return {};
    const std::size_t count = static_cast<std::size_t>(static_cast<unsigned char>(data[0])) << 8 |
                              static_cast<unsigned char>(data[1]);
    if (data.size() != 2 + count)
        return {};
    const auto bytes = static_cast<std::size_t>(rowBytes);
    std::vector<std::vector<std::uint8_t>> rows;
    // row carries over from one record to the next, so each record is the changes to the row
    // before, and the first starts from all white. A record whose level-1 bytes are all 0 repeats
    // the previous row.
    std::vector<std::uint8_t> row(bytes, 0);
    std::size_t at = 2;
    const auto next = [&](std::uint8_t& byte) {
        if (at >= data.size())
            return false;
        byte = static_cast<std::uint8_t>(data[at++]);
        return true;
    };
    while (at < data.size()) {
        // One level-1 byte per 512 bytes of row, a bit per 64-byte block; a level-2
        // byte per changed block, a bit per 8-byte group; a level-3 byte per changed
        // group, a bit per byte, each changed byte XORed into the previous row.
        for (std::size_t section = 0; section < bytes; section += 512) {
            // A 600-byte row has sections at 0 and 512, so it takes two level-1 bytes.
            std::uint8_t level1 = 0;
            if (!next(level1))
                return {};
            for (int b = 0; b < 8; ++b) {
                if ((level1 & (0x80 >> b)) == 0)
                    continue;
                std::uint8_t level2 = 0;
                if (!next(level2))
                    return {};
                for (int g = 0; g < 8; ++g) {
                    if ((level2 & (0x80 >> g)) == 0)
                        continue;
                    std::uint8_t level3 = 0;
                    if (!next(level3))
                        return {};
                    for (int i = 0; i < 8; ++i) {
                        if ((level3 & (0x80 >> i)) == 0)
                            continue;
                        // Section 512, block 1, group 2 and bit 3 give byte 512 + 64 + 16 + 3 =
                        // 595. An index past the row, a missing byte or a change of 0 makes the
                        // whole bitmap empty.
                        const std::size_t index = section + static_cast<std::size_t>(b * 64 + g * 8 + i);
                        std::uint8_t change = 0;
                        if (index >= bytes || !next(change) || change == 0)
                            return {};
                        row[index] ^= change;
                    }
                }
            }
        }
        // Records are read until the data runs out; a record cut short has already returned an
        // empty bitmap.
        rows.push_back(row);
    }
    return FromRows(rows, rowBytes);
}

TecStream ParseTec(std::string_view s)
{
    // On any error the result carries the message, plus the formats and rows gathered before it.
    TecStream out;
    std::string error;
    const std::vector<Frame> frames = Frames(s, error);
    if (!error.empty()) {
        out.error = error;
        return out;
    }
    // fail moves the partial stream out with its error, so each "return fail(...)" ends the parse.
    const auto fail = [&](std::string message) {
        out.error = std::move(message);
        return std::move(out);
    };
    std::optional<ParsedFormat> format; // open after a clear frame until its issue
    std::vector<long long> increments;  // of the format's fields
    std::set<std::string> numbers;      // field numbers of the format
    bool cleared = false;
    for (const Frame& frame : frames) {
        // body drops the "{" and the closing "|}" CR LF. command keeps the whole frame, which the
        // issue step matches against "{PC" and "{XB".
        const std::string body(s.substr(frame.start + 1, frame.end - frame.start - 1 - kFrameEnd.size()));
        const std::string command(s.substr(frame.start, frame.end - frame.start));
        // A graphic joins the open format as a field with no data and increment 0, so rows never
        // show it. Its raw data is also kept in images under SG0, SG1 and so on, in stream order.
        if (frame.graphic) {
            if (!format)
                return fail("a graphic outside a label format");
            const std::string_view data = s.substr(frame.start + frame.graphic->headerLength,
                                                   frame.end - kFrameEnd.size() - frame.start - frame.graphic->headerLength);
            CMonoBitmap graphic = DecodeGraphic(*frame.graphic, data);
            if (graphic.IsEmpty())
                return fail("a graphic that does not decode at byte " + std::to_string(frame.start));
            out.images["SG" + std::to_string(out.graphics.size())] = {data.begin(), data.end()};
            out.graphics.push_back(std::move(graphic));
            format->fields.push_back({command, {}, frame.graphic->x, frame.graphic->y});
            // increments stays index for index with the format's fields, because the issue reads
            // increments[i] for field i.
            increments.push_back(0);
            continue;
        }
        // Two clears in a row are allowed, but a clear over a format that already holds fields is
        // an error, so no fields can be dropped without an issue.
        if (body == "C") {
            if (format && !format->fields.empty())
                return fail("fields cleared before they were issued");
            format.emplace();
            increments.clear();
            numbers.clear();
            cleared = true;
            continue;
        }
        if (body.starts_with("D") || body.starts_with("AX;") || body.starts_with("AY;") || body.starts_with("U1;") ||
            body.starts_with("U2;")) {
            // Set-up frames are accepted outside any format, or between a clear and its first
            // field.
            if (format && !format->fields.empty())
                return fail("a set-up frame among the fields \"" + body + "\"");
            if (body.starts_with("D")) {
                const std::vector<std::string_view> p = SplitCommas(std::string_view(body).substr(1));
                if (p.size() != 3 || !IsDigits(p[0]) || !IsDigits(p[1]) || !IsDigits(p[2]))
                    return fail("a bad label-size frame \"" + body + "\"");
            }
            out.setup.push_back(body);
            continue;
        }
        // The count must be four digits, 0001 to 9999. It is followed by nine characters: three
        // digits, then digits or capitals, as in "XS;I,0012,0001D4001".
        if (body.starts_with("XS;I,")) {
            const std::vector<std::string_view> p = SplitCommas(std::string_view(body).substr(5));
            if (p.size() != 2 || p[0].size() != 4 || !IsDigits(p[0]) || p[1].size() != 9 || !IsDigits(p[1].substr(0, 3)))
                return fail("a bad issue frame \"" + body + "\"");
            for (const char c : p[1].substr(3))
                if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
                    return fail("a character the issue frame cannot take in \"" + body + "\"");
            const int labels = static_cast<int>(Number(p[0]));
            if (!format || labels < 1)
                return fail("an issue without a cleared format or of no labels \"" + body + "\"");
            format->labels = labels;
            // The labels of the issue: the first row as written, then each counted
            // field stepped once per label.
            for (int k = 0; k < labels; ++k) {
                // A PC field with data "0001" and increment 1 reads 0001, 0002 and 0003 over three
                // labels.
                std::vector<std::string> row;
                for (std::size_t i = 0; i < format->fields.size(); ++i)
                    if (format->fields[i].command.starts_with("{PC") || format->fields[i].command.starts_with("{XB"))
                        row.push_back(Stepped(format->fields[i].data, increments[i] * k));
                out.rows.push_back(std::move(row));
            }
            // The format closes here, so any field frame after it needs a fresh clear.
            out.formats.push_back(std::move(*format));
            format.reset();
            continue;
        }
        if (!format)
            return fail(cleared ? "a field after an issue without a clear \"" + body + "\""
                                : "a field before the first clear \"" + body + "\"");
        ParsedField field{command, {}, 0, 0};
        std::string_view parameters;
        // The field number is three digits after PC and two after XB, so the ";" sits at index 5
        // or 4. Each number may appear only once per format.
        if (body.starts_with("PC") || body.starts_with("XB")) {
            const std::size_t semicolon = body.find(';');
            const std::size_t equals = body.find('=');
            const std::size_t digits = body.starts_with("PC") ? 3 : 2;
            if (semicolon != 2 + digits || equals == std::string::npos || !IsDigits(std::string_view(body).substr(2, digits)))
                return fail("a bad field frame \"" + body + "\"");
            if (!numbers.insert(body.substr(0, semicolon)).second)
                return fail("a field number used twice in one format \"" + body + "\"");
            parameters = std::string_view(body).substr(semicolon + 1, equals - semicolon - 1);
            field.data = body.substr(equals + 1);
        } else if (body.starts_with("LC;")) {
            // A line frame has six signed numbers, but its end point, like every position, must be
            // four unsigned digits.
            parameters = std::string_view(body).substr(3);
            const std::vector<std::string_view> p = SplitCommas(parameters);
            if (p.size() != 6)
                return fail("a bad line frame \"" + body + "\"");
            for (const std::string_view v : p)
                if (!IsNumber(v))
                    return fail("a line frame parameter that is no number \"" + body + "\"");
            if (!IsPosition(p[2]) || !IsPosition(p[3]))
                return fail("a line end that is not four digits \"" + body + "\"");
        } else {
            return fail("an unknown frame \"" + body + "\"");
        }
        // Every field and line must begin with an unsigned four-digit position in 0.1 mm, so a
        // negative place cannot be written.
        const std::vector<std::string_view> p = SplitCommas(parameters);
        if (p.size() < 2 || !IsPosition(p[0]) || !IsPosition(p[1]))
            return fail("a field without its position of four digits \"" + body + "\"");
        field.x = static_cast<int>(Number(p[0]));
        field.y = static_cast<int>(Number(p[1]));
        increments.push_back(Increment(parameters));
        format->fields.push_back(std::move(field));
    }
    // A format left open with no fields, such as after a trailing clear, is accepted.
    if (format && !format->fields.empty())
        return fail("the stream ends with fields never issued");
    return out;
}

std::vector<std::string> TecCommands(std::string_view stream)
{
    // Unlike ParseTec, this goes on after a framing error: each frame that reads comes out as one
    // command, and every byte after the last of them comes out as one more.
    std::string error;
    std::vector<std::string> commands;
    std::size_t end = 0;
    for (const Frame& frame : Frames(stream, error)) {
        commands.emplace_back(stream.substr(frame.start, frame.end - frame.start));
        end = frame.end;
    }
    if (end < stream.size())
        commands.emplace_back(stream.substr(end)); // what no frame holds shows as one command
    return commands;
}

} // namespace glyph::test
