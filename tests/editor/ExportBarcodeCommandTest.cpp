// The view's Export command: enabled for exactly one selected barcode, it runs the
// export dialog over that barcode through the window layer's runner.
#include "EditorTestSupport.h"

#include "dialogs/ExportBarcodeDlg.h"
#include "editor/ViewCommandTable.h"

namespace glyph::test {
namespace {

std::vector<CDrawBarcode*> g_opened;

void RecordOpening(CExportBarcodeDlg& dialog) { g_opened.push_back(dialog.GetBarcode()); }

class ExportBarcodeCommandTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        g_opened.clear();
        SetExportBarcodeRunner(RecordOpening);
    }
    void TearDown() override
    {
        SetExportBarcodeRunner(nullptr);
        EditorTest::TearDown();
    }
};

TEST_F(ExportBarcodeCommandTest, OpensTheDialogForTheOneSelectedBarcode)
{
    CDrawBarcode* barcode = AddBarcode(doc, {500, 500}, "1234");
    CDrawBarcode* other = AddBarcode(doc, {500, 3000}, "5678");
    CDrawObj* rect = AddRect(doc, {4000, 500, 5000, 1500});
    const auto run = [&](std::initializer_list<CDrawObj*> selection) {
        view.SelectOnly(selection);
        return RunCommand(view, ID_EXPORT_BARCODE);
    };

    EXPECT_FALSE(run({rect}));
    EXPECT_FALSE(run({barcode, other}));
    EXPECT_FALSE(run({}));
    EXPECT_TRUE(g_opened.empty());
    EXPECT_TRUE(run({other}));
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened.front(), other);
    EXPECT_EQ(History().GetCount(), 0); // nothing to undo
}

} // namespace
} // namespace glyph::test
