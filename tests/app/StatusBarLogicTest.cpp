#include "app/StatusBarLogic.h"

#include "document/DataRecordSource.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "editor/DrawTool.h"
#include "editor/EditorView.h"
#include "services/AppOptions.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {
namespace {

class TestView : public CEditorView {
public:
    bool EditObjectProperties(CDrawObj*) override { return false; }
    int GetCurrentToolShape() const override { return SHAPE_SELECT; }
};

// Records whose "copies" field asks for 7 labels each.
class CopiesSource : public IDataRecordSource {
public:
    int GetRecordCount() const override { return 5; }
    std::string GetFieldValue(int record, std::string_view field, int) override
    {
        return record >= 1 && record <= 5 && field == "copies" ? "7 pieces" : "";
    }
};

class StatusBarQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetResourceSource(nullptr);
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_strName = "Box";
        format.m_strPrinterName = "ZM400";
        format.m_nDpiY = 203;
        format.m_sizeLabel = {5000, 3000};
        view.AttachDocument(&doc);
    }
    void TearDown() override
    {
        view.DetachDocument();
        AppOptions().m_nUnit = 0;
    }
    STATUSBARNOTIFY Query()
    {
        STATUSBARNOTIFY record;
        EXPECT_TRUE(RouteStatusBarNotify(&view, SBN_QUERY, &record));
        return record;
    }

    CGMDoc doc;
    TestView view;
};

TEST_F(StatusBarQuery, PrinterLabelAndZoom)
{
    view.ZoomTo(0, nullptr, 150);
    STATUSBARNOTIFY record = Query();
    EXPECT_EQ(record.printerText, "ZM400 (203 dpi)");
    EXPECT_EQ(record.labelText, "Box  50.00 * 30.00 毫米");
    EXPECT_EQ(record.zoom, 150);

    // An unnamed label in inches, and a template with its tag; the rotation does not
    // swap the size.
    doc.GetLabelFormat().m_strName.clear();
    doc.GetLabelFormat().SetRotation(1);
    doc.SetPathName("/labels/shelf.LDT");
    AppOptions().m_nUnit = 1;
    record = Query();
    EXPECT_EQ(record.labelText, "未命名  1.97 * 1.18 英寸 (模板文件)");
}

TEST_F(StatusBarQuery, DataTextByRecordState)
{
    EXPECT_EQ(Query().dataText, "未使用数据库");
    EXPECT_EQ(Query().recordCount, RECORDS_CLOSED);
    doc.SetRecordCount(RECORDS_FAILED);
    EXPECT_EQ(Query().dataText, "打开数据库出错，请检查数据库设置！");

    doc.SetDataSource(std::make_unique<CopiesSource>());
    doc.SetRecordCount(5);
    doc.GetLabelFormat().m_nStartRecord = 2;
    EXPECT_EQ(Query().dataText, "记录： 2 / 5");
    // Copies from a field: the current record's value in parentheses.
    doc.GetLabelFormat().SetProperty(LFPROP_DATACOPIES, "1,copies,-1,0,0");
    EXPECT_EQ(Query().dataText, "记录： 2 / 5 (7)");
    doc.GetLabelFormat().SetProperty(LFPROP_DATACOPIES, "0,copies,-1,0,0");
    EXPECT_EQ(Query().dataText, "记录： 2 / 5");
}

TEST_F(StatusBarQuery, TypedZoomIsClampedAndNoViewAnswersNothing)
{
    for (const auto& [typed, shown] : {std::pair{0, 10}, {99999, 1600}, {250, 250}}) {
        STATUSBARNOTIFY record;
        record.zoom = typed;
        EXPECT_TRUE(RouteStatusBarNotify(&view, SBN_ZOOM, &record));
        EXPECT_EQ(view.GetZoom(), shown) << typed;
    }
    static int returned = 0;
    EXPECT_TRUE(RouteStatusBarNotify(&view, NM_RETURN, nullptr, [](CEditorView*) { ++returned; }));
    EXPECT_EQ(returned, 1);

    STATUSBARNOTIFY record;
    EXPECT_FALSE(RouteStatusBarNotify(nullptr, SBN_QUERY, &record));
    TestView detached;
    EXPECT_FALSE(RouteStatusBarNotify(&detached, SBN_QUERY, &record));
    EXPECT_FALSE(RouteStatusBarNotify(&view, 4097, &record)) << "the format bar's codes are not the status bar's";
}

// A switch of the interface language, or of the unit, shows in every pane at the
// bar's next refresh, the pointer's and the selection's too, though the pointer has
// not moved; both ways between Chinese and English.
TEST_F(StatusBarQuery, EveryPaneFollowsALanguageSwitchWithoutThePointerMoving)
{
    std::string error;
    const std::optional<CResourcePack> english =
        CResourcePack::FromSourceFolder(std::string(GLYPH_SOURCE_DATA_DIR) + "/en", kPackVersion, error);
    ASSERT_TRUE(english) << error;
    CStatusBarLogic bar(6);
    bar.Refresh(Query());
    bar.ShowPointer({1250, 300});
    EXPECT_TRUE(bar.ShowSelection(CRect(500, 500, 4539, 1910)));
    const struct {
        const char* language;
        const IResourceSource* strings;
        int unit;
        const char* label;
        const char* data;
        const char* pointer;
        const char* selection;
    } steps[] = {
        {"Chinese", nullptr, 0, "Box  50.00 * 30.00 毫米", "未使用数据库", "12.50，3.00 毫米", "X：5.00  Y：5.00  宽：40.39  高：14.10  毫米"},
        {"English", &*english, 0, "Box  50.00 * 30.00 mm", "No database", "12.50, 3.00 mm", "X: 5.00  Y: 5.00  W: 40.39  H: 14.10  mm"},
        {"Chinese again", nullptr, 0, "Box  50.00 * 30.00 毫米", "未使用数据库", "12.50，3.00 毫米", "X：5.00  Y：5.00  宽：40.39  高：14.10  毫米"},
        {"inches", nullptr, 1, "Box  1.97 * 1.18 英寸", "未使用数据库", "0.49，0.12 英寸", "X：0.20  Y：0.20  宽：1.59  高：0.56  英寸"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.language);
        SetResourceSource(step.strings);
        AppOptions().m_nUnit = step.unit;
        bar.Refresh(Query());
        EXPECT_EQ(bar.GetPane(1).text, "ZM400 (203 dpi)");
        EXPECT_EQ(bar.GetPane(2).text, step.label);
        EXPECT_EQ(bar.GetPane(3).text, step.data);
        EXPECT_EQ(bar.GetPane(4).text, step.pointer);
        EXPECT_EQ(bar.GetPane(5).text, step.selection);
        EXPECT_EQ(bar.GetPane(4).width, bar.PaneWidth(step.pointer));
    }
    SetResourceSource(nullptr);
    AppOptions().m_nUnit = 0;
    // The same bounds again change nothing; other bounds, or none, do.
    EXPECT_FALSE(bar.ShowSelection(CRect(500, 500, 4539, 1910)));
    EXPECT_TRUE(bar.ShowSelection(CRect(0, 0, 1000, 1000)));
    EXPECT_TRUE(bar.ShowSelection(std::nullopt));
    EXPECT_TRUE(bar.GetPane(5).text.empty());
    EXPECT_FALSE(bar.ShowSelection(std::nullopt));
    // Without a view the read-outs go, and a view that answers again does not bring
    // back where the pointer was.
    bar.Refresh(std::nullopt);
    bar.Refresh(Query());
    EXPECT_TRUE(bar.GetPane(4).text.empty());
    // A pane given as a text keeps it.
    bar.SetPaneText(4, "12.00, 3.00");
    bar.Refresh(Query());
    EXPECT_EQ(bar.GetPane(4).text, "12.00, 3.00");
}

TEST(StatusBarLogic, PanesFromTheAnswerOrEmpty)
{
    SetResourceSource(nullptr);
    CStatusBarLogic bar(6);
    bar.Refresh(std::nullopt);
    for (int pane = 1; pane <= kStatusViewPanes; ++pane)
        EXPECT_TRUE(bar.GetPane(pane).text.empty());
    EXPECT_FALSE(bar.ZoomEnabled());

    STATUSBARNOTIFY answer;
    answer.zoom = 150;
    answer.printerText = "0123456789"; // 10 bytes: (10 + 2) * 6 + 18
    answer.labelText = "标签";          // two characters, four code-page bytes
    answer.dataText = "未使用数据库";
    bar.Refresh(answer);
    EXPECT_EQ(bar.GetPane(1).width, 90);
    EXPECT_EQ(bar.GetPane(2).width, (4 + 2) * 6 + 18);
    EXPECT_EQ(bar.ZoomText(), "150 %");
    EXPECT_TRUE(bar.ZoomEnabled());
    EXPECT_EQ(bar.GetPane(1).iconOffset, 0);
    EXPECT_EQ(bar.GetPane(3).iconOffset, CStatusBarLogic::kDataIconNoSource);
    answer.dataText = "记录： 1 / 5";
    bar.Refresh(answer);
    EXPECT_EQ(bar.GetPane(3).iconOffset, 45);

    bar.SetPaneText(4, "12.00, 3.00");
    EXPECT_EQ(bar.GetPane(4).iconOffset, 30);
    bar.Refresh(std::nullopt);
    EXPECT_TRUE(bar.GetPane(4).text.empty()) << "no view: every pane empties";
    EXPECT_EQ(CStatusBarLogic::TypedZoom("150 %"), 150);
    EXPECT_EQ(CStatusBarLogic::TypedZoom("abc"), 0);
}

// A received document's printer and label stock names hold a line break and an
// escape: each pane still holds one line, the names' control characters shown as
// replacement characters.
TEST_F(StatusBarQuery, NamesFromTheDocumentKeepEachPaneOneLine)
{
    doc.GetLabelFormat().m_strPrinterName = "ZM400\nReady\x1B[2J";
    doc.GetLabelFormat().m_strName = "Box\r\nNo database";
    CStatusBarLogic bar(6);
    bar.Refresh(Query());
    const std::string bad = "\xEF\xBF\xBD";
    EXPECT_EQ(bar.GetPane(1).text, "ZM400" + bad + "Ready" + bad + "[2J (203 dpi)");
    EXPECT_EQ(bar.GetPane(1).name, "ZM400" + bad + "Ready" + bad + "[2J");
    EXPECT_EQ(bar.GetPane(2).text.rfind("Box" + bad + bad + "No database  50.00 * 30.00", 0), 0u) << bar.GetPane(2).text;
    EXPECT_EQ(bar.GetPane(2).name, "Box" + bad + bad + "No database");
}

// Widths as the bar's font gives them, near enough: 7 pixels a Latin character, 13 a
// Chinese one or the ellipsis.
int FontWidth(std::string_view text)
{
    int width = 0;
    for (const char c : text)
        width += (c & 0x80) == 0 ? 7 : (c & 0xC0) == 0xC0 ? 13 : 0;
    return width;
}

constexpr int kFrame = 30;

struct BarTexts {
    const char* language;
    const char* printer;
    const char* label;
    const char* labelName;
    const char* data;
    const char* pointer;
    const char* selection;
    const char* message;
};

constexpr BarTexts kEnglish{"English", "", "Untitled  100.00 * 70.00 mm", "Untitled", "No database", "16.94, 13.61 mm",
                            "X: 5.00  Y: 5.00  W: 40.39  H: 14.10  mm", "Ready"};
constexpr BarTexts kChinese{"Chinese", "", "未命名  100.00 * 70.00 毫米", "未命名", "未使用数据库", "15.74，15.38 毫米",
                            "X：5.00  Y：5.00  宽：40.39  高：14.10  毫米", "就绪"};
constexpr const char* kPicturePrinter = "Glyphmill BW Picture Printer";
constexpr const char* kLongPrinter = "Warehouse Shipping Dock 3 Zebra ZT411 Thermal Transfer Printer";

CStatusBarLogic BarShowing(const BarTexts& texts, const std::string& printer)
{
    CStatusBarLogic bar(6);
    STATUSBARNOTIFY answer;
    answer.zoom = 100;
    answer.printerName = printer;
    answer.printerText = printer + " (203 dpi)";
    answer.labelName = texts.labelName;
    answer.labelText = texts.label;
    answer.dataText = texts.data;
    bar.Refresh(answer);
    bar.SetPaneText(4, texts.pointer);
    bar.SetPaneText(5, texts.selection);
    return bar;
}

// The bar at a screen's width and narrower, in both languages, with the picture
// printer's name and a long one: the data, pointer and selection panes and the dpi
// always show whole in panes as wide as they need; the printer's name gives way
// first, then the label stock's, then the message line; only a bar that cannot hold
// the numbers cuts a pane, the last one first.
TEST(StatusBarLayout, NumbersStayWholeAndTheNamesGiveWayFirst)
{
    SetResourceSource(nullptr);
    const struct {
        const BarTexts& texts;
        const char* printer;
        int barWidth;
        bool printerShortened;
        bool labelShortened;
        bool messageWhole;
        bool numbersWhole;
    } cases[] = {
        {kEnglish, kPicturePrinter, 1900, false, false, true, true},
        {kChinese, kPicturePrinter, 1900, false, false, true, true},
        {kEnglish, kPicturePrinter, 1280, false, false, true, true},
        {kChinese, kPicturePrinter, 1280, false, false, true, true},
        {kEnglish, kLongPrinter, 1280, true, false, true, true},
        {kChinese, kLongPrinter, 1280, true, false, true, true},
        {kEnglish, kLongPrinter, 900, true, true, false, true}, // both names down to the ellipsis
        {kChinese, kLongPrinter, 950, true, true, false, true},
        {kEnglish, kLongPrinter, 600, true, true, false, false},  // narrower than the numbers
        {kChinese, kLongPrinter, 600, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.texts.language) + ", " + c.printer + ", " + std::to_string(c.barWidth) + " px");
        const CStatusBarLogic bar = BarShowing(c.texts, c.printer);
        const int messageWidth = FontWidth(c.texts.message) + 16;
        const StatusBarLayout layout = bar.Layout({c.barWidth, kFrame, messageWidth}, FontWidth);
        ASSERT_EQ(layout.widths.size(), static_cast<std::size_t>(kStatusPanes));
        EXPECT_EQ(layout.widths.front(), kZoomPaneWidth);
        EXPECT_EQ(layout.widths.back(), -1) << "the message line takes the rest";
        int panes = 0;
        for (std::size_t i = 0; i + 1 < layout.widths.size(); ++i)
            panes += layout.widths[i];
        const std::string& printer = layout.texts[0];
        const std::string& label = layout.texts[1];
        EXPECT_EQ(printer.find(kEllipsis) != std::string::npos, c.printerShortened) << printer;
        EXPECT_EQ(label.find(kEllipsis) != std::string::npos, c.labelShortened) << label;
        EXPECT_TRUE(printer.ends_with(" (203 dpi)")) << printer;
        EXPECT_TRUE(label.ends_with(std::string(c.texts.label).substr(std::strlen(c.texts.labelName)))) << label;
        if (c.printerShortened) {
            EXPECT_TRUE(std::string(c.printer).starts_with(printer.substr(0, printer.find(kEllipsis)))) << printer;
        }
        EXPECT_EQ(layout.texts[2], c.texts.data);
        EXPECT_EQ(layout.texts[3], c.texts.pointer);
        EXPECT_EQ(layout.texts[4], c.texts.selection);
        if (c.numbersWhole) {
            for (std::size_t i = 0; i < layout.texts.size(); ++i)
                EXPECT_GE(layout.widths[i + 1], kFrame + FontWidth(layout.texts[i])) << "pane " << i + 1 << ": " << layout.texts[i];
            EXPECT_EQ(c.barWidth - panes >= messageWidth, c.messageWhole) << c.barWidth - panes << " px left";
        } else {
            EXPECT_GE(layout.widths[1], kFrame + FontWidth(printer)) << "the first pane whole";
            EXPECT_LT(layout.widths[5], kFrame + FontWidth(layout.texts[4])) << "the last pane cut";
            EXPECT_EQ(panes, c.barWidth) << "the panes end at the bar's end";
        }
        // A name shortened no more than the room asks: one more character would not fit.
        if (c.printerShortened && !c.labelShortened) {
            const std::size_t cut = printer.find(kEllipsis);
            const std::string longer = std::string(c.printer).substr(0, cut + 1) + std::string(kEllipsis) + " (203 dpi)";
            EXPECT_GT(panes - layout.widths[1] + kFrame + FontWidth(longer) + messageWidth, c.barWidth) << longer;
        }
    }
}

// The name keeps as many characters as fit, loses the spaces it would end on, and
// an empty pane or one wider than its text gives its room before any name does.
TEST(StatusBarLayout, ANameKeepsWhatFits)
{
    SetResourceSource(nullptr);
    const auto oneWidth = [](std::string_view text) {
        return 7 * static_cast<int>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
    };
    CStatusBarLogic bar(6);
    STATUSBARNOTIFY answer;
    answer.printerName = "ABCDEF HIJ";
    answer.printerText = "ABCDEF HIJ (300 dpi)";
    bar.Refresh(answer);
    // The printer pane whole: 20 characters; the data and view panes empty.
    const int whole = kZoomPaneWidth + kFrame + 20 * 7;
    const struct {
        int missing; // pixels the bar lacks once the empty panes gave their room
        const char* shown;
    } cases[] = {
        {0, "ABCDEF HIJ (300 dpi)"},
        {7, "ABCDEF H… (300 dpi)"},
        {21, "ABCDEF… (300 dpi)"},  // not "ABCDEF …"
        {28, "ABCDE… (300 dpi)"},
        {56, "A… (300 dpi)"},
        {57, "… (300 dpi)"},
        {63, "… (300 dpi)"},
    };
    for (const auto& c : cases) {
        const StatusBarLayout layout = bar.Layout({whole - c.missing, kFrame, 0}, oneWidth);
        EXPECT_EQ(layout.texts[0], c.shown) << c.missing;
        EXPECT_EQ(layout.widths[1], kFrame + oneWidth(c.shown)) << c.missing;
        EXPECT_EQ(layout.widths[2], 0) << "an empty pane gave its room first";
    }
    // A typed pane text has no name to shorten.
    bar.SetPaneText(1, "ABCDEF HIJ (300 dpi)");
    EXPECT_TRUE(bar.GetPane(1).name.empty());
}

} // namespace
} // namespace glyph
