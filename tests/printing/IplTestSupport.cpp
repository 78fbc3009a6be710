#include "IplTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

namespace glyph::test {

namespace {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';
constexpr char ESC = '\x1b';
constexpr char FS = '\x1c';
constexpr char RS = '\x1e';
constexpr char US = '\x1f';
constexpr char ETB = '\x17';
constexpr char CAN = '\x18';

constexpr int kLastField = 199;
constexpr int kMaxCount = 9999;

bool IsNumber(std::string_view text)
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

int Number(std::string_view text) { return std::atoi(std::string(text).c_str()); }

// A program-mode field: "X<n>;" then ";"-separated commands, the data command last.
struct FieldFrame {
    char kind = 0;
    int number = 0;
    std::map<char, std::string> commands; // by letter, the rest of each command
    std::optional<std::string> fixedData; // "d3,<data>"
    bool counted = false;                 // "d0,200": data from a counter frame
};

std::optional<FieldFrame> ReadField(std::string_view body, std::string& error)
{
    FieldFrame f;
    f.kind = body[0];
    const std::size_t semicolon = body.find(';');
    if (semicolon == std::string_view::npos || !IsNumber(body.substr(1, semicolon - 1))) {
        error = "a field without its number";
        return std::nullopt;
    }
    f.number = Number(body.substr(1, semicolon - 1));
    std::string_view rest = body.substr(semicolon + 1);
    while (!rest.empty()) {
        if (rest.starts_with("d3,")) {
            f.fixedData = std::string(rest.substr(3)); // the data runs to the frame's end
            return f;
        }
        const std::size_t end = rest.find(';');
        const std::string_view command = rest.substr(0, end);
        if (command == "d0,200") {
            if (end != std::string_view::npos) {
                error = "commands after the data command";
                return std::nullopt;
            }
            f.counted = true;
            return f;
        }
        if (command.empty() || f.commands.contains(command[0])) {
            error = "an empty or repeated command";
            return std::nullopt;
        }
        f.commands[command[0]] = std::string(command.substr(1));
        if (end == std::string_view::npos)
            break;
        rest = rest.substr(end + 1);
    }
    return f;
}

// "a,b" of two numbers.
bool Pair(const std::string& text, int& a, int& b)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || !IsNumber(text.substr(0, comma)) || !IsNumber(text.substr(comma + 1)))
        return false;
    a = Number(text.substr(0, comma));
    b = Number(text.substr(comma + 1));
    return true;
}

// The letters each field kind must carry, all numbers (pairs for "o" and codes).
bool HasNumbers(const FieldFrame& f, std::string_view letters)
{
    for (const char letter : letters) {
        const auto it = f.commands.find(letter);
        if (it == f.commands.end())
            return false;
        int a = 0;
        int b = 0;
        if (!IsNumber(it->second) && !Pair(it->second, a, b))
            return false;
    }
    return true;
}

struct Graphic {
    int width = 0;
    int height = 0;
    std::vector<std::string> columns;
};

} // namespace

IplStream ParseIpl(std::string_view s)
{
    IplStream out;
    bool program = false;
    std::optional<ParsedFormat> format;   // format 3 as defined
    std::map<int, FieldFrame> fieldsByNumber;
    bool selected = false;
    std::map<int, std::string> counters;  // counter frames since the selection
    std::map<int, Graphic> graphics;
    int loading = -1;                     // the graphic whose columns follow
    const auto fail = [&](std::string message) {
        out.error = std::move(message);
        return std::move(out);
    };
    std::size_t at = 0;
    while (at < s.size()) {
        if (s[at] != STX)
            return fail("a byte outside a frame at " + std::to_string(at));
        const std::size_t end = s.find(ETX, at + 1);
        if (end == std::string_view::npos)
            return fail("a frame without ETX at " + std::to_string(at));
        const std::string body(s.substr(at + 1, end - at - 1));
        at = end + 1;
        if (body.find(STX) != std::string::npos)
            return fail("STX inside a frame \"" + body + "\"");
        if (body.empty())
            return fail("an empty frame");
        const auto bad = [&](const std::string& what) { return fail(what + " in frame \"" + body + "\""); };

        if (body == std::string{ESC, 'P'}) {
            if (program)
                return bad("program mode entered twice");
            program = true;
            continue;
        }
        if (body == "R") {
            program = false;
            loading = -1;
            continue;
        }
        if (!program) {
            if (body.starts_with(std::string{ESC, 'C'})) {
                out.setup.push_back(body);
                continue;
            }
            if (body == std::string{ESC} + "E3,1" + CAN) {
                if (!format)
                    return bad("selecting a format that is not defined");
                selected = true;
                counters.clear();
                continue;
            }
            if (body[0] == ESC && body.size() > 1 && body[1] == 'F') {
                // ESC F<n> FS data FS ESC I|D<step>
                const std::size_t fs1 = body.find(FS);
                const std::size_t fs2 = fs1 == std::string::npos ? fs1 : body.find(FS, fs1 + 1);
                if (!selected || fs2 == std::string::npos || !IsNumber(body.substr(2, fs1 - 2)))
                    return bad("a counter frame without a selected format or its separators");
                const std::string step = body.substr(fs2 + 1);
                if (step.size() < 3 || step[0] != ESC || (step[1] != 'I' && step[1] != 'D') ||
                    !IsNumber(step.substr(2)))
                    return bad("a counter without its step");
                const int field = Number(body.substr(2, fs1 - 2));
                if (!fieldsByNumber.contains(field) || !fieldsByNumber[field].counted)
                    return bad("a counter for a field that takes no data");
                counters[field] = body.substr(fs1 + 1, fs2 - fs1 - 1);
                continue;
            }
            if (body[0] == RS) {
                const std::size_t us = body.find(US);
                if (us == std::string::npos || body.back() != ETB || !IsNumber(body.substr(1, us - 1)) ||
                    !IsNumber(body.substr(us + 1, body.size() - us - 2)))
                    return bad("a bad quantity frame");
                const int values = Number(body.substr(1, us - 1));
                const int repeats = Number(body.substr(us + 1, body.size() - us - 2));
                if (!selected || values < 1 || repeats < 1 || values > kMaxCount || repeats > kMaxCount)
                    return bad("a quantity out of range or without a selected format");
                ParsedFormat printed = *format;
                for (ParsedField& field : printed.fields) {
                    const int number = Number(field.command.substr(1));
                    if (fieldsByNumber[number].counted) {
                        if (!counters.contains(number))
                            return bad("a counted field without its counter data");
                        field.data = counters[number];
                    }
                }
                printed.labels = values * repeats;
                out.formats.push_back(std::move(printed));
                selected = false;
                continue;
            }
            return bad("an unknown command outside program mode");
        }

        // Program mode.
        if (body == "E3;F3") {
            format.emplace();
            fieldsByNumber.clear();
            selected = false;
            continue;
        }
        if (body == "E3;") {
            format.reset();
            fieldsByNumber.clear();
            continue;
        }
        if (body == "D0") {
            if (!format)
                return bad("a field deleted outside a format");
            continue;
        }
        if (body[0] == 'G') {
            int number = 0;
            int width = 0;
            int height = 0;
            if (std::sscanf(body.c_str(), "G%d;x%d;y%d", &number, &width, &height) != 3 || width < 1 || height < 1)
                return bad("a bad graphic header");
            graphics[number] = Graphic{width, height, {}};
            loading = number;
            continue;
        }
        if (body[0] == 'u') {
            const std::size_t comma = body.find(',');
            if (loading < 0 || comma == std::string::npos || !IsNumber(body.substr(1, comma - 1)))
                return bad("a graphic column outside a graphic");
            Graphic& g = graphics[loading];
            if (Number(body.substr(1, comma - 1)) != static_cast<int>(g.columns.size()))
                return bad("a graphic column out of order");
            const std::string text = body.substr(comma + 1);
            if (static_cast<int>(text.size()) != (g.height + 5) / 6)
                return bad("a graphic column of the wrong length");
            for (const char c : text)
                if (static_cast<unsigned char>(c) < 0x40 || static_cast<unsigned char>(c) > 0x7f)
                    return bad("a graphic character outside 0x40-0x7F");
            g.columns.push_back(text);
            continue;
        }
        if (std::string_view("HBLWU").find(body[0]) == std::string_view::npos)
            return bad("an unknown program-mode command");
        if (!format)
            return bad("a field outside a format");
        std::string error;
        const std::optional<FieldFrame> f = ReadField(body, error);
        if (!f)
            return bad(error);
        if (f->number < 1 || f->number > kLastField)
            return bad("a field number out of range");
        if (fieldsByNumber.contains(f->number))
            return bad("field " + std::to_string(f->number) + " defined twice");
        const bool data = f->kind == 'H' || f->kind == 'B';
        if (data != (f->fixedData.has_value() || f->counted))
            return bad("data on a field without data, or none on one with it");
        static const std::map<char, std::string_view> kLetters = {
            {'H', "focbwh"}, {'B', "focwh"}, {'L', "folw"}, {'W', "folhw"}, {'U', "foc"}};
        if (!HasNumbers(*f, kLetters.at(f->kind)))
            return bad("a field without its numbers");
        if (f->kind == 'B' && f->commands.contains('r') && !IsNumber(f->commands.at('r')))
            return bad("a bad ratio code");
        if (f->kind == 'U' && !graphics.contains(Number(f->commands.at('c'))))
            return bad("a graphic field without its download");
        if (f->fixedData && f->fixedData->find(FS) != std::string::npos)
            return bad("FS in fixed data");
        ParsedField parsed{body, f->fixedData.value_or(""), 0, 0};
        Pair(f->commands.at('o'), parsed.y, parsed.x);
        format->fields.push_back(std::move(parsed));
        fieldsByNumber[f->number] = *f;
    }
    if (program)
        return fail("the stream ends in program mode");
    for (const auto& [number, g] : graphics) {
        if (static_cast<int>(g.columns.size()) != g.width)
            return fail("graphic " + std::to_string(number) + " lacks columns");
        CMonoBitmap bitmap(g.width, g.height);
        for (int x = 0; x < g.width; ++x) {
            const std::string& column = g.columns[static_cast<std::size_t>(x)];
            for (int y = 0; y < static_cast<int>(column.size()) * 6; ++y) {
                if (((column[static_cast<std::size_t>(y / 6)] - 0x40) >> (y % 6) & 1) == 0)
                    continue;
                if (y >= g.height)
                    return fail("graphic " + std::to_string(number) + " has pixels below its height");
                bitmap.SetBlack(x, y);
            }
        }
        out.graphics[number] = std::move(bitmap);
    }
    return out;
}

std::vector<std::string> IplCommands(std::string_view stream)
{
    std::vector<std::string> commands;
    std::size_t at = 0;
    while (at < stream.size()) {
        const std::size_t end = stream.find(ETX, at);
        const std::size_t next = end == std::string_view::npos ? stream.size() : end + 1;
        commands.emplace_back(stream.substr(at, next - at));
        at = next;
    }
    return commands;
}

} // namespace glyph::test
