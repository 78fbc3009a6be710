// The RFID page of the object property sheet: tag standard, memory bank, start
// block, data type, the lock action of each lockable area and the passwords those
// actions need. It refuses OK while a needed password is not 8 hexadecimal digits.
#pragma once

#include "dialogs/ObjectPage.h"
#include "objects/ObjectAttribs.h"

#include <cstdint>
#include <string_view>

namespace glyph {

inline constexpr int IDC_RFID_READER = 6255;
inline constexpr int IDC_RFID_BANK = 6256;
inline constexpr int IDC_RFID_EPC_LOCK = 6257;
inline constexpr int IDC_RFID_DATATYPE = 6258;
inline constexpr int IDC_RFID_START = 6259;
inline constexpr int IDC_RFID_USER_LOCK = 6260;
inline constexpr int IDC_RFID_TID_LOCK = 6261;
inline constexpr int IDC_RFID_ACCESS_LOCK = 6262;
inline constexpr int IDC_RFID_KILL_LOCK = 6263;
inline constexpr int IDC_RFID_NEW_ACCESS = 6264;
inline constexpr int IDC_RFID_OLD_ACCESS = 6265;
inline constexpr int IDC_RFID_KILL_PWD = 6266;
inline constexpr int IDC_RFID_MODIFY_KILL = 6274;
inline constexpr int IDC_RFID_RANDOM_ACCESS = 6275;
inline constexpr int IDC_RFID_RANDOM_KILL = 6276;
inline constexpr int IDC_RFID_KILL_LABEL = 6277;
inline constexpr int IDC_RFID_OLD_LABEL = 6278;
inline constexpr int IDC_RFID_NEW_LABEL = 6279;

// Exactly 8 characters, each 0-9 or A-F in either case.
bool IsTagPassword(std::string_view text);
// "%08X" of a random 32-bit value from the system's random source.
std::string RandomTagPassword();

class CRfidPage : public CObjectPage {
public:
    explicit CRfidPage(CObjectSheet& sheet) : CObjectPage(sheet, IDD_RFID_PAGE) {}

    bool Validate() override;
    void OnApply() override;
    std::vector<PageRow> Layout() const override;
    const RFIDATTRIB& Record() const { return m_attrib; }

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    // Some chosen action locks (new access password) or unlocks (old one).
    bool NeedsNewPassword() const;
    bool NeedsOldPassword() const;
    void UpdateLockControls();
    void OnModifyKillPassword();
    void OnSelchangeMemoryBank();
    // The refusal of a password check: message, focus on the edit.
    bool Refuse(int messageNumber, int editId);

    RFIDATTRIB m_attrib;
};

} // namespace glyph
