// The .xlsx reader: libzip checks the archive first and writes its members anew,
// then liborcus parses that copy into an import factory of our own that keeps only sheet names, cell values, number
// formats and cached formula results, under the workbook's cell budget. This is the
// only file that includes liborcus.
#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/Workbook.h"

#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <pugixml.hpp>
#include <zip.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <map>
#include <optional>
#include <sstream>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace glyph {

namespace {

namespace ss = orcus::spreadsheet;

// Archive limits: the members a workbook needs, each of bounded size and ratio.
constexpr zip_int64_t kMaxEntries = 10'000;
constexpr zip_uint64_t kMaxEntryBytes = 256u << 20;
constexpr zip_uint64_t kMaxTotalBytes = 512u << 20;
constexpr zip_uint64_t kRatioCheckFrom = 1u << 20;
constexpr zip_uint64_t kMaxRatio = 250;
constexpr const char* kWorkbookPart = "xl/workbook.xml";
constexpr const char* kWorkbookRelsPart = "xl/_rels/workbook.xml.rels";

using ZipPtr = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// The bytes of an archive member (at most kMaxEntryBytes), or none when it is
// unreadable or shorter than the archive says.
std::optional<std::string> ReadMemberAt(zip_t* archive, zip_uint64_t index)
{
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxEntryBytes)
        return std::nullopt;
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0), &zip_fclose);
    if (!file)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(stat.size), '\0');
    if (zip_fread(file.get(), text.data(), text.size()) != static_cast<zip_int64_t>(text.size()))
        return std::nullopt;
    return text;
}

// The text of a member by name, or empty when it is missing or unreadable.
std::string ReadMember(zip_t* archive, const std::string& name)
{
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    std::optional<std::string> text = index < 0 ? std::nullopt : ReadMemberAt(archive, static_cast<zip_uint64_t>(index));
    return text ? std::move(*text) : std::string{};
}

// Opens the archive read-only and checks its members: count, sizes and ratio.
ZipPtr OpenCheckedArchive(std::string_view bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (archive == nullptr) {
        if (source != nullptr)
            zip_source_free(source);
        throw CWorkbookError("not a zip archive");
    }
    ZipPtr owner(archive, &zip_discard);
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    if (entries < 1 || entries > kMaxEntries)
        throw CWorkbookError("archive entry count");
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0
            || (stat.valid & (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) != (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE))
            throw CWorkbookError("archive entry");
        if (stat.size > kMaxEntryBytes)
            throw CWorkbookError("archive entry too large");
        total += stat.size;
        if (total > kMaxTotalBytes)
            throw CWorkbookError("archive too large");
        if (stat.size >= kRatioCheckFrom && stat.size / std::max<zip_uint64_t>(stat.comp_size, 1) > kMaxRatio)
            throw CWorkbookError("archive entry ratio");
    }
    return owner;
}

// The package path of a workbook relation's target: package-absolute targets
// ("/xl/worksheets/sheet1.xml", as some writers store them) or relative to xl/.
std::string PartPath(std::string_view target)
{
    return target.starts_with('/') ? std::string(target.substr(1)) : "xl/" + std::string(target);
}

// What the parser does not take from the workbook part and its relations: the date
// system, and the worksheet part of each sheet name.
struct WorkbookParts {
    bool date1904 = false;
    std::vector<std::pair<std::string, std::string>> sheetParts; // sheet name, part path
    std::string relativeRelations; // the relations with relative targets; empty when unchanged
};

WorkbookParts ReadWorkbookParts(zip_t* archive)
{
    WorkbookParts parts;
    const std::string workbookText = ReadMember(archive, kWorkbookPart);
    const std::string relationsText = ReadMember(archive, kWorkbookRelsPart);
    pugi::xml_document workbook, relations;
    if (!workbook.load_buffer(workbookText.data(), workbookText.size())
        || !relations.load_buffer(relationsText.data(), relationsText.size()))
        return parts;
    const pugi::xml_node root = workbook.child("workbook");
    parts.date1904 = root.child("workbookPr").attribute("date1904").as_bool(false);
    bool absolute = false;
    std::map<std::string, std::string> targets;
    for (pugi::xml_node relation : relations.child("Relationships").children("Relationship")) {
        pugi::xml_attribute target = relation.attribute("Target");
        const std::string_view value = target.value();
        targets[relation.attribute("Id").value()] = PartPath(value);
        // The parser resolves only relative targets.
        if (value.starts_with("/xl/")) {
            target.set_value(std::string(value.substr(4)).c_str());
            absolute = true;
        }
    }
    for (pugi::xml_node sheet : root.child("sheets").children("sheet")) {
        const auto target = targets.find(sheet.attribute("r:id").value());
        if (target != targets.end())
            parts.sheetParts.emplace_back(sheet.attribute("name").value(), target->second);
    }
    if (absolute) {
        std::ostringstream out;
        relations.save(out, "", pugi::format_raw);
        parts.relativeRelations = out.str();
    }
    return parts;
}

// Numeric character references that name no character ("&#2021516;", "&#;",
// "&#x12g;") become U+FFFD: the parser's decoder stops the whole program on them.
void ReplaceBadCharacterReferences(std::string& xml)
{
    static constexpr std::string_view kReplacement = "&#xFFFD;";
    for (std::size_t pos = xml.find("&#"); pos != std::string::npos; pos = xml.find("&#", pos + 1)) {
        std::size_t at = pos + 2;
        const bool hex = at < xml.size() && xml[at] == 'x';
        at += hex ? 1 : 0;
        std::uint32_t code = 0;
        std::size_t digits = 0;
        for (; at < xml.size() && digits <= 8; ++at, ++digits) {
            const char c = xml[at];
            const int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : hex && std::isxdigit(static_cast<unsigned char>(c))
                                  ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                  : -1;
            if (value < 0)
                break;
            code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
        }
        const bool valid = digits > 0 && digits <= 8 && at < xml.size() && xml[at] == ';' && code <= 0x10FFFF
                           && (code >= 0x20 || code == 0x9 || code == 0xA || code == 0xD)
                           && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
        if (valid)
            continue;
        // Only the reference's "&#" is replaced; what followed stays as text.
        xml.replace(pos, 2, kReplacement);
        pos += kReplacement.size() - 1;
    }
}

// Appends a little-endian number of `bytes` bytes.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A zip archive of the members, stored uncompressed, every size and checksum
// written from the bytes themselves. The members stay below 4 GiB in all and below
// 65,535 in number (the archive check's limits), so no zip64 records are needed.
std::string StoredArchive(const std::vector<std::pair<std::string, std::string>>& members)
{
    constexpr std::uint32_t kDosDate = 0x21; // 1980-01-01
    constexpr std::uint32_t kUtf8Names = 0x800;
    std::string out, directory;
    std::size_t total = 22;
    for (const auto& member : members)
        total += 30 + 46 + 2 * member.first.size() + member.second.size();
    out.reserve(total);
    for (const auto& member : members) {
        const std::string& name = member.first;
        const std::string& data = member.second;
        const auto crc = static_cast<std::uint32_t>(
            crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
        const auto size = static_cast<std::uint32_t>(data.size());
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto fields = [&](std::string& to) {
            PutLittleEndian(to, 20, 2);         // version needed
            PutLittleEndian(to, kUtf8Names, 2); // flags
            PutLittleEndian(to, 0, 2);          // stored
            PutLittleEndian(to, 0, 2);          // time
            PutLittleEndian(to, kDosDate, 2);
            PutLittleEndian(to, crc, 4);
            PutLittleEndian(to, size, 4);       // compressed
            PutLittleEndian(to, size, 4);
            PutLittleEndian(to, static_cast<std::uint32_t>(name.size()), 2);
            PutLittleEndian(to, 0, 2);          // extra field
        };
        PutLittleEndian(out, 0x04034b50, 4);
        fields(out);
        out += name;
        out += data;
        PutLittleEndian(directory, 0x02014b50, 4);
        PutLittleEndian(directory, 20, 2);      // made by
        fields(directory);
        PutLittleEndian(directory, 0, 2);       // comment
        PutLittleEndian(directory, 0, 2);       // disk
        PutLittleEndian(directory, 0, 2);       // internal attributes
        PutLittleEndian(directory, 0, 4);       // external attributes
        PutLittleEndian(directory, offset, 4);
        directory += name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    PutLittleEndian(out, 0x06054b50, 4);
    PutLittleEndian(out, 0, 4); // this disk, the directory's disk
    PutLittleEndian(out, static_cast<std::uint32_t>(members.size()), 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(members.size()), 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(directory.size()), 4);
    PutLittleEndian(out, directoryOffset, 4);
    PutLittleEndian(out, 0, 2); // comment
    return out;
}

// The checked archive written anew as a stored archive, with one member's text
// replaced when `replaceName` is given and bad character references replaced in its
// XML parts. The parser reads only this copy: its own archive reader trusts sizes
// that libzip has not checked, and here every member is as long as its entry says.
// A second member of a name is left out: the first one stands, as for libzip's lookups.
std::string RepackArchive(zip_t* checked, const char* replaceName, const std::string& replacement)
{
    std::vector<std::pair<std::string, std::string>> members;
    std::unordered_set<std::string_view> names;
    const zip_int64_t entries = zip_get_num_entries(checked, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(checked, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name == nullptr || *name == '\0' || std::string_view(name).ends_with('/') || !names.insert(name).second)
            continue;
        std::string data;
        if (replaceName != nullptr && std::strcmp(name, replaceName) == 0) {
            data = replacement;
        } else if (std::optional<std::string> text = ReadMemberAt(checked, static_cast<zip_uint64_t>(i))) {
            data = std::move(*text);
        } else {
            throw CWorkbookError("damaged archive member");
        }
        const std::string_view memberName(name);
        if (memberName.ends_with(".xml") || memberName.ends_with(".rels"))
            ReplaceBadCharacterReferences(data);
        members.emplace_back(name, std::move(data));
    }
    return StoredArchive(members);
}

// The text of an inline-string cell: its <t> runs, phonetic runs left out.
std::string InlineText(pugi::xml_node is)
{
    std::string text;
    for (pugi::xml_node child : is.children()) {
        if (std::strcmp(child.name(), "t") == 0)
            text += child.text().get();
        else if (std::strcmp(child.name(), "r") == 0)
            text += child.child("t").text().get();
    }
    return text;
}

// One cell as the file gives it, turned into text once the number formats are known.
struct RawCell {
    enum Kind { text, number, boolean, dateText } kind = text;
    double value = 0;
    std::size_t xf = 0;
    bool hasXf = false;
    std::string string;
};

class SharedStrings final : public ss::iface::import_shared_strings {
public:
    std::size_t append(std::string_view s) override
    {
        m_strings.emplace_back(s);
        return m_strings.size() - 1;
    }
    std::size_t add(std::string_view s) override
    {
        auto [it, inserted] = m_index.try_emplace(std::string(s), m_strings.size());
        if (inserted)
            m_strings.emplace_back(s);
        return it->second;
    }
    void set_segment_font(std::size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void append_segment(std::string_view s) override { m_segments += s; }
    std::size_t commit_segments() override
    {
        m_strings.push_back(std::move(m_segments));
        m_segments.clear();
        return m_strings.size() - 1;
    }
    const std::string& Get(std::size_t index) const
    {
        static const std::string empty;
        return index < m_strings.size() ? m_strings[index] : empty;
    }

private:
    std::vector<std::string> m_strings;
    std::unordered_map<std::string, std::size_t> m_index;
    std::string m_segments;
};

// Keeps the number formats and, per cell format, the number format it uses.
class Styles final : public ss::iface::import_styles {
public:
    bool IsDateFormat(std::size_t xf) const
    {
        if (xf >= m_xfNumberFormats.size())
            return false;
        const std::size_t id = m_xfNumberFormats[xf];
        const auto code = m_codes.find(id);
        return IsDateNumberFormat(static_cast<int>(id), code == m_codes.end() ? std::string_view{} : code->second);
    }

    void set_number_format_count(std::size_t) override {}
    void set_number_format_identifier(std::size_t id) override { m_formatId = id; }
    void set_number_format_code(std::string_view s) override { m_formatCode = s; }
    std::size_t commit_number_format() override
    {
        m_codes[m_formatId] = std::move(m_formatCode);
        m_formatCode.clear();
        return m_formatId;
    }
    void set_xf_number_format(std::size_t index) override { m_xfFormat = index; }
    std::size_t commit_cell_xf() override
    {
        m_xfNumberFormats.push_back(m_xfFormat);
        m_xfFormat = 0;
        return m_xfNumberFormats.size() - 1;
    }
    std::size_t commit_cell_style_xf() override { return Drop(); }
    std::size_t commit_dxf() override { return Drop(); }

    // Fonts, fills, borders, protection, alignment and named styles do not matter here.
    void set_font_count(std::size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    std::size_t commit_font() override { return 0; }
    void set_fill_count(std::size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    std::size_t commit_fill() override { return 0; }
    void set_border_count(std::size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t) override
    {
    }
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    std::size_t commit_border() override { return 0; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    std::size_t commit_cell_protection() override { return 0; }
    void set_cell_xf_count(std::size_t) override {}
    void set_cell_style_xf_count(std::size_t) override {}
    void set_dxf_count(std::size_t) override {}
    void set_xf_font(std::size_t) override {}
    void set_xf_fill(std::size_t) override {}
    void set_xf_border(std::size_t) override {}
    void set_xf_protection(std::size_t) override {}
    void set_xf_style_xf(std::size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    void set_cell_style_count(std::size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(std::size_t) override {}
    void set_cell_style_builtin(std::size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    std::size_t commit_cell_style() override { return 0; }

private:
    std::size_t Drop()
    {
        m_xfFormat = 0;
        return 0;
    }
    std::map<std::size_t, std::string> m_codes;
    std::vector<std::size_t> m_xfNumberFormats;
    std::size_t m_formatId = 0;
    std::string m_formatCode;
    std::size_t m_xfFormat = 0;
};

// What one workbook may hold in all: cells with values and formats on empty cells.
struct CellBudget {
    std::size_t used = 0;
    bool overflow = false;
    bool Take()
    {
        if (used >= kMaxWorkbookCells) {
            overflow = true;
            return false;
        }
        ++used;
        return true;
    }
};

class Sheet;

// The cached result of a formula cell, which the sheet keeps as the cell's value.
class Formula final : public ss::iface::import_formula {
public:
    explicit Formula(Sheet& sheet) : m_sheet(sheet) {}
    void set_position(ss::row_t row, ss::col_t col) override
    {
        m_row = row;
        m_col = col;
        m_cell.reset();
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(std::size_t) override {}
    void set_result_string(std::string_view value) override { m_cell = RawCell{RawCell::text, 0, 0, false, std::string(value)}; }
    void set_result_value(double value) override { m_cell = RawCell{RawCell::number, value, 0, false, {}}; }
    void set_result_bool(bool value) override { m_cell = RawCell{RawCell::boolean, value ? 1.0 : 0.0, 0, false, {}}; }
    void set_result_empty() override { m_cell.reset(); }
    void commit() override;

private:
    Sheet& m_sheet;
    ss::row_t m_row = 0;
    ss::col_t m_col = 0;
    std::optional<RawCell> m_cell;
};

class Sheet final : public ss::iface::import_sheet {
public:
    Sheet(std::string name, const SharedStrings& strings, CellBudget& budget)
        : m_name(std::move(name)), m_strings(strings), m_budget(budget), m_formula(*this)
    {
    }
    const std::string& Name() const { return m_name; }

    ss::iface::import_formula* get_formula() override { return &m_formula; }
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { Put(row, col, {RawCell::text, 0, 0, false, std::string(s)}); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t index) override
    {
        Put(row, col, {RawCell::text, 0, 0, false, m_strings.Get(index)});
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { Put(row, col, {RawCell::number, value, 0, false, {}}); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override
    {
        Put(row, col, {RawCell::boolean, value ? 1.0 : 0.0, 0, false, {}});
    }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute, double second) override
    {
        char text[128];
        std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%.3f", year, month, day, hour, minute, second);
        Put(row, col, {RawCell::dateText, 0, 0, false, text});
    }
    void set_format(ss::row_t row, ss::col_t col, std::size_t xf) override
    {
        if (row < 0 || col < 0)
            return;
        const auto key = Key(row, col);
        auto it = m_cells.find(key);
        if (it != m_cells.end()) {
            it->second.xf = xf;
            it->second.hasXf = true;
        } else if (m_budget.Take()) {
            m_pendingFormats[key] = xf;
        }
    }
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

    void Put(ss::row_t row, ss::col_t col, RawCell cell)
    {
        if (row < 0 || col < 0)
            return;
        if (!m_budget.Take())
            return;
        const auto key = Key(row, col);
        if (auto pending = m_pendingFormats.find(key); pending != m_pendingFormats.end()) {
            cell.xf = pending->second;
            cell.hasXf = true;
            m_pendingFormats.erase(pending);
        } else if (auto old = m_cells.find(key); old != m_cells.end() && old->second.hasXf) {
            cell.xf = old->second.xf;
            cell.hasXf = true;
        }
        m_cells[key] = std::move(cell);
    }

    WorkbookSheet Finish(const Styles& styles, bool date1904) const
    {
        CSheetBuilder builder;
        for (const auto& [key, cell] : m_cells) {
            std::string text;
            switch (cell.kind) {
            case RawCell::text:
                text = cell.string;
                break;
            case RawCell::number:
                text = cell.hasXf && styles.IsDateFormat(cell.xf) ? DateCellText(cell.value, date1904)
                                                                   : NumberCellText(cell.value);
                break;
            case RawCell::boolean:
                text = BoolCellText(cell.value != 0);
                break;
            case RawCell::dateText:
                text = IsoDateCellText(cell.string);
                break;
            }
            if (!builder.SetCell(key >> 32, key & 0xFFFFFFFF, std::move(text)))
                throw CWorkbookError("too many cells");
        }
        return std::move(builder).Build(m_name);
    }

private:
    // Rows and columns are below 2^32 (the parser's sheet size): one 64-bit key.
    static std::uint64_t Key(ss::row_t row, ss::col_t col)
    {
        return static_cast<std::uint64_t>(row) << 32 | static_cast<std::uint32_t>(col);
    }
    std::string m_name;
    const SharedStrings& m_strings;
    CellBudget& m_budget;
    Formula m_formula;
    std::unordered_map<std::uint64_t, RawCell> m_cells;
    std::unordered_map<std::uint64_t, std::size_t> m_pendingFormats;
};

void Formula::commit()
{
    if (m_cell)
        m_sheet.Put(m_row, m_col, std::move(*m_cell));
    m_cell.reset();
}

// Cell addresses in the A1 form ("B12", "$C$3", "Sheet!A1"), which the parser needs
// to place cells; anything else raises, and the parser leaves that cell out.
class ReferenceResolver final : public ss::iface::import_reference_resolver {
public:
    ss::src_address_t resolve_address(std::string_view address) override
    {
        if (const std::size_t bang = address.rfind('!'); bang != std::string_view::npos)
            address.remove_prefix(bang + 1);
        ss::src_address_t result{0, 0, 0};
        std::size_t pos = 0;
        long column = 0, row = 0;
        auto skipDollar = [&] {
            if (pos < address.size() && address[pos] == '$')
                ++pos;
        };
        skipDollar();
        for (; pos < address.size() && std::isalpha(static_cast<unsigned char>(address[pos])); ++pos) {
            column = column * 26 + (std::toupper(static_cast<unsigned char>(address[pos])) - 'A' + 1);
            if (column > 16384)
                throw std::invalid_argument("column");
        }
        skipDollar();
        for (; pos < address.size() && std::isdigit(static_cast<unsigned char>(address[pos])); ++pos) {
            row = row * 10 + (address[pos] - '0');
            if (row > 1048576)
                throw std::invalid_argument("row");
        }
        if (pos != address.size() || column == 0 || row == 0)
            throw std::invalid_argument("address");
        result.row = static_cast<ss::row_t>(row - 1);
        result.column = static_cast<ss::col_t>(column - 1);
        return result;
    }
    ss::src_range_t resolve_range(std::string_view range) override
    {
        const std::size_t colon = range.find(':');
        const ss::src_address_t first = resolve_address(range.substr(0, colon));
        return {first, colon == std::string_view::npos ? first : resolve_address(range.substr(colon + 1))};
    }
};

class GlobalSettings final : public ss::iface::import_global_settings {
public:
    void set_origin_date(int year, int, int) override { date1904 = year == 1904; }
    void set_default_formula_grammar(ss::formula_grammar_t grammar) override { m_grammar = grammar; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return m_grammar; }
    void set_character_set(orcus::character_set_t) override {}
    bool date1904 = false;

private:
    ss::formula_grammar_t m_grammar = ss::formula_grammar_t::xlsx;
};

class Factory final : public ss::iface::import_factory {
public:
    ss::iface::import_global_settings* get_global_settings() override { return &m_settings; }
    ss::iface::import_shared_strings* get_shared_strings() override { return &m_strings; }
    ss::iface::import_styles* get_styles() override { return &m_styles; }
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override { return &m_resolver; }
    ss::iface::import_sheet* append_sheet(ss::sheet_t, std::string_view name) override
    {
        m_sheets.push_back(std::make_unique<Sheet>(std::string(name), m_strings, m_budget));
        return m_sheets.back().get();
    }
    ss::iface::import_sheet* get_sheet(std::string_view name) override
    {
        for (auto& sheet : m_sheets)
            if (sheet->Name() == name)
                return sheet.get();
        return nullptr;
    }
    ss::iface::import_sheet* get_sheet(ss::sheet_t index) override
    {
        return index >= 0 && static_cast<std::size_t>(index) < m_sheets.size() ? m_sheets[index].get() : nullptr;
    }
    void finalize() override {}

    // The parser leaves inline-string cells out: they are read from the sheet parts.
    void AddInlineStrings(zip_t* archive, const std::vector<std::pair<std::string, std::string>>& sheetParts)
    {
        for (const auto& [name, path] : sheetParts) {
            auto* sheet = static_cast<Sheet*>(get_sheet(name));
            if (sheet == nullptr)
                continue;
            const std::string text = ReadMember(archive, path);
            if (text.find("inlineStr") == std::string::npos)
                continue;
            pugi::xml_document document;
            if (!document.load_buffer(text.data(), text.size()))
                throw CWorkbookError("damaged workbook");
            for (pugi::xml_node row : document.child("worksheet").child("sheetData").children("row")) {
                for (pugi::xml_node cell : row.children("c")) {
                    if (std::strcmp(cell.attribute("t").value(), "inlineStr") != 0)
                        continue;
                    try {
                        const ss::src_address_t at = m_resolver.resolve_address(cell.attribute("r").value());
                        sheet->Put(at.row, at.column, {RawCell::text, 0, 0, false, InlineText(cell.child("is"))});
                    } catch (const std::invalid_argument&) {
                    }
                }
            }
        }
    }

    WorkbookData Finish(bool date1904) const
    {
        if (m_budget.overflow)
            throw CWorkbookError("too many cells");
        WorkbookData data;
        for (const auto& sheet : m_sheets)
            data.sheets.push_back(sheet->Finish(m_styles, date1904 || m_settings.date1904));
        return data;
    }

private:
    GlobalSettings m_settings;
    SharedStrings m_strings;
    Styles m_styles;
    ReferenceResolver m_resolver;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    CellBudget m_budget;
};

} // namespace

WorkbookData ReadXlsxWorkbook(std::string_view bytes)
{
    const ZipPtr archive = OpenCheckedArchive(bytes);
    const WorkbookParts parts = ReadWorkbookParts(archive.get());
    const std::string repacked = RepackArchive(archive.get(), parts.relativeRelations.empty() ? nullptr : kWorkbookRelsPart,
                                               parts.relativeRelations);
    Factory factory;
    try {
        orcus::orcus_xlsx reader(&factory);
        reader.read_stream(repacked);
    } catch (const std::exception&) {
        throw CWorkbookError("damaged workbook");
    }
    factory.AddInlineStrings(archive.get(), parts.sheetParts);
    return factory.Finish(parts.date1904);
}

} // namespace glyph
