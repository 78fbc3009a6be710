// Saves that respect the file they replace: no save command replaces a read-only
// file, and a save killed at any moment leaves the old document or the new one,
// whole, and no temporary once the next save of that file has run.
#include "DocumentFileTestSupport.h"

#include "objects/CompressedFile.h"
#include "objects/DrawPicture.h"
#include "platform/FileUtil.h"
#include "platform/image/Dib.h"

#include "support/FolderNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace glyph {
namespace {

using test::DocumentFileEnvironment;
using test::MessageRecorder;
using test::ReadBytes;
using test::FolderNames;
using test::ScriptedFileShell;
using test::TempFolder;

namespace fs = std::filesystem;

// Every save path over a 0444 file: the name is refused with a message naming it,
// the dialog comes again proposing it, and the file stays as it was.
TEST(DocumentFileSave, ReadOnlyFileIsNeverReplaced)
{
    DocumentFileEnvironment environment;
    TempFolder folder("save-read-only");
    const std::string locked = folder / "locked.gmd";
    const std::string lockedTemplate = folder / "locked.ldt";
    CGMDoc doc;
    ASSERT_TRUE(OnSaveDocument(doc, locked));
    ASSERT_TRUE(OnSaveDocument(doc, lockedTemplate));
    const std::vector<std::uint8_t> before = ReadBytes(locked);
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(lockedTemplate.c_str(), 0444), 0);
    doc.GetLabelFormat().m_strRemark = "changed";

    struct Case {
        const char* why;
        std::function<bool(CGMDoc&)> command;
        SaveFileAnswer answer; // the read-only name as typed
        std::string refused;   // the name refused
        std::string docPath;   // the document's own path before the command
    };
    const Case cases[] = {
        {"Save of a read-only document", OnFileSave, {locked, 0}, locked, locked},
        {"Save As", OnFileSaveAs, {locked, 0}, locked, ""},
        {"Save a Copy", [](CGMDoc& d) { return DoSave(d, nullptr, false); }, {locked, 0}, locked, ""},
        {"Save as Template, extension from the filter", OnSaveAsTemplate, {folder / "locked", 0}, lockedTemplate, ""},
    };
    for (const Case& c : cases) {
        doc.SetPathName(c.docPath);
        for (const bool thenCancel : {true, false}) {
            ScriptedFileShell shell;
            MessageRecorder messages;
            shell.answers.push_back(c.answer);
            const std::string other = folder / "other.gmd";
            if (!thenCancel)
                shell.answers.push_back({other, 1});
            EXPECT_EQ(c.command(doc), !thenCancel) << c.why;
            ASSERT_EQ(shell.requests.size(), 2u) << c.why;
            EXPECT_EQ(shell.requests.back().proposal, c.refused) << c.why << ": the dialog comes again";
            ASSERT_EQ(messages.messages.size(), 1u) << c.why;
            const auto* text = std::get_if<std::string>(&messages.messages[0].args.at(0));
            ASSERT_NE(text, nullptr) << c.why;
            EXPECT_NE(text->find(c.refused), std::string::npos) << c.why;
            EXPECT_EQ(ReadBytes(locked), before) << c.why;
            EXPECT_EQ(ReadBytes(lockedTemplate), before) << c.why;
            EXPECT_EQ(fs::exists(other), !thenCancel) << c.why;
            fs::remove(other);
        }
    }
    EXPECT_EQ(FolderNames(folder / ""), (std::vector<std::string>{"locked.gmd", "locked.ldt"})) << "no temporary left";
}

// A message recorder that answers every question with the given answer.
class QuestionAnswerer : public MessageRecorder {
public:
    explicit QuestionAnswerer(MessageAnswer answer) : m_answer(answer) {}
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>& args, MessageButtons buttons,
                              MessageIcon icon) override
    {
        MessageRecorder::ShowMessage(id, args, buttons, icon);
        return m_answer;
    }

private:
    MessageAnswer m_answer;
};

// The dialog asks before replacing the name as typed; a name that the default
// extension or the template filter's extension turns into an existing file's is
// asked about by the save itself: No leaves the file as it was and brings the
// dialog again on that name, Yes replaces it. A name that stays as typed, or names
// no file, is not asked about again.
TEST(DocumentFileSave, ANameTheExtensionMakesIsNotReplacedWithoutAsking)
{
    DocumentFileEnvironment environment;
    TempFolder folder("save-extension");
    CGMDoc doc;
    doc.GetLabelFormat().m_strRemark = "new content";
    struct Case {
        const char* why;
        std::function<bool(CGMDoc&)> command;
        std::string typed;
        int filter;
        std::string written; // the file the save is about
        bool exists;         // it exists before the save
        bool asked;
    };
    const Case cases[] = {
        {"Save As, no extension typed", OnFileSaveAs, "shelf", 0, "shelf.gmd", true, true},
        {"Save a Copy, no extension typed", [](CGMDoc& d) { return DoSave(d, nullptr, false); }, "shelf", 0,
         "shelf.gmd", true, true},
        {"Save as Template, the filter's extension", OnSaveAsTemplate, "shelf.txt", 0, "shelf.ldt", true, true},
        {"Save as Template, no extension typed", OnSaveAsTemplate, "shelf", 1, "shelf.ldt", true, true},
        {"Save As, the name as typed (the dialog asked)", OnFileSaveAs, "shelf.gmd", 0, "shelf.gmd", true, false},
        {"Save As, a new name", OnFileSaveAs, "fresh", 0, "fresh.gmd", false, false},
    };
    for (const Case& c : cases) {
        for (const MessageAnswer answer : {MessageAnswer::no, MessageAnswer::yes}) {
            SCOPED_TRACE(std::string(c.why) + (answer == MessageAnswer::yes ? ", Yes" : ", No"));
            const std::string target = folder / c.written;
            std::filesystem::remove(target);
            CGMDoc old;
            if (c.exists) {
                ASSERT_TRUE(OnSaveDocument(old, target));
            }
            const std::vector<std::uint8_t> before = c.exists ? ReadBytes(target) : std::vector<std::uint8_t>{};
            doc.SetPathName("");
            QuestionAnswerer questions(answer);
            ScriptedFileShell shell;
            shell.answers.push_back({folder / c.typed, c.filter});
            const bool saved = c.command(doc);
            ASSERT_EQ(questions.messages.size(), c.asked ? 1u : 0u);
            if (!c.asked) {
                EXPECT_TRUE(saved);
                EXPECT_NE(ReadBytes(target), before);
                continue;
            }
            EXPECT_EQ(questions.messages[0].id, MSG_REPLACE_FILE);
            EXPECT_EQ(std::get<std::string>(questions.messages[0].args.at(0)), target);
            if (answer == MessageAnswer::yes) {
                EXPECT_TRUE(saved);
                EXPECT_EQ(shell.requests.size(), 1u);
                EXPECT_NE(ReadBytes(target), before);
            } else {
                EXPECT_FALSE(saved) << "the dialog came again and was cancelled";
                ASSERT_EQ(shell.requests.size(), 2u);
                EXPECT_EQ(shell.requests[1].proposal, target);
                EXPECT_EQ(ReadBytes(target), before);
            }
        }
    }
}

// A document of some megabytes: a 24-bit picture stored as it is.
void AddLargePicture(CGMDoc& doc)
{
    auto picture = std::make_unique<CDrawPicture>(CRect(1000, 1000, 3000, 2500));
    picture->m_nSource = PICSOURCE_EMBEDDED;
    picture->m_nCompression = CCompressedFile::kindPlain;
    std::vector<std::uint8_t> dib = MakeDib(1600, 1000, 24, {});
    for (std::size_t i = ParseDib(dib)->pixelOffset; i < dib.size(); ++i)
        dib[i] = static_cast<std::uint8_t>(i % 251);
    ASSERT_TRUE(picture->GetImage().Attach(std::move(dib)));
    doc.AddObject(std::move(picture));
}

enum class Seen { namedTemp, unnamedFile, childEnded };

// Waits until the saving child has its new file open: a named temporary that was not
// in the folder before (its name in *named), or an unnamed file in the folder (its
// /proc link reads "<folder>/#<inode> (deleted)").
Seen WaitForTheNewFile(pid_t pid, const std::string& folder, const std::vector<std::string>& before,
                       std::string* named)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : FolderNames(folder))
            if (name.starts_with(".doc.gmd.tmp-") && std::find(before.begin(), before.end(), name) == before.end()) {
                *named = name;
                return Seen::namedTemp;
            }
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fds, error)) {
            const std::string link = fs::read_symlink(entry.path(), error).string();
            if (link.starts_with(folder + "/#"))
                return Seen::unnamedFile;
        }
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return Seen::childEnded;
    }
    return Seen::childEnded;
}

// Saves killed with SIGKILL as they write, through unnamed files and through named
// temporaries in turn: the document on disk is always the whole old or the whole new
// one, and one further save leaves no temporary once the killed ones are a minute old.
TEST(DocumentFileSave, KilledSavesLeaveAWholeDocumentAndNoTemporary)
{
    DocumentFileEnvironment environment;
    TempFolder folder("save-killed");
    const std::string base = folder / "";
    const std::string dir = base.substr(0, base.size() - 1);
    const std::string target = folder / "doc.gmd";

    CGMDoc doc;
    ASSERT_TRUE(OnSaveDocument(doc, target));
    const std::vector<std::uint8_t> oldBytes = ReadBytes(target);
    AddLargePicture(doc);
    ASSERT_TRUE(OnSaveDocument(doc, folder / "new.gmd"));
    const std::vector<std::uint8_t> newBytes = ReadBytes(folder / "new.gmd");
    fs::remove(folder / "new.gmd");
    ASSERT_GT(newBytes.size(), 4u << 20);
    const bool unnamedFiles = FileDescriptor(::open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600)).IsOpen();

    std::mt19937 random(14);
    int round = 0, keptOld = 0, gotNew = 0, unnamedSeen = 0;
    // A round counts once its save was seen writing: on a busy machine a save may end
    // before this process looks, and the round is made again. A save through an
    // unnamed file links the finished file under a temporary name just before the
    // rename: that name seen whole (or already gone) means this process looked too
    // late, and the round is made again too; seen partly written, it is a save
    // writing under a name, and the round counts.
    for (int attempt = 0; round < 20 && attempt < 200; ++attempt) {
        test::WriteBytes(target, oldBytes);
        const bool unnamed = round % 2 == 0;
        const std::vector<std::string> before = FolderNames(dir);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            UseUnnamedTemporaries(unnamed);
            ::_exit(OnSaveDocument(doc, target) ? 0 : 1);
        }
        std::string named;
        Seen seen = WaitForTheNewFile(pid, dir, before, &named);
        if (unnamedFiles && unnamed && seen == Seen::namedTemp) {
            std::error_code error;
            const auto size = fs::file_size(folder / named, error);
            if (error || size == newBytes.size())
                seen = Seen::childEnded;
        }
        if (seen == Seen::childEnded) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            continue;
        }
        ++round;
        unnamedSeen += seen == Seen::unnamedFile ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        const std::vector<std::uint8_t> now = ReadBytes(target);
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "round " << round << ": " << now.size() << " bytes";
        keptOld += now == oldBytes ? 1 : 0;
        gotNew += now == newBytes ? 1 : 0;
        if (unnamedFiles && unnamed) {
            EXPECT_EQ(seen, Seen::unnamedFile) << "round " << round << ": the new file is unnamed while written";
        }
    }
    ASSERT_EQ(round, 20) << "the saves were seen writing in too few rounds";
    RecordProperty("kept_old", keptOld);
    RecordProperty("got_new", gotNew);
    RecordProperty("unnamed_seen", unnamedSeen);

    // The killed named temporaries are there until they are a minute old. The rounds
    // may have taken over a minute on a busy machine: the temporaries are stamped as
    // just written, as a save killed a moment ago leaves them.
    std::vector<std::string> left = FolderNames(dir);
    std::erase(left, "doc.gmd");
    EXPECT_FALSE(left.empty()) << "no save was killed while it wrote";
    const timespec justNow[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    for (const std::string& name : left)
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), justNow, AT_SYMLINK_NOFOLLOW), 0);
    ASSERT_TRUE(OnSaveDocument(doc, target));
    EXPECT_EQ(FolderNames(dir).size(), left.size() + 1) << "a temporary younger than a minute stays";
    const timespec aMinuteAgo[2] = {{::time(nullptr) - 61, 0}, {::time(nullptr) - 61, 0}};
    for (const std::string& name : left)
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), aMinuteAgo, AT_SYMLINK_NOFOLLOW), 0);
    ASSERT_TRUE(OnSaveDocument(doc, target));
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"doc.gmd"});
    EXPECT_EQ(ReadBytes(target), newBytes);
}

} // namespace
} // namespace glyph
