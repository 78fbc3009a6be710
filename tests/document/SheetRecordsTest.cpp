// Records from workbook sheets made at test time by openpyxl and xlwt.
#include "DataRecordsSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace glyph::test {
namespace {

namespace fs = std::filesystem;

class SheetRecordsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fs::create_directories(Folder());
        s_made = std::system(("/usr/bin/python3 " + std::string(GLYPH_TEST_FIXTURES) + "/workbooks/make.py " +
                              Folder().string()).c_str()) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(Folder()); }
    static fs::path Folder() { return fs::temp_directory_path() / ("glyph-sheets-" + std::to_string(::getpid())); }

    void SetUp() override
    {
        ASSERT_TRUE(s_made) << "python3-openpyxl and python3-xlwt make the workbooks";
        data.Format().m_nDataSourceKind = 2;
    }
    void Load(const std::string& path, const std::string& sheet, const std::string& firstRowIsData)
    {
        data.Format().m_strDataText1 = path;
        data.Format().m_strTable = sheet;
        data.Format().m_strDataText2 = firstRowIsData;
        data.doc.LoadRecords(false);
    }
    std::string Field(int record, int column) { return data.doc.GetFieldValue(record, "", column); }

    static inline bool s_made = false;
    DataDocument data;
    RetryInteraction interaction;
};

TEST_F(SheetRecordsTest, RowsOfTheSheetBecomeRecords)
{
    const std::string xlsx = (Folder() / "book.xlsx").string(), xls = (Folder() / "book.xls").string();
    const struct {
        std::string path, sheet, option;
        int count, column;
        std::string first, last;
    } cases[] = {
        {xlsx, "Data", "0", 2, 0, "甲\n乙", "Plain"},   // the header row is skipped
        {xlsx, "Data", "", 2, 1, "2.5", "4"},
        {xlsx, "Data", "1\n", 3, 0, "名称", "Plain"},   // the first row is data
        {xlsx, "Data", "0", 2, 7, "", ""},              // past the last column
        {xlsx, "Offset", "0", 2, 1, "", "z"},           // the used range starts at C3
        {xlsx, "Empty", "0", 0, 0, "", ""},
        {xls, "Data", "0", 2, 3, "2024/3/5", "1999/12/31"},
    };
    for (const auto& c : cases) {
        Load(c.path, c.sheet, c.option);
        EXPECT_EQ(data.doc.GetRecordCount(), c.count) << c.sheet << c.option;
        EXPECT_EQ(Field(1, c.column), c.first) << c.sheet << c.option;
        EXPECT_EQ(Field(c.count, c.column), c.last) << c.sheet << c.option;
    }
    EXPECT_TRUE(interaction.ids.empty());
}

TEST_F(SheetRecordsTest, AMovedWorkbookIsFoundNextToTheDocument)
{
    data.doc.SetPathName((Folder() / "label.gmd").string());
    Load("D:\\old\\place\\book.xlsx", "Data", "0");
    EXPECT_EQ(data.doc.GetRecordCount(), 2);
    EXPECT_EQ(data.Format().m_strDataText1, (Folder() / "book.xlsx").string());

    Load("D:\\old\\place\\none.xlsx", "Data", "0");
    EXPECT_EQ(data.doc.GetRecordCount(), RECORDS_FAILED);
    EXPECT_EQ(interaction.ids, std::vector<int>{MSG_OPEN_DATABASE_FAILED});
}

// A sheet the workbook does not have fails the load, as a missing table does.
TEST_F(SheetRecordsTest, ASheetTheWorkbookLacksFailsTheLoad)
{
    Load((Folder() / "book.xlsx").string(), "nosuch", "0");
    EXPECT_EQ(data.doc.GetRecordCount(), RECORDS_FAILED);
    EXPECT_EQ(interaction.ids, std::vector<int>{MSG_OPEN_DATABASE_FAILED});
}

} // namespace
} // namespace glyph::test
