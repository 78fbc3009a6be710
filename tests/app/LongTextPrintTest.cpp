// Long texts printed by the program itself from its command line: a 20 MB data-file
// field and a 20 MB constant text, each printed in a child whose address space is
// limited to a few times the text. The job completes, or fails with its reason where
// a limit applies; it never dies of memory.
#include "DriverTestDocument.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawText.h"
#include "platform/CodePage.h"
#include "platform/Settings.h"
#include "printing/PrnProcessor.h"
#include "services/MessageText.h"
#include "support/CupsFixture.h"
#include "support/ProgramChild.h"
#include "support/Sanitizers.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace glyph {
namespace {

constexpr std::size_t kTextBytes = 20u << 20;

struct RunResult {
    int status = -1;     // exit status; -1 when it did not exit
    int signal = 0;      // the signal that ended it
    std::string errorText;
};

// Runs the program with the arguments, without a display, its user folders in
// `home`, its address space limited to `limitBytes` (set in the child before exec).
// Under AddressSanitizer the program runs without the limit: the sanitizer's shadow
// memory alone takes terabytes of address space.
RunResult RunLimited(const std::vector<std::string>& arguments, const std::string& home, rlim_t limitBytes)
{
    std::vector<std::string> env = test::ChildEnvironment(home);
    const std::vector<char*> envp = test::ExecList(env);
    std::vector<std::string> args{GLYPH_BUILD_DIR "/glyphmill"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const std::vector<char*> argv = test::ExecList(args);

    RunResult result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        if (!test::kUnderAddressSanitizer) {
            const rlimit limit{limitBytes, limitBytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid > 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            result.errorText.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid) {
            if (WIFEXITED(status))
                result.status = WEXITSTATUS(status);
            else if (WIFSIGNALED(status))
                result.signal = WTERMSIG(status);
        }
    }
    ::close(pipeFds[0]);
    return result;
}

// A text of that many bytes: letters, digits and spaces, with a two-byte character
// now and then, so that code-page conversion has work to do.
std::string LongText(std::size_t bytes)
{
    static const std::string kPiece = "The quick brown fox 0123456789 jumps over the lazy dog \xC3\xA9t\xC3\xA9 ";
    std::string text;
    text.reserve(bytes + kPiece.size());
    while (text.size() < bytes)
        text += kPiece;
    text.resize(bytes);
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0)
        text.pop_back();
    return text;
}

// The documents' label: a ZPL queue, one text object in a face the printer has (a
// field of its own) or one the program draws (a picture).
struct LongTextDocument {
    std::string path;
    std::string dataFile;
};

LongTextDocument SaveDocument(const test::TempFolder& home, const std::string& name, const char* face, int mode,
                              const std::string& constant, const std::vector<std::string>& records)
{
    LongTextDocument saved{home / (name + ".gmd"), {}};
    test::DriverDocument job(PL_ZPL, 203);
    CLabelFormat& format = job.doc.GetLabelFormat();
    format.m_strPrinterName = "label";
    format.m_nQuantity = records.empty() ? 1 : static_cast<int>(records.size());
    CDrawText& object = job.AddText(CRect(200, 200, 4800, 2800), face, 900, records.empty() ? constant : "");
    object.m_nTextMode = mode;
    if (!records.empty()) {
        // One record a line, tab-delimited: the whole line is the first field.
        saved.dataFile = home / (name + ".txt");
        std::ofstream data(saved.dataFile, std::ios::binary);
        for (const std::string& record : records)
            data << record << "\n";
        format.m_nDataSourceKind = 1;
        format.m_strDataFile = saved.dataFile;
        format.m_strTextFormat = "0\n1\n1\n,\n";
        CVariable* field = object.GetVariables().front();
        field->m_nKind = VARKIND_DATABASE;
        field->m_strValue.clear();
        field->m_strField = "text\n0";
    }
    EXPECT_TRUE(OnSaveDocument(job.doc, saved.path)) << name;
    return saved;
}

// The data of the job's ^FD fields, in order.
std::vector<std::string> FieldData(const std::string& job)
{
    std::vector<std::string> fields;
    for (auto at = job.find("^FD"); at != std::string::npos; at = job.find("^FD", at + 3))
        fields.push_back(job.substr(at + 3, job.find("^FS", at) - at - 3));
    return fields;
}

// The address space of the printing program: a few times the 200 MB that a 20 MB
// text may cost over the program and its libraries (about 300 MB mapped), well under
// the 2 GB that shaping it whole costs.
constexpr rlim_t kPrintLimit = 1ull << 30;

class LongTextPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        CSettingsStore store;
        store.SetPath(home.Path() + "/config/Glyphmill/Glyphmill.ini");
        store.WriteInt(CSettingsStore::kSettingsSection, "LanguageID", 0); // the built-in texts
    }
    RunResult Print(const LongTextDocument& document)
    {
        return RunLimited({"/p", document.path}, home.Path(), kPrintLimit);
    }

    test::CupsScheduler cups;
    test::RawJobListener printer;
    test::TempFolder home;
    const std::string text = LongText(kTextBytes);
};

// A face the printer has: the whole text goes out as the field's data, from a
// constant and from a data file.
TEST_F(LongTextPrint, ATwentyMegabyteFieldPrintsWhole)
{
    const std::vector<std::pair<std::string, LongTextDocument>> documents = {
        {"constant", SaveDocument(home, "constant", "Zebra Font A", TEXTMODE_SINGLELINE, text, {})},
        {"data file", SaveDocument(home, "field", "Zebra Font A", TEXTMODE_SINGLELINE, "", {text})},
    };
    for (const auto& [source, document] : documents) {
        SCOPED_TRACE(source);
        const RunResult run = Print(document);
        ASSERT_EQ(run.signal, 0) << "the program died: " << run.errorText.substr(0, 2000);
        EXPECT_EQ(run.status, 0) << run.errorText.substr(0, 2000);
        const auto job = printer.WaitForJob();
        ASSERT_TRUE(job.has_value());
        const std::vector<std::string> fields = FieldData(*job);
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(fields.front().size(), ToCodePage(text).size()) << "the text is never cut";
        EXPECT_TRUE(fields.front() == ToCodePage(text));
    }
}

// A face the program draws: a text longer than any picture is refused with its
// reason, never printed cut and never reported as printed. A text as long as the
// label shows on it; a later record too long to draw is left off and fails the job.
TEST_F(LongTextPrint, ATextTooLongToDrawFailsTheJobWithItsReason)
{
    const std::string tooLong = LoadMessageText(MSG_TEXT_TOO_LONG, {kMaxTextExtent});
    const std::string outside = LoadMessageText(MSG_OBJECT_OUTSIDE_LABEL, {});
    struct Case {
        const char* name;
        int mode;
        std::string constant;
        std::vector<std::string> records;
        std::string reason;
    } cases[] = {
        // The object's rectangle, fitted to the text, reaches past the label.
        {"single line", TEXTMODE_SINGLELINE, text, {}, outside},
        {"lines", TEXTMODE_MULTILINE, text, {}, outside},
        {"field", TEXTMODE_SINGLELINE, "", {text}, outside},
        // The first record sizes the rectangle; the second is too long to draw.
        {"second record", TEXTMODE_SINGLELINE, "", {"Short", text}, tooLong},
        {"second record, lines", TEXTMODE_MULTILINE, "", {"Short", text}, tooLong},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = Print(SaveDocument(home, "picture" + std::to_string(n++), "Arial", c.mode, c.constant, c.records));
        ASSERT_EQ(run.signal, 0) << "the program died: " << run.errorText.substr(0, 2000);
        EXPECT_EQ(run.status, 1) << run.errorText.substr(0, 2000);
        EXPECT_NE(run.errorText.find(c.reason), std::string::npos) << run.errorText.substr(0, 2000);
    }
}

} // namespace
} // namespace glyph
