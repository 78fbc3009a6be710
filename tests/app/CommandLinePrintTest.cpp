// The program itself printing from its command line without a display, through a
// private CUPS scheduler: "/p doc -q3" sends three labels and leaves the document
// as it was; a bad path is told on stderr and ends with status 1.
#include "app/Startup.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "objects/DrawRect.h"
#include "support/CupsFixture.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace glyph {
namespace {

struct RunResult {
    int status = -1;
    std::string errorText;
};

// Runs the program with the arguments, without a display, its user folders in
// `home`; libcups of the child talks to the test's scheduler (CUPS_SERVER).
RunResult RunProgram(const std::vector<std::string>& arguments, const std::string& home)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        for (const char* drop : {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "HOME="})
            if (entry.rfind(drop, 0) == 0)
                goto skip;
        env.push_back(entry);
    skip:;
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    env.push_back("XDG_DATA_HOME=" + home + "/data");
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::vector<std::string> args{GLYPH_BUILD_DIR "/glyphmill"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    RunResult result;
    if (::pipe(pipeFds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            result.errorText.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
    }
    ::close(pipeFds[0]);
    return result;
}

// The labels a ZPL stream orders: the sum of its ^PQ quantities.
int OrderedLabels(const std::string& stream)
{
    int labels = 0;
    for (auto at = stream.find("^PQ"); at != std::string::npos; at = stream.find("^PQ", at + 3))
        labels += std::atoi(stream.c_str() + at + 3);
    return labels;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CommandLinePrint, WithoutADisplayTheDocumentPrintsItsGivenQuantity)
{
    test::CupsScheduler cups;
    test::RawJobListener printer;
    cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    test::TempFolder home;
    const std::string path = home / "shelf.gmd";
    {
        CGMDoc doc;
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_strPrinterName = "label";
        format.m_nPrinterLanguage = PL_ZPL;
        format.m_nDpiX = format.m_nDpiY = 203;
        format.m_nColumns = 1;
        format.m_nQuantity = 1;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    const std::string before = ReadBytes(path);

    const RunResult printed = RunProgram({"/p", path, "-q3"}, home.Path());
    EXPECT_EQ(printed.status, 0) << printed.errorText;
    const auto job = printer.WaitForJob();
    ASSERT_TRUE(job.has_value()) << printed.errorText;
    EXPECT_EQ(OrderedLabels(*job), 3);
    EXPECT_EQ(ReadBytes(path), before) << "printing leaves the document file as it was";

    const RunResult missing = RunProgram({"/p", home / "missing.gmd"}, home.Path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(missing.errorText.empty()) << "the failure is told on stderr";

    const RunResult noFile = RunProgram({"/P"}, home.Path());
    EXPECT_EQ(noFile.status, 1);
    EXPECT_NE(noFile.errorText.find("/p"), std::string::npos) << "the usage is shown: " << noFile.errorText;

    // Windows without a display: the message, status 1; --version needs none.
    const RunResult windows = RunProgram({path}, home.Path());
    EXPECT_EQ(windows.status, 1);
    EXPECT_FALSE(windows.errorText.empty());
    EXPECT_EQ(RunProgram({"--version"}, home.Path()).status, 0);
}

TEST(CommandLinePrint, StartActions)
{
    struct Case {
        std::vector<std::string> args;
        bool display;
        StartAction action;
    };
    const Case cases[] = {
        {{"--version", "/p", "a.gmd"}, false, StartAction::showVersion},
        {{"--help"}, true, StartAction::showHelp},
        {{"/Register"}, false, StartAction::registerTypes},
        {{"-unregserver"}, true, StartAction::unregisterTypes},
        {{"/p", "a.gmd", "-q3"}, false, StartAction::printHeadless},
        {{"/pt", "a.gmd", "printer", "driver", "port"}, false, StartAction::printHeadless},
        {{"/p", "a.gmd"}, true, StartAction::runWindows}, // printed with message boxes
        {{"a.gmd"}, false, StartAction::noDisplay},
        {{"/dde", "a.gmd"}, false, StartAction::noDisplay},
        {{}, true, StartAction::runWindows},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseStartAction(ParseCommandLine(c.args), c.display), c.action)
            << (c.args.empty() ? std::string() : c.args[0]);
}

} // namespace
} // namespace glyph
