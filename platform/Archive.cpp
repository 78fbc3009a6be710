#include "platform/Archive.h"

#include "platform/CodePage.h"
#include "platform/FileUtil.h"

#include <cstring>
#include <map>

namespace glyph {
namespace {

// Tags of object references.
constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint32_t kBigClassTag = 0x80000000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
// Highest number of classes and objects one archive may map.
constexpr std::uint32_t kMaxMapCount = 0x3FFFFFFE;
// Class names are short identifiers; a longer one is not ours.
constexpr std::uint16_t kMaxClassNameLength = 63;

// A file archive reads the file in windows of this size.
constexpr std::size_t kFileWindowBytes = std::size_t{1} << 20;

// Length prefixes of strings and counts.
constexpr std::uint8_t kByteLengthEscape = 0xFF;
constexpr std::uint16_t kWideStringMarker = 0xFFFE;
constexpr std::uint16_t kWordLengthEscape = 0xFFFF;
constexpr std::uint32_t kDwordLengthEscape = 0xFFFFFFFF;
constexpr std::uint16_t kCountEscape = 0xFFFF;

std::map<std::string, const CRuntimeClass*, std::less<>>& ClassRegistry()
{
    static std::map<std::string, const CRuntimeClass*, std::less<>> registry;
    return registry;
}

template <class T>
void PutLittleEndian(CArchive& ar, T value)
{
    std::uint8_t bytes[sizeof(T)];
    auto bits = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i, bits >>= 8)
        bytes[i] = static_cast<std::uint8_t>(bits & 0xFF);
    ar.Write(bytes, sizeof(T));
}

template <class T>
T GetLittleEndian(CArchive& ar)
{
    std::uint8_t bytes[sizeof(T)];
    ar.ReadExact(bytes, sizeof(T));
    std::uint64_t bits = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
        bits = (bits << 8) | bytes[i];
    return static_cast<T>(bits);
}

[[noreturn]] void Fail(CArchiveException::Cause cause, const std::string& what)
{
    throw CArchiveException(cause, what);
}

} // namespace

// ---- run-time classes ----

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* cls = this; cls != nullptr; cls = cls->m_pBaseClass)
        if (cls == base)
            return true;
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name)
{
    const auto& registry = ClassRegistry();
    const auto found = registry.find(name);
    return found == registry.end() ? nullptr : found->second;
}

void CRuntimeClass::Register(const CRuntimeClass* cls)
{
    ClassRegistry().emplace(cls->m_lpszClassName, cls);
}

// ---- construction and files ----

CArchive::CArchive() : m_mode(store) {}

CArchive::CArchive(std::vector<std::uint8_t> bytes) : m_mode(load), m_bytes(std::move(bytes))
{
    m_loadMap.push_back(nullptr); // index 0 is the null reference
    m_loadIsClass.push_back(false);
}

// An open file read through a window of kFileWindowBytes; the window starts at
// `start` in the file and holds m_bytes.
struct CArchive::FileSource {
    FileDescriptor fd;
    std::string path;
    std::size_t start = 0;
};

CArchive::CArchive(std::unique_ptr<FileSource> file, std::size_t size)
    : m_mode(load), m_file(std::move(file)), m_fileSize(size)
{
    m_loadMap.push_back(nullptr);
    m_loadIsClass.push_back(false);
}

CArchive::~CArchive() = default;

CArchive CArchive::LoadFile(const std::string& path, std::size_t maxBytes)
{
    return CArchive(ReadWholeFile(path, maxBytes));
}

CArchive CArchive::OpenFile(const std::string& path, std::size_t maxBytes)
{
    auto file = std::make_unique<FileSource>();
    std::uint64_t size = 0;
    file->fd = OpenFileForReading(path, maxBytes, size);
    file->path = path;
    return CArchive(std::move(file), static_cast<std::size_t>(size));
}

void CArchive::StoreToFile(const std::string& path) const
{
    CheckStoring();
    WriteFileAtomically(path, std::span<const std::uint8_t>(m_bytes));
}

std::vector<std::uint8_t> CArchive::TakeBytes()
{
    std::vector<std::uint8_t> bytes = std::move(m_bytes);
    m_bytes.clear();
    m_pos = 0;
    m_file.reset();
    m_fileSize = 0;
    return bytes;
}

void CArchive::CheckStoring() const
{
    if (m_mode != store)
        Fail(CArchiveException::readOnly, "storing into an archive opened for loading");
}

void CArchive::CheckLoading() const
{
    if (m_mode != load)
        Fail(CArchiveException::writeOnly, "loading from an archive opened for storing");
}

void CArchive::Need(std::size_t size) const
{
    if (size > Remaining())
        Fail(CArchiveException::endOfFile, "the archive ended early");
}

// ---- raw bytes and integers ----

void CArchive::Write(const void* data, std::size_t size)
{
    CheckStoring();
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

std::size_t CArchive::Read(void* data, std::size_t size)
{
    CheckLoading();
    const std::size_t n = std::min(size, Remaining());
    if (n > 0 && m_file)
        ReadFromFile(static_cast<std::uint8_t*>(data), n);
    else if (n > 0)
        std::memcpy(data, m_bytes.data() + m_pos, n);
    m_pos += n;
    return n;
}

void CArchive::ReadFromFile(std::uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const std::size_t at = m_pos + done;
        const std::size_t end = m_file->start + m_bytes.size();
        if (at >= m_file->start && at < end) {
            const std::size_t n = std::min(size - done, end - at);
            std::memcpy(data + done, m_bytes.data() + (at - m_file->start), n);
            done += n;
            continue;
        }
        // The file is read in order: the next window begins where the last one ended.
        m_file->start = end;
        m_bytes.resize(std::min(kFileWindowBytes, m_fileSize - end));
        std::size_t filled = 0;
        while (filled < m_bytes.size()) {
            const std::size_t got = ReadSome(m_file->fd, m_bytes.data() + filled, m_bytes.size() - filled, m_file->path);
            if (got == 0) {
                m_bytes.clear();
                Fail(CArchiveException::endOfFile, "the file ended early");
            }
            filled += got;
        }
    }
}

void CArchive::ReadExact(void* data, std::size_t size)
{
    CheckLoading();
    Need(size);
    Read(data, size);
}

CArchive& CArchive::operator<<(std::uint8_t v) { PutLittleEndian(*this, v); return *this; }
CArchive& CArchive::operator<<(std::int8_t v) { PutLittleEndian(*this, static_cast<std::uint8_t>(v)); return *this; }
CArchive& CArchive::operator<<(std::uint16_t v) { PutLittleEndian(*this, v); return *this; }
CArchive& CArchive::operator<<(std::int16_t v) { PutLittleEndian(*this, static_cast<std::uint16_t>(v)); return *this; }
CArchive& CArchive::operator<<(std::uint32_t v) { PutLittleEndian(*this, v); return *this; }
CArchive& CArchive::operator<<(std::int32_t v) { PutLittleEndian(*this, static_cast<std::uint32_t>(v)); return *this; }
CArchive& CArchive::operator<<(std::int64_t v) { PutLittleEndian(*this, static_cast<std::uint64_t>(v)); return *this; }

CArchive& CArchive::operator<<(double v)
{
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    PutLittleEndian(*this, bits);
    return *this;
}

CArchive& CArchive::operator>>(std::uint8_t& v) { v = GetLittleEndian<std::uint8_t>(*this); return *this; }
CArchive& CArchive::operator>>(std::int8_t& v) { v = static_cast<std::int8_t>(GetLittleEndian<std::uint8_t>(*this)); return *this; }
CArchive& CArchive::operator>>(std::uint16_t& v) { v = GetLittleEndian<std::uint16_t>(*this); return *this; }
CArchive& CArchive::operator>>(std::int16_t& v) { v = static_cast<std::int16_t>(GetLittleEndian<std::uint16_t>(*this)); return *this; }
CArchive& CArchive::operator>>(std::uint32_t& v) { v = GetLittleEndian<std::uint32_t>(*this); return *this; }
CArchive& CArchive::operator>>(std::int32_t& v) { v = static_cast<std::int32_t>(GetLittleEndian<std::uint32_t>(*this)); return *this; }
CArchive& CArchive::operator>>(std::int64_t& v) { v = static_cast<std::int64_t>(GetLittleEndian<std::uint64_t>(*this)); return *this; }

CArchive& CArchive::operator>>(double& v)
{
    const auto bits = GetLittleEndian<std::uint64_t>(*this);
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

// ---- counts ----

void CArchive::WriteCount(std::uint32_t count)
{
    if (count < kCountEscape) {
        *this << static_cast<std::uint16_t>(count);
    } else {
        *this << kCountEscape;
        *this << count;
    }
}

std::uint32_t CArchive::ReadCount()
{
    std::uint16_t word;
    *this >> word;
    std::uint32_t count = word;
    if (word == kCountEscape)
        *this >> count;
    if (count > Remaining())
        Fail(CArchiveException::tooLarge, "a count larger than the archive");
    return count;
}

// ---- strings ----

void CArchive::WriteStringLength(std::size_t length)
{
    if (length < kByteLengthEscape) {
        *this << static_cast<std::uint8_t>(length);
    } else if (length < kWideStringMarker) {
        *this << kByteLengthEscape << static_cast<std::uint16_t>(length);
    } else if (length < kDwordLengthEscape) {
        *this << kByteLengthEscape << kWordLengthEscape << static_cast<std::uint32_t>(length);
    } else {
        Fail(CArchiveException::tooLarge, "a string too long for the archive");
    }
}

std::uint32_t CArchive::ReadStringLength(StringWidth& width)
{
    width = StringWidth::narrow;
    std::uint8_t byteLength;
    *this >> byteLength;
    if (byteLength < kByteLengthEscape)
        return byteLength;
    std::uint16_t wordLength;
    *this >> wordLength;
    if (wordLength == kWideStringMarker) {
        // UTF-16 text: the length prefix starts over and counts 16-bit units.
        width = StringWidth::wide;
        *this >> byteLength;
        if (byteLength < kByteLengthEscape)
            return byteLength;
        *this >> wordLength;
    }
    if (wordLength < kWordLengthEscape)
        return wordLength;
    std::uint32_t length;
    *this >> length;
    if (length == kDwordLengthEscape) // a 64-bit length follows: more than memory holds
        Fail(CArchiveException::tooLarge, "a string longer than the archive");
    return length;
}

std::string CArchive::ReadStoredString(StringWidth& width)
{
    const std::uint64_t length = ReadStringLength(width);
    const std::uint64_t bytes = width == StringWidth::wide ? length * 2 : length;
    if (bytes > Remaining())
        Fail(CArchiveException::tooLarge, "a string longer than the archive");
    std::string text(static_cast<std::size_t>(bytes), '\0');
    ReadExact(text.data(), text.size());
    return width == StringWidth::wide ? Utf16LeToUtf8(text) : text;
}

void CArchive::WriteByteString(std::string_view bytes)
{
    CheckStoring();
    WriteStringLength(bytes.size());
    Write(bytes.data(), bytes.size());
}

std::string CArchive::ReadByteString()
{
    StringWidth width;
    std::string text = ReadStoredString(width);
    return width == StringWidth::wide ? ToCodePage(text) : text;
}

void CArchive::ReadByteString(std::string& bytes)
{
    StringWidth width;
    const std::uint64_t length = ReadStringLength(width);
    if (width == StringWidth::wide) {
        // Rare: the wide text and its conversion take their own strings.
        const std::uint64_t size = length * 2;
        if (size > Remaining())
            Fail(CArchiveException::tooLarge, "a string longer than the archive");
        std::string wide(static_cast<std::size_t>(size), '\0');
        ReadExact(wide.data(), wide.size());
        bytes = ToCodePage(Utf16LeToUtf8(wide));
        return;
    }
    if (length > Remaining())
        Fail(CArchiveException::tooLarge, "a string longer than the archive");
    bytes.resize(static_cast<std::size_t>(length));
    ReadExact(bytes.data(), bytes.size());
}

CArchive& CArchive::operator<<(const std::string& utf8)
{
    WriteByteString(ToCodePage(utf8));
    return *this;
}

CArchive& CArchive::operator>>(std::string& utf8)
{
    // Wide text passes through the code page too: a character the code page lacks
    // reads as '?', as it would store, so what loads stores and loads the same.
    utf8 = ReadByteString();
    FromCodePageInPlace(utf8);
    return *this;
}

void CArchive::WriteStringList(const std::vector<std::string>& list)
{
    if (list.size() > kDwordLengthEscape - 1)
        Fail(CArchiveException::tooLarge, "a list too long for the archive");
    WriteCount(static_cast<std::uint32_t>(list.size()));
    for (const std::string& text : list)
        *this << text;
}

std::vector<std::string> CArchive::ReadStringList()
{
    const std::uint32_t count = ReadCount();
    std::vector<std::string> list;
    for (std::uint32_t i = 0; i < count; ++i)
        *this >> list.emplace_back();
    return list;
}

// ---- object references ----

void CArchive::AddToStoreMap(const void* entry)
{
    if (m_nextIndex > kMaxMapCount)
        Fail(CArchiveException::badIndex, "too many objects in one archive");
    m_storeMap.emplace(entry, m_nextIndex++);
}

std::uint32_t CArchive::AddToLoadMap(const void* entry, bool isClass)
{
    if (m_loadMap.size() > kMaxMapCount)
        Fail(CArchiveException::badIndex, "too many objects in one archive");
    m_loadMap.push_back(entry);
    m_loadIsClass.push_back(isClass);
    return static_cast<std::uint32_t>(m_loadMap.size() - 1);
}

void CArchive::WriteIndexTag(std::uint32_t index, std::uint32_t flag)
{
    if (index < kBigObjectTag) {
        *this << static_cast<std::uint16_t>((flag >> 16) | index);
    } else {
        *this << kBigObjectTag;
        *this << (flag | index);
    }
}

void CArchive::WriteClassTag(const CRuntimeClass* cls)
{
    const auto known = m_storeMap.find(cls);
    if (known != m_storeMap.end()) {
        WriteIndexTag(known->second, kBigClassTag);
        return;
    }
    const std::size_t nameLength = std::strlen(cls->m_lpszClassName);
    *this << kNewClassTag << cls->m_wSchema << static_cast<std::uint16_t>(nameLength);
    Write(cls->m_lpszClassName, nameLength);
    AddToStoreMap(cls);
}

void CArchive::WriteObject(const CObject* object)
{
    CheckStoring();
    if (object == nullptr) {
        *this << kNullTag;
        return;
    }
    const auto known = m_storeMap.find(object);
    if (known != m_storeMap.end()) {
        WriteIndexTag(known->second, 0);
        return;
    }
    WriteClassTag(object->GetRuntimeClass());
    // The object is numbered before its body, so that the body may refer back to it.
    AddToStoreMap(object);
    // Storing does not change the object in substance; Serialize serves both directions.
    const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClassTag(std::uint32_t& objectIndex, bool& isBackReference,
                                            const CRuntimeClass* base)
{
    std::uint16_t tag;
    *this >> tag;
    std::uint32_t fullTag;
    if (tag == kBigObjectTag)
        *this >> fullTag;
    else
        fullTag = (static_cast<std::uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);

    if (!(fullTag & kBigClassTag)) {
        // A reference to an object met before, or null (index 0).
        isBackReference = true;
        objectIndex = fullTag;
        return nullptr;
    }
    isBackReference = false;

    const CRuntimeClass* cls;
    if (tag == kNewClassTag) {
        std::uint16_t schema, nameLength;
        *this >> schema >> nameLength;
        if (nameLength > kMaxClassNameLength)
            Fail(CArchiveException::badClass, "a class name too long");
        std::string name(nameLength, '\0');
        ReadExact(name.data(), name.size());
        cls = CRuntimeClass::FromName(name);
        if (cls == nullptr)
            Fail(CArchiveException::badClass, "unknown class " + name);
        if (cls->m_wSchema != schema)
            Fail(CArchiveException::badSchema, "class " + name + " has another schema");
        AddToLoadMap(cls, true);
    } else {
        const std::uint32_t classIndex = fullTag & ~kBigClassTag;
        if (classIndex == 0 || classIndex >= m_loadMap.size() || !m_loadIsClass[classIndex])
            Fail(CArchiveException::badIndex, "a class index the archive does not hold");
        cls = static_cast<const CRuntimeClass*>(m_loadMap[classIndex]);
    }
    if (base != nullptr && !cls->IsDerivedFrom(base))
        Fail(CArchiveException::badClass, std::string("class ") + cls->m_lpszClassName + " is of the wrong kind");
    return cls;
}

CArchive::ObjectRef CArchive::ReadObjectRef(const CRuntimeClass* base)
{
    CheckLoading();
    std::uint32_t objectIndex = 0;
    bool isBackReference = false;
    const CRuntimeClass* cls = ReadClassTag(objectIndex, isBackReference, base);
    ObjectRef ref;
    if (isBackReference) {
        if (objectIndex == 0)
            return ref;
        if (objectIndex >= m_loadMap.size() || m_loadIsClass[objectIndex] || m_loadMap[objectIndex] == nullptr)
            Fail(CArchiveException::badIndex, "an object index the archive does not hold");
        // Objects in the load map are always CObjects; the pointer lost only its constness.
        ref.existing = static_cast<CObject*>(const_cast<void*>(m_loadMap[objectIndex]));
        if (base != nullptr && !ref.existing->IsKindOf(base))
            Fail(CArchiveException::badClass, "a reference to an object of the wrong kind");
        return ref;
    }

    if (m_loadDepth >= kMaxObjectDepth)
        Fail(CArchiveException::tooLarge, "objects nested too deeply");
    ref.created = cls->m_pfnCreateObject();
    // Numbered before its body is read, so that a reference inside the body resolves.
    const std::uint32_t index = AddToLoadMap(ref.created.get(), false);
    ++m_loadDepth;
    try {
        ref.created->Serialize(*this);
    } catch (...) {
        --m_loadDepth;
        m_loadMap[index] = nullptr; // the object dies with the exception: no dangling entry
        throw;
    }
    --m_loadDepth;
    return ref;
}

std::unique_ptr<CObject> CArchive::ReadObject(const CRuntimeClass* base)
{
    ObjectRef ref = ReadObjectRef(base);
    if (ref.existing != nullptr)
        Fail(CArchiveException::badIndex, "a second reference to an object read before");
    return std::move(ref.created);
}

} // namespace glyph
