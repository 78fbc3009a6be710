#include "support/IppPrinter.h"

#include "support/EndChild.h"
#include "support/ProgramChild.h"

#include <cups/cups.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

extern char** environ;

namespace glyph::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrinterProgram = "/usr/sbin/ippeveprinter";
// What each job runs over its document: nothing is printed, the document is kept.
constexpr const char* kJobCommand = "/bin/true";
constexpr const char* kResource = "/ipp/print";
// A limit only a program that never starts reaches.
constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kPoll = std::chrono::milliseconds(100);
constexpr int kPortTries = 5;
constexpr int kJobCompleted = 9; // IPP_JSTATE_COMPLETED

// Starts the program with the environment plus `extra`; its standard output and
// error go to `output`.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra, const fs::path& output)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<std::string> argStore = args;
    const std::vector<char*> argv = ExecList(argStore);
    const std::vector<char*> envp = ExecList(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

bool Exited(pid_t& pid)
{
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return true;
    }
    return pid <= 0;
}

std::string MediaCol(const IppMedia& media)
{
    std::ostringstream out;
    out << "{MEMBER collection media-size {MEMBER integer x-dimension " << media.width
        << " MEMBER integer y-dimension " << media.length << "}";
    for (const char* side : {"left", "right", "top", "bottom"})
        out << " MEMBER integer media-" << side << "-margin " << media.margin;
    out << "}";
    return out.str();
}

template <typename T, typename F>
std::string Joined(const std::vector<T>& items, F text)
{
    std::string out;
    for (const T& item : items)
        out += (out.empty() ? "" : ",") + text(item);
    return out;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

} // namespace

IppPrinter::IppPrinter(IppPrinterSpec spec) : m_spec(std::move(spec))
{
    std::string pattern = (fs::temp_directory_path() / "glyph-ipp-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        m_folder = pattern;
}

IppPrinter::~IppPrinter()
{
    Stop();
    std::error_code ignored;
    if (!m_folder.empty())
        fs::remove_all(m_folder, ignored);
}

std::string IppPrinter::Uri() const { return "ipp://127.0.0.1:" + std::to_string(m_port) + kResource; }

std::string IppPrinter::Log() const
{
    std::string text;
    for (const char* name : {"bus.log", "printer.log"}) {
        std::ifstream in(m_folder / name);
        text += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
}

bool IppPrinter::WriteAttributes() const
{
    const std::vector<IppMedia>& media = m_spec.media;
    const IppMedia& defaultMedia = media.at(std::min(m_spec.defaultMedia, media.size() - 1));
    std::vector<int> margins;
    for (const IppMedia& m : media)
        if (std::find(margins.begin(), margins.end(), m.margin) == margins.end())
            margins.push_back(m.margin);
    const std::string resolution = std::to_string(m_spec.dpi) + "dpi";
    std::ostringstream out;
    out << "ATTR keyword media-supported " << Joined(media, [](const IppMedia& m) { return Quoted(m.keyword); })
        << "\nATTR keyword media-default " << Quoted(defaultMedia.keyword)
        << "\nATTR collection media-col-database " << Joined(media, MediaCol)
        << "\nATTR collection media-col-default " << MediaCol(defaultMedia)
        << "\nATTR collection media-size-supported " << Joined(media, [](const IppMedia& m) {
               return "{MEMBER integer x-dimension " + std::to_string(m.width) + " MEMBER integer y-dimension "
                    + std::to_string(m.length) + "}";
           });
    for (const char* side : {"left", "right", "top", "bottom"})
        out << "\nATTR integer media-" << side << "-margin-supported "
            << Joined(margins, [](int margin) { return std::to_string(margin); });
    out << "\nATTR text printer-make-and-model " << Quoted(m_spec.makeAndModel)
        << "\nATTR resolution printer-resolution-supported " << resolution
        << "\nATTR resolution printer-resolution-default " << resolution
        << "\nATTR resolution pwg-raster-document-resolution-supported " << resolution
        << "\nATTR keyword pwg-raster-document-type-supported black_1,sgray_8"
        << "\nATTR keyword print-color-mode-supported monochrome"
        << "\nATTR keyword print-color-mode-default monochrome";
    if (!m_spec.documentFormats.empty())
        out << "\nATTR mimeMediaType document-format-supported " << Joined(m_spec.documentFormats, Quoted);
    out << "\n";
    std::ofstream file(m_folder / "printer.conf");
    file << out.str();
    return static_cast<bool>(file);
}

bool IppPrinter::StartBus()
{
    if (!m_bus.Start(m_folder / "bus", m_folder / "bus.log")) {
        m_error = m_bus.ErrorText();
        return false;
    }
    m_busAddress = m_bus.Address();
    return true;
}

bool IppPrinter::StartPrinter()
{
    m_claim = PortClaim::Take();
    m_port = m_claim.Port();
    if (m_port == 0) {
        m_error = "no free loopback port";
        return false;
    }
    m_pid = Spawn({kPrinterProgram, "-v", "-r", "off", "-p", std::to_string(m_port), "-a",
                   (m_folder / "printer.conf").string(), "-d", (m_folder / "spool").string(), "-k", "-c", kJobCommand,
                   m_spec.name},
                  {"DBUS_SYSTEM_BUS_ADDRESS=" + m_busAddress, "DBUS_SESSION_BUS_ADDRESS=" + m_busAddress},
                  m_folder / "printer.log");
    if (m_pid <= 0) {
        m_error = std::string("cannot start ") + kPrinterProgram + " (package cups-ipp-utils)";
        return false;
    }
    return WaitUntilAnswering();
}

bool IppPrinter::Start()
{
    if (m_pid > 0)
        return true;
    std::error_code ec;
    if (m_folder.empty() || !fs::create_directories(m_folder / "spool", ec) || m_spec.media.empty()
        || !WriteAttributes()) {
        m_error = "cannot lay out the printer's folder " + m_folder.string();
        return false;
    }
    if (!StartBus())
        return false;
    // Another program may take the port meanwhile: the printer then ends at once and
    // starts again on another one.
    for (int attempt = 1; attempt <= kPortTries; ++attempt) {
        if (StartPrinter())
            return true;
        EndChild(m_pid);
    }
    Stop();
    return false;
}

bool IppPrinter::WaitUntilAnswering()
{
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Exited(m_pid)) {
            m_error = "ippeveprinter ended at start:\n" + Log();
            return false;
        }
        http_t* http = httpConnect2("127.0.0.1", m_port, nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1, 250,
                                    nullptr);
        if (http) {
            ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, Uri().c_str());
            std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(http, request, kResource));
            httpClose(http);
            if (response && ippGetStatusCode(response.get()) <= IPP_STATUS_OK_CONFLICTING)
                return true;
        }
        std::this_thread::sleep_for(kPoll);
    }
    m_error = "ippeveprinter did not answer at " + Uri() + ":\n" + Log();
    return false;
}

void IppPrinter::Stop()
{
    EndChild(m_pid);
    m_bus.Stop();
    m_claim = PortClaim();
}

std::vector<int> IppPrinter::CompletedJobs() const
{
    std::vector<int> jobs;
    http_t* http = httpConnect2("127.0.0.1", m_port, nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1, 1000, nullptr);
    if (!http)
        return jobs;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, Uri().c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
    static const char* const kAsked[] = {"job-id", "job-state"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kAsked);
    std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(http, request, kResource));
    httpClose(http);
    int id = 0;
    int state = 0;
    for (ipp_attribute_t* attr = ippFirstAttribute(response.get()); attr; attr = ippNextAttribute(response.get())) {
        const char* name = ippGetName(attr);
        if (!name) { // the end of one job's attributes
            if (id > 0 && state == kJobCompleted)
                jobs.push_back(id);
            id = state = 0;
        } else if (std::strcmp(name, "job-id") == 0) {
            id = ippGetInteger(attr, 0);
        } else if (std::strcmp(name, "job-state") == 0) {
            state = ippGetInteger(attr, 0);
        }
    }
    if (id > 0 && state == kJobCompleted)
        jobs.push_back(id);
    std::sort(jobs.begin(), jobs.end());
    return jobs;
}

std::vector<fs::path> IppPrinter::Documents() const
{
    // "<job id>-<document name>.<format's extension>"; the command's output goes to a
    // ".prn" file beside it.
    std::map<int, fs::path> byJob;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_folder / "spool", ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".prn")
            continue;
        byJob[std::atoi(name.c_str())] = entry.path();
    }
    std::vector<fs::path> documents;
    for (const auto& [job, path] : byJob)
        documents.push_back(path);
    return documents;
}

std::optional<std::string> IppPrinter::WaitForDocument(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const int job : CompletedJobs()) {
            if (m_taken.contains(job))
                continue;
            for (const fs::path& document : Documents()) {
                if (std::atoi(document.filename().c_str()) != job)
                    continue;
                m_taken.insert(job);
                std::ifstream in(document, std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
        std::this_thread::sleep_for(kPoll);
    }
    return std::nullopt;
}

} // namespace glyph::test
