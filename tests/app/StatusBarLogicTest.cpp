#include "app/StatusBarLogic.h"

#include "document/DataRecordSource.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "editor/DrawTool.h"
#include "editor/EditorView.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <memory>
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

// A prompt wider than the message line takes room from the view panes, the last one
// first, down to nothing; the zoom field keeps its width; a prompt that fits, or a bar
// too narrow even for the zoom field, changes nothing more than it can.
TEST(StatusBarPanes, AWidePromptTakesRoomFromTheLastViewPanesFirst)
{
    const std::vector<int> panes{44, 200, 150, 100, 100, 100, -1};
    const struct {
        int barWidth;
        int messageWidth;
        std::vector<int> expected;
    } cases[] = {
        {1000, 300, panes},                                 // 306 left: fits
        {1000, 356, {44, 200, 150, 100, 100, 50, -1}},      // 50 short
        {1000, 520, {44, 200, 150, 86, 0, 0, -1}},          // takes two panes and part of a third
        {100, 900, {44, 0, 0, 0, 0, 0, -1}},                // never the zoom field
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messageWidth);
        EXPECT_EQ(CStatusBarLogic::WidthsForMessage(panes, c.barWidth, c.messageWidth), c.expected);
    }
}

} // namespace
} // namespace glyph
