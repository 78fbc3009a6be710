#include "DplEplTestSupport.h"

#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace glyph::test {

namespace {

constexpr char STX = '\x02';
constexpr char SOH = '\x01';

bool Digits(std::string_view text, std::size_t from, std::size_t count)
{
    if (text.size() < from + count)
        return false;
    return std::all_of(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view text)
{
    return std::atoi(std::string(text).c_str());
}

// The length of a PCX image at the start of `bytes`: its header, then run-length
// coded rows until every row is complete; 0 when it is not a whole PCX image.
std::size_t PcxLength(std::string_view bytes)
{
    if (bytes.size() < 128 || bytes[0] != 0x0A)
        return 0;
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    const std::size_t height = static_cast<std::size_t>(u16(10)) - u16(6) + 1;
    const std::size_t rowBytes = static_cast<std::size_t>(static_cast<unsigned char>(bytes[65])) * u16(66);
    std::size_t needed = height * rowBytes;
    std::size_t at = 128;
    while (needed > 0) {
        if (at >= bytes.size())
            return 0;
        const auto b = static_cast<unsigned char>(bytes[at++]);
        if ((b & 0xC0) == 0xC0) {
            if (at >= bytes.size())
                return 0;
            ++at;
            needed -= std::min<std::size_t>(needed, b & 0x3F);
        } else {
            --needed;
        }
    }
    return at;
}

// The length of a BMP image from its header; 0 when it is not one.
std::size_t BmpLength(std::string_view bytes)
{
    if (bytes.size() < 6 || bytes[0] != 'B' || bytes[1] != 'M')
        return 0;
    std::size_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = (size << 8) | static_cast<unsigned char>(bytes[2 + static_cast<std::size_t>(i)]);
    return size <= bytes.size() ? size : 0;
}

// ---- DPL

// A record of a label format: what it is and whether it is a field.
bool DplLabelRecord(std::string_view r, ParsedFormat& format, std::string& error)
{
    const auto one = [&](std::string_view prefix, std::size_t digits) {
        return r.size() == prefix.size() + digits && r.starts_with(prefix) && Digits(r, prefix.size(), digits);
    };
    if (r == "D11" || r == "A2" || r == "A3" || r == "A5" || one("C", 4) || one("R", 4) || one("H", 2) ||
        one(":", 4) || one("^", 2))
        return true;
    if (r.size() == 2 && (r[0] == 'P' || r[0] == 'p' || r[0] == 'S') && r[1] >= 'A' && r[1] <= 'Z')
        return true;
    if (one("Q", 4)) {
        format.labels = Number(r.substr(1));
        return true;
    }
    if (r.size() >= 3 && (r[0] == '+' || r[0] == '-') && r[1] == '0' && Digits(r, 2, r.size() - 2))
        return true; // the step of the field before
    // A field: rotation digit, then either a line, box or graphic, or a font or barcode.
    if (r.size() >= 15 && r[0] >= '1' && r[0] <= '4' && Digits(r, 7, 8)) {
        ParsedField field{std::string(r), std::string(r.substr(15)), Number(r.substr(11, 4)), Number(r.substr(7, 4))};
        const bool drawn = r.starts_with("1X11000") || r.starts_with("1Y11000");
        if (!drawn && !Digits(r, 4, 3) && !(r[4] == 'A' || r[4] == 'P')) {
            error = "bad size field in record " + std::string(r);
            return false;
        }
        format.fields.push_back(std::move(field));
        return true;
    }
    error = "unknown record \"" + std::string(r) + "\"";
    return false;
}

} // namespace

ParsedStream ParseDpl(std::string_view s)
{
    ParsedStream out;
    std::size_t at = 0;
    const auto readName = [&](std::size_t from) {
        const std::size_t end = s.find('\r', from);
        return end == std::string_view::npos ? std::string_view() : s.substr(from, end - from);
    };
    while (at < s.size()) {
        const char c = s[at];
        if (c == SOH) {
            if (at + 1 >= s.size() || s[at + 1] != 'D')
                return out.error = "unknown SOH command", out;
            out.setup.push_back("SOH D");
            at += 2;
            continue;
        }
        if (c != STX)
            return out.error = "stray byte outside a command at " + std::to_string(at), out;
        const std::string_view rest = s.substr(at + 1);
        if (rest.starts_with("L")) {
            // A label format: records to the line "E".
            at += 2;
            ParsedFormat format;
            bool ended = false;
            while (at < s.size() && !ended) {
                const std::size_t end = s.find_first_of("\r\n", at);
                if (end == std::string_view::npos)
                    return out.error = "label format without its end", out;
                const std::string_view record = s.substr(at, end - at);
                at = end + 1;
                if (record.empty())
                    continue;
                if (record.find_first_of("\x01\x02") != std::string_view::npos)
                    return out.error = "control byte inside a record", out;
                if (record == "E") {
                    ended = true;
                    break;
                }
                if (!DplLabelRecord(record, format, out.error))
                    return out;
            }
            if (!ended)
                return out.error = "label format without its end", out;
            while (at < s.size() && (s[at] == '\r' || s[at] == '\n'))
                ++at;
            out.formats.push_back(std::move(format));
            continue;
        }
        if (rest.starts_with("IAP") || rest.starts_with("ICP") || rest.starts_with("IAB")) {
            const std::string name(readName(at + 4));
            const std::size_t image = at + 4 + name.size() + 1;
            const bool bmp = rest.starts_with("IAB");
            const std::size_t length = bmp ? BmpLength(s.substr(image)) : PcxLength(s.substr(image));
            if (length == 0)
                return out.error = "graphic " + name + " is no whole image", out;
            out.images[name].assign(s.begin() + static_cast<long>(image), s.begin() + static_cast<long>(image + length));
            at = image + length;
            if (!bmp) {
                if (at >= s.size() || s[at] != '\r')
                    return out.error = "PCX image not ended by CR", out;
                ++at;
            }
            continue;
        }
        if (rest.starts_with("xAG") || rest.starts_with("xCG")) {
            const std::string_view name = readName(at + 4);
            out.setup.push_back("x" + std::string(name));
            at += 4 + name.size() + 1;
            continue;
        }
        // Any other STX command runs to the next STX or SOH (a present distance may end in LF).
        std::size_t end = s.find_first_of("\x01\x02", at + 1);
        if (end == std::string_view::npos)
            end = s.size();
        std::string command(s.substr(at + 1, end - at - 1));
        if (command.empty() || !std::isalnum(static_cast<unsigned char>(command[0])))
            return out.error = "unknown STX command", out;
        out.setup.push_back(std::move(command));
        at = end;
    }
    return out;
}

// ---- EPL2

namespace {

// The parameters of a command line; quoted ones unescaped, `quoted` telling which.
bool SplitParameters(std::string_view line, std::vector<std::string>& values, std::vector<bool>& quoted,
                     std::string& error)
{
    std::string value;
    bool inQuote = false;
    bool wasQuoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuote) {
            if (c == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (c == '"') {
                inQuote = false;
            } else {
                value += c;
            }
        } else if (c == '"') {
            inQuote = true;
            wasQuoted = true;
        } else if (c == ',') {
            values.push_back(value);
            quoted.push_back(wasQuoted);
            value.clear();
            wasQuoted = false;
        } else {
            value += c;
        }
    }
    if (inQuote) {
        error = "unterminated quote in " + std::string(line);
        return false;
    }
    values.push_back(value);
    quoted.push_back(wasQuoted);
    return true;
}

struct EplForm {
    std::vector<std::string> lines;
};

} // namespace

namespace {

// An "RF1" line's data of type 0 is pairs of hexadecimal digits, one byte each; of
// type 1 characters, one byte each. The line's length counts those bytes.
bool TagDataFitsLength(const std::string& type, const std::string& length, const std::string& data)
{
    const std::size_t bytes = static_cast<std::size_t>(Number(length));
    if (type == "1")
        return data.size() == bytes;
    return type == "0" && data.size() == 2 * bytes &&
           data.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// EPL2, or with `ppl` the PPL lines besides: "b" two-dimensional symbols, "RF1" tag
// writes and "RZ" lock lines, the print command "W" and the darkness "H".
ParsedStream ParseEplLines(std::string_view s, bool ppl)
{
    ParsedStream out;
    std::map<std::string, EplForm> forms;
    std::string storing;                 // the form being stored
    ParsedFormat current;
    std::map<int, std::size_t> counters; // counter -> index of its field in `current`
    std::vector<std::string> formData;   // counter values still to come after "?"
    int awaitingData = 0;
    std::size_t at = 0;

    // One field or set-up line of a label format.
    const auto field = [&](const std::string& line) -> bool {
        std::vector<std::string> p;
        std::vector<bool> quoted;
        if (!SplitParameters(line, p, quoted, out.error))
            return false;
        if (line.starts_with("C") && p.size() == 5 && Digits(p[0], 1, p[0].size() - 1)) {
            counters[Number(p[0].substr(1))] = SIZE_MAX; // defined, not yet used
            return true;
        }
        if (ppl && line.starts_with("RZ")) {
            if (p.size() != 3 || !quoted[2]) {
                out.error = "bad lock line \"" + line + "\"";
                return false;
            }
            out.setup.push_back(line); // lock lines carry no label data
            return true;
        }
        std::size_t first = 0;
        if (line.starts_with("A") || line.starts_with("B") || line.starts_with("X") || (ppl && line.starts_with("b")))
            first = 1;
        else if (line.starts_with("GG") || line.starts_with("LO"))
            first = 2;
        else if (ppl && line.starts_with("RF1,"))
            first = 3;
        else {
            out.error = "unknown command line \"" + line + "\"";
            return false;
        }
        const bool rfid = line.starts_with("RF1");
        ParsedField f{line, {}, rfid ? 0 : Number(p[0].substr(first)), rfid || p.size() < 2 ? 0 : Number(p[1])};
        const bool data = line[0] == 'A' || line[0] == 'B' || line[0] == 'b' || rfid;
        std::size_t expected = line[0] == 'A' ? 8 : line[0] == 'B' ? 9 : line[0] == 'X' ? 5 : line[0] == 'G' ? 3 : 4;
        if (rfid)
            expected = 6;
        if (line[0] == 'b')
            expected = p.size() > 2 && p[2] == "P" ? 14 : p.size() > 2 && p[2] == "QR" ? 11 : 8;
        if (p.size() != expected) {
            out.error = "wrong parameter count in \"" + line + "\"";
            return false;
        }
        if (data) {
            const std::string& last = p.back();
            if (rfid && quoted.back() && !TagDataFitsLength(p[1], p[3], last)) {
                out.error = "tag data that is not the length the line gives in \"" + line + "\"";
                return false;
            }
            if (quoted.back()) {
                f.data = last;
            } else if (last.size() > 1 && last[0] == 'C' && Digits(last, 1, last.size() - 1)) {
                const int counter = Number(last.substr(1));
                if (!counters.contains(counter)) {
                    out.error = "counter " + last + " used before it is defined";
                    return false;
                }
                counters[counter] = current.fields.size();
            } else {
                out.error = "field data neither quoted nor a counter in \"" + line + "\"";
                return false;
            }
        }
        current.fields.push_back(std::move(f));
        return true;
    };

    while (at < s.size()) {
        const std::size_t end = s.find("\r\n", at);
        if (end == std::string_view::npos)
            return out.error = "line without CR LF at " + std::to_string(at), out;
        std::string line(s.substr(at, end - at));
        at = end + 2;
        if (line.find_first_of("\r\n") != std::string::npos && !line.starts_with("GM"))
            return out.error = "a bare line end inside a line", out;
        if (awaitingData > 0) {
            // Counter values in the order of the counters.
            formData.push_back(line);
            if (--awaitingData == 0) {
                std::size_t n = 0;
                for (const auto& [counter, index] : counters) {
                    if (index != SIZE_MAX)
                        current.fields[index].data = formData[n];
                    ++n;
                }
            }
            continue;
        }
        if (line.starts_with("GM\"")) {
            // GM"name"size LF, the image, CR LF.
            const std::size_t close = line.find('"', 3);
            const std::size_t lf = line.find('\n');
            if (close == std::string::npos || lf == std::string::npos)
                return out.error = "bad graphic download", out;
            const std::string name = line.substr(3, close - 3);
            const std::size_t size = static_cast<std::size_t>(Number(line.substr(close + 1, lf - close - 1)));
            const std::size_t image = at - 2 - line.size() + lf + 1;
            if (image + size + 2 > s.size() || s.substr(image + size, 2) != "\r\n")
                return out.error = "graphic " + name + " not ended by CR LF", out;
            out.images[name].assign(s.begin() + static_cast<long>(image), s.begin() + static_cast<long>(image + size));
            at = image + size + 2;
            continue;
        }
        if (!storing.empty()) {
            if (line == "FE") {
                storing.clear();
                continue;
            }
            forms[storing].lines.push_back(line);
            continue;
        }
        if (line.starts_with("FS\"") && line.ends_with("\"")) {
            storing = line.substr(3, line.size() - 4);
            forms[storing] = {};
            continue;
        }
        if (line.starts_with("FK\"") || line.starts_with("GK\"")) {
            out.setup.push_back(line);
            continue;
        }
        if (line == "N") {
            current = {};
            counters.clear();
            continue;
        }
        if (line.starts_with("FR\"") && line.ends_with("\"")) {
            const auto form = forms.find(line.substr(3, line.size() - 4));
            if (form == forms.end())
                return out.error = "unknown form " + line, out;
            for (const std::string& l : form->second.lines)
                if (!field(l))
                    return out;
            continue;
        }
        if (line == "?") {
            formData.clear();
            awaitingData = static_cast<int>(counters.size());
            continue;
        }
        const char print = ppl ? 'W' : 'P';
        if (line.size() > 1 && line[0] == print && std::isdigit(static_cast<unsigned char>(line[1]))) {
            std::vector<std::string> p;
            std::vector<bool> quoted;
            if (!SplitParameters(line.substr(1), p, quoted, out.error))
                return out;
            current.labels = Number(p[0]) * (p.size() > 1 ? Number(p[1]) : 1);
            out.formats.push_back(current);
            continue;
        }
        static constexpr const char* kSetup[] = {"I8,", "S", "q", "WN", "ZB", "D", "O", "JB", "JF", "j", "f", "Q", "R"};
        const bool setup = std::any_of(std::begin(kSetup), std::end(kSetup),
                                       [&](const char* p) { return line.starts_with(p); }) &&
                           !(ppl && line.starts_with("RF1,")) && !(ppl && line.starts_with("RZ"));
        if (setup || (ppl && line.size() > 1 && line[0] == 'H' && std::isdigit(static_cast<unsigned char>(line[1])))) {
            out.setup.push_back(line);
            continue;
        }
        if (!field(line))
            return out;
    }
    if (!storing.empty() || awaitingData > 0)
        out.error = "stream ends inside a stored form or its data";
    return out;
}

} // namespace

ParsedStream ParseEpl(std::string_view stream) { return ParseEplLines(stream, false); }

ParsedStream ParsePpl(std::string_view stream) { return ParseEplLines(stream, true); }

std::vector<std::pair<std::string, CMonoBitmap>> ReadBackImages(const ParsedStream& parsed, bool bmp)
{
    std::vector<std::pair<std::string, CMonoBitmap>> images;
    for (const auto& [name, bytes] : parsed.images) {
        CImage image;
        if (!image.Decode(bytes, bmp ? IMAGE_FORMAT_BMP : IMAGE_FORMAT_PCX)) {
            images.emplace_back(name, CMonoBitmap());
            continue;
        }
        CMonoBitmap read(image.GetWidth(), image.GetHeight());
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetPixelColor(x, y) == RGB(0, 0, 0))
                    read.SetBlack(x, y);
        images.emplace_back(name, std::move(read));
    }
    return images;
}

int ParsedStream::Labels(int pitch) const
{
    int labels = 0;
    for (const ParsedFormat& format : formats) {
        std::set<int> columns;
        for (const ParsedField& f : format.fields)
            columns.insert(pitch > 0 && f.x > 0 ? f.x / pitch : 0);
        labels += format.labels * std::max<int>(1, static_cast<int>(columns.size()));
    }
    return labels;
}

std::vector<std::string> ParsedStream::Data() const
{
    std::vector<std::string> data;
    for (const ParsedFormat& format : formats)
        for (const ParsedField& f : format.fields)
            data.push_back(f.data);
    return data;
}

std::vector<std::string> DplCommands(std::string_view stream)
{
    std::vector<std::string> commands;
    bool lineEnded = true;
    for (const char c : stream) {
        if (commands.empty() || c == STX || c == SOH || (lineEnded && c != '\r' && c != '\n'))
            commands.emplace_back();
        commands.back() += c;
        lineEnded = c == '\r' || c == '\n';
    }
    return commands;
}

std::vector<std::string> EplCommands(std::string_view stream)
{
    std::vector<std::string> commands;
    std::size_t at = 0;
    while (at < stream.size()) {
        const std::size_t end = stream.find("\r\n", at);
        const std::size_t next = end == std::string_view::npos ? stream.size() : end + 2;
        commands.emplace_back(stream.substr(at, next - at));
        at = next;
    }
    return commands;
}

const FamilyLanguage kDplFamily[3] = {
    {PL_DPL, "DPL", true, "Datamax Font 1", "Datamax Scalable", {"dpl", DplCommands}},
    {PL_BPLA, "BPLA", true, "BY Font 1", "BY Scalable", {"bpla", DplCommands}},
    {PL_PPLA, "PPLA", true, "Argox Font 1", "Argox Scalable", {"ppla", DplCommands}},
};
const FamilyLanguage kDplModels[2] = {
    {PL_DPL4, "DPL 4", true, "Datamax Font 1", "Datamax Scalable", {"dpl", DplCommands}},
    {PL_DPL16, "DPL 16", true, "Datamax Font 1", "Datamax Scalable", {"dpl", DplCommands}},
};
const FamilyLanguage kEplFamily[2] = {
    {PL_EPL, "EPL2", false, "Intermec Font 3", nullptr, {"epl", EplCommands}},
    {PL_PPLB, "PPLB", false, "Argox Font 3", nullptr, {"pplb", EplCommands}},
};

ParsedStream ParseFor(const FamilyLanguage& language, std::string_view stream)
{
    return language.dpl ? ParseDpl(stream) : ParseEpl(stream);
}

int FixturePitch(const FamilyLanguage& language)
{
    const int pitch = 5000 + 200;
    return language.dpl ? (pitch * 1000 + 12701) / 25402 : (pitch * kFamilyDpi * 10 + 12701) / 25402;
}

} // namespace glyph::test
