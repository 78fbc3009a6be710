// One printer of the catalogue with its papers: a queue of the CUPS scheduler, or a
// printer that exists only inside the program (the picture-file printer).
#pragma once

#include "services/DevMode.h"
#include "services/PrinterServices.h"
#include "services/Resources.h"
#include "document/PrintLanguage.h"
#include "platform/Geometry.h"
#include "printing/CupsQueues.h"
#include "printing/DriverSettings.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// Output modes of a catalogue printer.
inline constexpr int PRNOUTPUT_SYSTEM = 0;    // a scheduler queue
inline constexpr int PRNOUTPUT_PORT = 1;      // built in, writes to a port
inline constexpr int PRNOUTPUT_PICTURES = 2;  // built in, writes picture files

// A printer that exists only inside the program. The option texts are comma lists
// read by the port printer's settings page; limits and user paper are in 0.1 mm.
struct BUILTINPRINTER {
    int id;
    PRINTLANGUAGE kind;                  // PL_IMAGE: image output under the system driver
    const char* name;
    int dpi;
    std::array<const char*, 5> options;  // speeds, print methods, label types, after-print, backfeed
    const char* paperLimits;             // smallest width, height, largest width, height
    const char* userPaper;               // width, height
    const char* brand;
    const char* moreOptions;
    unsigned flags;                      // BUILTIN_PICTURES; also the port job's flags
};

inline constexpr unsigned BUILTIN_PICTURES = 0x2;

std::span<const BUILTINPRINTER> BuiltInPrinters();

class CGMPaper {
public:
    CGMPaper() = default;
    CGMPaper(std::string name, int width, int height, int id)
        : m_name(std::move(name)), m_size{width, height}, m_id(id) {}

    // The user-defined size is always shown under the name of string IDS_USER_PAPER.
    std::string GetName() const;
    int GetId() const { return m_id; }
    // In 0.1 mm.
    CSize GetSize() const { return m_size; }

private:
    std::string m_name;
    CSize m_size;
    int m_id = 0;
};

class CGMPrn {
public:
    // Fills the entry from a scheduler queue: driver name, resolution, language,
    // paper limits. Papers come with LoadPapers.
    void LoadFromQueue(const CupsQueueInfo& queue);
    // Fills the entry from a row of the built-in table.
    void LoadBuiltIn(const BUILTINPRINTER& row);
    // The entry that stands in when no printer at all is installed.
    void LoadPlaceholder();

    // The driver settings a new document gets for a built-in port printer, from its
    // table row (BuiltInOptions.cpp). Always true.
    bool GetBuiltInOptions(DRIVERSETTINGS& settings) const;

    // Sets language, brand, model ids, and for some drivers the speed range and the
    // print-method kind, from the driver name.
    void DetectLanguage();

    // Rebuilds the paper list; a printer that takes custom sizes also lists the
    // user-defined paper.
    bool LoadPapers();
    bool SupportsCustomSize() const;

    const std::string& GetName() const { return m_name; }
    // printer-info of a queue.
    const std::string& GetDescription() const { return m_description; }
    const std::string& GetDriverName() const { return m_driverName; }
    // The device URI of a queue, without credentials.
    const std::string& GetPort() const { return m_port; }
    bool IsBuiltInPrinter() const { return m_outputMode >= PRNOUTPUT_PORT; }
    bool IsPictureOutput() const { return m_outputMode >= PRNOUTPUT_PICTURES; }
    int GetOutputMode() const { return m_outputMode; }
    const BUILTINPRINTER* GetBuiltInRow() const { return m_builtIn; }
    int GetId() const { return m_id; }

    PRINTLANGUAGE GetLanguage() const { return m_language; }
    PRINTLANGUAGE GetDriverModeLanguage() const { return m_driverModeLanguage; }
    const std::string& GetBrand() const { return m_brand; }
    int GetModelNumber() const { return m_modelNumber; }
    int GetMakerGroup() const { return m_makerGroup; }
    int GetPrintMethodKind() const { return m_printMethodKind; }
    // Lowest, highest and default print speed in 0.1 inch per second; 0 = no range.
    const std::array<int, 3>& GetSpeedRange() const { return m_speed; }
    // Lowest, highest and default heat.
    const std::array<int, 3>& GetHeatRange() const { return m_heat; }
    int GetDpiX() const { return m_dpiX; }
    int GetDpiY() const { return m_dpiY; }
    // Paper limits in 0.1 mm.
    CSize GetMaxPaperSize() const { return m_maxPaper; }
    CSize GetMinPaperSize() const { return m_minPaper; }

    // The printer's default settings block; none for built-in printers.
    const std::optional<CDevMode>& GetDevMode() const { return m_devMode; }
    void SetDevMode(std::optional<CDevMode> devMode) { m_devMode = std::move(devMode); }

    int GetPaperCount() const { return static_cast<int>(m_papers.size()); }
    const std::vector<CGMPaper>& GetPapers() const { return m_papers; }
    // Nothing outside the list.
    const CGMPaper* GetPaper(int index) const;
    // The paper whose shown name equals the name exactly.
    const CGMPaper* FindPaper(std::string_view name) const;
    // Shown name of the first paper with that id; empty when none.
    std::string GetPaperName(int paperId) const;
    bool HasUserDefinePaper() const { return m_userPaper; }
    // Custom sizes travel with each job, so no form is ever added to the system.
    bool HasAddedForm() const { return false; }

private:
    void SetPaperLimits();

    int m_id = 0;
    PRINTLANGUAGE m_language = PL_WINDOWS;
    PRINTLANGUAGE m_driverModeLanguage = PL_NONE;
    int m_printMethodKind = 0;
    std::array<int, 3> m_speed{};
    std::array<int, 3> m_heat{};
    std::optional<CDevMode> m_devMode;
    int m_dpiX = 0;
    int m_dpiY = 0;
    CSize m_maxPaper;
    CSize m_minPaper;
    std::string m_driverName;
    std::string m_port;
    int m_modelNumber = 0;
    int m_makerGroup = 0;
    std::string m_brand;
    const BUILTINPRINTER* m_builtIn = nullptr;
    std::vector<CGMPaper> m_papers;
    int m_outputMode = PRNOUTPUT_SYSTEM;
    std::string m_name;
    std::string m_description;
    bool m_userPaper = false;
    // Scheduler queues only: what the queue offers.
    bool m_isQueue = false;
    bool m_rawQueue = false;
    bool m_customRange = false;
    std::vector<std::string> m_media;
};

} // namespace glyph
