// The desktop's way to print a label: the program registers itself with /Register in
// a fresh home, then the print entry it wrote is started the way a file manager
// starts it (GLib's own launcher, which fills in the file), on this display; the
// label's job reaches a private scheduler's queue.
#include "app/DesktopRegistration.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "objects/DrawRect.h"
#include "printing/PrnProcessor.h"
#include "support/CupsFixture.h"
#include "support/ProgramChild.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace glyph {
namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DesktopPrintEntry, AFileManagerPrintsALabelThroughThePrintEntry)
{
    test::CupsScheduler cups;
    test::RawJobListener printer;
    cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    test::TempFolder home;
    const std::string label = home / "shelf label.gmd";
    {
        CGMDoc doc;
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_strPrinterName = "label";
        format.m_nPrinterLanguage = PL_ZPL;
        format.m_nDpiX = format.m_nDpiY = 203;
        format.m_nColumns = 1;
        format.m_nQuantity = 2;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
        ASSERT_TRUE(OnSaveDocument(doc, label));
    }

    // The program registers itself in the fresh home (ChildEnvironment's XDG folders).
    const test::ChildResult registered = test::RunChild(GLYPH_BUILD_DIR "/glyphmill", {"/Register"}, home.Path());
    ASSERT_EQ(registered.status, 0) << registered.errorText;
    const std::string entry = home / "data/applications/glyphmill_print.desktop";
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_NE(ReadText(entry).find("\nNoDisplay=true\n"), std::string::npos);
    // Named in English from the pack beside the program, and in Chinese.
    EXPECT_NE(ReadText(entry).find("\nName=Print with Glyphmill\n"), std::string::npos) << ReadText(entry);
    EXPECT_NE(ReadText(entry).find("\nName[zh_CN]=用 Glyphmill 打印\n"), std::string::npos);

    // A program of its own: no running program of the test's takes the request. No
    // session bus: the launcher asks none.
    const std::string runtime = home / "run";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "the test runs on a display";
    // The launcher's child shares its standard error: the run ends once the program did.
    const test::ChildResult launched = test::RunChild(
        "/usr/bin/gio", {"launch", entry, label}, home.Path(),
        {std::string("DISPLAY=") + display, "XDG_RUNTIME_DIR=" + runtime, "DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtime + "/none"});
    EXPECT_EQ(launched.status, 0) << launched.errorText;
    const auto job = printer.WaitForJob();
    ASSERT_TRUE(job.has_value()) << launched.errorText;
    EXPECT_NE(job->find("^PQ2"), std::string::npos) << "the document's own quantity: " << *job;
}

} // namespace
} // namespace glyph
