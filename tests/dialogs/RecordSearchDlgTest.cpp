// The record search dialog over a document with text records: its start state from
// the stored search text, going to a number, and searching in the four directions.
#include "dialogs/RecordSearchDlg.h"
#include "document/Document.h"
#include "document/TextFileRecords.h"

#include <gtest/gtest.h>

namespace glyph::test {
namespace {

class RecordSearchTest : public ::testing::Test {
protected:
    RecordSearchTest()
    {
        // code,name: records 1-5; "B" twice.
        doc.SetDataSource(std::make_unique<CTextRecordSource>(CTextLines("1,A\n2,B\n3,C\n4,B\n5,E\n"), TextFileFormat{}));
        doc.GetLabelFormat().m_strFieldList = "0\rcode\n1\rname\n";
        doc.GetLabelFormat().m_nStartRecord = 3;
    }
    CGMDoc doc;
};

TEST_F(RecordSearchTest, StartsFromTheStoredSearchAndTheCurrentRecord)
{
    doc.GetLabelFormat().m_strStartRecordSearch = "1\r3\rname";
    CSearchRecord dialog(doc);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.m_nMode, 1);
    EXPECT_EQ(dialog.m_nDirection, 3);
    ASSERT_EQ(dialog.Fields().size(), 2u);
    EXPECT_EQ(dialog.Fields()[static_cast<std::size_t>(dialog.m_nField)].name, "name");
    EXPECT_EQ(dialog.m_strFieldText, "C");
    EXPECT_EQ(dialog.m_strRecordNumber, "3");
    dialog.OnSelChangeIndexField(0);
    EXPECT_EQ(dialog.m_strFieldText, "3");

    doc.GetLabelFormat().m_strStartRecordSearch = "0\r0\rgone"; // an unknown field: the first
    CSearchRecord fallback(doc);
    fallback.OnInitDialog();
    EXPECT_EQ(fallback.m_nMode, 0);
    EXPECT_EQ(fallback.m_nField, 0);
}

// The field list shows the names on one line and in their order; the field is
// chosen by the entry's place and searched by its own name.
TEST_F(RecordSearchTest, FieldNamesShowOnOneLineAndTheFieldIsItsOwn)
{
    const std::string forged = "na\xE2\x80\xAEme\tx";
    doc.GetLabelFormat().m_strFieldList = "0\rcode\n1\r" + forged + "\n";
    CSearchRecord dialog(doc);
    dialog.OnInitDialog();
    const std::string bad = "\xEF\xBF\xBD";
    EXPECT_EQ(dialog.FieldEntries(), (std::vector<std::string>{"code", "na" + bad + "me" + bad + "x"}));
    dialog.OnSelChangeIndexField(1);
    EXPECT_EQ(dialog.Fields()[1].name, forged);
    EXPECT_EQ(dialog.m_strFieldText, "C") << "the field's value in the current record";
}

TEST_F(RecordSearchTest, GoesToANumberOrSearchesInTheDirection)
{
    struct Case {
        const char* why;
        int mode, direction, start;
        const char* text;
        CSearchRecord::Result result;
        int record;
    };
    const Case cases[] = {
        {"number clamped to the count", 0, 0, 3, "99", CSearchRecord::Result::closed, 5},
        {"number below 1", 0, 0, 3, "-4", CSearchRecord::Result::closed, 1},
        {"forward finds the next", 1, 0, 3, "B", CSearchRecord::Result::closed, 4},
        {"backward finds the previous", 1, 1, 3, "B", CSearchRecord::Result::closed, 2},
        {"the current record matches", 1, 0, 2, "B", CSearchRecord::Result::closed, 2},
        {"forward stops at the end", 1, 0, 5, "A", CSearchRecord::Result::notFound, 5},
        {"forward wrapping goes round", 1, 2, 5, "A", CSearchRecord::Result::closed, 1},
        {"backward wrapping from 1 starts at the last", 1, 3, 1, "E", CSearchRecord::Result::closed, 5},
        {"no record holds it", 1, 2, 1, "Z", CSearchRecord::Result::notFound, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        doc.GetLabelFormat().m_nStartRecord = c.start;
        doc.GetLabelFormat().m_strStartRecordSearch = "0\r0\rname";
        CSearchRecord dialog(doc);
        dialog.OnInitDialog();
        dialog.m_nMode = c.mode;
        dialog.m_nDirection = c.direction;
        (c.mode == 0 ? dialog.m_strRecordNumber : dialog.m_strFieldText) = c.text;
        EXPECT_EQ(dialog.OnOK(), c.result);
        EXPECT_EQ(doc.GetLabelFormat().m_nStartRecord, c.record);
        EXPECT_EQ(doc.GetLabelFormat().m_strStartRecordSearch,
                  std::to_string(c.mode) + "\r" + std::to_string(c.direction) + "\rname");
    }
}

} // namespace
} // namespace glyph::test
