// An IPP printer on loopback for tests: ippeveprinter (cups-ipp-utils), given its
// papers, resolution, make-and-model and document formats through an attributes
// file, keeping every document it receives in its spool folder.
//
//   test::IppPrinter printer({.makeAndModel = "Acme LP-200",
//                             .media = {{"om_54x25mm_54x25mm", 5400, 2500}}});
//   ASSERT_TRUE(printer.Start()) << printer.ErrorText();
//   cups.AddPrinterQueue("label", printer.Uri());   // a `-m everywhere` queue
//   ... print to "label", then:
//   auto document = printer.WaitForDocument();     // the bytes the printer got
//
// ippeveprinter registers itself with Avahi even when told not to advertise, and its
// Avahi client needs a D-Bus: the fixture starts a private bus for it and stops it
// with the printer. It prints nothing: each job runs /bin/true over its document.
// It lists the document formats it is given before its own list (which always
// holds application/octet-stream); IPP clients (libcups, the scheduler, cups-filters)
// read the first, and ippeveprinter checks a job's format against it too.
#pragma once

#include "support/PortClaim.h"
#include "support/PrivateBus.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyph::test {

// A paper of the printer, 0.01 mm, with the same margin on every side.
struct IppMedia {
    std::string keyword; // its PWG media name ("om_54x25mm_54x25mm")
    int width = 0;
    int length = 0;
    int margin = 0;
};

struct IppPrinterSpec {
    std::string name = "Label";
    std::string makeAndModel = "Acme LP-200 Label";
    std::vector<IppMedia> media;
    std::size_t defaultMedia = 0; // index into media
    int dpi = 203;
    // document-format-supported; empty: ippeveprinter's own list (raw data, PWG
    // raster and Apple raster).
    std::vector<std::string> documentFormats;
};

class IppPrinter {
public:
    explicit IppPrinter(IppPrinterSpec spec);
    ~IppPrinter();
    IppPrinter(const IppPrinter&) = delete;
    IppPrinter& operator=(const IppPrinter&) = delete;

    // Starts the bus and the printer and waits until the printer answers; false,
    // with ErrorText, when either does not come up.
    bool Start();
    void Stop();

    std::string Uri() const; // "ipp://127.0.0.1:<port>/ipp/print"
    const std::string& ErrorText() const { return m_error; }
    std::string Log() const;

    // The documents the printer received, in the order of their jobs.
    std::vector<std::filesystem::path> Documents() const;
    // The document of the next job the printer finished, as bytes; nothing when none
    // comes in time.
    std::optional<std::string> WaitForDocument(std::chrono::milliseconds timeout = std::chrono::seconds(90));

private:
    bool StartBus();
    bool StartPrinter();
    bool WriteAttributes() const;
    bool WaitUntilAnswering();
    std::vector<int> CompletedJobs() const;

    IppPrinterSpec m_spec;
    std::filesystem::path m_folder;
    std::string m_busAddress;
    PrivateBus m_bus;
    pid_t m_pid = -1;
    PortClaim m_claim;
    int m_port = 0;
    std::string m_error;
    std::set<int> m_taken;
};

} // namespace glyph::test
