#include "services/AppOptions.h"
#include "services/ConnectString.h"
#include "services/DefaultValues.h"
#include "services/PathUtil.h"
#include "services/StringUtil.h"
#include "platform/Settings.h"

#include "services/FileFilters.h"
#include "services/FontMetrics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace glyph {
namespace {

TEST(Paths, FileNameFolderAndRoot)
{
    // The folder keeps its trailing separator; where no root is found, as for "a.gmd" or
    // "C:a.gmd", the root is the whole path, and a network root takes both server and share.
    struct Case { const char* path; const char* name; const char* folder; const char* root; };
    const Case cases[] = {
        {"C:\\labels\\a.gmd", "a.gmd", "C:\\labels\\", "C:\\"},
        {"a.gmd", "a.gmd", "", "a.gmd"},
        {"C:a.gmd", "a.gmd", "C:", "C:a.gmd"},          // ':' separates names but ends no root
        {"/home/u/a.gmd", "a.gmd", "/home/u/", "/"},
        {"/home/u/", "", "/home/u/", "/"},
        {"\\\\srv\\share\\dir\\a.gmd", "a.gmd", "\\\\srv\\share\\dir\\", "\\\\srv\\share\\"},
        {"//srv/share/a.gmd", "a.gmd", "//srv/share/", "//srv/share/"},
        {"\\\\srv\\share", "share", "\\\\srv\\", "\\\\srv\\share"}, // no separator after the share
        {"\\\\srv", "srv", "\\\\", "\\\\srv"},
        {"", "", "", ""},
    };
    // Streaming the path names the failing case, since all cases share one loop.
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << c.path;
        EXPECT_EQ(GetFolderFromPath(c.path), c.folder) << c.path;
        EXPECT_EQ(GetPathRoot(c.path), c.root) << c.path;
    }
}

TEST(Strings, SplitKeepsEmptyFields)
{
    // Each separator adds a field, so n separators give n+1 fields: "" gives one empty field and
    // "," gives two.
    EXPECT_EQ(SplitString("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitString("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitString(",", ','), (std::vector<std::string>{"", ""}));
}

TEST(Strings, MenuTextsAsCaptions)
{
    // The cases expect the access-key marker dropped with its "(&X)" brackets, a trailing "..."
    // and a tab with its shortcut removed, "&&" kept as one '&', and a lone trailing '&' dropped
    // with the blank before it.
    const std::pair<const char*, const char*> cases[] = {
        {"打印设置(&R)...", "打印设置"},
        {"关于 Glyphmill(&A)...", "关于 Glyphmill"},
        {"About Glyphmill...", "About Glyphmill"},
        {"Print Set&up...", "Print Setup"},
        {"&Print...\tCtrl+P", "Print"},
        {"Fish && Chips", "Fish & Chips"},
        {"(&&)", "(&)"},
        {"Trailing &", "Trailing"},
    };
    for (const auto& [text, caption] : cases)
        EXPECT_EQ(MenuTextAsCaption(text), caption) << text;
}

TEST(Strings, IdentifierAndHexTests)
{
    struct Case { const char* text; bool identifier; };
    // An identifier must start with an ASCII letter and may go on with letters, digits and '_'; a
    // leading '_', a digit first, blanks, '-' and non-ASCII letters all fail.
    const Case identifiers[] = {
        {"a_1", true}, {"Serial", true}, {"_a", false}, {"1a", false}, {"", false},
        {"a b", false}, {"a-b", false}, {"变量", false}, {"aé", false},
    };
    for (const auto& c : identifiers)
        EXPECT_EQ(IsValidIdentifier(c.text), c.identifier) << c.text;

    // The second argument is the required length, with 0 accepting any length, the empty string
    // included; "12G4" fails on the 'G'.
    EXPECT_TRUE(IsHexString("aB3f", 4));
    EXPECT_FALSE(IsHexString("aB3f", 3));
    EXPECT_TRUE(IsHexString("aB3f", 0));
    EXPECT_TRUE(IsHexString("", 0));
    EXPECT_FALSE(IsHexString("", 1));
    EXPECT_FALSE(IsHexString("12G4", 4));
}

TEST(Strings, NumbersReadLikeTheCLibrary)
{
    EXPECT_EQ(AtoI(" 12ab"), 12);
    EXPECT_EQ(AtoI("-7"), -7);
    EXPECT_EQ(AtoI("+7"), 7);
    EXPECT_EQ(AtoI("x1"), 0);
    // Out-of-range input clamps to INT_MAX or INT_MIN rather than wrapping.
    EXPECT_EQ(AtoI("99999999999"), INT_MAX);
    EXPECT_EQ(AtoI("-99999999999"), INT_MIN);
    EXPECT_DOUBLE_EQ(AtoF("5.5abc"), 5.5);
    EXPECT_DOUBLE_EQ(AtoF(" -1.25"), -1.25);
    EXPECT_DOUBLE_EQ(AtoF(".5"), 0.5);
    EXPECT_DOUBLE_EQ(AtoF("1e2"), 100.0);
    // "inf" reads as 0 here, as does text with no digits at all.
    EXPECT_DOUBLE_EQ(AtoF("inf"), 0.0);
    EXPECT_DOUBLE_EQ(AtoF(""), 0.0);
}

TEST(ConnectString, ItemValues)
{
    struct Case { const char* connection; const char* key; const char* value; };
    // Keys include the '=' and match only where an item starts, after a ';' and any blanks, so
    // "FILEDSN=" does not yield DSN and "xUID=" inside a value is skipped.
    const Case cases[] = {
        {"DSN=Stock;UID=sa", "DSN=", "Stock"},
        {"DSN=Stock;UID=sa", "UID=", "sa"},      // the last item runs to the end of the text
        {"DSN=Stock;UID=sa", "PWD=", ""},
        {"DSN=Stock;UID=sa", "dsn=", ""},        // case counts
        {"FILEDSN=a.dsn;DSN=Stock;", "DSN=", "Stock"}, // a key inside another key is no item
        {"DSN=Stock; UID=sa;", "UID=", "sa"},           // blanks may start an item
        {"PWD=xUID=y;UID=sa", "UID=", "sa"},            // ...but a key inside a value is no item
        {"DSN=;DBQ=x", "DSN=", ""},
        {"", "DSN=", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetConnectStringItem(c.connection, c.key), c.value) << c.connection << " " << c.key;
}

TEST(ConnectString, KeepsTheKnownItemsInOrder)
{
    // The leading "ODBC;" and the unknown "Extra" item are dropped, and the known items come out
    // in the order DSN, DBQ, DriverId, FIL, UID, PWD whatever their input order; input already in
    // that form comes back unchanged.
    EXPECT_EQ(ParseConnectString("ODBC;PWD=pw;DSN=Stock;Extra=1;DBQ=C:\\s.mdb;UID=sa;FIL=MS Access;DriverId=25"),
              "DSN=Stock;DBQ=C:\\s.mdb;DriverId=25;FIL=MS Access;UID=sa;PWD=pw;");
    EXPECT_EQ(ParseConnectString("DBQ=C:\\s.xls;DefaultDir=C:\\"), "DBQ=C:\\s.xls;DefaultDir=C:\\");
    EXPECT_EQ(ParseConnectString("DSN=;DBQ=x"), "DSN=;DBQ=x");
    EXPECT_EQ(ParseConnectString(""), "");
}

TEST(DefaultValues, LanguageRowsFallBackToEnglish)
{
    // Row 0 and row 1 give different faces; an unknown id such as 99 gives an empty string.
    EXPECT_EQ(GetDefaultStringForRow(DEFVAL_FONT_FACE, 0), "宋体");
    EXPECT_EQ(GetDefaultStringForRow(DEFVAL_FONT_FACE, 1), "Arial");
    EXPECT_EQ(GetDefaultIntForRow(DEFVAL_FONT_SIZE, 1), 1000);
    EXPECT_EQ(GetDefaultIntForRow(DEFVAL_FONT_SIZE, 5), 900);
    EXPECT_EQ(GetDefaultStringForRow(99, 0), "");
}

// A settings file in a fresh temporary folder, removed afterwards.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "glyph-options-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, hence the writable buffer; the ASSERT
        // stops the test before a file is written into a folder that was never made.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_path = m_folder + "/Glyphmill.ini";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
    // before CSettingsStore reads it.
    void Write(const std::string& text) { std::ofstream(m_path) << text; }

    std::string m_folder;
    std::string m_path;
};

TEST_F(SettingsFile, OptionsReadTheSettingsSection)
{
    // The file names the section "settings" while the read below asks for "Settings" and gets the
    // value, so the section is found whatever its case.
    Write("[settings]\nEnableScript=1\nUnit=1\nSPrintDlg=1\n2DBarcodeCode=1\nDontSelectNoprintObject=0\n"
          "OutFileName=/tmp/out.prn\n[Other]\nPrintOnly=1\n");
    CSettingsStore store(m_path);
    CAppOptions options;
    options.m_bPrintOnly = true; // absent values read as 0, whatever was there
    options.Load(store);
    EXPECT_TRUE(options.m_bEnableScript);
    EXPECT_EQ(options.m_nUnit, 1);
    EXPECT_TRUE(options.m_bQuickPrintDialog);
    EXPECT_EQ(options.m_n2DBarcodeCode, 1);
    EXPECT_FALSE(options.m_bDontSelectNoPrintObjects);
    EXPECT_FALSE(options.m_bPrintOnly) << "a value of another section is not an option";
    EXPECT_FALSE(options.m_bShowTemplateOnNew);
    EXPECT_FALSE(options.m_bSetOutFileOnPrint);

    EXPECT_EQ(ReadRegistryString(store, "Settings", "OutFileName"), "/tmp/out.prn");
    EXPECT_EQ(ReadRegistryString(store, "Settings", "Missing"), "");
    EXPECT_EQ(ReadRegistryString(store, "Nowhere", "OutFileName"), "");
}

TEST(DefaultValues, FollowTheLanguageRowsOfTheOptions)
{
    // AppOptions() is shared by every test; the copy is put back at the end, which EXPECT failures
    // do not skip.
    auto& options = AppOptions();
    const CAppOptions saved = options;
    options.m_nLanguage = 0;
    options.m_nSystemLanguage = 1;
    // With false the m_nLanguage row (0) answers, with true the m_nSystemLanguage row (1).
    EXPECT_EQ(GetDefaultString(DEFVAL_FONT_FACE, false), "宋体");
    EXPECT_EQ(GetDefaultString(DEFVAL_FONT_FACE, true), "Arial");
    EXPECT_EQ(GetDefaultInt(DEFVAL_FONT_SIZE, true), 1000);
    options = saved;
}

TEST(FileFilters, TheDocumentStringGivesTheFilterAndTheDefaultExtension)
{
    // Fields are split at '\n': the leading newline leaves the window-title field empty, the type
    // name is the last field, and field 9 lies past the end, so it reads as empty.
    const std::string docString = "\nLabel\nLabel\nLabel files (*.gmd)\n.gmd\nGlyphmill.Document\nGlyphmill Label";
    EXPECT_EQ(DocumentStringField(docString, DOCSTRING_WINDOW_TITLE), "");
    EXPECT_EQ(DocumentStringField(docString, DOCSTRING_TYPE_NAME), "Glyphmill Label");
    EXPECT_EQ(DocumentStringField(docString, 9), "");

    FileDialogFilters dialog;
    dialog.filters.push_back({"Other", "*.x"});
    // The pattern is "*" plus the extension field, the default extension drops its dot, and
    // selectedFilter counts from 1, so the second filter gives 2.
    EXPECT_TRUE(AppendFilterSuffix(dialog, docString, true));
    ASSERT_EQ(dialog.filters.size(), 2u);
    EXPECT_EQ(dialog.filters[1].text, "Label files (*.gmd)");
    EXPECT_EQ(dialog.filters[1].pattern, "*.gmd");
    EXPECT_EQ(dialog.defaultExtension, "gmd");
    EXPECT_EQ(dialog.selectedFilter, 2);

    // Without a filter name or extension nothing is added; without makeDefault the
    // default stays.
    EXPECT_FALSE(AppendFilterSuffix(dialog, "\nLabel\nLabel\n\n.gmd", true));
    // This string ends before any filter-name field, so nothing is appended.
    EXPECT_FALSE(AppendFilterSuffix(dialog, "\nLabel", true));
    // With makeDefault false the filter is appended but the selected filter and default extension
    // keep their earlier values.
    EXPECT_TRUE(AppendFilterSuffix(dialog, "\n\n\nTemplates\n.ldt", false));
    EXPECT_EQ(dialog.filters.size(), 3u);
    EXPECT_EQ(dialog.selectedFilter, 2);
    EXPECT_EQ(dialog.defaultExtension, "gmd");
}

TEST(FontMetrics, ScreenMetricsGrowWithTheFont)
{
    const FontMetrics gui = GetFontMetrics(CFont::GetStockFont(DEFAULT_GUI_FONT));
    EXPECT_GT(gui.averageCharWidth, 0);
    EXPECT_GT(gui.charHeight, gui.averageCharWidth);
    LOGFONT large = CFont::GetStockFont(DEFAULT_GUI_FONT).GetLogFont();
    // Tripling lfHeight scales the font's size whatever its sign; expecting only more than double
    // leaves room for rounding in the font's metrics.
    large.lfHeight *= 3;
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(large));
    const FontMetrics big = GetFontMetrics(font);
    EXPECT_GT(big.charHeight, 2 * gui.charHeight);
    EXPECT_GT(big.averageCharWidth, 2 * gui.averageCharWidth);
}

} // namespace
} // namespace glyph
