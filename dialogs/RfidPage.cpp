#include "dialogs/RfidPage.h"

#include "dialogs/PageValues.h"
#include "document/UserInteraction.h"
#include "objects/DrawRfid.h"
#include "services/Resources.h"

#include <sys/random.h>

#include <cstdio>

namespace glyph {

namespace {

constexpr int kLockLists[] = {IDC_RFID_EPC_LOCK, IDC_RFID_USER_LOCK, IDC_RFID_TID_LOCK, IDC_RFID_ACCESS_LOCK,
                              IDC_RFID_KILL_LOCK};

bool Locks(int action)
{
    return action == RFIDLOCK_LOCK || action == RFIDLOCK_PERMALOCK || action == RFIDLOCK_UNLOCK_RELOCK ||
           action == RFIDLOCK_UNLOCK_PERMALOCK;
}

bool Unlocks(int action)
{
    return action == RFIDLOCK_UNLOCK || action == RFIDLOCK_PERMAUNLOCK || action == RFIDLOCK_UNLOCK_RELOCK ||
           action == RFIDLOCK_UNLOCK_PERMALOCK;
}

} // namespace

bool IsTagPassword(std::string_view text)
{
    if (text.size() != 8)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string RandomTagPassword()
{
    std::uint32_t value = 0;
    std::size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = getrandom(reinterpret_cast<char*>(&value) + got, sizeof value - got, 0);
        if (n > 0)
            got += static_cast<std::size_t>(n);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::vector<PageRow> CRfidPage::Layout() const
{
    return {{0, IDC_RFID_READER},
            {0, IDC_RFID_BANK},
            {0, IDC_RFID_START},
            {0, IDC_RFID_DATATYPE},
            {0, IDC_RFID_EPC_LOCK},
            {0, IDC_RFID_USER_LOCK},
            {0, IDC_RFID_TID_LOCK},
            {0, IDC_RFID_ACCESS_LOCK},
            {0, IDC_RFID_KILL_LOCK},
            {IDC_RFID_NEW_LABEL, IDC_RFID_NEW_ACCESS, IDC_RFID_RANDOM_ACCESS},
            {IDC_RFID_OLD_LABEL, IDC_RFID_OLD_ACCESS},
            {0, IDC_RFID_MODIFY_KILL, 0, 0, true},
            {IDC_RFID_KILL_LABEL, IDC_RFID_KILL_PWD, IDC_RFID_RANDOM_KILL}};
}

void CRfidPage::CreateControls()
{
    for (int id : {IDC_RFID_READER, IDC_RFID_BANK, IDC_RFID_DATATYPE})
        Add(id, CtlKind::DropList);
    for (int id : kLockLists)
        Add(id, CtlKind::DropList);
    Add(IDC_RFID_START, CtlKind::Edit);
    for (int id : {IDC_RFID_NEW_LABEL, IDC_RFID_OLD_LABEL, IDC_RFID_KILL_LABEL})
        Add(id, CtlKind::Label);
    for (int id : {IDC_RFID_NEW_ACCESS, IDC_RFID_OLD_ACCESS, IDC_RFID_KILL_PWD})
        Add(id, CtlKind::Edit);
    Add(IDC_RFID_RANDOM_ACCESS, CtlKind::Button);
    Add(IDC_RFID_RANDOM_KILL, CtlKind::Button);
    Add(IDC_RFID_MODIFY_KILL, CtlKind::Check);
}

void CRfidPage::OnInitDialog()
{
    if (Object()->m_nKind == OBJKIND_RFID)
        m_attrib.LoadFrom(static_cast<const CDrawRfid&>(*Object()));
    SetText(IDC_RFID_START, std::to_string(m_attrib.startBlock));
    for (int id : {IDC_RFID_READER, IDC_RFID_BANK, IDC_RFID_DATATYPE})
        FillFixed(id);
    for (int id : kLockLists)
        FillFixed(id);
    Select(IDC_RFID_READER, m_attrib.readerType);
    Select(IDC_RFID_BANK, m_attrib.memoryBank);
    Select(IDC_RFID_DATATYPE, m_attrib.dataType);
    const int actions[] = {m_attrib.epcLock, m_attrib.userLock, m_attrib.tidLock, m_attrib.accessPwdLock,
                           m_attrib.killPwdLock};
    for (int i = 0; i < 5; ++i)
        Select(kLockLists[i], actions[i]);
    OnSelchangeMemoryBank();
    UpdateLockControls();
    SetChecked(IDC_RFID_MODIFY_KILL, m_attrib.changeKillPwd != 0);
    OnModifyKillPassword();
}

bool CRfidPage::NeedsNewPassword() const
{
    for (int id : kLockLists)
        if (Locks(Selection(id)))
            return true;
    return false;
}

bool CRfidPage::NeedsOldPassword() const
{
    for (int id : kLockLists)
        if (Unlocks(Selection(id)))
            return true;
    return false;
}

void CRfidPage::UpdateLockControls()
{
    const bool needNew = NeedsNewPassword();
    const bool needOld = NeedsOldPassword();
    Enable(IDC_RFID_NEW_ACCESS, needNew);
    Enable(IDC_RFID_NEW_LABEL, needNew);
    SetText(IDC_RFID_NEW_ACCESS, needNew ? m_attrib.newAccessPwd : std::string());
    Enable(IDC_RFID_OLD_ACCESS, needOld);
    Enable(IDC_RFID_OLD_LABEL, needOld);
    SetText(IDC_RFID_OLD_ACCESS, needOld ? m_attrib.oldAccessPwd : std::string());
    Enable(IDC_RFID_RANDOM_ACCESS, needNew || needOld);
}

void CRfidPage::OnModifyKillPassword()
{
    const bool on = Checked(IDC_RFID_MODIFY_KILL);
    SetText(IDC_RFID_KILL_PWD, on ? m_attrib.newKillPwd : std::string());
    for (int id : {IDC_RFID_KILL_PWD, IDC_RFID_KILL_LABEL, IDC_RFID_RANDOM_KILL})
        Enable(id, on);
}

void CRfidPage::OnSelchangeMemoryBank()
{
    if (Selection(IDC_RFID_BANK) == 0 && ParseInt(Text(IDC_RFID_START)) == 0)
        SetText(IDC_RFID_START, "0");
}

void CRfidPage::OnCommand(int id, PageEvent event)
{
    switch (id) {
    case IDC_RFID_EPC_LOCK:
    case IDC_RFID_USER_LOCK:
    case IDC_RFID_TID_LOCK:
    case IDC_RFID_ACCESS_LOCK:
    case IDC_RFID_KILL_LOCK:
        if (event == PageEvent::Changed)
            UpdateLockControls();
        break;
    case IDC_RFID_BANK:
        if (event == PageEvent::Changed)
            OnSelchangeMemoryBank();
        break;
    case IDC_RFID_MODIFY_KILL:
        if (event == PageEvent::Clicked)
            OnModifyKillPassword();
        break;
    case IDC_RFID_RANDOM_ACCESS:
        if (event == PageEvent::Clicked && NeedsNewPassword())
            SetText(IDC_RFID_NEW_ACCESS, RandomTagPassword());
        break;
    case IDC_RFID_RANDOM_KILL:
        if (event == PageEvent::Clicked)
            SetText(IDC_RFID_KILL_PWD, RandomTagPassword());
        break;
    default:
        break;
    }
}

bool CRfidPage::Refuse(int messageNumber, int editId)
{
    UserInteraction().ShowMessage(MSG_PLAIN_TEXT, {LoadResourceString(PageMessageTextId(IDD_RFID_PAGE, messageNumber))},
                                  MessageButtons::ok, MessageIcon::warning);
    RequestFocus(editId);
    return false;
}

bool CRfidPage::Validate()
{
    if (NeedsNewPassword() && !IsTagPassword(Text(IDC_RFID_NEW_ACCESS)))
        return Refuse(1, IDC_RFID_NEW_ACCESS);
    if (NeedsOldPassword() && !IsTagPassword(Text(IDC_RFID_OLD_ACCESS)))
        return Refuse(2, IDC_RFID_OLD_ACCESS);
    if (Checked(IDC_RFID_MODIFY_KILL) && !IsTagPassword(Text(IDC_RFID_KILL_PWD)))
        return Refuse(3, IDC_RFID_KILL_PWD);
    return true;
}

void CRfidPage::OnApply()
{
    if (NeedsNewPassword())
        m_attrib.newAccessPwd = Text(IDC_RFID_NEW_ACCESS);
    if (NeedsOldPassword())
        m_attrib.oldAccessPwd = Text(IDC_RFID_OLD_ACCESS);
    int* actions[] = {&m_attrib.epcLock, &m_attrib.userLock, &m_attrib.tidLock, &m_attrib.accessPwdLock,
                      &m_attrib.killPwdLock};
    for (int i = 0; i < 5; ++i)
        if (Selection(kLockLists[i]) >= 0)
            *actions[i] = Selection(kLockLists[i]);
    if (Checked(IDC_RFID_MODIFY_KILL)) {
        m_attrib.newKillPwd = Text(IDC_RFID_KILL_PWD);
        m_attrib.changeKillPwd = 1;
    } else {
        m_attrib.changeKillPwd = 0;
    }
    m_attrib.startBlock = ParseInt(Text(IDC_RFID_START));
    if (Selection(IDC_RFID_READER) >= 0)
        m_attrib.readerType = Selection(IDC_RFID_READER);
    if (Selection(IDC_RFID_BANK) >= 0)
        m_attrib.memoryBank = Selection(IDC_RFID_BANK);
    if (Selection(IDC_RFID_DATATYPE) >= 0)
        m_attrib.dataType = Selection(IDC_RFID_DATATYPE);
    if (m_attrib.memoryBank == 0 && m_attrib.startBlock < 1)
        m_attrib.startBlock = 0;
    if (Object()->m_nKind == OBJKIND_RFID)
        m_attrib.StoreTo(static_cast<CDrawRfid&>(*Object()));
}

} // namespace glyph
