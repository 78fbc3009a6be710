/*
 * Reads an EZPL stream back so tests can check it: ParseEzpl walks it line by line, keeps setup
 * commands, stores each graphic download's raw bytes by name, and turns each batch between ^L and
 * E into a format of fields with positions and data, while EzplCommands only cuts the stream into
 * commands. A batch needs ^P and ^C before its ^L, and both are cleared at E, so every batch
 * carries its own. Counters are cleared at ^L, so a field's ^C reference resolves only within its
 * batch. A graphic field must come after its download, because a Y line is checked against the
 * images already stored.
 */
#include "EzplTestSupport.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace glyph::test {

namespace {

bool IsNumber(std::string_view text)
{
    if (text.empty())
        return false;
    // A single leading sign is allowed, but an empty string or a sign alone is no number.
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

int Number(std::string_view text) { return std::atoi(std::string(text).c_str()); }

// The first `count` comma-separated parameters, and the rest of the line after them.
bool Split(std::string_view text, std::size_t count, std::vector<std::string>& parameters, std::string& rest)
{
    parameters.clear();
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t comma = text.find(',', at);
        if (comma == std::string_view::npos)
            return false;
        parameters.emplace_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    // The rest keeps any later commas, so Split("1,2,3,AA", 3) gives 1, 2 and 3 with rest AA;
    // fewer than count commas fails.
    rest = std::string(text.substr(at));
    return true;
}

// "~Ip,name,n": the name and the byte count.
std::optional<std::pair<std::string, std::size_t>> DownloadHeader(std::string_view line)
{
    if (!line.starts_with("~Ip,"))
        return std::nullopt;
    // The last comma splits off the count, so a name may hold commas; a comma at 3 is the prefix's
    // own and one at 4 leaves an empty name, and both are rejected. "~Ip,logo,12" gives logo and
    // 12.
    const std::size_t comma = line.rfind(',');
    if (comma <= 4 || !IsNumber(line.substr(comma + 1)))
        return std::nullopt;
    return std::pair{std::string(line.substr(4, comma - 4)), static_cast<std::size_t>(Number(line.substr(comma + 1)))};
}

} // namespace

ParsedStream ParseEzpl(std::string_view s)
{
    ParsedStream out;
    std::optional<ParsedFormat> batch;
    // -1 marks ^P or ^C as not yet seen for the next batch.
    int sets = -1;
    int copies = -1;
    std::map<int, std::string> counters; // the batch's counters and their start values
    std::size_t at = 0;
    // Returns what has been parsed so far with error set, so every failure leaves the stream's
    // position in the message.
    const auto fail = [&](std::string message) {
        out.error = std::move(message);
        return out;
    };
    while (at < s.size()) {
        const std::size_t end = s.find("\r\n", at);
        if (end == std::string_view::npos)
            return fail("line without CR LF at " + std::to_string(at));
        const std::string line(s.substr(at, end - at));
        at = end + 2;
        // The line was cut at CR LF, so a CR or LF left inside it is a line end in field data.
        if (line.find_first_of("\r\n") != std::string::npos)
            return fail("a bare line end inside \"" + line + "\"");
        if (const auto download = DownloadHeader(line)) {
            // The payload follows the header's CR LF raw and may contain CR LF, so it is skipped
            // by its byte count instead of line by line.
            if (at + download->second > s.size())
                return fail("graphic " + download->first + " runs past the stream");
            const std::string_view bytes = s.substr(at, download->second);
            out.images[download->first] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
            at += download->second;
            continue;
        }
        if (!batch) {
            if (line.starts_with("^P") && IsNumber(line.substr(2))) {
                sets = Number(line.substr(2));
            } else if (line.starts_with("^C") && IsNumber(line.substr(2))) {
                copies = Number(line.substr(2));
            } else if (line == "^L") {
                // ^L opens a batch only after both ^P and ^C, since the batch's label count is
                // their product.
                if (sets < 0 || copies < 0)
                    return fail("^L without ^P and ^C");
                batch.emplace();
                counters.clear();
            } else if ((line.starts_with("^") && line.size() > 1) || line == "~AI") {
                out.setup.push_back(line);
            } else {
                return fail("unknown line outside a batch \"" + line + "\"");
            }
            continue;
        }
        if (line == "E") {
            // For example ^P3 and ^C2 give 6 labels for this format.
            batch->labels = sets * copies;
            out.formats.push_back(std::move(*batch));
            batch.reset();
            sets = copies = -1;
            continue;
        }
        std::vector<std::string> p;
        std::string rest;
        if (line.starts_with("C")) {
            // A counter is C<n>,<start>,<step>,AA; the start stays a string, so a 13-digit start
            // value is kept whole instead of going through int.
            if (!Split(line.substr(1), 3, p, rest) || !IsNumber(p[0]) || !IsNumber(p[2]) || rest != "AA")
                return fail("bad counter line \"" + line + "\"");
            counters[Number(p[0])] = p[1];
            continue;
        }
        ParsedField f{line, {}, 0, 0};
        std::size_t numbers = 0;
        bool data = false;
        if (line.starts_with("A")) {
            // Skips the A and the two characters after it, as in AD,16,16,1,1,0,0,x, leaving six
            // numbers followed by the data.
            if (line.size() < 3 || !Split(line.substr(3), 6, p, rest))
                return fail("short text line \"" + line + "\"");
            numbers = 6;
            data = true;
        } else if (line.starts_with("B")) {
            const std::size_t comma = line.find(',');
            // Seven parameters follow the first comma, but only the first six are checked as
            // numbers; whatever follows the seventh is the data.
            if (comma == std::string::npos || !Split(line.substr(comma + 1), 7, p, rest))
                return fail("short barcode line \"" + line + "\"");
            numbers = 6;
            data = true;
        } else if (line.starts_with("Lo,")) {
            // A comma is appended so the last parameter ends like the others and rest comes out
            // empty.
            if (!Split(line.substr(3) + ",", 4, p, rest))
                return fail("short line \"" + line + "\"");
            numbers = 4;
        } else if (line.starts_with("R")) {
            if (!Split(line.substr(1) + ",", 6, p, rest))
                return fail("short box \"" + line + "\"");
            numbers = 6;
        } else if (line.starts_with("Y")) {
            // After two numbers the rest is the image name, which must already be among the
            // downloaded images.
            if (!Split(line.substr(1), 2, p, rest) || !out.images.contains(rest))
                return fail("a graphic field without its download \"" + line + "\"");
            numbers = 2;
        } else {
            return fail("unknown command in a batch \"" + line + "\"");
        }
        for (std::size_t i = 0; i < numbers; ++i)
            if (!IsNumber(p[i]))
                return fail("parameter " + std::to_string(i + 1) + " is not a number in \"" + line + "\"");
        f.x = Number(p[0]);
        f.y = Number(p[1]);
        if (data) {
            // Only one ^C<n> reference per field is resolved: it must name a counter of this batch
            // and is replaced by its start value, so AB-^C0 with C0,123 reads AB-123.
            const std::size_t caret = rest.find('^');
            if (caret != std::string::npos) {
                const std::string reference = rest.substr(caret);
                if (!reference.starts_with("^C") || !IsNumber(reference.substr(2)) ||
                    !counters.contains(Number(reference.substr(2))))
                    return fail("a caret in field data that is no counter of the batch \"" + line + "\"");
                rest = rest.substr(0, caret) + counters[Number(reference.substr(2))];
            }
            f.data = rest;
        }
        batch->fields.push_back(std::move(f));
    }
    if (batch)
        return fail("the stream ends inside a batch");
    return out;
}

std::vector<std::string> EzplCommands(std::string_view stream)
{
    std::vector<std::string> commands;
    std::size_t at = 0;
    while (at < stream.size()) {
        const std::size_t end = stream.find("\r\n", at);
        // Without a final CR LF the last command runs to the end of the stream.
        std::size_t next = end == std::string_view::npos ? stream.size() : end + 2;
        if (const auto download = DownloadHeader(stream.substr(at, end - at)))
            next = std::min(stream.size(), next + download->second);
        commands.emplace_back(stream.substr(at, next - at));
        at = next;
    }
    return commands;
}

} // namespace glyph::test
