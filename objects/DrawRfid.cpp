#include "objects/DrawRfid.h"

#include "document/Document.h"
#include "document/Variable.h"
#include "objects/ObjectView.h"
#include "platform/CodePage.h"
#include "platform/gdi/DeviceContext.h"

namespace glyph {

GLYPH_IMPLEMENT_SERIAL(CDrawRfid, &CDrawObj::classRecord, 0)

namespace {

constexpr std::size_t kPreviewLongest = 8; // characters shown whole
constexpr std::size_t kPreviewKept = 5;    // characters kept of a longer text

// The font of the preview.
constexpr const char* kPreviewFace = "Courier New";
constexpr int kPreviewSize = 1050; // 10.5 point

bool IsLockAction(int v) { return v >= RFIDLOCK_OPEN && v <= RFIDLOCK_UNLOCK_PERMALOCK; }

} // namespace

std::string CDrawRfid::PreviewText(std::string_view text)
{
    if (Utf8CharCount(text) <= kPreviewLongest)
        return std::string(text);
    return Utf8Left(text, kPreviewKept) + "...";
}

void CDrawRfid::Serialize(CArchive& ar)
{
    CDrawObj::Serialize(ar);
    if (ar.IsStoring()) {
        WriteInt(ar, m_nReaderType);
        WriteInt(ar, m_nMemoryBank);
        WriteInt(ar, m_nStartBlock);
        WriteInt(ar, m_nDataType);
        // One byte per action, the EPC block's in the most significant byte.
        const auto byte = [](int v) { return static_cast<std::uint32_t>(v) & 0xFFu; };
        ar << ((byte(m_nEpcLock) << 24) | (byte(m_nUserLock) << 16) | (byte(m_nTidLock) << 8) | byte(m_nAccessPwdLock));
        ar << ((byte(m_nKillPwdLock) << 8) | byte(m_bModifyKillPwd));
        WriteInt(ar, m_nReserved1);
        WriteInt(ar, m_nReserved2);
        ar << m_strNewAccessPwd << m_strOldAccessPwd << m_strKillPwd << m_strReserved;
        return;
    }
    m_nReaderType = ReadInt(ar);
    m_nMemoryBank = ReadInt(ar);
    m_nStartBlock = ReadInt(ar);
    m_nDataType = ReadInt(ar);
    std::uint32_t locks, killWord;
    ar >> locks >> killWord;
    m_nEpcLock = static_cast<int>((locks >> 24) & 0xFF);
    m_nUserLock = static_cast<int>((locks >> 16) & 0xFF);
    m_nTidLock = static_cast<int>((locks >> 8) & 0xFF);
    m_nAccessPwdLock = static_cast<int>(locks & 0xFF);
    if (!IsLockAction(m_nEpcLock) || !IsLockAction(m_nUserLock) || !IsLockAction(m_nTidLock) ||
        !IsLockAction(m_nAccessPwdLock))
        m_nEpcLock = m_nUserLock = m_nTidLock = m_nAccessPwdLock = RFIDLOCK_OPEN;
    m_nKillPwdLock = static_cast<int>((killWord >> 8) & 0xFF);
    m_bModifyKillPwd = static_cast<int>(killWord & 0xFF);
    if (!IsLockAction(m_nKillPwdLock) || !IsLockAction(m_bModifyKillPwd))
        m_nKillPwdLock = m_bModifyKillPwd = 0;
    m_nReserved1 = ReadInt(ar);
    m_nReserved2 = ReadInt(ar);
    ar >> m_strNewAccessPwd >> m_strOldAccessPwd >> m_strKillPwd >> m_strReserved;
}

void CDrawRfid::DrawTracker(IObjectView* view, CDC& dc, int /*state*/)
{
    const int marker = GetWarningIcon();
    if (view == nullptr || marker < 0 || m_pDocument == nullptr || !m_pDocument->GetShowObjectInfo())
        return;
    const CRect logical = view->DocToLogicalRect(m_rect);
    DrawWarningIcon(dc, logical.left, logical.top, marker);
}

void CDrawRfid::RecalcRect()
{
    m_bNoData = true;
    for (CVariable* variable : GetVariables())
        m_bNoData = m_bNoData && variable->GetDisplayValue(this, 0).empty();

    LOGFONT font;
    font.lfHeight = kPreviewSize;
    font.lfWeight = FW_BOLD;
    font.lfFaceName = kPreviewFace;
    const CSize size = MeasureText(PreviewText(GetDisplayText()), font, 0);
    const int w = size.cx;
    const int h = size.cy;
    m_rect.NormalizeRect();
    switch (m_nRotation) {
    case 1:
        m_rect.top = m_rect.bottom - w;
        m_rect.right = m_rect.left + h;
        break;
    case 2:
        m_rect.left = m_rect.right - w;
        m_rect.top = m_rect.bottom - h;
        break;
    case 3:
        m_rect.bottom = m_rect.top + w;
        m_rect.left = m_rect.right - h;
        break;
    default:
        m_rect.right = m_rect.left + w;
        m_rect.bottom = m_rect.top + h;
        break;
    }
}

std::unique_ptr<CDrawObj> CDrawRfid::Clone() const
{
    auto clone = std::make_unique<CDrawRfid>(m_rect);
    clone->CopyFrom(*this);
    clone->m_nReserved1 = m_nReserved1;
    clone->m_nReserved2 = m_nReserved2;
    clone->m_strReserved = m_strReserved;
    return clone;
}

void CDrawRfid::CopyFrom(const CDrawObj& source)
{
    CDrawObj::CopyFrom(source);
    const auto* rfid = dynamic_cast<const CDrawRfid*>(&source);
    if (rfid == nullptr)
        return;
    m_nReaderType = rfid->m_nReaderType;
    m_nMemoryBank = rfid->m_nMemoryBank;
    m_nStartBlock = rfid->m_nStartBlock;
    m_nDataType = rfid->m_nDataType;
    m_nEpcLock = rfid->m_nEpcLock;
    m_nUserLock = rfid->m_nUserLock;
    m_nTidLock = rfid->m_nTidLock;
    m_nAccessPwdLock = rfid->m_nAccessPwdLock;
    m_nKillPwdLock = rfid->m_nKillPwdLock;
    m_bModifyKillPwd = rfid->m_bModifyKillPwd;
    m_strNewAccessPwd = rfid->m_strNewAccessPwd;
    m_strOldAccessPwd = rfid->m_strOldAccessPwd;
    m_strKillPwd = rfid->m_strKillPwd;
    m_bNoData = rfid->m_bNoData;
}

bool CDrawRfid::IsEqual(const CDrawObj& other) const
{
    if (&other == this)
        return true;
    const auto* rfid = dynamic_cast<const CDrawRfid*>(&other);
    return rfid != nullptr && CDrawObj::IsEqual(other) && m_nReaderType == rfid->m_nReaderType &&
           m_nMemoryBank == rfid->m_nMemoryBank && m_nStartBlock == rfid->m_nStartBlock &&
           m_nDataType == rfid->m_nDataType && m_nEpcLock == rfid->m_nEpcLock && m_nUserLock == rfid->m_nUserLock &&
           m_nTidLock == rfid->m_nTidLock && m_nAccessPwdLock == rfid->m_nAccessPwdLock &&
           m_nKillPwdLock == rfid->m_nKillPwdLock && m_bModifyKillPwd == rfid->m_bModifyKillPwd &&
           m_strNewAccessPwd == rfid->m_strNewAccessPwd && m_strOldAccessPwd == rfid->m_strOldAccessPwd &&
           m_strKillPwd == rfid->m_strKillPwd;
}

} // namespace glyph
