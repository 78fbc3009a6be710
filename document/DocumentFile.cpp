#include "document/DocumentFile.h"

#include "document/FontsEnum.h"
#include "platform/ControlCharacters.h"
#include "services/MessageText.h"
#include "services/PathUtil.h"
#include "services/Resources.h"
#include "document/BindingText.h"
#include "document/DateTimeFormat.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/UserInteraction.h"
#include "document/Variable.h"
#include "objects/DrawGroup.h"
#include "objects/DrawObj.h"
#include "objects/ObjectClasses.h"
#include "objects/PictureImage.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/image/PictureBudget.h"
#include "printing/CatalogPrinter.h"
#include "printing/ImageOutputSettings.h"
#include "printing/PrinterCatalog.h"

#include <atomic>
#include <climits>
#include <filesystem>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <pwd.h>
#include <unistd.h>

namespace glyph {

namespace {

// The version and build the banner names, and the address on its fourth line.
constexpr std::string_view kBannerRule = "---------------------------------";
constexpr std::string_view kBannerVersion = "2.27.4 Build 1339";
constexpr std::string_view kBannerAddress = "https://glyphmill.example/";

// GetComputerNameA and GetUserNameA give at most this many characters.
constexpr std::size_t kMaxComputerName = 15;
constexpr std::size_t kMaxUserName = 256;

std::atomic<IDocumentData*> g_documentData{nullptr};
std::atomic<IDocumentFileShell*> g_fileShell{nullptr};
std::mutex g_identityMutex;
std::string g_computer;
std::string g_user;

void RegisterDocumentClasses()
{
    RegisterLabelFormatClass();
    RegisterVariableClass();
    RegisterObjectClasses();
}

void ShowText(const std::string& text)
{
    UserInteraction().ShowMessage(MSG_PLAIN_TEXT, {text}, MessageButtons::ok, MessageIcon::warning);
}

// Not a label file: the load stops; opening shows the message with the file's name.
[[noreturn]] void RefuseFile() { throw CRefusedInput(MSG_NOT_A_LABEL_FILE, {}); }

void ReadBanner(CArchive& ar)
{
    std::string banner;
    for (;;) {
        if (banner.size() == kMaxBannerBytes || ar.Remaining() == 0)
            RefuseFile();
        std::uint8_t byte = 0;
        ar >> byte;
        if (byte == 0)
            break;
        banner.push_back(static_cast<char>(byte));
    }
    // The second line, still ending with its carriage return.
    const std::size_t first = banner.find('\n');
    if (first == std::string::npos)
        RefuseFile();
    const std::size_t second = banner.find('\n', first + 1);
    const std::string_view line =
        std::string_view(banner).substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (line != kDocumentMagic)
        RefuseFile();
}

// What a load read before it hands it to the document. Objects leave through
// Remove, so that no variable keeps a pointer to a deleted object.
struct LoadedContents {
    std::vector<std::unique_ptr<CVariable>> variables;
    std::vector<std::unique_ptr<CDrawObj>> objects;

    LoadedContents() = default;
    LoadedContents(const LoadedContents&) = delete;
    LoadedContents& operator=(const LoadedContents&) = delete;
    ~LoadedContents()
    {
        for (auto& object : objects)
            CDrawObj::Remove(std::move(object));
    }
    std::vector<CDrawObj*> ObjectList() const
    {
        std::vector<CDrawObj*> list;
        for (const auto& object : objects)
            list.push_back(object.get());
        return list;
    }
};

void CollectIds(CDrawObj* object, std::vector<std::pair<CDrawObj*, int>>& ids)
{
    ids.emplace_back(object, object->m_nId);
    if (const auto* group = dynamic_cast<const CDrawGroup*>(object))
        for (const auto& member : group->GetMembers())
            CollectIds(member.get(), ids);
}

// Hands the loaded variables and objects to the document with their stored ids: the
// document's adding gives new ids, which are put back, and so is the id counter. A
// damaged file may store a counter at or below an id in use; it is raised past every
// stored id so that new objects never share an id with a loaded one.
void Adopt(CGMDoc& doc, LoadedContents& loaded)
{
    CLabelFormat& format = doc.GetLabelFormat();
    int nextId = format.m_nNextId;
    auto keepPast = [&nextId](int id) {
        if (id >= nextId)
            nextId = id < INT_MAX ? id + 1 : INT_MAX;
    };
    for (auto& variable : loaded.variables) {
        const int id = variable->m_nId;
        doc.AddVariable(std::move(variable))->m_nId = id;
        keepPast(id);
    }
    loaded.variables.clear();
    std::vector<std::pair<CDrawObj*, int>> ids; // reused: one object's and its members'
    for (auto& object : loaded.objects) {
        ids.clear();
        CollectIds(object.get(), ids);
        doc.AddObject(std::move(object));
        for (const auto& [member, id] : ids) {
            member->m_nId = id;
            keepPast(id);
        }
    }
    loaded.objects.clear();
    format.m_nNextId = nextId;
}

void StoreDocument(CGMDoc& doc, CArchive& ar)
{
    const std::string banner = DocumentBanner();
    ar.Write(banner.data(), banner.size());
    ar << std::uint8_t{0};

    CLabelFormat& format = doc.GetLabelFormat();
    format.SetProperty(LFPROP_MAGIC, kDocumentMagic);
    format.Serialize(ar);

    const std::vector<CVariable*> variables = doc.GetVariableList();
    ar.WriteCount(static_cast<std::uint32_t>(variables.size()));
    for (const CVariable* variable : variables)
        ar.WriteObject(variable);
    const std::vector<CDrawObj*> objects = doc.GetObjectList();
    ar.WriteCount(static_cast<std::uint32_t>(objects.size()));
    for (const CDrawObj* object : objects)
        ar.WriteObject(object);
    ar << BuildBindingText(objects);
    ar << std::int32_t{0}; // embedded items
}

void LoadDocument(CGMDoc& doc, CArchive& ar)
{
    RegisterDocumentClasses();
    ReadBanner(ar);

    CLabelFormat& format = doc.GetLabelFormat();
    format.Serialize(ar);
    const std::string magic = format.GetProperty(LFPROP_MAGIC);
    if (!magic.empty() && magic != kDocumentMagic)
        RefuseFile();
    // Nothing prints on a label of no size, with any printer (a damaged file reads
    // its zeros as one).
    if (format.m_sizeLabel.cx <= 0 || format.m_sizeLabel.cy <= 0)
        throw CRefusedInput(MSG_LABEL_WITHOUT_SIZE, {format.m_sizeLabel.cx, format.m_sizeLabel.cy});

    LoadedContents loaded;
    const std::uint32_t variableCount = ar.ReadCount();
    for (std::uint32_t i = 0; i < variableCount; ++i)
        if (auto variable = ar.ReadObjectOf<CVariable>())
            loaded.variables.push_back(std::move(variable));
    const std::uint32_t objectCount = ar.ReadCount();
    for (std::uint32_t i = 0; i < objectCount; ++i)
        if (auto object = ar.ReadObjectOf<CDrawObj>())
            loaded.objects.push_back(std::move(object));

    std::string binding;
    ar >> binding;
    {
        std::vector<std::pair<int, CVariable*>> byId;
        byId.reserve(loaded.variables.size());
        for (const auto& variable : loaded.variables)
            byId.emplace_back(variable->m_nId, variable.get());
        const std::vector<CDrawObj*> objects = loaded.ObjectList();
        ParseBindingText(binding, objects, VariableIndex(std::move(byId)));
    }
    binding = std::string();

    // Embedded items: this program makes none; another count is read as far as the
    // classes it names are known, which they are not.
    std::int32_t items = 0;
    ar >> items;
    if (items < 0 || static_cast<std::size_t>(items) > ar.Remaining())
        throw CArchiveException(CArchiveException::tooLarge, "embedded item count beyond the data");
    for (std::int32_t i = 0; i < items; ++i)
        ar.ReadObject(nullptr);

    Adopt(doc, loaded);
    doc.RebuildStockShapes();
}

std::string SystemComputerName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return std::string(name).substr(0, kMaxComputerName);
}

std::string SystemUserName()
{
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return std::string(entry->pw_name).substr(0, kMaxUserName);
    return {};
}

CFontsEnum& FontCatalog(CGMDoc& doc)
{
    auto* fonts = dynamic_cast<CFontsEnum*>(doc.GetFontCatalog());
    if (fonts == nullptr) {
        auto made = std::make_unique<CFontsEnum>(&doc.GetLabelFormat());
        fonts = made.get();
        doc.SetFontCatalog(std::move(made));
    }
    fonts->SetLabelFormat(&doc.GetLabelFormat());
    return *fonts;
}

void FillFontCatalog(CGMDoc& doc) { FontCatalog(doc).Enumerate(); }

void TakePrinterResolution(CLabelFormat& format, const CGMPrn& printer)
{
    // A printer that states no resolution leaves the label's as it is.
    if (printer.GetDpiX() > 0 && printer.GetDpiY() > 0) {
        format.m_nDpiX = printer.GetDpiX();
        format.m_nDpiY = printer.GetDpiY();
    }
}

void TurnObjects(CGMDoc& doc, int newRotation, int oldRotation)
{
    doc.RotateObjects(doc.GetObjectList(), newRotation, oldRotation);
    doc.RotateObjects(doc.GetStockShapes(), newRotation, oldRotation);
}

// The file name of a path up to its first '.'.
std::string BaseName(std::string_view path)
{
    const std::string name = GetFileNameFromPath(path);
    return name.substr(0, name.find('.'));
}

std::string ExtensionOfPattern(std::string_view pattern)
{
    const auto dot = pattern.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(pattern.substr(dot + 1));
}

// The name with the extension: its own replaced, or the extension appended after a
// '.' when it has none. Only the file name part is looked at.
std::string WithExtension(const std::string& path, const std::string& extension)
{
    const std::string folder = GetFolderFromPath(path);
    std::string name = GetFileNameFromPath(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        name += "." + extension;
    else if (name.substr(dot + 1) != extension)
        name = name.substr(0, dot + 1) + extension;
    return folder + name;
}

// The filter of the document type's document string (its filter name and extension).
SaveFileFilter DocumentFilter()
{
    FileDialogFilters dialog;
    if (!AppendFilterSuffix(dialog, LoadResourceString(IDS_DOCUMENT_FILTER), false))
        return {"*." + std::string(kDocumentExtension), "*." + std::string(kDocumentExtension)};
    return dialog.filters.front();
}

SaveFileFilter AllFilesFilter() { return {LoadResourceString(IDS_ALL_FILES_FILTER), "*.*"}; }

// Whether anything (a link too) has the name.
bool NameExists(const std::string& name)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(name, error));
}

// Runs the save-file dialog until the name it gives, made final by `finish` and the
// default extension, may be written. A read-only file is reported (a save writes a
// new file and renames it over the old one, which would otherwise go around the old
// file's protection). The dialog asked before replacing the name as typed; when the
// extension made the name of an existing file, the save asks here, as the dialog
// would have. After a refusal the dialog comes again, proposing the name. nullopt
// on Cancel.
// The folder Save as template proposes: the document's own, or for a document
// without one (a new label) the user's template folder, which File > New offers and
// which is made when missing (the chooser needs an existing folder). Empty when it
// cannot be made.
std::string TemplateProposalFolder(const std::string& base)
{
    std::string folder = GetFolderFromPath(base);
    if (!folder.empty())
        return folder;
    const std::string templates = GetUserTemplateFolder();
    try {
        // A link on the way is followed only to a folder of this user.
        MakeOwnFolders(UserTemplateFolderPath());
    } catch (const CFileException&) {
        return {};
    }
    return templates + "/";
}

std::optional<std::string> AskSaveName(
    IDocumentFileShell& shell, SaveFileRequest request,
    const std::function<std::string(const SaveFileAnswer&)>& finish = [](const SaveFileAnswer& a) { return a.path; })
{
    for (;;) {
        const std::optional<SaveFileAnswer> answer = shell.AskSaveFileName(request);
        if (!answer)
            return std::nullopt;
        std::string name = finish(*answer);
        if (!request.defaultExtension.empty() && GetFileNameFromPath(name).find('.') == std::string::npos)
            name += "." + request.defaultExtension;
        request.proposal = name;
        if (IsReadOnlyFile(name)) {
            ShowText(CFileException(CFileException::accessDenied, EACCES, name).what());
            continue;
        }
        if (name != answer->path && NameExists(name) &&
            UserInteraction().ShowMessage(MSG_REPLACE_FILE, {MarkedName(name)}, MessageButtons::yesNo,
                                          MessageIcon::warning) != MessageAnswer::yes)
            continue;
        return name;
    }
}

bool SaveCopy(CGMDoc& doc, const std::string& path)
{
    const bool modified = doc.IsModified();
    const bool saved = OnSaveDocument(doc, path);
    doc.SetModifiedFlag(modified);
    return saved;
}

void CopyStock(CLabelFormat& format, const CLabelFormat& stock, bool newStock)
{
    const std::string name = newStock ? LoadResourceString(IDS_NEW_LABEL_NAME) : stock.m_strName;
    CopyStockLayout(format, stock, !newStock);
    format.m_strName = name;
    format.SetProperty(LFPROP_ROTATION, stock.GetProperty(LFPROP_ROTATION));
}

// The chosen printer's entry (the default printer when it is missing) applied to a
// new label: its name, speed, papers, settings block and resolution.
void ApplyNewPrinter(CLabelFormat& format)
{
    CPrinterEnum* printers = ApplicationPrinters();
    if (printers == nullptr)
        return;
    CGMPrn* printer = printers->FindPrinter(format.m_strPrinterName);
    if (printer == nullptr)
        printer = printers->GetDefaultPrinter();
    if (printer == nullptr)
        return;
    format.m_strPrinterName = printer->GetName();
    if (printer->GetLanguage() != PL_WINDOWS && printer->GetSpeedRange()[0] > 0)
        format.m_nDplSpeed = printer->GetSpeedRange()[0];
    if (printer->GetPaperCount() == 0)
        printer->LoadPapers();
    format.SetDevMode(printer->GetDevMode() ? &*printer->GetDevMode() : nullptr);
    TakePrinterResolution(format, *printer);
}

} // namespace

void CopyStockLayout(CLabelFormat& format, const CLabelFormat& stock, bool withShapes)
{
    format.m_strPrinterName = stock.m_strPrinterName;
    format.m_nPrinterLanguage = stock.m_nPrinterLanguage;
    format.m_strName = stock.m_strName;
    format.m_nPaperId = stock.m_nPaperId;
    format.m_sizePage = stock.m_sizePage;
    format.m_sizeLabel = stock.m_sizeLabel;
    format.m_rectMargins.left = stock.m_rectMargins.left;
    format.m_rectMargins.top = stock.m_rectMargins.top;
    format.m_nRows = stock.m_nRows;
    format.m_nColumns = stock.m_nColumns;
    format.m_nRowGap = stock.m_nRowGap;
    format.m_nColumnGap = stock.m_nColumnGap;
    format.m_nShape = stock.m_nShape;
    format.m_nHoleKind = stock.m_nHoleKind;
    format.m_nHoleSize = stock.m_nHoleSize;
    format.m_nOrientation = stock.m_nOrientation;
    format.m_blockInfo = stock.m_blockInfo;
    for (int id : {LFPROP_PAGEMARKS, LFPROP_STOCK318, LFPROP_STOCKSHAPES}) {
        if (!withShapes && id == LFPROP_STOCKSHAPES)
            continue;
        if (const std::string value = stock.GetProperty(id); !value.empty())
            format.SetProperty(id, value);
    }
}

// ---- services ----

IDocumentData* DocumentData() { return g_documentData.load(); }
void SetDocumentData(IDocumentData* data) { g_documentData.store(data); }

std::string ResolveDataFilePath(const CGMDoc* doc, const std::string& path)
{
    IDocumentData* data = DocumentData();
    return data && doc ? data->ResolveDataFilePath(*doc, path) : path;
}

IDocumentFileShell* DocumentFileShell() { return g_fileShell.load(); }
void SetDocumentFileShell(IDocumentFileShell* shell) { g_fileShell.store(shell); }

void SetDocumentStampIdentity(std::string computer, std::string user)
{
    std::lock_guard lock(g_identityMutex);
    g_computer = std::move(computer);
    g_user = std::move(user);
}

std::string MakeDocumentStamp()
{
    std::string computer, user;
    {
        std::lock_guard lock(g_identityMutex);
        computer = g_computer;
        user = g_user;
    }
    if (computer.empty())
        computer = SystemComputerName();
    if (user.empty())
        user = SystemUserName();
    return computer + "," + user + "," + FormatLocalTime("%Y-%m-%d %H:%M:%S", CurrentTime());
}

std::string DocumentBanner()
{
    std::string banner;
    banner.append(kBannerRule).append("\r\n");
    banner.append(kDocumentMagic).append("\n");
    banner.append(kBannerVersion).append("\r\n");
    banner.append(kBannerAddress).append("\r\n");
    banner.append(kBannerRule).append("\r\n");
    return banner;
}

// ---- the file ----

void SerializeDocument(CGMDoc& doc, CArchive& ar)
{
    ar.m_pDocument = &doc;
    if (ar.IsStoring()) {
        StoreDocument(doc, ar);
    } else {
        const CPictureBudget budget(picture_budget::kMaxDocumentPixels);
        LoadDocument(doc, ar);
    }
}

void ReportSaveLoadException(const CGMDoc& doc, const std::string& path, std::exception_ptr error, bool saving,
                             int defaultMessageId)
{
    // The message box has no help button here: the id and the direction only
    // matter to the framework's help.
    (void)saving;
    (void)defaultMessageId;
    const std::string& name = doc.GetPathName().empty() ? path : doc.GetPathName();
    std::string reason;
    try {
        std::rethrow_exception(error);
    } catch (const CUserException&) {
        return; // its message was shown already
    } catch (const CFileException& e) {
        // The system's text names the file itself.
        ShowText(e.GetFileName().empty() ? CFileException(e.GetCause(), e.GetOsError(), name).what() : e.what());
        return;
    } catch (const CRefusedInput& e) {
        reason = LoadMessageText(e.GetMessageId(), e.GetArgs());
    } catch (const std::bad_alloc&) {
        reason = std::strerror(ENOMEM);
    } catch (const std::exception& e) {
        reason = e.what(); // the reader's own reason, for an archive error
    } catch (...) {
        reason = std::strerror(EIO);
    }
    ShowText(MarkedName(name) + ": " + reason);
}

// ---- new, open, save ----

bool OnNewDocument(CGMDoc& doc)
{
    doc.DeleteContents();
    FillFontCatalog(doc);
    CLabelFormat& format = doc.GetLabelFormat();

    IDocumentFileShell* shell = DocumentFileShell();
    StockChoice choice = StockChoice::ok;
    if (shell) {
        CLabelFormat stock;
        stock.Assign(format);
        choice = shell->ChooseLabelStock(doc, stock);
        if (choice == StockChoice::cancel)
            return false;
        CopyStock(format, stock, choice == StockChoice::newStock);
    }
    ApplyNewPrinter(format);
    if (choice == StockChoice::newStock) {
        CLabelFormat edited;
        edited.Assign(format);
        if (shell->EditLabelSetup(doc, edited)) {
            doc.SetModifiedFlag();
            format.Assign(edited);
        }
    }
    // A built-in port printer starts the document with its own driver settings.
    if (const CGMPrn* printer = doc.FindPrinterRecord();
        printer != nullptr && printer->IsBuiltInPrinter() && !printer->IsPictureOutput()) {
        DRIVERSETTINGS settings;
        printer->GetBuiltInOptions(settings);
        format.SetProperty(LFPROP_DRIVERSETTINGS, settings.Format());
    }
    doc.SetLocked(false);
    doc.OnPrinterChanged(); // model, maker, resident fonts and the driver
    format.m_strCreated = MakeDocumentStamp();
    format.m_strReservedD.clear();
    doc.RebuildStockShapes();
    TurnObjects(doc, format.GetRotation(), 0);
    return true;
}

bool OnOpenDocument(CGMDoc& doc, const std::string& path, std::string* missingPrinter)
{
    if (missingPrinter != nullptr)
        missingPrinter->clear();
    // Embedded pictures and the linked ones read once the objects are sized share it.
    const CPictureBudget budget(picture_budget::kMaxDocumentPixels);
    doc.DeleteContents();
    try {
        // Read as it is parsed: the objects are built without the whole file in memory.
        CArchive ar = CArchive::OpenFile(path);
        SerializeDocument(doc, ar);
    } catch (...) {
        ReportSaveLoadException(doc, path, std::current_exception(), false, IDP_FAILED_TO_OPEN_DOC);
        doc.DeleteContents();
        return false;
    }
    doc.SetModifiedFlag(false);
    doc.SetPathName(path);
    doc.SetTitle(GetFileNameFromPath(path));
    FillFontCatalog(doc);

    CLabelFormat& format = doc.GetLabelFormat();
    CGMPrn* printer = nullptr;
    if (CPrinterEnum* printers = ApplicationPrinters()) {
        printer = printers->FindPrinter(format.m_strPrinterName);
        if (printer == nullptr) {
            // A label for the system driver falls back without a word.
            if (format.m_nPrinterLanguage != PL_WINDOWS)
                UserInteraction().ShowMessage(MSG_PRINTER_NOT_FOUND, {MarkedName(format.m_strPrinterName)}, MessageButtons::ok,
                                              MessageIcon::warning);
            // The default queue when there is one, else the picture printer: never
            // a queue no one chose.
            printer = printers->GetStandInPrinter();
            if (missingPrinter != nullptr && printer != nullptr)
                *missingPrinter = format.m_strPrinterName;
            // The picture printer standing in writes to the user's own folder: the
            // folder of the document's record was chosen by whoever made the file.
            if (printer != nullptr && printer->IsPictureOutput())
                IMAGEOUTPUTSETTINGS::UseDefaultFolder(format);
        }
    }
    if (printer != nullptr) {
        // Also the queue's name when the document named the printer by its description.
        format.m_strPrinterName = printer->GetName();
        if (printer->GetPaperCount() == 0)
            printer->LoadPapers();
        TakePrinterResolution(format, *printer);
        format.m_nPrinterLanguage = printer->GetLanguage();
    }

    TurnObjects(doc, format.GetRotation(), 0);
    if (IDocumentData* data = DocumentData())
        data->LoadRecords(doc, false);
    if (printer != nullptr) {
        const CDevMode* current = printer->GetDevMode() ? &*printer->GetDevMode() : nullptr;
        if (!format.MatchesPrinterDevMode(current))
            format.SetDevMode(current);
    }
    // Resident fonts, model and the driver first: the objects then size themselves
    // with the printer's fonts in the catalogue, and a text is not shaped in a
    // screen font only to be measured again in the printer's. Each object recomputes
    // its rectangle right after it adapted to the printer, so that its second
    // measurement finds the first in the shared cache.
    doc.OnPrinterChanged(true);
    if (!format.GetProperty(LFPROP_PASSWORD).empty())
        doc.SetLocked(true);
    return true;
}

bool IsRemarkToShow(const CGMDoc& doc)
{
    const std::string& remark = doc.GetLabelFormat().m_strRemark;
    return !remark.empty() && remark.front() == 'Y';
}

void ApplyEditedRemark(CGMDoc& doc, const std::string& remark)
{
    std::string& stored = doc.GetLabelFormat().m_strRemark;
    if (remark == stored)
        return;
    stored = remark;
    doc.SetModifiedFlag();
}

bool OnSaveDocument(CGMDoc& doc, const std::string& path)
{
    const CWaitCursor wait;
    CLabelFormat& format = doc.GetLabelFormat();
    format.m_strModified = MakeDocumentStamp();
    const int rotation = format.GetRotation();
    TurnObjects(doc, 0, rotation);
    bool saved = true;
    try {
        CArchive ar;
        SerializeDocument(doc, ar);
        ar.StoreToFile(path);
    } catch (...) {
        ReportSaveLoadException(doc, path, std::current_exception(), true, IDP_FAILED_TO_SAVE_DOC);
        saved = false;
    }
    TurnObjects(doc, rotation, 0);
    if (saved)
        doc.SetModifiedFlag(false);
    return saved;
}

bool DoSave(CGMDoc& doc, const std::string* path, bool replace)
{
    std::string name;
    if (path != nullptr) {
        name = *path;
    } else {
        IDocumentFileShell* shell = DocumentFileShell();
        if (shell == nullptr)
            return false;
        SaveFileRequest request;
        request.titleId = replace ? IDS_SAVE_AS : IDS_SAVE_COPY_AS;
        request.filters = {DocumentFilter(), AllFilesFilter()};
        request.defaultExtension = std::string(kDocumentExtension);
        const std::string& current = doc.GetPathName();
        if (!replace || !current.empty()) {
            request.proposal = GetFolderFromPath(current) + BaseName(current) + "." + std::string(kDocumentExtension);
        } else {
            const std::string& title = doc.GetTitle();
            request.proposal = title.substr(0, title.find_first_of(" #%;/\\")) + "." + std::string(kDocumentExtension);
        }
        std::optional<std::string> answer = AskSaveName(*shell, request);
        if (!answer)
            return false;
        name = std::move(*answer);
    }
    if (!replace)
        return SaveCopy(doc, name);
    // A failed save leaves the chosen file as it was, so there is nothing to remove.
    if (!OnSaveDocument(doc, name))
        return false;
    doc.SetPathName(name);
    doc.SetTitle(GetFileNameFromPath(name));
    return true;
}

bool OnFileSave(CGMDoc& doc)
{
    const std::string path = doc.GetPathName();
    // A template is never overwritten without a name being chosen, nor a read-only
    // file (the replacing write could otherwise go around its protection).
    if (path.empty() || IsTemplatePath(doc) || IsReadOnlyFile(path))
        return DoSave(doc, nullptr, true);
    return DoSave(doc, &path, true);
}

bool OnFileSaveAs(CGMDoc& doc) { return DoSave(doc, nullptr, true); }

bool OnSaveAsTemplate(CGMDoc& doc)
{
    IDocumentFileShell* shell = DocumentFileShell();
    if (shell == nullptr)
        return false;
    const std::string& base = doc.GetPathName().empty() ? doc.GetTitle() : doc.GetPathName();
    SaveFileRequest request;
    request.titleId = IDS_SAVE_AS_TEMPLATE;
    std::string filterText = LoadResourceString(IDS_TEMPLATE_FILTER);
    if (const auto at = filterText.find("%s"); at != std::string::npos)
        filterText.replace(at, 2, kTemplateExtension);
    request.filters = {{filterText, "*." + std::string(kTemplateExtension)}, AllFilesFilter()};
    request.proposal = TemplateProposalFolder(base) + BaseName(base) + "." + std::string(kTemplateExtension);
    request.defaultExtension = std::string(kTemplateExtension);
    // The name takes the chosen filter's extension; under the all-files filter it
    // stays as typed.
    const auto withFilterExtension = [&request](const SaveFileAnswer& answer) {
        std::string name = answer.path;
        if (answer.filterIndex >= 0 && static_cast<std::size_t>(answer.filterIndex) < request.filters.size()) {
            const std::string extension = ExtensionOfPattern(request.filters[answer.filterIndex].pattern);
            if (!extension.empty() && extension != "*")
                name = WithExtension(name, extension);
        }
        return name;
    };
    const std::optional<std::string> name = AskSaveName(*shell, request, withFilterExtension);
    if (!name)
        return false;
    return SaveCopy(doc, *name);
}

bool IsTemplatePath(const CGMDoc& doc, const std::string* path)
{
    const std::string name = GetFileNameFromPath(path ? *path : doc.GetPathName());
    const auto dot = name.find('.');
    if (name.empty() || dot == std::string::npos)
        return false;
    std::string second = name.substr(dot + 1, name.find('.', dot + 1) - dot - 1);
    for (char& c : second)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return second == kTemplateExtension;
}

} // namespace glyph
