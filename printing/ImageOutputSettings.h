// The settings of the picture-file printer, kept in label-format property 307 as
// "folder<TAB>name<TAB>type<TAB>advance": the folder the pictures go to (ending in
// '/'), the next file name without its extension (its trailing digits count the
// files), the picture type, and whether the name after the last file written is
// stored back after a job.
#pragma once

#include "platform/FileUtil.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace glyph {

class CLabelFormat;

// Picture types of the record.
inline constexpr int PICTYPE_BMP = 0;
inline constexpr int PICTYPE_GIF = 1;
inline constexpr int PICTYPE_PCX = 2;
inline constexpr int PICTYPE_JPG = 3;
inline constexpr int PICTYPE_TIF = 4;
inline constexpr int PICTYPE_PNG = 5;

struct IMAGEOUTPUTSETTINGS {
    static constexpr std::string_view kDefaultName = "00001";
    // The subfolder of the user's documents folder that pictures go to by default.
    static constexpr std::string_view kDefaultSubfolder = "Glyphmill";

    std::string m_strFolder = DefaultFolder();
    std::string m_strName = std::string(kDefaultName);
    int m_nType = PICTYPE_BMP;
    int m_nAdvance = 0;

    // Reads the four tab-separated fields. An empty folder, or one that is not an
    // absolute path here (a drive path written on another system), gives the default
    // folder; a folder gets a final '/'. An empty name gives "00001"; the type is
    // clamped to 0-5; missing numbers are 0.
    void Parse(std::string_view text);
    // "%s\t%s\t%d\t%d".
    std::string Format() const;

    // The record of the label format's property 307, and storing it back.
    static IMAGEOUTPUTSETTINGS FromLabelFormat(const CLabelFormat& format);
    void StoreIn(CLabelFormat& format) const;

    // The user's documents folder with "Glyphmill/".
    static std::string DefaultFolder();
    // Points the format's record at the default folder, keeping its name, type and
    // advance flag: the picture printer standing in for a missing printer writes
    // where the user keeps pictures, never to a folder the document names. A record
    // that names no folder of its own is left as it is.
    static void UseDefaultFolder(CLabelFormat& format);
    // The name advanced by n: its trailing run of decimal digits (only the last 9 of
    // a longer run) read as a number, n added, and written back with leading zeros to
    // at least the run's width after the unchanged part before it; a name without
    // digits gets the number appended. "00001" + 4 = "00005", "A99" + 1 = "A100",
    // "X" + 2 = "X2".
    static std::string AdvanceName(std::string_view name, int n);

    // ".bmp", ".gif", ".pcx", ".jpg", ".tif" or ".png" by the type.
    std::string GetExtension() const;
    // The picture library's type id (IMAGE_FORMAT_) of the type.
    int GetImageFormat() const;
    // The path of the file `n` files after the name: folder, advanced name, extension.
    std::string FilePath(int n) const;
    // True when the name is one file name: no '/' and no NUL, so that no name taken
    // from a document reaches outside the folder.
    bool HasPlainName() const;
    // Creates the folder: the default folder with its parents, any other folder one
    // level (its parent must exist). The default folder is reached from the home
    // folder as the user's own folders are (OwnPath): a link on the way is followed
    // only to a folder of the effective user. Raises CFileException naming the folder
    // that could not be made or reached, with the system's reason, when the folder
    // does not exist afterwards.
    void CreateFolder() const;
    // Saves the bytes as the file `n` files after the name, replacing only a regular
    // file of the effective user (WriteOwnFileAtomically), in the default folder
    // through the folders reached as CreateFolder reaches them, and only a file that
    // `mayReplace` (when given) accepts. Raises CFileException; a refused folder on
    // the way is named by it.
    void SaveFile(int n, std::span<const std::uint8_t> bytes, const ReplaceCheck& mayReplace = {}) const;

    friend bool operator==(const IMAGEOUTPUTSETTINGS&, const IMAGEOUTPUTSETTINGS&) = default;
};

} // namespace glyph
