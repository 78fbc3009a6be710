// Points HOME and XDG_CONFIG_HOME elsewhere for one test and puts them back after it,
// so that the user's folders (documents, desktop) follow the test's home.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace glyph::test {

class ScopedHome {
public:
    // The config folder has no user-dirs file unless the test writes one.
    ScopedHome(const std::string& home, const std::string& config)
        : m_home(Get("HOME")), m_config(Get("XDG_CONFIG_HOME"))
    {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    ~ScopedHome()
    {
        Restore("HOME", m_home);
        Restore("XDG_CONFIG_HOME", m_config);
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    static std::optional<std::string> Get(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::optional<std::string> m_home;
    std::optional<std::string> m_config;
};

} // namespace glyph::test
