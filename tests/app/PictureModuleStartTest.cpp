// The program opens its picture module only for a picture: a ZPL job printed from the
// command line, --version and --help never load it, GraphicsMagick, OpenJPEG, libemf2svg
// or librsvg, while a job
// that ends as picture files does (the EMF reader, libemf2svg and librsvg only for
// an EMF picture). The dynamic loader's own list of what it loads
// (LD_DEBUG=libs) is the judge.
#include "DriverTestDocument.h"
#include "platform/image/PictureLibrary.h"
#include "support/CupsFixture.h"
#include "support/ProgramChild.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyph {
namespace {

test::ChildResult RunProgram(const std::vector<std::string>& arguments, const std::string& home,
                             const std::vector<std::string>& extra)
{
    std::vector<std::string> environment = extra;
    environment.push_back("LD_DEBUG=libs");
    return test::RunChild(GLYPH_BUILD_DIR "/glyphmill", arguments, home, environment);
}

bool LoadsPictures(const std::string& loaderText)
{
    return loaderText.find(kPictureLibraryName) != std::string::npos ||
           loaderText.find("libGraphicsMagick") != std::string::npos ||
           loaderText.find("libopenjp2") != std::string::npos ||
           loaderText.find("libemf2svg") != std::string::npos || loaderText.find("librsvg") != std::string::npos;
}

TEST(PictureModuleStart, OnlyAJobThatWritesPicturesLoadsThePictureLibrary)
{
    test::CupsScheduler cups;
    test::RawJobListener printer;
    cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    test::TempFolder home;
    const std::string path = home / "shelf.gmd";
    ASSERT_TRUE(test::SaveZplBoxLabel(path, "label"));
    const test::ChildResult job = RunProgram({"/p", path}, home.Path(), {});
    EXPECT_EQ(job.status, 0) << job.errorText.substr(0, 2000);
    ASSERT_TRUE(printer.WaitForJob().has_value()) << "the ZPL job reached the queue";
    EXPECT_NE(job.errorText.find("calling init: "), std::string::npos) << "the loader tells what it loads";
    EXPECT_FALSE(LoadsPictures(job.errorText)) << "a ZPL job loads the picture library";
    for (const char* start : {"--version", "--help"}) {
        const test::ChildResult run = RunProgram({start}, home.Path(), {});
        EXPECT_EQ(run.status, 0) << start;
        EXPECT_FALSE(LoadsPictures(run.errorText)) << start << " loads the picture library";
    }

    // Without a reachable scheduler the labels become picture files: the module opens.
    const test::ChildResult pictures = RunProgram({"/p", path}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
    EXPECT_EQ(pictures.status, 0) << pictures.errorText.substr(0, 2000);
    EXPECT_NE(pictures.errorText.find(kPictureLibraryName), std::string::npos);
    EXPECT_NE(pictures.errorText.find("libGraphicsMagick"), std::string::npos);
    EXPECT_NE(pictures.errorText.find("libopenjp2"), std::string::npos);
    // EMF reading is a module of its own, opened only for an EMF picture.
    EXPECT_EQ(pictures.errorText.find("libglyphmill-emf"), std::string::npos);
    EXPECT_EQ(pictures.errorText.find("libemf2svg"), std::string::npos);
    EXPECT_EQ(pictures.errorText.find("librsvg"), std::string::npos);
}

} // namespace
} // namespace glyph
