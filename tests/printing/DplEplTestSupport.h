// Judges of the DPL and EPL2 family streams: a parser per language that reads a
// stream as the printer would (records, quoted data, stored forms, counters and
// their data lines, graphic downloads), the labels a stream orders, the stream cut
// into commands for the golden files, and fixture documents per printer language.
#pragma once

#include "DriverTestDocument.h"
#include "GoldenStream.h"

#include "platform/MonoBitmap.h"

#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

// One field of a label format as the printer reads it.
struct ParsedField {
    std::string command; // the whole record or command line
    std::string data;    // DPL: the record's data; EPL2: the quoted data unescaped, or a counter's value
    int x = 0;
    int y = 0;
};

struct ParsedFormat {
    std::vector<ParsedField> fields;
    int labels = 0; // label rows the format orders (before columns)
};

struct ParsedStream {
    std::string error; // empty when the whole stream parsed
    std::vector<std::string> setup;                             // commands outside label formats
    std::vector<ParsedFormat> formats;
    std::map<std::string, std::vector<std::uint8_t>> images;    // downloaded graphics by name

    bool ok() const { return error.empty(); }
    // Labels ordered: each format's rows times the columns its fields occupy (columns
    // `pitch` apart in the stream's units; 0 for one column).
    int Labels(int pitch) const;
    // Every field's data, in stream order.
    std::vector<std::string> Data() const;
};

// Every downloaded graphic of a stream decoded (PCX, or BMP with `bmp`) into a
// bitmap; a graphic that does not decode gives an empty bitmap.
std::vector<std::pair<std::string, CMonoBitmap>> ReadBackImages(const ParsedStream& parsed, bool bmp = false);

ParsedStream ParseDpl(std::string_view stream);
ParsedStream ParseEpl(std::string_view stream);
// EPL2's grammar with PPL's own lines: "b", "RF1", "RZ", the print command "W".
ParsedStream ParsePpl(std::string_view stream);

// Commands for the golden files: DPL cut before STX and SOH and after each line end;
// EPL2 cut after each CR LF.
std::vector<std::string> DplCommands(std::string_view stream);
std::vector<std::string> EplCommands(std::string_view stream);

// A printer language of the two families with its fixture fonts and golden folder.
struct FamilyLanguage {
    PRINTLANGUAGE id;
    const char* name;
    bool dpl;             // DPL family, else EPL2
    const char* font;     // a resident bitmap font
    const char* scalable; // the scalable font; nullptr without one
    GoldenLanguage golden;
};

extern const FamilyLanguage kDplFamily[3]; // DPL (language 2), BPLA, PPLA
extern const FamilyLanguage kDplModels[2]; // DPL languages 4 and 16
extern const FamilyLanguage kEplFamily[2]; // EPL2, PPLB

inline constexpr int kFamilyDpi = 203;

// The stream's parse under its language.
ParsedStream ParseFor(const FamilyLanguage& language, std::string_view stream);
// Column pitch of the fixture label (50 mm + 2 mm gap) in the stream's units.
int FixturePitch(const FamilyLanguage& language);

} // namespace glyph::test
