#include "services/ResourcePack.h"
#include "services/Resources.h"

#include "platform/TestEnvironment.h"
#include "platform/image/ImageTypes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

namespace glyph {
namespace {

const std::string kResources = GLYPH_SOURCE_DATA_DIR;

CResourcePack SourcePack(const std::string& language)
{
    std::string error;
    auto pack = CResourcePack::FromSourceFolder(kResources + "/" + language, kPackVersion, error);
    EXPECT_TRUE(pack) << error;
    return pack.value_or(CResourcePack{});
}

// The printf and %1 placeholders of a text, in order.
std::vector<std::string> Placeholders(const std::string& text)
{
    static const std::regex placeholder(R"(%[-#0-9.]*[sdufpx%]|%[1-9])");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

TEST(LanguagePacks, EnglishHasEveryBuiltInIdWithTheSamePlaceholders)
{
    const CResourcePack chinese = SourcePack("zh_CN");
    const CResourcePack english = SourcePack("en");
    ASSERT_GT(chinese.Strings().size(), 500u);
    for (const auto& [id, text] : chinese.Strings()) {
        const auto translated = english.String(id);
        ASSERT_TRUE(translated) << "id " << id << " has no English text";
        EXPECT_FALSE(translated->empty()) << id;
        // Date and time formats are the language's own choice of fields.
        if (id < 20100 || id > 20299) {
            EXPECT_EQ(Placeholders(*translated), Placeholders(text)) << id;
        }
    }
    EXPECT_EQ(english.Strings().size(), chinese.Strings().size()) << "English has ids the program lacks";
    for (const int script : {IDR_SCRIPT_PRINT_FRAME, IDR_SCRIPT_DEFAULT}) {
        EXPECT_NE(chinese.Script(script).value_or("").find("Function"), std::string::npos) << script;
        EXPECT_NE(english.Script(script).value_or("").find("Function"), std::string::npos) << script;
    }
}

// A text with the Chinese table's mnemonic form "(&X)" (GTK shows "(X)").
bool HasBracketMnemonic(const std::string& text) { return std::regex_search(text, std::regex(R"(\(&[^&]\))")); }

// Characters of the Chinese, Japanese and Korean blocks and full-width forms, read
// from the UTF-8 bytes: U+2E80-U+9FFF and U+F900-U+FFEF all begin with E2 BA..EF.
bool HasCjk(const std::string& text)
{
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if ((lead == 0xE2 && next >= 0xBA) || (lead >= 0xE3 && lead <= 0xE9) || (lead == 0xEF && next >= 0xA4 && next <= 0xBF))
            return true;
    }
    return false;
}

// The text before a menu accelerator, without trailing blanks.
std::string Label(const std::string& text)
{
    std::string label = text.substr(0, text.find('\t'));
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    return label;
}

bool EndsWithColon(const std::string& label)
{
    return label.ends_with(":") || label.ends_with("\xEF\xBC\x9A"); // ":" or the full-width colon
}

TEST(LanguagePacks, EnglishTextsAreEnglishWithEnglishMnemonicsAndColons)
{
    const CResourcePack chinese = SourcePack("zh_CN");
    const CResourcePack english = SourcePack("en");
    for (const auto& [id, text] : english.Strings()) {
        EXPECT_FALSE(HasCjk(text)) << id << ": " << text;
        EXPECT_FALSE(HasBracketMnemonic(text)) << id << ": " << text;
        // A field's caption ends with a colon in English as in Chinese.
        const std::string original = std::regex_replace(Label(chinese.String(id).value_or("")), std::regex(R"(\(&.\))"), "");
        if (EndsWithColon(original)) {
            EXPECT_TRUE(Label(text).ends_with(":")) << id << ": " << text;
        }
    }
    // The faults seen on the windows: the mnemonic sits in the word, the remark's
    // caption has its colon, the position and the anchor are told apart.
    const struct {
        int id;
        const char* text;
    } shown[] = {
        {20461100, "&Font name:"},
        {32900, "&Find Record\tCtrl+F"},
        {20661800, "R&emark:"},
        {20661804, "&Horizontal position:"},
        {20601815, "Hori&zontal anchor:"},
    };
    for (const auto& row : shown)
        EXPECT_EQ(english.String(row.id).value_or(""), row.text) << row.id;
}

// The picture chooser's filters (text|patterns|...): the first, all supported
// pictures, lists every extension the picture module reads and only those; the
// filters after it are the export list, the same in both tables; none lists all files.
TEST(LanguagePacks, ThePictureFiltersFirstEntryListsEveryPictureTheProgramReads)
{
    constexpr int kPictureFilters = 14018;
    const auto fields = [](const std::string& text) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
            parts.push_back(text.substr(start, bar - start));
            start = bar + 1;
        }
        parts.push_back(text.substr(start));
        return parts;
    };
    std::vector<std::vector<std::string>> patternLists;
    for (const char* language : {"en", "zh_CN"}) {
        SCOPED_TRACE(language);
        const std::vector<std::string> parts = fields(SourcePack(language).String(kPictureFilters).value_or(""));
        ASSERT_GT(parts.size(), 4u);
        std::set<std::string> firstPatterns;
        for (const std::string& pattern : fields(std::regex_replace(parts[1], std::regex(";"), "|"))) {
            EXPECT_TRUE(pattern.starts_with("*.") && ImageTypeFromExtension(pattern.substr(2)) != IMAGE_FORMAT_UNKNOWN)
                << pattern << ": no picture the program reads";
            firstPatterns.insert(pattern);
        }
        for (const std::string_view extension : PictureFileExtensions())
            EXPECT_TRUE(firstPatterns.contains("*." + std::string(extension))) << extension << " is not listed";
        std::vector<std::string> patterns;
        for (std::size_t i = 3; i < parts.size(); i += 2) {
            EXPECT_EQ(parts[i].find("*.*"), std::string::npos) << parts[i];
            patterns.push_back(parts[i]);
        }
        patternLists.push_back(patterns);
    }
    EXPECT_EQ(patternLists[0], patternLists[1]) << "the export filters differ between the tables";
}

TEST(LanguagePacks, BuiltInPackIsTheChineseTable)
{
    SetResourceSource(nullptr);
    EXPECT_EQ(LoadResourceString(11013), "保存标签设置出错！！");
    EXPECT_EQ(LoadResourceString(11011), "系统中没有安装打印机!\n请安装打印机再运行本程序!");
    EXPECT_EQ(LoadResourceString(13022), "条码已成功导出到文件\n%s "); // trailing blank kept
    EXPECT_EQ(LoadResourceString(20428), "光盘标签 = 0,256,140,270,118,118,1,2,2,10,11,12,2,1,41");
    EXPECT_EQ(LoadResourceString(99999), "");
    EXPECT_NE(LoadScriptResource(IDR_SCRIPT_DEFAULT).find("'State = 2 : Label Print"), std::string::npos);

    // A pack in use answers first; an id it lacks still comes from the built-in pack.
    CResourcePack english = SourcePack("en");
    english.SetString(14000, "Nameless");
    SetResourceSource(&english);
    EXPECT_EQ(LoadResourceString(14000), "Nameless");
    EXPECT_EQ(LoadResourceString(11013), "Error saving the label settings!");
    CResourcePack partial;
    SetResourceSource(&partial);
    EXPECT_EQ(LoadResourceString(11013), "保存标签设置出错！！");
    EXPECT_EQ(LoadScriptResource(IDR_SCRIPT_DEFAULT), "") << "scripts come from the pack in use alone";
    SetResourceSource(nullptr);
}

TEST(LanguagePacks, StringTableRowsAndTheirFaults)
{
    std::string error;
    const auto rows = ParseStringTable("# comment\n\n10\tone\\ntwo\\t\\\\\r\n20\t\n", error);
    ASSERT_TRUE(rows) << error;
    EXPECT_EQ(rows->at(10), "one\ntwo\t\\");
    EXPECT_EQ(rows->at(20), "");

    struct Case { const char* text; const char* error; };
    const Case faults[] = {
        {"10 no tab\n", "1: no tab after the id"},
        {"x\ttext\n", "1: the id is not a number from 0 up"},
        {"-5\ttext\n", "1: the id is not a number from 0 up"},
        {"99999999999\ttext\n", "1: the id is not a number from 0 up"},
        {"1\ta\n\n1\tb\n", "3: the id is given twice"},
        {"1\tbad \\q escape\n", "1: unknown escape (only \\n, \\t and \\\\)"},
        {"1\ttrailing \\", "1: unknown escape (only \\n, \\t and \\\\)"},
    };
    for (const auto& c : faults) {
        EXPECT_FALSE(ParseStringTable(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(LanguagePacks, DamagedPacksAreRefusedWhole)
{
    CResourcePack pack;
    pack.SetVersion(kPackVersion);
    pack.SetString(7, "seven");
    pack.SetScript(138, "Function F()\nEnd Function\n");
    const std::vector<std::uint8_t> good = pack.ToBytes();
    const auto read = CResourcePack::FromBytes(good);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Version(), kPackVersion);
    EXPECT_EQ(read->String(7), "seven");
    EXPECT_EQ(read->Script(138), pack.Script(138));
    EXPECT_FALSE(read->String(138));

    // Header: 8 magic, 8 version, 4 count; the first entry's kind at 20, id at 21,
    // length at 25.
    const auto damaged = [&](auto change) {
        auto bytes = good;
        change(bytes);
        return CResourcePack::FromBytes(bytes).has_value();
    };
    EXPECT_FALSE(damaged([](auto& b) { b.resize(b.size() - 1); })) << "truncated";
    EXPECT_FALSE(damaged([](auto& b) { b.push_back(0); })) << "trailing byte";
    EXPECT_FALSE(damaged([](auto& b) { b[0] = 'X'; })) << "magic";
    EXPECT_FALSE(damaged([](auto& b) { b[19] = 0x7F; })) << "count beyond the bytes";
    EXPECT_FALSE(damaged([](auto& b) { b[20] = 3; })) << "unknown kind";
    EXPECT_FALSE(damaged([](auto& b) { b[24] = 0x80; })) << "id beyond int";
    EXPECT_FALSE(damaged([](auto& b) { b[28] = 0x7F; })) << "length beyond the bytes";
    EXPECT_FALSE(damaged([](auto& b) { b[16] = 3; b.resize(20); })) << "entries missing";
    EXPECT_FALSE(damaged([&](auto& b) {
        const auto entry = std::vector<std::uint8_t>(b.begin() + 20, b.begin() + 20 + 9 + 5);
        b.insert(b.begin() + 20, entry.begin(), entry.end());
        b[16] = 3;
    })) << "an id given twice";
    EXPECT_FALSE(CResourcePack::FromBytes({}));
}

TEST(LanguagePacks, VersionStampReadFromTheHeader)
{
    test::TempFolder folder;
    CResourcePack pack;
    pack.SetVersion({2, 27, 0, 1340});
    const auto bytes = pack.ToBytes();
    std::ofstream(folder / "GmResEng.pack", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    CFileVersionInfo info;
    ASSERT_TRUE(info.Read(folder / "GmResEng.pack"));
    EXPECT_EQ(info.GetFileVersionMS(), (2u << 16) | 27u);
    EXPECT_EQ(info.GetFileVersionLS(), 1340u);
    EXPECT_FALSE(info.Read(folder / "missing.pack"));
    std::ofstream(folder / "short.pack") << "GMRPACK1\x02";
    EXPECT_FALSE(info.Read(folder / "short.pack"));
}

} // namespace
} // namespace glyph
