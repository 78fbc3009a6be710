#include "printing/ImageOutputSettings.h"

#include "document/LabelFormat.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/image/ImageTypes.h"
#include "services/StringUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <vector>

namespace glyph {

namespace {

struct PictureType {
    std::string_view extension;
    int imageFormat;
};

// By picture type 0-5.
constexpr PictureType kPictureTypes[] = {
    {".bmp", IMAGE_FORMAT_BMP}, {".gif", IMAGE_FORMAT_GIF}, {".pcx", IMAGE_FORMAT_PCX},
    {".jpg", IMAGE_FORMAT_JPG}, {".tif", IMAGE_FORMAT_TIF}, {".png", IMAGE_FORMAT_PNG},
};
constexpr int kLastType = static_cast<int>(std::size(kPictureTypes)) - 1;

// Digits of a name that count; a longer run keeps its first digits unchanged.
constexpr std::size_t kMaxCountedDigits = 9;

const PictureType& TypeRow(int type)
{
    return kPictureTypes[type >= 0 && type <= kLastType ? type : PICTYPE_BMP];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The default folder as a walk from the home folder.
OwnPath DefaultFolderPath()
{
    OwnPath folder = DocumentsFolderPath();
    const std::string subfolder(IMAGEOUTPUTSETTINGS::kDefaultSubfolder);
    folder.below = folder.below.empty() ? subfolder : folder.below + "/" + subfolder;
    return folder;
}

} // namespace

std::string IMAGEOUTPUTSETTINGS::DefaultFolder()
{
    std::string folder = GetDocumentsFolder();
    if (folder.back() != '/') // "/" as the documents folder stays one slash
        folder += '/';
    return folder + std::string(kDefaultSubfolder) + "/";
}

void IMAGEOUTPUTSETTINGS::Parse(std::string_view text)
{
    const std::vector<std::string> fields = SplitString(text, '\t');
    auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };

    m_strFolder = field(0);
    if (m_strFolder.empty() || m_strFolder.front() != '/')
        m_strFolder = DefaultFolder();
    else if (m_strFolder.back() != '/')
        m_strFolder += '/';
    m_strName = field(1);
    if (m_strName.empty())
        m_strName = std::string(kDefaultName);
    m_nType = std::clamp(AtoI(field(2)), 0, kLastType);
    m_nAdvance = AtoI(field(3));
}

std::string IMAGEOUTPUTSETTINGS::Format() const
{
    return m_strFolder + '\t' + m_strName + '\t' + IntToText(m_nType) + '\t' + IntToText(m_nAdvance);
}

IMAGEOUTPUTSETTINGS IMAGEOUTPUTSETTINGS::FromLabelFormat(const CLabelFormat& format)
{
    IMAGEOUTPUTSETTINGS settings;
    settings.Parse(format.GetProperty(LFPROP_PICTURESETTINGS));
    return settings;
}

void IMAGEOUTPUTSETTINGS::UseDefaultFolder(CLabelFormat& format)
{
    IMAGEOUTPUTSETTINGS settings = FromLabelFormat(format);
    if (settings.m_strFolder == DefaultFolder())
        return;
    settings.m_strFolder = DefaultFolder();
    settings.StoreIn(format);
}

void IMAGEOUTPUTSETTINGS::StoreIn(CLabelFormat& format) const { format.SetProperty(LFPROP_PICTURESETTINGS, Format()); }

std::string IMAGEOUTPUTSETTINGS::AdvanceName(std::string_view name, int n)
{
    std::size_t start = name.size();
    while (start > 0 && IsDigit(name[start - 1]) && name.size() - start < kMaxCountedDigits)
        --start;
    const std::size_t width = name.size() - start;
    std::int64_t value = 0;
    for (std::size_t i = start; i < name.size(); ++i)
        value = value * 10 + (name[i] - '0');
    value += std::max(n, 0);
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return std::string(name.substr(0, start)) + digits;
}

std::string IMAGEOUTPUTSETTINGS::GetExtension() const { return std::string(TypeRow(m_nType).extension); }
int IMAGEOUTPUTSETTINGS::GetImageFormat() const { return TypeRow(m_nType).imageFormat; }

std::string IMAGEOUTPUTSETTINGS::FilePath(int n) const
{
    return m_strFolder + AdvanceName(m_strName, n) + GetExtension();
}

bool IMAGEOUTPUTSETTINGS::HasPlainName() const
{
    return m_strName.find('/') == std::string::npos && m_strName.find('\0') == std::string::npos;
}

void IMAGEOUTPUTSETTINGS::CreateFolder() const
{
    // A fresh account may lack the documents folder itself. A link on the way that
    // another user made (root with a user's HOME) leads nowhere: nothing is made
    // where it points.
    if (m_strFolder == DefaultFolder()) {
        MakeOwnFolders(DefaultFolderPath(), 0777);
        return;
    }
    std::string folder = m_strFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const int made = ::mkdir(folder.c_str(), 0777) == 0 ? 0 : errno;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return;
    // Why it is missing: the failed mkdir's reason, or what sits at its name.
    const int reason = made != 0 && made != EEXIST ? made : ENOTDIR;
    throw CFileException(CFileException::CauseFromErrno(reason), reason, folder);
}

void IMAGEOUTPUTSETTINGS::SaveFile(int n, std::span<const std::uint8_t> bytes, const ReplaceCheck& mayReplace) const
{
    if (m_strFolder != DefaultFolder()) {
        WriteOwnFileAtomically(FilePath(n), bytes, mayReplace);
        return;
    }
    OwnPath file = DefaultFolderPath();
    file.below += "/" + AdvanceName(m_strName, n) + GetExtension();
    WriteOwnFileAtomically(file, bytes, mayReplace);
}

} // namespace glyph
