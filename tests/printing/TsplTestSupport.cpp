#include "TsplTestSupport.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace glyph::test {

namespace {

constexpr std::string_view kDownload = "DOWNLOAD \"";
constexpr std::string_view kQuoteInside = "\\[\"]";

struct Parameter {
    std::string text;
    bool quoted = false;
};

// The parameters after the command word: comma-separated, quoted strings read
// with \["] as a quote; nothing when a string is not closed.
std::optional<std::vector<Parameter>> SplitParameters(std::string_view text)
{
    std::vector<Parameter> out;
    std::size_t at = 0;
    while (true) {
        Parameter p;
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at < text.size() && text[at] == '"') {
            p.quoted = true;
            ++at;
            bool closed = false;
            while (at < text.size()) {
                if (text.substr(at).starts_with(kQuoteInside)) {
                    p.text += '"';
                    at += kQuoteInside.size();
                } else if (text[at] == '"') {
                    ++at;
                    closed = true;
                    break;
                } else {
                    p.text += text[at++];
                }
            }
            if (!closed)
                return std::nullopt;
            while (at < text.size() && text[at] == ' ')
                ++at;
        } else {
            while (at < text.size() && text[at] != ',')
                p.text += text[at++];
        }
        out.push_back(std::move(p));
        if (at >= text.size())
            return out;
        if (text[at] != ',')
            return std::nullopt; // text after a closed string
        ++at;
    }
}

bool IsNumber(const std::string& text)
{
    if (text.empty())
        return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

int Number(const std::string& text) { return std::atoi(text.c_str()); }

// "@n": the counter's number, or -1.
int CounterOf(const std::string& text)
{
    return text.size() > 1 && text[0] == '@' && IsNumber(text.substr(1)) ? Number(text.substr(1)) : -1;
}

const std::set<std::string> kSetupWords = {"SPEED", "DENSITY", "SET",    "DIRECTION",
                                           "SIZE",  "GAP",     "BLINE",  "OFFSET", "REFERENCE"};

} // namespace

ParsedStream ParseTspl(std::string_view s)
{
    ParsedStream out;
    std::optional<ParsedFormat> batch;
    std::map<int, std::string> counters; // defined counters and their start values
    std::set<int> stepped;               // counters with a SET COUNTER line
    std::size_t at = 0;
    const auto fail = [&](std::string message) {
        out.error = std::move(message);
        return out;
    };
    while (at < s.size()) {
        if (s.substr(at).starts_with(kDownload)) {
            const std::size_t close = s.find('"', at + kDownload.size());
            if (close == std::string_view::npos || close + 1 >= s.size() || s[close + 1] != ',')
                return fail("bad DOWNLOAD at " + std::to_string(at));
            const std::string name(s.substr(at + kDownload.size(), close - at - kDownload.size()));
            const std::size_t comma = s.find(',', close + 2);
            if (comma == std::string_view::npos || !IsNumber(std::string(s.substr(close + 2, comma - close - 2))))
                return fail("DOWNLOAD without its byte count");
            const std::size_t count = static_cast<std::size_t>(Number(std::string(s.substr(close + 2, comma - close - 2))));
            if (comma + 1 + count > s.size())
                return fail("DOWNLOAD of " + name + " runs past the stream");
            const std::string_view bytes = s.substr(comma + 1, count);
            out.images[name] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
            at = comma + 1 + count;
            continue;
        }
        const std::size_t end = s.find("\r\n", at);
        if (end == std::string_view::npos)
            return fail("line without CR LF at " + std::to_string(at));
        const std::string line(s.substr(at, end - at));
        at = end + 2;
        if (line.find_first_of("\r\n") != std::string::npos)
            return fail("a bare line end inside \"" + line + "\"");

        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);

        if (word == "CLS") {
            if (batch)
                return fail("CLS inside a batch");
            batch.emplace();
            continue;
        }
        if (!batch) {
            if (!kSetupWords.contains(word))
                return fail("unknown line outside a batch \"" + line + "\"");
            out.setup.push_back(line);
            continue;
        }
        if (word == "PRINT") {
            const auto p = SplitParameters(rest);
            if (!p || p->size() != 2 || !IsNumber((*p)[0].text) || !IsNumber((*p)[1].text))
                return fail("bad PRINT \"" + line + "\"");
            batch->labels = Number((*p)[0].text) * Number((*p)[1].text);
            out.formats.push_back(std::move(*batch));
            batch.reset();
            continue;
        }
        if (word == "SET" && rest.starts_with("COUNTER @")) {
            const std::size_t gap = rest.find(' ', 8);
            const int counter = CounterOf(rest.substr(8, gap - 8));
            if (counter < 0 || gap == std::string::npos || !IsNumber(rest.substr(gap + 1)))
                return fail("bad counter line \"" + line + "\"");
            stepped.insert(counter);
            continue;
        }
        if (const std::size_t eq = line.find("= "); line.starts_with("@") && eq != std::string::npos) {
            const int counter = CounterOf(line.substr(0, eq));
            const auto p = SplitParameters(line.substr(eq + 2));
            if (counter < 0 || !stepped.contains(counter) || !p || p->size() != 1 || !(*p)[0].quoted)
                return fail("bad counter value \"" + line + "\"");
            counters[counter] = (*p)[0].text;
            continue;
        }
        const auto p = SplitParameters(rest);
        if (!p)
            return fail("unclosed string in \"" + line + "\"");
        const std::size_t expected = word == "TEXT" ? 7 : word == "BARCODE" ? 9 : word == "BAR" ? 4
                                   : word == "BOX" ? 5 : word == "PUTPCX" ? 3 : 0;
        if (expected == 0)
            return fail("unknown command in a batch \"" + line + "\"");
        if (p->size() != expected)
            return fail("wrong parameter count in \"" + line + "\"");
        for (std::size_t i = 0; i + 1 < expected; ++i) {
            const bool stringParameter = (word == "TEXT" && i == 2) || (word == "BARCODE" && i == 2) ||
                                         (word == "BARCODE" && i == 4) || (word == "PUTPCX" && i == 2);
            if (!stringParameter && !IsNumber((*p)[i].text))
                return fail("parameter " + std::to_string(i + 1) + " is not a number in \"" + line + "\"");
        }
        ParsedField f{line, {}, Number((*p)[0].text), Number((*p)[1].text)};
        const Parameter& last = p->back();
        if (word == "TEXT" || word == "BARCODE") {
            if (last.quoted) {
                f.data = last.text;
            } else if (const int counter = CounterOf(last.text); counter >= 0) {
                if (!counters.contains(counter))
                    return fail("counter " + last.text + " used before its value");
                f.data = counters[counter];
            } else {
                return fail("field data neither quoted nor a counter in \"" + line + "\"");
            }
        } else if (word == "PUTPCX") {
            if (!last.quoted || !out.images.contains(last.text))
                return fail("PUTPCX of a graphic not downloaded \"" + line + "\"");
        } else if (!IsNumber(last.text)) {
            return fail("the last parameter is not a number in \"" + line + "\"");
        }
        batch->fields.push_back(std::move(f));
    }
    if (batch)
        return fail("the stream ends inside a batch");
    return out;
}

std::vector<std::string> TsplCommands(std::string_view stream)
{
    std::vector<std::string> commands;
    std::size_t at = 0;
    while (at < stream.size()) {
        std::size_t next = stream.size();
        if (stream.substr(at).starts_with(kDownload)) {
            const std::size_t close = stream.find('"', at + kDownload.size());
            const std::size_t comma = close == std::string_view::npos ? close : stream.find(',', close + 2);
            if (comma != std::string_view::npos)
                next = std::min(stream.size(), comma + 1 +
                                                   static_cast<std::size_t>(std::atoi(
                                                       std::string(stream.substr(close + 2, comma - close - 2)).c_str())));
        } else if (const std::size_t end = stream.find("\r\n", at); end != std::string_view::npos) {
            next = end + 2;
        }
        commands.emplace_back(stream.substr(at, next - at));
        at = next;
    }
    return commands;
}

} // namespace glyph::test
