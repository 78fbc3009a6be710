// A temporary folder removed with everything in it, and environment variables set for
// one test and put back afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

namespace glyph::test {

class TempFolder {
public:
    // The folder's name starts with what it is for ("glyphmill-<purpose>-").
    explicit TempFolder(const std::string& purpose = "test")
        : TempFolder(purpose, std::filesystem::temp_directory_path().string())
    {
    }
    // The same in the given folder (one that only this user and root may change, such
    // as the build folder, where the temporary folder of the system would not do).
    TempFolder(const std::string& purpose, const std::string& parent)
    {
        std::string pattern = (std::filesystem::path(parent) / ("glyphmill-" + purpose + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    std::size_t FileCount() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_path), {}));
    }

private:
    std::string m_path;
};

class ScopedEnv {
public:
    // Sets the variable, or unsets it when value is nullopt.
    ScopedEnv(std::string name, std::optional<std::string> value) : m_name(std::move(name))
    {
        if (const char* old = std::getenv(m_name.c_str()))
            m_old = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(m_old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(m_name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace glyph::test
