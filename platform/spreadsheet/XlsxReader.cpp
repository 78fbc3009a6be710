// The .xlsx reader: libzip checks the archive first (entry count, sizes, ratio),
// pugixml reads the small workbook part and its relations, and the shared strings,
// styles and sheet parts stream through expat as libzip inflates them, keeping only
// sheet names, cell values and the number formats that tell dates, under the
// workbook's cell budget.
#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/Workbook.h"

#include <expat.h>
#include <pugixml.hpp>
#include <zip.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

namespace {

// Archive limits: the members a workbook needs, each of bounded size and ratio.
constexpr zip_int64_t kMaxEntries = 10'000;
constexpr zip_uint64_t kMaxEntryBytes = 256u << 20;
constexpr zip_uint64_t kMaxTotalBytes = 512u << 20;
constexpr zip_uint64_t kRatioCheckFrom = 1u << 20;
constexpr zip_uint64_t kMaxRatio = 250;
constexpr const char* kWorkbookPart = "xl/workbook.xml";
constexpr const char* kWorkbookRelsPart = "xl/_rels/workbook.xml.rels";
constexpr std::size_t kChunkBytes = 1 << 16;
constexpr int kMaxRow = 1'048'576;
constexpr int kMaxColumn = 16'384;

using ZipPtr = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using ZipFilePtr = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

// The index and size of a member (at most kMaxEntryBytes) by name, nothing when
// it is missing.
std::optional<std::pair<zip_uint64_t, zip_uint64_t>> LocateMember(zip_t* archive, const std::string& name)
{
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxEntryBytes)
        return std::nullopt;
    return std::pair{static_cast<zip_uint64_t>(index), stat.size};
}

// The text of a member by name, or empty when it is missing, unreadable or of
// another length than its entry says. It grows as the bytes come, so a damaged entry
// claiming a large size costs nothing.
std::string ReadMember(zip_t* archive, const std::string& name)
{
    const auto member = LocateMember(archive, name);
    if (!member)
        return {};
    const ZipFilePtr file(zip_fopen_index(archive, member->first, 0), &zip_fclose);
    if (!file)
        return {};
    std::string text;
    char buffer[kChunkBytes];
    for (zip_int64_t read; (read = zip_fread(file.get(), buffer, sizeof buffer)) != 0;) {
        if (read < 0 || text.size() + static_cast<std::size_t>(read) > member->second)
            return {};
        text.append(buffer, static_cast<std::size_t>(read));
    }
    return text.size() == member->second ? text : std::string();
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
        if (stat.comp_size > bytes.size())
            throw CWorkbookError("damaged archive entry");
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

// The workbook part and its relations: the date system, the sheets in their order
// with their parts, and the shared strings and styles parts.
struct WorkbookParts {
    bool date1904 = false;
    std::vector<std::pair<std::string, std::string>> sheets; // name, part path (empty when none)
    std::string sharedStrings, styles;
};

// The name of an element or attribute less its namespace prefix.
std::string_view LocalName(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The first child element of that local name: writers may put the parts' elements
// under any prefix ("x:workbook"), as the namespace, not the prefix, names them.
pugi::xml_node Child(pugi::xml_node parent, std::string_view name)
{
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && LocalName(child.name()) == name)
            return child;
    return {};
}

// The child elements of that local name, in their order.
std::vector<pugi::xml_node> Children(pugi::xml_node parent, std::string_view name)
{
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && LocalName(child.name()) == name)
            found.push_back(child);
    return found;
}

// A sheet's relation id: its prefixed "id" attribute ("r:id" in most writers).
std::string_view RelationId(pugi::xml_node sheet)
{
    for (pugi::xml_attribute attribute : sheet.attributes()) {
        const std::string_view name = attribute.name();
        if (name.find(':') != std::string_view::npos && LocalName(name) == "id")
            return attribute.value();
    }
    return {};
}

WorkbookParts ReadWorkbookParts(zip_t* archive)
{
    WorkbookParts parts;
    const std::string workbookText = ReadMember(archive, kWorkbookPart);
    const std::string relationsText = ReadMember(archive, kWorkbookRelsPart);
    pugi::xml_document workbook, relations;
    if (!workbook.load_buffer(workbookText.data(), workbookText.size())
        || !relations.load_buffer(relationsText.data(), relationsText.size()))
        throw CWorkbookError("damaged workbook");
    const pugi::xml_node root = Child(workbook, "workbook");
    parts.date1904 = Child(root, "workbookPr").attribute("date1904").as_bool(false);
    struct Target {
        std::string path;
        bool worksheet = false;
    };
    std::map<std::string, Target, std::less<>> targets;
    for (pugi::xml_node relation : Children(Child(relations, "Relationships"), "Relationship")) {
        const std::string path = PartPath(relation.attribute("Target").value());
        const std::string_view type = relation.attribute("Type").value();
        if (type.ends_with("/sharedStrings"))
            parts.sharedStrings = path;
        else if (type.ends_with("/styles"))
            parts.styles = path;
        targets[relation.attribute("Id").value()] = {path, type.ends_with("/worksheet")};
    }
    // Chart sheets (and the other kinds of sheet) hold no cells: only worksheets are
    // listed, as the spreadsheet's own worksheet list has them.
    for (pugi::xml_node sheet : Children(Child(root, "sheets"), "sheet")) {
        const auto target = targets.find(RelationId(sheet));
        if (target == targets.end())
            parts.sheets.emplace_back(sheet.attribute("name").value(), "");
        else if (target->second.worksheet)
            parts.sheets.emplace_back(sheet.attribute("name").value(), target->second.path);
    }
    return parts;
}

const XML_Char* Attribute(const XML_Char** attributes, std::string_view name)
{
    for (; attributes[0] != nullptr; attributes += 2)
        if (name == attributes[0])
            return attributes[1];
    return nullptr;
}

// A whole number text, nothing when it is none or past `limit`.
std::optional<long> WholeNumber(std::string_view text, long limit)
{
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0 || value > limit)
        return std::nullopt;
    return value;
}

// A cell address in the A1 form ("B12", "$C$3", "Sheet!A1") as 0-based row and
// column; nothing for anything else.
std::optional<std::pair<int, int>> CellAddress(std::string_view address)
{
    if (const std::size_t bang = address.rfind('!'); bang != std::string_view::npos)
        address.remove_prefix(bang + 1);
    std::size_t pos = 0;
    long column = 0, row = 0;
    auto skipDollar = [&] {
        if (pos < address.size() && address[pos] == '$')
            ++pos;
    };
    skipDollar();
    for (; pos < address.size(); ++pos) {
        const char c = address[pos];
        const int letter = c >= 'A' && c <= 'Z' ? c - 'A' : (c >= 'a' && c <= 'z' ? c - 'a' : -1);
        if (letter < 0)
            break;
        column = column * 26 + letter + 1;
        if (column > kMaxColumn)
            return std::nullopt;
    }
    skipDollar();
    for (; pos < address.size() && address[pos] >= '0' && address[pos] <= '9'; ++pos) {
        row = row * 10 + (address[pos] - '0');
        if (row > kMaxRow)
            return std::nullopt;
    }
    if (pos != address.size() || column == 0 || row == 0)
        return std::nullopt;
    return std::pair{static_cast<int>(row - 1), static_cast<int>(column - 1)};
}

// Streams one member through an expat parser. The handler gets element starts and
// ends by local name and the character data; a document type declaration (which
// no part of a workbook has) ends the parse as damaged, so no entity is ever
// declared or expanded.
class PartParser {
public:
    virtual ~PartParser() = default;

    // False when the member is missing; raises for a damaged one.
    bool Parse(zip_t* archive, const std::string& name)
    {
        const auto member = name.empty() ? std::nullopt : LocateMember(archive, name);
        if (!member)
            return false;
        const ZipFilePtr file(zip_fopen_index(archive, member->first, 0), &zip_fclose);
        if (!file)
            throw CWorkbookError("damaged archive member");
        Expect(static_cast<std::size_t>(member->second));
        const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
            XML_ParserCreate(nullptr), &XML_ParserFree);
        if (!parser)
            throw std::bad_alloc();
        XML_SetUserData(parser.get(), this);
        XML_SetElementHandler(
            parser.get(),
            [](void* self, const XML_Char* element, const XML_Char** attributes) {
                static_cast<PartParser*>(self)->Start(LocalName(element), attributes);
            },
            [](void* self, const XML_Char* element) { static_cast<PartParser*>(self)->End(LocalName(element)); });
        XML_SetCharacterDataHandler(parser.get(), [](void* self, const XML_Char* text, int length) {
            auto* me = static_cast<PartParser*>(self);
            if (me->m_text)
                me->m_text->append(text, static_cast<std::size_t>(length));
        });
        XML_SetStartDoctypeDeclHandler(parser.get(), [](void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            XML_StopParser(static_cast<PartParser*>(self)->m_parser, XML_FALSE);
        });
        m_parser = parser.get();
        zip_uint64_t total = 0;
        for (;;) {
            void* buffer = XML_GetBuffer(parser.get(), static_cast<int>(kChunkBytes));
            if (buffer == nullptr)
                throw std::bad_alloc();
            const zip_int64_t read = zip_fread(file.get(), buffer, kChunkBytes);
            if (read < 0)
                throw CWorkbookError("damaged archive member");
            total += static_cast<zip_uint64_t>(read);
            if (total > member->second)
                throw CWorkbookError("damaged archive member");
            const bool parsed = XML_ParseBuffer(parser.get(), static_cast<int>(read), read == 0) == XML_STATUS_OK;
            if (m_failed)
                throw CWorkbookError("too many cells");
            if (!parsed)
                throw CWorkbookError("damaged workbook");
            if (read == 0)
                break;
        }
        if (total != member->second)
            throw CWorkbookError("damaged archive member");
        return true;
    }

protected:
    // The member's size, before its parse: room for what it can hold is set aside once
    // (untouched room costs no memory) instead of being copied as it grows.
    virtual void Expect(std::size_t) {}
    virtual void Start(std::string_view element, const XML_Char** attributes) = 0;
    virtual void End(std::string_view element) = 0;
    // Character data goes here while it is set.
    std::string* m_text = nullptr;
    // Set by a handler to end the parse with "too many cells".
    bool m_failed = false;

    void StopForLimit()
    {
        m_failed = true;
        XML_StopParser(m_parser, XML_FALSE);
    }

private:
    XML_Parser m_parser = nullptr;
};

// The text of a string item (a shared string or an inline string): its <t> runs,
// direct or in rich-text runs <r>, phonetic runs <rPh> left out.
class StringItemText {
public:
    // Start and end of elements inside the item; the text to collect into, or null.
    std::string* Start(std::string_view element, std::string& into)
    {
        if (element == "rPh")
            ++m_phonetic;
        return element == "t" && m_phonetic == 0 ? &into : nullptr;
    }
    void End(std::string_view element)
    {
        if (element == "rPh" && m_phonetic > 0)
            --m_phonetic;
    }
    void Reset() { m_phonetic = 0; }

private:
    int m_phonetic = 0;
};

// The shared strings in their order: one per <si> start tag.
class SharedStringsParser final : public PartParser {
public:
    std::vector<std::string> strings;

private:
    // An item takes at least "<si/>".
    void Expect(std::size_t bytes) override { strings.reserve(std::min(bytes / 5, kMaxWorkbookCells)); }
    void Start(std::string_view element, const XML_Char**) override
    {
        m_text = nullptr;
        if (element == "si") {
            if (m_inItem)
                strings.push_back(UnescapeXlsxText(std::move(m_current)));
            if (strings.size() >= kMaxWorkbookCells)
                return StopForLimit();
            m_current.clear();
            m_inItem = true;
            m_item.Reset();
        } else if (m_inItem) {
            m_text = m_item.Start(element, m_current);
        }
    }
    void End(std::string_view element) override
    {
        m_text = nullptr;
        if (element == "si" && m_inItem) {
            strings.push_back(UnescapeXlsxText(std::move(m_current)));
            m_inItem = false;
        } else if (m_inItem) {
            m_item.End(element);
        }
    }
    bool m_inItem = false;
    std::string m_current;
    StringItemText m_item;
};

// Per cell format (cellXfs), whether its number format shows a date or time.
class StylesParser final : public PartParser {
public:
    bool IsDateFormat(std::size_t xf) const { return xf < m_dateXfs.size() && m_dateXfs[xf]; }

private:
    void Start(std::string_view element, const XML_Char** attributes) override
    {
        if (element == "numFmt" && m_inFormats) {
            const XML_Char* id = Attribute(attributes, "numFmtId");
            const XML_Char* code = Attribute(attributes, "formatCode");
            if (const auto number = id ? WholeNumber(id, 1'000'000) : std::nullopt)
                m_codes[static_cast<int>(*number)] = code ? code : "";
        } else if (element == "numFmts") {
            m_inFormats = true;
        } else if (element == "cellXfs") {
            m_inCellXfs = true;
        } else if (element == "xf" && m_inCellXfs) {
            const XML_Char* id = Attribute(attributes, "numFmtId");
            const auto number = id ? WholeNumber(id, 1'000'000) : std::nullopt;
            const int format = number ? static_cast<int>(*number) : 0;
            const auto code = m_codes.find(format);
            m_dateXfs.push_back(IsDateNumberFormat(format, code == m_codes.end() ? std::string_view{} : code->second));
        }
    }
    void End(std::string_view element) override
    {
        if (element == "numFmts")
            m_inFormats = false;
        else if (element == "cellXfs")
            m_inCellXfs = false;
    }
    bool m_inFormats = false, m_inCellXfs = false;
    std::map<int, std::string> m_codes;
    std::vector<bool> m_dateXfs;
};

// What one workbook may hold in all: cells with values and formats on empty cells.
struct CellBudget {
    std::size_t used = 0;
    bool Take()
    {
        if (used >= kMaxWorkbookCells)
            return false;
        ++used;
        return true;
    }
};

// The cells of one sheet part, each turned into its text as it ends.
class SheetParser final : public PartParser {
public:
    SheetParser(const std::vector<std::string>& strings, const StylesParser& styles, bool date1904, CellBudget& budget)
        : m_strings(strings), m_styles(styles), m_date1904(date1904), m_budget(budget)
    {
    }
    CSheetBuilder builder;

private:
    enum class Kind { number, shared, inlineText, text, boolean, error, isoDate };

    // A cell that counts takes at least "<c s=\"0\"/>".
    void Expect(std::size_t bytes) override { builder.Reserve(std::min(bytes / 10, kMaxWorkbookCells)); }

    void Start(std::string_view element, const XML_Char** attributes) override
    {
        m_text = nullptr;
        if (m_inCell) {
            if (element == "v") {
                m_value.clear();
                m_hasValue = true;
                m_text = &m_value;
            } else if (element == "is") {
                m_inInline = true;
                m_item.Reset();
            } else if (m_inInline) {
                m_text = m_item.Start(element, m_inlineText);
            }
            return;
        }
        if (element == "c")
            StartCell(attributes);
        else if (element == "row")
            StartRow(attributes);
    }

    void End(std::string_view element) override
    {
        m_text = nullptr;
        if (!m_inCell)
            return;
        if (element == "c") {
            EndCell();
        } else if (element == "is") {
            m_inInline = false;
        } else if (m_inInline) {
            m_item.End(element);
        }
    }

    void StartRow(const XML_Char** attributes)
    {
        const XML_Char* r = Attribute(attributes, "r");
        const auto number = r ? WholeNumber(r, kMaxRow) : std::nullopt;
        m_row = number && *number > 0 ? static_cast<int>(*number - 1) : m_row + 1;
        m_column = -1;
    }

    void StartCell(const XML_Char** attributes)
    {
        m_inCell = true;
        m_hasValue = m_inInline = false;
        m_value.clear();
        m_inlineText.clear();
        m_validAddress = true;
        if (const XML_Char* r = Attribute(attributes, "r")) {
            if (const auto address = CellAddress(r)) {
                m_row = address->first;
                m_column = address->second;
            } else {
                m_validAddress = false; // a cell whose address is none is left out
            }
        } else {
            ++m_column;
        }
        const std::string_view type = Attribute(attributes, "t") ? Attribute(attributes, "t") : "n";
        m_kind = type == "s"           ? Kind::shared
                 : type == "inlineStr" ? Kind::inlineText
                 : type == "str"       ? Kind::text
                 : type == "b"         ? Kind::boolean
                 : type == "e"         ? Kind::error
                 : type == "d"         ? Kind::isoDate
                                       : Kind::number;
        const XML_Char* style = Attribute(attributes, "s");
        const auto xf = style ? WholeNumber(style, 1'000'000'000) : std::nullopt;
        m_hasStyle = xf.has_value();
        m_date = xf && m_styles.IsDateFormat(static_cast<std::size_t>(*xf));
    }

    void EndCell()
    {
        m_inCell = m_inInline = false;
        if (!m_validAddress || m_row < 0 || m_row >= kMaxRow || m_column < 0 || m_column >= kMaxColumn)
            return;
        std::optional<std::string> text = CellText();
        if (!text && !m_hasStyle)
            return;
        if (!m_budget.Take() || !builder.SetCell(static_cast<std::size_t>(m_row), static_cast<std::size_t>(m_column),
                                                 text ? std::move(*text) : std::string()))
            StopForLimit();
    }

    // The cell's text by its type, nothing for a cell without a value.
    std::optional<std::string> CellText()
    {
        switch (m_kind) {
        case Kind::inlineText: return UnescapeXlsxText(std::move(m_inlineText));
        case Kind::error: return std::string(); // an error shows as an empty cell
        default: break;
        }
        if (!m_hasValue)
            return std::nullopt;
        switch (m_kind) {
        case Kind::shared: {
            const auto index = WholeNumber(m_value, static_cast<long>(m_strings.size()) - 1);
            return index ? m_strings[static_cast<std::size_t>(*index)] : std::string();
        }
        case Kind::text: return UnescapeXlsxText(std::move(m_value));
        case Kind::boolean: return BoolCellText(Number().value_or(0) != 0);
        case Kind::isoDate: return IsoDateCellText(m_value);
        default: break;
        }
        const std::optional<double> number = Number();
        if (!number)
            return std::nullopt;
        return m_date ? DateCellText(*number, m_date1904) : NumberCellText(*number);
    }

    std::optional<double> Number() const
    {
        double value = 0;
        const char* begin = m_value.data();
        const char* end = begin + m_value.size();
        const auto [stop, error] = std::from_chars(begin, end, value);
        if (error != std::errc{} || stop != end)
            return std::nullopt;
        return value;
    }

    const std::vector<std::string>& m_strings;
    const StylesParser& m_styles;
    const bool m_date1904;
    CellBudget& m_budget;
    int m_row = -1, m_column = -1;
    bool m_inCell = false, m_inInline = false, m_hasValue = false, m_validAddress = true;
    bool m_hasStyle = false, m_date = false;
    Kind m_kind = Kind::number;
    std::string m_value, m_inlineText;
    StringItemText m_item;
};

} // namespace

WorkbookData ReadXlsxWorkbook(std::string_view bytes)
{
    const ZipPtr archive = OpenCheckedArchive(bytes);
    const WorkbookParts parts = ReadWorkbookParts(archive.get());
    SharedStringsParser strings;
    strings.Parse(archive.get(), parts.sharedStrings);
    StylesParser styles;
    styles.Parse(archive.get(), parts.styles);
    CellBudget budget;
    WorkbookData data;
    for (const auto& [name, path] : parts.sheets) {
        SheetParser sheet(strings.strings, styles, parts.date1904, budget);
        sheet.Parse(archive.get(), path);
        data.sheets.push_back(std::move(sheet.builder).Build(name));
    }
    return data;
}

} // namespace glyph
