/*
 * Tests a print job from the driver to what reaches the printer or file. JobDriver extends the
 * recording driver so a test can break a chosen batch: it can throw, leave a field out, or restart
 * the spooler document. PrintJob runs BeginPrint, Print and EndPrint over a three-label ZPL
 * document and records progress and messages through scoped print services. CupsPrintJob adds a
 * private CUPS scheduler whose raw listener receives the bytes sent to the queue's device, and
 * FilePrintJob sends output to a file chosen in a temporary folder. Tests stop or cancel the
 * scheduler from the driver's onBatch hook, then check the bytes, the job result and the messages.
 */
#include "printing/PrnProcessor.h"

#include "PrintingTestSupport.h"
#include "document/LabelSubRecords.h"
#include "platform/Paths.h"
#include "services/AppOptions.h"
#include "printing/OutputFailure.h"
#include "printing/PortSettings.h"
#include "services/MessageText.h"
#include "printing/PrinterCatalog.h"
#include "printing/SpoolPrinter.h"
#include "support/CupsFixture.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::CupsScheduler;
using test::RawJobListener;
using test::RecordingDriver;
using test::RecordingInteraction;
using test::RecordingProgress;
using test::ScopedPrintServices;
using test::VaryingRect;

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, so a
// comparison with the expected labels fails instead of throwing.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A driver whose label formats can break: a thrown error at a batch, or a restart
// of the spooler document before the labels.
class JobDriver : public RecordingDriver {
public:
    using RecordingDriver::RecordingDriver;
    // With restart set, "FIRST" goes into a spooler document of its own, and the header and labels
    // follow in the next one, which gives the scheduler two jobs.
    bool WriteJobHeader(CPrinter& printer) override
    {
        if (restart) {
            printer.WriteString("FIRST\n");
            printer.RestartDocument();
        }
        return RecordingDriver::WriteJobHeader(printer);
    }
    bool PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                     int kind) override
    {
        // The batch index is the count recorded before this batch is passed on, so throwAtBatch =
        // 1 lets one batch through and breaks the second after writing a partial "HALF".
        if (static_cast<int>(batches.size()) == throwAtBatch) {
            printer.WriteString("HALF");
            throw std::runtime_error("broken label");
        }
        // The field is marked as left out and the batch still prints, so the labels go out while
        // the job ends as failed.
        if (static_cast<int>(batches.size()) == fieldLeftOutAtBatch)
            LeaveFieldOut();
        // The restart comes before the base class writes this batch, so restartAtBatch = 2 leaves
        // exactly two labels in the first spooler document.
        if (static_cast<int>(batches.size()) == restartAtBatch)
            printer.RestartDocument();
        return RecordingDriver::PrintLabels(printer, first, columns, sets, copies, kind);
    }
    bool EndJob(CPrinter& printer) override
    {
        // Counts end commands so tests can check that none follow a job broken mid-format.
        ++endJobs;
        return RecordingDriver::EndJob(printer);
    }
    bool restart = false;
    // A value of -1 disables each of these break points, because the batch count is never
    // negative.
    int throwAtBatch = -1;
    int endJobs = 0;
    int fieldLeftOutAtBatch = -1; // a field the language cannot carry, left off that batch
    int restartAtBatch = -1;      // the spooler document restarted before that batch
};

// A document of `labels` different labels to the printer, with a recording driver.
class PrintJob : public ::testing::Test {
protected:
    // progress and interaction are declared before services, so they already exist when services
    // is built from them.
    PrintJob() : services(progress, interaction)
    {
        // A write to a closed socket or FIFO then returns an error to the job instead of killing
        // the test process.
        signal(SIGPIPE, SIG_IGN);
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_nPrinterLanguage = PL_ZPL;
        // Quantity 3 in one column gives three batches, and the recording driver writes one "P1"
        // line for each.
        format.m_nQuantity = 3;
        format.m_nColumns = 1;
        doc.AddObject(std::make_unique<VaryingRect>(CRect(0, 0, 100, 100), VARIABILITY_PER_LABEL));
        doc.SetTitle("Shelf labels");
        driver = std::make_unique<JobDriver>(doc);
        // Makes this fixture's catalogue the application's printer list; the destructor clears it
        // so that no later test sees a destroyed object.
        SetApplicationPrinters(&printers);
    }
    ~PrintJob() override
    {
        SetApplicationPrinters(nullptr);
        // The option is process-wide and FilePrintJob turns it on, so it is reset here for the
        // next test.
        AppOptions().m_bSetOutFileOnPrint = false;
    }
    bool Print(const std::string& printer, bool toFile = false)
    {
        // The printer is named in the label format before BeginPrint. A failed BeginPrint returns
        // without EndPrint, while EndPrint follows Print whatever Print returns.
        doc.GetLabelFormat().m_strPrinterName = printer;
        if (!driver->BeginPrint(true))
            return false;
        const bool ok = driver->Print(printer, toFile);
        driver->EndPrint();
        return ok;
    }

    RecordingProgress progress;
    RecordingInteraction interaction;
    ScopedPrintServices services;
    CPrinterEnum printers;
    CGMDoc doc;
    std::unique_ptr<JobDriver> driver;
};

// The header, one line per label for quantity 3, then the end line, as the recording driver writes
// them.
constexpr std::string_view kThreeLabels = "HEADER\nP1\nP1\nP1\nEND\n";

// Jobs of a queue, oldest first: title and state.
std::vector<std::pair<std::string, ipp_jstate_t>> QueueJobs(const std::string& queue)
{
    cups_job_t* jobs = nullptr;
    // CUPS_WHICHJOBS_ALL includes canceled, aborted and completed jobs, so tests can inspect jobs
    // that have ended.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<std::pair<std::string, ipp_jstate_t>> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(jobs[i].title, jobs[i].state);
    cupsFreeJobs(count, jobs);
    // Sorting orders the pairs by title and then by state, so tests can index them without
    // depending on job ids.
    std::sort(out.begin(), out.end());
    return out;
}

class CupsPrintJob : public PrintJob {
protected:
    void SetUp() override
    {
        cups.AddQueue(test::SocketQueue("label", listener));
        // A second queue built like "label" but not accepting jobs, so a job sent to it is
        // refused.
        test::CupsQueueSpec closed = test::SocketQueue("closed", listener);
        closed.accepting = false;
        cups.AddQueue(closed);
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        CupsQueueInfo label;
        label.name = "label";
        // The catalogue entry carries the listener's device URI, which the progress window shows
        // as the port.
        label.deviceUri = listener.DeviceUri();
        CupsQueueInfo refusing;
        refusing.name = "closed";
        // "closed" is in the catalogue without a device, so only the scheduler's refusal makes its
        // job fail.
        printers.AddQueues({label, refusing});
    }

    CupsScheduler cups;
    RawJobListener listener;
};

TEST_F(CupsPrintJob, TheQueueReceivesTheBytesUnderTheDocumentTitle)
{
    ASSERT_TRUE(Print("label"));
    EXPECT_EQ(listener.WaitForJob().value_or("none"), kThreeLabels);
    EXPECT_EQ(driver->GetJobResult().outcome, PrintOutcome::done);
    EXPECT_EQ(driver->GetJobResult().labels, 3);
    EXPECT_TRUE(interaction.messages.empty());
    EXPECT_EQ(progress.texts.document, "Shelf labels");
    EXPECT_EQ(progress.texts.printer, "label");
    // The localized port text wraps the device URI of the queue.
    EXPECT_EQ(progress.texts.port, "于 " + listener.DeviceUri() + " 上") << "the queue's device";
    EXPECT_EQ(progress.pages.back(), "第 3 页");

    // With an empty title the job takes the name "Glyphmill". Sorted by title, it comes before
    // "Shelf labels".
    doc.SetTitle("");
    ASSERT_TRUE(Print("label"));
    EXPECT_EQ(listener.WaitForJob().value_or("none"), kThreeLabels);
    const auto jobs = QueueJobs("label");
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].first, "Glyphmill");
    EXPECT_EQ(jobs[1].first, "Shelf labels");
}

TEST_F(CupsPrintJob, ARestartMakesASecondJob)
{
    doc.SetTitle("");
    // The title stays empty, so the two jobs of the restart show the default name and its "_2"
    // follow-on.
    driver->restart = true;
    ASSERT_TRUE(Print("label"));
    const auto first = listener.WaitForJob();
    const auto second = listener.WaitForJob();
    ASSERT_TRUE(first && second);
    // Joined in order, the two jobs hold every byte once: the restart loses nothing and repeats
    // nothing.
    EXPECT_EQ(*first + *second, "FIRST\n" + std::string(kThreeLabels));
    const auto jobs = QueueJobs("label");
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].first, "Glyphmill");
    EXPECT_EQ(jobs[1].first, "Glyphmill_2");
}

TEST_F(CupsPrintJob, AQueueThatTakesNoJobFailsWithTheMessage)
{
    // "gone" was in the catalogue but the scheduler no longer has it.
    CupsQueueInfo gone;
    gone.name = "gone";
    // "gone" is added only to the catalogue, never to the scheduler, so the job is refused as an
    // unknown queue.
    printers.AddQueues({gone});
    for (const char* queue : {"closed", "gone"}) {
        interaction.messages.clear();
        EXPECT_FALSE(Print(queue)) << queue;
        EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PRINTER_FAILED})) << queue;
        EXPECT_EQ(driver->GetJobResult().outcome, PrintOutcome::failed) << queue;
    }
    // Neither refused job may leave bytes at the device.
    EXPECT_FALSE(listener.WaitForJob(500ms).has_value());
}

TEST_F(CupsPrintJob, TheQueueReceivesEveryByteAsWrittenAcrossTheBlocks)
{
    // Writes of every size around the sink's 32 KB blocks, with every byte value.
    std::string expected;
    // The spool printer is used directly, without a driver, so the test controls every write size.
    CSpoolPrinter sink("label", "bytes");
    ASSERT_EQ(sink.Open(), SINKOPEN_DONE);
    std::size_t next = 0;
    // The sizes sit on both sides of 32768 and 65536 and include a zero-length write, which must
    // succeed and add nothing.
    for (const std::size_t size : {1u, 7u, 32767u, 32768u, 1u, 65536u, 0u, 32769u, 100u, 3u}) {
        std::string piece(size, '\0');
        for (char& c : piece)
            c = static_cast<char>((next * 31 + (next >> 9)) & 0xFF), ++next;
        ASSERT_TRUE(sink.Write(piece.data(), piece.size())) << size;
        expected += piece;
    }
    // Close ends the document, and only then is the job complete at the listener.
    ASSERT_TRUE(sink.Close());
    const auto received = listener.WaitForJob();
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->size(), expected.size());
    // The strings are compared with == so that a mismatch does not print a megabyte of bytes.
    EXPECT_TRUE(*received == expected) << "the bytes differ";
}

// The lines of a printer failure that name the print system and say what reached
// the printer, as one message.
void ExpectSchedulerNamed(const RecordingInteraction& interaction, const std::string& server,
                          const std::string& reached)
{
    // Exactly one plain-text message: the standard failure line is followed by the details in the
    // same text.
    ASSERT_EQ(interaction.messages, (std::vector<int>{MSG_PLAIN_TEXT}));
    const std::string& text = interaction.texts.front();
    // rfind from position 0 finds only a prefix, so this checks that the text starts with the
    // failure message and a line break.
    EXPECT_EQ(text.rfind(LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n", 0), 0u) << text;
    EXPECT_NE(text.find(LoadMessageText(IDS_SCHEDULER_CLOSED_IN_JOB, {server})), std::string::npos) << text;
    EXPECT_NE(text.find(reached), std::string::npos) << text;
}

TEST_F(CupsPrintJob, ASchedulerGoneMidJobFailsTheJob)
{
    // Stopped, the scheduler closes the connection the job's document was going over.
    doc.GetLabelFormat().m_nQuantity = 5;
    const std::string server = cups.Server();
    // Stops the scheduler after the second batch is recorded, while the job's document is still
    // being sent.
    driver->onBatch = [&] {
        if (driver->batches.size() == 2)
            cups.Stop();
    };
    EXPECT_FALSE(Print("label"));
    ExpectSchedulerNamed(interaction, server, LoadMessageText(IDS_NO_JOB_REACHED_PRINTER, {}));
    EXPECT_EQ(driver->GetJobResult().outcome, PrintOutcome::failed);
    // No spooler document was finished, so no label counts as printed.
    EXPECT_EQ(driver->GetJobResult().labels, 0);
    EXPECT_FALSE(progress.windowDisabled);
    // A 0 ms wait only checks that nothing is queued at the listener.
    EXPECT_FALSE(listener.WaitForJob(0ms).has_value()) << "the scheduler is gone: nothing more can come";
}

TEST_F(CupsPrintJob, AFailureAfterARestartCountsTheLabelsAlreadyPrinted)
{
    // Two labels go in the first spooler document; the scheduler goes away during
    // the second, once the first has reached the printer.
    doc.GetLabelFormat().m_nQuantity = 5;
    driver->restartAtBatch = 2;
    std::optional<std::string> first;
    driver->onBatch = [&] {
        // After the fourth batch, the first document, ended by the restart at batch 2, is awaited
        // at the listener before the stop. This makes sure it reached the printer before the
        // failure.
        if (driver->batches.size() == 4) {
            first = listener.WaitForJob();
            cups.Stop();
        }
    };
    const std::string server = cups.Server();
    EXPECT_FALSE(Print("label"));
    EXPECT_EQ(first.value_or("none"), "HEADER\nP1\nP1\n");
    // The failure text must report the two labels of the finished document as having reached the
    // printer.
    ExpectSchedulerNamed(interaction, server, LoadMessageText(IDS_LABELS_REACHED_PRINTER, {2}));
    EXPECT_EQ(driver->GetJobResult().outcome, PrintOutcome::failed);
    EXPECT_EQ(driver->GetJobResult().labels, 2) << "the labels of the finished document printed";
}

TEST_F(CupsPrintJob, AJobTheSchedulerCancelsWhileItIsWrittenFails)
{
    doc.GetLabelFormat().m_nQuantity = 5;
    int jobId = 0;
    driver->onBatch = [&] {
        if (driver->batches.size() != 2)
            return;
        // The administrator cancels the job being received (libcups of this thread
        // talks to the private scheduler).
        cups_job_t* jobs = nullptr;
        // Exactly one active job is expected, the one this test's print is still writing.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "label", 0, CUPS_WHICHJOBS_ACTIVE);
        ASSERT_EQ(count, 1);
        jobId = jobs[0].id;
        EXPECT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, "label", jobId, 0), IPP_STATUS_OK) << cupsLastErrorString();
        cupsFreeJobs(count, jobs);
    };
    EXPECT_FALSE(Print("label"));
    // The message gives the job's state at the scheduler, and that nothing of it printed.
    ASSERT_EQ(interaction.messages, (std::vector<int>{MSG_PLAIN_TEXT}));
    const std::string& text = interaction.texts.front();
    EXPECT_EQ(text.rfind(LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n", 0), 0u) << text;
    // The arguments are the server, the state name, the state's IPP number (IPP_JSTATE_CANCELED is
    // 7) and an empty reason.
    const std::vector<MessageTextArg> state{cups.Server(), std::string("canceled"), std::string("7"), std::string()};
    // Either wording is accepted: one without and one with the scheduler's reason text.
    EXPECT_TRUE(text.find(LoadMessageText(IDS_SCHEDULER_ENDED_JOB, state)) != std::string::npos
                || text.find(LoadMessageText(IDS_SCHEDULER_ENDED_JOB_SAYING, state)) != std::string::npos)
        << text;
    // The job id from the hook appears in the line saying none of that job printed.
    EXPECT_NE(text.find(LoadMessageText(IDS_JOB_NOTHING_PRINTED, {jobId})), std::string::npos) << text;
    EXPECT_EQ(driver->GetJobResult().outcome, PrintOutcome::failed);
    EXPECT_EQ(driver->GetJobResult().labels, 0);
    EXPECT_FALSE(listener.WaitForJob(500ms).has_value());
}

TEST_F(CupsPrintJob, AnErrorInTheLoopCancelsTheJobAndGivesTheWindowBack)
{
    // The second batch throws after writing part of a label format.
    driver->throwAtBatch = 1;
    EXPECT_FALSE(Print("label"));
    EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PRINTER_FAILED}));
    // The progress window was ended exactly once and re-enabled, even though the job ended in an
    // exception.
    EXPECT_EQ(progress.ended, 1);
    EXPECT_FALSE(progress.windowDisabled);
    // An empty object list shows that EndPrint still ran after the error.
    EXPECT_TRUE(driver->GetObjectList().empty()) << "EndPrint still ran";
    EXPECT_EQ(driver->endJobs, 0) << "no end commands after a half-written label format";
    const auto jobs = QueueJobs("label");
    ASSERT_EQ(jobs.size(), 1u);
    // The scheduler holds the job as canceled or aborted, and never completes it with the partial
    // bytes.
    EXPECT_TRUE(jobs[0].second == IPP_JSTATE_CANCELED || jobs[0].second == IPP_JSTATE_ABORTED) << jobs[0].second;
    EXPECT_FALSE(listener.WaitForJob(500ms).has_value());
}

TEST_F(PrintJob, APrinterMissingFromTheCatalogueFails)
{
    // The printer name is in neither the catalogue nor the scheduler.
    EXPECT_FALSE(Print("nowhere"));
    EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PRINTER_FAILED}));
}

// Message 11006 followed by the line that names the output file and the reason.
std::string FileFailureText(const std::string& file, const std::string& reason)
{
    return LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n" + LoadMessageText(IDS_OUTPUT_FILE_FAILED, {file, reason});
}

class FilePrintJob : public PrintJob {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the Xs in the array itself, so the array then holds the folder's path.
        char pattern[] = "/tmp/glyph-out-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        CupsQueueInfo label;
        label.name = "label";
        // File output needs only a catalogue entry, so no scheduler is started.
        printers.AddQueues({label});
        AppOptions().m_bSetOutFileOnPrint = true;
        // chosenFile is the answer the recording progress gives when the job asks for an output
        // file.
        progress.chosenFile = (folder / "out.txt").string();
    }
    void TearDown() override { fs::remove_all(folder); }
    int FilesInFolder() const
    {
        return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
    }

    fs::path folder;
};

TEST_F(FilePrintJob, AFinishedJobReplacesTheFile)
{
    // An existing file is written first, so the test can tell a replaced file from one left
    // untouched.
    std::ofstream(folder / "out.txt") << "old";
    ASSERT_TRUE(Print("label", true));
    EXPECT_EQ(ReadText(folder / "out.txt"), kThreeLabels);
    // A single entry shows that no temporary file is left beside the output.
    EXPECT_EQ(FilesInFolder(), 1);
    EXPECT_EQ(AppOptions().m_strOutFileName, progress.chosenFile) << "the choice is remembered";
}

TEST_F(FilePrintJob, AFailedJobLeavesTheFileAsItWas)
{
    std::ofstream(folder / "out.txt") << "old";
    // The job throws at the second batch, after some bytes were already produced.
    driver->throwAtBatch = 1;
    EXPECT_FALSE(Print("label", true));
    EXPECT_EQ(ReadText(folder / "out.txt"), "old");
    EXPECT_EQ(FilesInFolder(), 1) << "no temporary file is left";
    EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PRINTER_FAILED}));
}

TEST_F(FilePrintJob, AFailedWriteEndsTheJobAfterItsBatchAndFails)
{
    // "/dev/full" fails every write with ENOSPC.
    progress.chosenFile = "/dev/full"; // a device: written in place, every write fails
    EXPECT_FALSE(Print("label", true));
    // The write failure stops the job after the batch being written, before any end commands.
    EXPECT_EQ(driver->batches.size(), 1u) << "the job stops after the batch it is in";
    EXPECT_EQ(driver->endJobs, 0);
    EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PLAIN_TEXT}));
    EXPECT_EQ(interaction.texts.at(0), FileFailureText("/dev/full", "No space left on device"))
        << "the file and the system's reason follow the message";
    EXPECT_EQ(driver->GetJobResult().outcome, PrintOutcome::failed);
    EXPECT_FALSE(progress.windowDisabled);
}

TEST_F(FilePrintJob, AFieldLeftOffItsLabelFailsTheJobAfterTheLabels)
{
    // The field is left out of the second label only.
    driver->fieldLeftOutAtBatch = 1;
    EXPECT_FALSE(Print("label", true));
    EXPECT_EQ(ReadText(folder / "out.txt"), kThreeLabels) << "the labels still go out";
    EXPECT_EQ(driver->GetJobResult().outcome, PrintOutcome::failed);
    EXPECT_TRUE(driver->HasLeftOutFields());
}

TEST_F(FilePrintJob, ADeclinedChoiceEndsTheJobSilently)
{
    // An empty answer means the user declined to choose a file.
    progress.chosenFile.clear();
    EXPECT_FALSE(Print("label", true));
    EXPECT_EQ(driver->GetJobResult().outcome, PrintOutcome::cancelled);
    EXPECT_TRUE(interaction.messages.empty());
}

TEST_F(FilePrintJob, AFifoIsWrittenInPlace)
{
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader is there before the job opens the FIFO, and reads until it closes.
    const int readEnd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    ASSERT_EQ(fcntl(readEnd, F_SETFL, 0), 0);
    std::string received;
    std::thread reader([&] {
        // Without a writer yet a read would find the end at once: wait for the job.
        pollfd ready{readEnd, POLLIN, 0};
        // Waits up to 30 s for the job to connect and write.
        poll(&ready, 1, 30000);
        char buffer[256];
        // A read of 0 means the job closed its end. Interrupted reads are retried, and any other
        // error ends the loop.
        for (ssize_t n; (n = read(readEnd, buffer, sizeof buffer)) != 0;)
            if (n > 0)
                received.append(buffer, static_cast<std::size_t>(n));
            else if (errno != EINTR)
                break;
        close(readEnd);
    });
    progress.chosenFile = fifo.string();
    EXPECT_TRUE(Print("label", true));
    reader.join();
    EXPECT_EQ(received, kThreeLabels);
}

TEST_F(FilePrintJob, AFifoNobodyReadsFailsInsteadOfWaiting)
{
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    progress.chosenFile = fifo.string();
    // The job runs on another thread, so a job blocked in open cannot hang the test.
    auto job = std::async(std::launch::async, [&] { return Print("label", true); });
    if (job.wait_for(10s) != std::future_status::ready) {
        // The job waits for a reader: give it one so that the test can end.
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        job.wait();
        close(reader);
        FAIL() << "the job waited for a reader";
    }
    EXPECT_FALSE(job.get());
    EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PLAIN_TEXT}));
    // The expected reason is the system text for ENXIO.
    EXPECT_EQ(interaction.texts.at(0), FileFailureText(fifo.string(), "No such device or address"));
}

TEST_F(FilePrintJob, WithoutANameTheFileIsOutFileOnTheDesktop)
{
    // With the option off, the job does not ask for a file and uses its default name.
    AppOptions().m_bSetOutFileOnPrint = false;
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = config ? config : "";
    setenv("HOME", folder.c_str(), 1);
    // HOME and the configuration folder both point into the temporary folder, so the desktop is
    // looked up only there.
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    const bool ok = Print("label", true);
    // The environment is restored before any assertion, so a failing test does not leave HOME
    // changed.
    setenv("HOME", savedHome.c_str(), 1);
    if (config)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ReadText(folder / "Desktop" / "OutFile.txt"), kThreeLabels);
}

TEST_F(FilePrintJob, WhereTheOutputFileGoes)
{
    // Each case prepares the folder and names the file chosen; a job that prints
    // leaves the labels in `written`, one that fails leaves `written` as it was.
    struct Case {
        const char* why;
        std::function<fs::path(const fs::path&)> prepare; // answers the name chosen
        bool prints;
        fs::path written; // relative to the folder; empty: nothing to read back
        std::string expected; // the labels, or the system's reason of a failure
    };
    const Case cases[] = {
        {"a folder that does not exist", [](const fs::path& f) { return f / "missing" / "out.txt"; }, false, {},
         "No such file or directory"},
        {"a name that is a folder",
         [](const fs::path& f) {
             fs::create_directory(f / "sub");
             return f / "sub";
         },
         false, {}, "Is a directory"},
        {"spaces and Chinese letters",
         [](const fs::path& f) {
             fs::create_directory(f / "标签 输出");
             return f / "标签 输出" / "货架 标签.txt";
         },
         true, "标签 输出/货架 标签.txt", std::string(kThreeLabels)},
        {"a link to a file: the file it names is replaced, the link stays",
         [](const fs::path& f) {
             fs::create_directory(f / "real");
             std::ofstream(f / "real" / "out.txt") << "old";
             fs::create_symlink("real/out.txt", f / "link.txt");
             return f / "link.txt";
         },
         true, "real/out.txt", std::string(kThreeLabels)},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder, so no case sees another's files.
        fs::remove_all(folder);
        fs::create_directory(folder);
        progress.chosenFile = c.prepare(folder).string();
        interaction.messages.clear();
        EXPECT_EQ(Print("label", true), c.prints) << c.why;
        if (c.prints) {
            EXPECT_TRUE(interaction.messages.empty()) << c.why;
            EXPECT_EQ(ReadText(folder / c.written), c.expected) << c.why;
        } else {
            EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PLAIN_TEXT})) << c.why;
            EXPECT_EQ(interaction.texts.back(), FileFailureText(progress.chosenFile, c.expected)) << c.why;
        }
        // Every entry that starts with a dot would be a hidden leftover, such as a temporary file.
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string().front(), '.') << c.why << ": left " << entry.path();
    }
    // The link case runs last, so the link from that case is still there for this check.
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt")) << "the last case's link is still a link";
}

TEST_F(FilePrintJob, AReplacedFileKeepsItsPermissions)
{
    const fs::path out = folder / "out.txt";
    std::ofstream(out) << "old";
    ASSERT_EQ(chmod(out.c_str(), 0640), 0);
    ASSERT_TRUE(Print("label", true));
    EXPECT_EQ(ReadText(out), kThreeLabels);
    // A stat of the replaced file shows whether the file's mode was kept.
    struct stat info {};
    ASSERT_EQ(stat(out.c_str(), &info), 0);
    // Masking with 07777 keeps only the permission bits and drops the file-type bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FilePrintJob, AFullDiskFailsTheJobAndKeepsTheOldFile)
{
    // A small file system of its own, filled up but for the old output file.
    const fs::path disk = folder / "disk";
    fs::create_directory(disk);
    // A 64 KB tmpfs can be filled quickly; it gives the test a disk of its own to fill.
    ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k"), 0)
        << "mounting a tmpfs needs root: " << std::strerror(errno);
    // The guard detaches the mount when the scope ends, including when a later ASSERT returns
    // early.
    struct Unmount {
        fs::path path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};
    std::ofstream(disk / "out.txt") << "old";
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // 64 blocks of 4 KB are more than the 64 KB file system can hold. The loop stops once the
        // stream fails, and each flush makes the failure show.
        for (int i = 0; i < 64 && filler; ++i)
            filler.write(block.data(), static_cast<std::streamsize>(block.size())) << std::flush;
    }
    progress.chosenFile = (disk / "out.txt").string();
    EXPECT_FALSE(Print("label", true));
    EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PLAIN_TEXT}));
    EXPECT_EQ(interaction.texts.at(0), FileFailureText(progress.chosenFile, "No space left on device"));
    EXPECT_EQ(driver->GetJobResult().outcome, PrintOutcome::failed);
    EXPECT_EQ(ReadText(disk / "out.txt"), "old");
    // The two entries are the old output file and the filler.
    EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator{}), 2) << "no temporary file is left";
}

TEST_F(PrintJob, APortThatTakesNoBytesFailsAfterTheJob)
{
    printers.AddBuiltInPrinters();
    // The first built-in printer is used; only its port changes between cases.
    const std::string name = printers.GetAt(0)->GetName();
    struct Case {
        int portCode;
        const char* portName;
        const char* why;
    };
    const Case cases[] = {
        {3 * 65536 + 4, "USB0005", "no device behind a USB port: nothing open to write to"},
        {0 * 65536 + 7, "LPT8", "a parallel port whose device does not open: nothing open either"},
    };
    // Without /dev/lp7 the parallel-port case cannot find a device to open.
    ASSERT_FALSE(fs::exists("/dev/lp7"));
    for (const Case& c : cases) {
        PORTSETTINGS port;
        port.m_nPortCode = c.portCode;
        doc.GetLabelFormat().SetProperty(LFPROP_PORTSETTINGS, port.Format());
        progress.ports.clear();
        interaction.messages.clear();
        EXPECT_FALSE(Print(name)) << c.why;
        EXPECT_EQ(progress.ports, (std::vector<std::string>{c.portName})) << c.why;
        EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PRINTER_FAILED})) << c.why;
        EXPECT_EQ(driver->GetJobResult().outcome, PrintOutcome::failed) << c.why;
        // The three labels are counted as written to the buffer even though no byte left it.
        EXPECT_EQ(driver->GetJobResult().labels, 3) << c.why << ": the labels written to the buffer";
    }
    // The port shown in progress is ended once for each case.
    EXPECT_EQ(progress.portsEnded, 2);
}

} // namespace
} // namespace glyph
