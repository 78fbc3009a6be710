// The settings of a scheduler queue that a label format keeps in its settings block
// (DEVMODE): paper, orientation, resolution, colour, two-sided printing and copies,
// offered as the queue offers them. OK writes the block's public fields and keeps
// its private bytes; for a document printed through the queue's driver the label
// format's paper and orientation follow, since they make the job's media.
#pragma once

#include "dialogs/ControlPage.h"
#include "printing/QueueCapabilities.h"

#include <functional>
#include <optional>
#include <string_view>

namespace glyph {

class CLabelFormat;

inline constexpr int IDD_QUEUE_SETTINGS = 260;
inline constexpr int IDC_QUEUE_PAPER = 3401;
inline constexpr int IDC_QUEUE_ORIENTATION = 3402;
inline constexpr int IDC_QUEUE_RESOLUTION = 3403;
inline constexpr int IDC_QUEUE_COLOR = 3404;
inline constexpr int IDC_QUEUE_DUPLEX = 3405;
inline constexpr int IDC_QUEUE_COPIES = 3406;
inline constexpr int IDC_QUEUE_COPIES_SPIN = 3407;
// The tab of these settings beside a printer language's settings page.
inline constexpr int IDS_QUEUE_SETTINGS_TAB = 19239;

class CQueueSettingsDlg : public CControlPage {
public:
    // Reads what a queue offers; nothing when the queue is not there.
    using Lookup = std::function<std::optional<QueueCapabilities>(std::string_view queue)>;

    // The settings of the label format's queue.
    CQueueSettingsDlg(CLabelFormat& format, Lookup lookup);

    // Reads the queue; false when it is not there (the dialog does not open).
    bool Open();
    std::vector<PageRow> Layout() const override;
    // Writes the shown settings into the label format; false, and nothing written,
    // when the queue has gone meanwhile.
    bool OnOK();

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    // The job options of the shown settings, as the scheduler names them.
    std::vector<std::pair<std::string, std::string>> ChosenOptions() const;

    CLabelFormat* m_pLabelFormat;
    Lookup m_lookup;
    QueueCapabilities m_caps;
};

} // namespace glyph
