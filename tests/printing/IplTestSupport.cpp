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
constexpr char DLE = '\x10';
constexpr char SUB = '\x1a';
constexpr char LF = '\n';
constexpr char NUL = '\0';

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

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

// A program-mode field: "X<n>;" then ";"-separated commands, the data command last.
struct FieldFrame {
    char kind = 0;
    int number = 0;
    std::map<char, std::string> commands; // by letter, the rest of each command
    std::optional<std::string> fixedData; // "d3,<data>"
    std::optional<int> entered;           // "d0,<n>": at most n bytes entered in print mode
};

std::optional<FieldFrame> ReadField(std::string_view frame, std::string& error)
{
    // Program mode drops parentheses and LF; any other control byte is a command.
    std::string body;
    for (const char c : frame) {
        if (c == '(' || c == ')' || c == LF)
            continue;
        if (IsControl(c)) {
            error = "a control byte in a program-mode command";
            return std::nullopt;
        }
        body += c;
    }
    FieldFrame f;
    f.kind = body[0];
    const std::size_t semicolon = body.find(';');
    if (semicolon == std::string_view::npos || !IsNumber(body.substr(1, semicolon - 1))) {
        error = "a field without its number";
        return std::nullopt;
    }
    f.number = Number(body.substr(1, semicolon - 1));
    std::string_view rest = std::string_view(body).substr(semicolon + 1);
    while (!rest.empty()) {
        // ";" ends every command, the data command too.
        const std::size_t end = rest.find(';');
        const std::string_view command = rest.substr(0, end);
        const bool fixed = command.starts_with("d3,");
        if (fixed || (command.starts_with("d0,") && IsNumber(command.substr(3)))) {
            if (end != std::string_view::npos) {
                error = "commands after the data command";
                return std::nullopt;
            }
            if (fixed)
                f.fixedData = std::string(command.substr(3));
            else
                f.entered = Number(command.substr(3));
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

// Print-mode data from `at` up to an unshifted `stop` byte (or the end when `stop`
// is NUL), with the data shifts undone: DLE before STX, ETX, DC1 and DC3, SUB before
// any other control byte. Any other control byte is a command, not data.
std::optional<std::string> Unshifted(std::string_view body, std::size_t& at, char stop, std::string& error)
{
    std::string data;
    for (; at < body.size(); ++at) {
        const char c = body[at];
        if (stop != NUL && c == stop)
            return data;
        if (c == SUB || c == DLE) {
            const char next = at + 1 < body.size() ? body[at + 1] : NUL;
            const bool dleShifted = next == STX || next == ETX || next == '\x11' || next == '\x13';
            if (at + 1 == body.size() || !IsControl(next) || (c == DLE) != dleShifted) {
                error = "a data shift before a byte it does not shift";
                return std::nullopt;
            }
            data += next;
            ++at;
            continue;
        }
        if (IsControl(c)) {
            error = "a control byte read as a command in print-mode data";
            return std::nullopt;
        }
        data += c;
    }
    if (stop != NUL) {
        error = "print-mode data without its end";
        return std::nullopt;
    }
    return data;
}

// The end of the frame that starts at `at`: the first ETX not shifted as data; npos
// when there is none, or when an unshifted STX comes first.
std::size_t FrameEnd(std::string_view s, std::size_t at, bool& nested)
{
    nested = false;
    for (std::size_t i = at + 1; i < s.size(); ++i) {
        if (s[i] == SUB || s[i] == DLE) {
            ++i;
            continue;
        }
        if (s[i] == STX) {
            nested = true;
            return i;
        }
        if (s[i] == ETX)
            return i;
    }
    return std::string_view::npos;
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
    std::map<int, std::string> entries;   // print-mode data by field since the selection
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
        bool nested = false;
        const std::size_t end = FrameEnd(s, at, nested);
        if (nested)
            return fail("STX inside a frame at " + std::to_string(at));
        if (end == std::string_view::npos)
            return fail("a frame without ETX at " + std::to_string(at));
        const std::string body(s.substr(at + 1, end - at - 1));
        at = end + 1;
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
                entries.clear();
                continue;
            }
            if (body[0] == ESC && body.size() > 1 && body[1] == 'F') {
                // ESC F<n> FS data FS ESC I|D<step> (counted), or ESC F<n> NUL data.
                std::size_t digits = 2;
                while (digits < body.size() && body[digits] >= '0' && body[digits] <= '9')
                    ++digits;
                if (!selected || digits == 2 || digits == body.size() || (body[digits] != FS && body[digits] != NUL))
                    return bad("a field's data without a selected format or its separator");
                const int field = Number(body.substr(2, digits - 2));
                if (!fieldsByNumber.contains(field) || !fieldsByNumber[field].entered)
                    return bad("print-mode data for a field that takes none");
                std::size_t pos = digits + 1;
                std::string error;
                const std::optional<std::string> data = Unshifted(body, pos, body[digits] == FS ? FS : NUL, error);
                if (!data)
                    return bad(error);
                if (static_cast<int>(data->size()) > *fieldsByNumber[field].entered)
                    return bad("more data than the field takes");
                if (body[digits] == FS) {
                    const std::string step = body.substr(pos + 1);
                    if (step.size() < 3 || step[0] != ESC || (step[1] != 'I' && step[1] != 'D') ||
                        !IsNumber(step.substr(2)))
                        return bad("a counter without its step");
                }
                entries[field] = *data;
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
                    if (fieldsByNumber[number].entered) {
                        if (!entries.contains(number))
                            return bad("a field entered in print mode without its data");
                        field.data = entries[number];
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
        if (data != (f->fixedData.has_value() || f->entered.has_value()))
            return bad("data on a field without data, or none on one with it");
        static const std::map<char, std::string_view> kLetters = {
            {'H', "focbwh"}, {'B', "focwh"}, {'L', "folw"}, {'W', "folhw"}, {'U', "foc"}};
        if (!HasNumbers(*f, kLetters.at(f->kind)))
            return bad("a field without its numbers");
        if (f->kind == 'B' && f->commands.contains('r') && !IsNumber(f->commands.at('r')))
            return bad("a bad ratio code");
        if (f->kind == 'U' && !graphics.contains(Number(f->commands.at('c'))))
            return bad("a graphic field without its download");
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
