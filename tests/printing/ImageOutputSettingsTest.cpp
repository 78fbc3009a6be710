#include "printing/ImageOutputSettings.h"

#include "document/LabelFormat.h"
#include "platform/image/ImageTypes.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(ImageOutputSettings, AdvanceNameCountsTheTrailingDigits)
{
    struct Case {
        const char* name;
        int n;
        const char* advanced;
    } const cases[] = {
        {"00001", 4, "00005"},
        {"00001", 0, "00001"},
        {"A99", 1, "A100"},            // wider than the run
        {"X", 2, "X2"},                // no digits: the number is appended
        {"", 3, "3"},
        {"lot7-009", 991, "lot7-1000"}, // only the trailing run counts
        {"0999999999", 1, "01000000000"}, // a run of ten digits: the last nine count
        {"123456789999", 1, "123456790000"},
        {"999999999", 2147483647, "3147483646"}, // the sum is formed in 64 bits
        {"5", -3, "5"},                // no count backwards
    };
    for (const auto& c : cases)
        EXPECT_EQ(IMAGEOUTPUTSETTINGS::AdvanceName(c.name, c.n), c.advanced) << c.name << " + " << c.n;
}

class PictureSettings : public ::testing::Test {
protected:
    test::ScopedHome home{"/home/labeller", "/nonexistent-config"};
};

TEST_F(PictureSettings, ParseFillsEmptyFieldsAndClampsTheType)
{
    const std::string home = "/home/labeller/Documents/Glyphmill/";
    struct Case {
        const char* text;
        const char* folder;
        const char* name;
        int type;
        int advance;
    } const cases[] = {
        {"/srv/labels/\tA01\t3\t1", "/srv/labels/", "A01", 3, 1},
        {"/srv/labels\tA01\t5\t0", "/srv/labels/", "A01", 5, 0}, // the final '/' added
        {"", nullptr, "00001", 0, 0},
        {"\t\t\t", nullptr, "00001", 0, 0},
        {"C:\\Labels\\\tB7\t1\t1", nullptr, "B7", 1, 1}, // a drive path from another system
        {"labels/\tB7\t1\t1", nullptr, "B7", 1, 1},      // not absolute
        {"/srv/\tx\t9\t0", "/srv/", "x", 5, 0},
        {"/srv/\tx\t-2\t0", "/srv/", "x", 0, 0},
        {"/srv/\tx", "/srv/", "x", 0, 0},
    };
    for (const auto& c : cases) {
        IMAGEOUTPUTSETTINGS s;
        s.Parse(c.text);
        EXPECT_EQ(s.m_strFolder, c.folder ? c.folder : home) << c.text;
        EXPECT_EQ(s.m_strName, c.name) << c.text;
        EXPECT_EQ(s.m_nType, c.type) << c.text;
        EXPECT_EQ(s.m_nAdvance, c.advance) << c.text;
    }
}

TEST_F(PictureSettings, FormatAndTheLabelFormatPropertyRoundTrip)
{
    IMAGEOUTPUTSETTINGS s;
    s.m_strFolder = "/srv/labels/";
    s.m_strName = "A01";
    s.m_nType = PICTYPE_PNG;
    s.m_nAdvance = 1;
    EXPECT_EQ(s.Format(), "/srv/labels/\tA01\t5\t1");
    CLabelFormat format;
    s.StoreIn(format);
    EXPECT_EQ(format.GetProperty(LFPROP_PICTURESETTINGS), "/srv/labels/\tA01\t5\t1");
    EXPECT_EQ(IMAGEOUTPUTSETTINGS::FromLabelFormat(format), s);
    EXPECT_EQ(IMAGEOUTPUTSETTINGS::FromLabelFormat(CLabelFormat()), IMAGEOUTPUTSETTINGS());
}

TEST_F(PictureSettings, TypesGiveExtensionsAndLibraryFormats)
{
    struct Case {
        int type;
        const char* extension;
        int format;
    } const cases[] = {
        {PICTYPE_BMP, ".bmp", IMAGE_FORMAT_BMP}, {PICTYPE_GIF, ".gif", IMAGE_FORMAT_GIF},
        {PICTYPE_PCX, ".pcx", IMAGE_FORMAT_PCX}, {PICTYPE_JPG, ".jpg", IMAGE_FORMAT_JPG},
        {PICTYPE_TIF, ".tif", IMAGE_FORMAT_TIF}, {PICTYPE_PNG, ".png", IMAGE_FORMAT_PNG},
        {17, ".bmp", IMAGE_FORMAT_BMP}, // any other value
    };
    for (const auto& c : cases) {
        IMAGEOUTPUTSETTINGS s;
        s.m_strFolder = "/srv/";
        s.m_strName = "L09";
        s.m_nType = c.type;
        EXPECT_EQ(s.GetExtension(), c.extension);
        EXPECT_EQ(s.GetImageFormat(), c.format);
        EXPECT_EQ(s.FilePath(2), std::string("/srv/L11") + c.extension);
    }
}

TEST_F(PictureSettings, ANameReachingOutsideTheFolderIsNotPlain)
{
    for (const char* name : {"../escape", "sub/00001", "/etc/00001"}) {
        IMAGEOUTPUTSETTINGS s;
        s.m_strName = name;
        EXPECT_FALSE(s.HasPlainName()) << name;
    }
    for (const char* name : {"00001", "..00001", "a b\\c"}) {
        IMAGEOUTPUTSETTINGS s;
        s.m_strName = name;
        EXPECT_TRUE(s.HasPlainName()) << name;
    }
}

} // namespace
} // namespace glyph
