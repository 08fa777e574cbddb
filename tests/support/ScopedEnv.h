// Sets or unsets one environment variable and puts back what was there when
// it goes: a test's setting never leaks into the next test of the binary.
#pragma once

#include <optional>
#include <string>

#include <stdlib.h>

class ScopedEnv
{
public:
    // A null value unsets the variable.
    ScopedEnv(const std::string& name, const char* value) : m_name(name)
    {
        if (const char* old = getenv(name.c_str()))
            m_saved = old;
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    ~ScopedEnv()
    {
        if (m_saved)
            setenv(m_name.c_str(), m_saved->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_saved;
};
