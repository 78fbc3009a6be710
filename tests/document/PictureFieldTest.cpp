// A picture named per label by a database field: a PostgreSQL 15 server serves the
// names through psqlODBC, a fixed-width text column (char(n)) padding them with
// spaces as the server does, and each label prints the picture its record names.
#include "DataRecordsSupport.h"
#include "OdbcWorld.h"

#include "document/Variable.h"
#include "objects/DrawPicture.h"
#include "objects/LabelNo.h"
#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace glyph::test {
namespace {

TEST(PictureField, EachLabelPrintsThePictureItsRecordNames)
{
    ASSERT_EQ(OdbcWorld::MissingPackage(), "") << "a package the ODBC tests need is not installed";
    OdbcWorld::Get();
    PostgresServer pg;
    ASSERT_TRUE(pg.Start()) << pg.ErrorText();
    ASSERT_TRUE(pg.RunSql("CREATE DATABASE labels;")) << pg.ErrorText();
    ASSERT_TRUE(pg.RunSql("CREATE TABLE products(name text, logo char(40));"
                          "INSERT INTO products VALUES ('kept', 'logos/our logo.png'), ('missing', 'logos/none.png');",
                          "labels"))
        << pg.ErrorText();

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "glyph-picture-field";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "logos");
    std::filesystem::copy_file(std::string(GLYPH_TEST_FIXTURES) + "/pictures/pattern.png",
                               folder / "logos/our logo.png");

    DataDocument data;
    RetryInteraction interaction;
    data.doc.SetPathName((folder / "label.gmd").string());
    data.Format().m_nDataSourceKind = 0;
    data.Format().m_strConnection = OdbcWorld::PostgresConnection(pg, "labels");
    data.Format().m_strTable = "products";
    data.doc.LoadRecords(false);
    ASSERT_EQ(data.doc.GetRecordCount(), 2);
    ASSERT_EQ(data.doc.GetFieldValue(1, "logo", 1).size(), 40U) << "the server pads the name";

    CVariable* field = data.doc.AddVariable(std::make_unique<CVariable>(VARKIND_DATABASE));
    field->m_strField = "logo\n1";
    auto* picture =
        static_cast<CDrawPicture*>(data.doc.AddObject(std::make_unique<CDrawPicture>(CRect(0, 0, 2540, 2540))));
    picture->m_nSource = PICSOURCE_DATA;
    picture->m_nScaling = PICSCALE_FIT;
    picture->AddVariable(field);
    picture->GetDataVariability();

    // 32 x 16 pixels in a 600 x 600 dot frame, keeping the aspect, centred: the
    // squares of the first record's picture (the light grey one on the left edge
    // halftoned); nothing for the second's missing file.
    CLabelNo label;
    EXPECT_EQ(InkBounds(picture->CreateMonoBitmap(&label)), CRect(0, 0, 600, 300));
    label.m_nIndex = label.m_nLabel = 1;
    EXPECT_EQ(InkBounds(picture->CreateMonoBitmap(&label)), CRect());
    EXPECT_EQ(interaction.ids.size(), 1U) << "the missing file is reported once";
    picture->RemoveVariable(field);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace glyph::test
