#include "services/PrinterServices.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;

TEST(PrinterServices, UriCredentialsAreTakenOut)
{
    struct Case { const char* uri; const char* port; };
    const Case cases[] = {
        {"socket://bob:secret@10.0.0.5:9100", "socket://10.0.0.5:9100"},
        {"ipp://bob@printer.local/ipp/print", "ipp://printer.local/ipp/print"},
        {"smb://WORKGROUP;bob:p@ss@server/share", "smb://server/share"}, // the last '@' ends the user part
        {"socket://10.0.0.5:9100", "socket://10.0.0.5:9100"},
        {"usb://Zebra/ZM400?serial=1@2", "usb://Zebra/ZM400?serial=1@2"}, // '@' outside the authority
        {"file:///dev/null", "file:///dev/null"},
        {"parallel:/dev/lp0", "parallel:/dev/lp0"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripUriCredentials(c.uri), c.port) << c.uri;
}

TEST(PrinterServices, DevModeFromQueueDefaults)
{
    const CDevMode dm = MakeDevModeFromOptions("Zebra ZM400 (203 dpi) on the shop floor, line 2",
                                               {{"media", "na_letter_8.5x11in"},
                                                {"orientation-requested", "4"},
                                                {"copies", "2"},
                                                {"printer-resolution", "203dpi"},
                                                {"print-color-mode", "monochrome"},
                                                {"sides", "two-sided-long-edge"}});
    EXPECT_EQ(dm.TotalSize(), CDevMode::kPublicSize);
    EXPECT_EQ(dm.SpecVersion(), CDevMode::kSpecVersion);
    EXPECT_EQ(dm.DeviceName(), "Zebra ZM400 (203 dpi) on the sh") << "cut to 31 bytes";
    EXPECT_EQ(dm.GetShort(CDevMode::offOrientation), 2);
    EXPECT_EQ(dm.GetShort(CDevMode::offPaperSize), DMPAPER_LETTER);
    EXPECT_EQ(dm.GetShort(CDevMode::offPaperWidth), 2159);
    EXPECT_EQ(dm.GetShort(CDevMode::offPaperLength), 2794);
    EXPECT_EQ(dm.GetShort(CDevMode::offCopies), 2);
    EXPECT_EQ(dm.GetShort(CDevMode::offPrintQuality), 203);
    EXPECT_EQ(dm.GetShort(CDevMode::offYResolution), 203);
    EXPECT_EQ(dm.GetShort(CDevMode::offColor), 1);
    EXPECT_EQ(dm.GetShort(CDevMode::offDuplex), 2);
    const std::uint32_t expected = CDevMode::DM_ORIENTATION | CDevMode::DM_PAPERSIZE | CDevMode::DM_PAPERWIDTH
        | CDevMode::DM_PAPERLENGTH | CDevMode::DM_FORMNAME | CDevMode::DM_COPIES | CDevMode::DM_PRINTQUALITY
        | CDevMode::DM_YRESOLUTION | CDevMode::DM_COLOR | CDevMode::DM_DUPLEX;
    EXPECT_EQ(dm.Fields(), expected);

    const CDevMode label = MakeDevModeFromOptions("Q", {{"media", "custom_60x40mm_60x40mm"},
                                                        {"printer-resolution", "300x600dpi"}});
    EXPECT_EQ(label.GetShort(CDevMode::offPaperSize), DMPAPER_USER);
    EXPECT_EQ(label.GetShort(CDevMode::offPaperWidth), 600);
    EXPECT_EQ(label.GetShort(CDevMode::offPaperLength), 400);
    EXPECT_EQ(label.GetShort(CDevMode::offOrientation), 1);
    EXPECT_EQ(label.GetShort(CDevMode::offCopies), 1);
    EXPECT_EQ(label.GetShort(CDevMode::offPrintQuality), 300);
    EXPECT_EQ(label.GetShort(CDevMode::offYResolution), 600);
    EXPECT_EQ(label.Fields() & (CDevMode::DM_COLOR | CDevMode::DM_DUPLEX), 0u);

    // 16 two-byte characters do not fit in 31 bytes; the cut never splits one.
    const CDevMode chinese = MakeDevModeFromOptions("一二三四五六七八九十一二三四五六", {});
    EXPECT_EQ(chinese.DeviceName(), "一二三四五六七八九十一二三四五");
    EXPECT_EQ(chinese.DeviceNameBytes().size(), 30u);
}

// A scheduler of our own on a Unix socket in a temporary folder, so that the test
// neither needs nor touches the machine's printers.
class PrivateCups : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (access("/usr/sbin/cupsd", X_OK) != 0)
            return;
        std::string pattern = (fs::temp_directory_path() / "glyph-cups-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        s_folder = pattern;
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "conf"})
            fs::create_directories(s_folder + "/" + sub);
        s_socket = s_folder + "/sock";
        std::ofstream(s_folder + "/conf/cupsd.conf") << "Listen " << s_socket
                                                      << "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                                         "<Location />\nOrder allow,deny\nAllow all\n</Location>\n";
        std::ofstream(s_folder + "/conf/cups-files.conf")
            << "ServerRoot " << s_folder << "/conf\nRequestRoot " << s_folder << "/spool\nCacheDir " << s_folder
            << "/cache\nStateDir " << s_folder << "/state\nTempDir " << s_folder << "/tmp\nErrorLog " << s_folder
            << "/log/error_log\nAccessLog " << s_folder << "/log/access_log\nPageLog " << s_folder
            << "/log/page_log\n";
        s_pid = fork();
        if (s_pid == 0) {
            const std::string conf = s_folder + "/conf/cupsd.conf";
            const std::string files = s_folder + "/conf/cups-files.conf";
            execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
            _exit(127);
        }
        // The scheduler's socket appears once it listens: a busy machine takes long.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(s_socket) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cupsSetServer(s_socket.c_str());
        const std::string lpadmin = "CUPS_SERVER=" + s_socket + " /usr/sbin/lpadmin -p GlyphQueue"
            " -v socket://bob:secret@127.0.0.1:9 -E -o media-default=iso_a4_210x297mm"
            " -o orientation-requested-default=4 -o copies-default=3 >/dev/null 2>&1";
        s_ready = fs::exists(s_socket) && std::system(lpadmin.c_str()) == 0;
    }

    static void TearDownTestSuite()
    {
        cupsSetServer(nullptr);
        if (s_pid > 0) {
            kill(s_pid, SIGTERM);
            waitpid(s_pid, nullptr, 0);
        }
        if (!s_folder.empty())
            fs::remove_all(s_folder);
    }

    void SetUp() override
    {
        if (!s_ready)
            FAIL() << "no private CUPS scheduler could be started (package cups-daemon)";
    }

    static inline std::string s_folder;
    static inline std::string s_socket;
    static inline pid_t s_pid = -1;
    static inline bool s_ready = false;
};

TEST_F(PrivateCups, PortIsTheDeviceWithoutCredentials)
{
    EXPECT_EQ(GetPrinterPortName("GlyphQueue"), "socket://127.0.0.1:9");
    EXPECT_EQ(GetPrinterPortName("NoSuchQueue"), "");
    EXPECT_EQ(GetPrinterPortName(""), "") << "an empty name is not the default queue";
}

TEST_F(PrivateCups, QueueNamesAreTheSchedulersQueues)
{
    std::vector<std::string> names{"stale"};
    EXPECT_TRUE(EnumPrinterNames(names));
    EXPECT_EQ(names, std::vector<std::string>{"GlyphQueue"});
}

TEST_F(PrivateCups, DevModeCarriesTheQueueDefaults)
{
    const auto dm = GetPrinterDevMode("GlyphQueue");
    ASSERT_TRUE(dm);
    EXPECT_EQ(dm->DeviceName(), "GlyphQueue");
    EXPECT_EQ(dm->GetShort(CDevMode::offPaperSize), DMPAPER_A4);
    EXPECT_EQ(dm->GetShort(CDevMode::offPaperWidth), 2100);
    EXPECT_EQ(dm->GetShort(CDevMode::offOrientation), 2);
    EXPECT_EQ(dm->GetShort(CDevMode::offCopies), 3);
    EXPECT_FALSE(GetPrinterDevMode("NoSuchQueue"));
}

} // namespace
} // namespace glyph
