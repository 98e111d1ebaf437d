/*
 * Takes a copy of the environment and later applies just the differences. The constructor and
 * Restore both read it through CurrentEnvironment, so saved and current values compare like for
 * like. The environment is shared by the whole process, so no other thread should use it during a
 * restore.
 */
#include "platform/testing/EnvironmentGuard.h"

#include <cstdlib>
#include <ctime>

extern char** environ;

namespace quillon::testing {

namespace {

std::map<std::string, std::string> CurrentEnvironment() {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string text = *entry;
        // Splits at the first '=', so "A=b=c" is A with the value "b=c". Entries with no name are
        // skipped, as unsetenv and setenv would reject them.
        size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return variables;
}

} // namespace

EnvironmentGuard::EnvironmentGuard() : m_saved(CurrentEnvironment()) {}

EnvironmentGuard::~EnvironmentGuard() {
    Restore();
}

void EnvironmentGuard::Restore() const {
    // Names are collected first: unsetenv changes environ under the walk.
    std::map<std::string, std::string> now = CurrentEnvironment();
    for (const auto& [name, value] : now)
        if (m_saved.find(name) == m_saved.end())
            unsetenv(name.c_str());
    for (const auto& [name, value] : m_saved) {
        auto current = now.find(name);
        if (current == now.end() || current->second != value)
            setenv(name.c_str(), value.c_str(), 1);
    }
    // The C library reads TZ once and keeps what it read until told to look again.
    auto savedZone = m_saved.find("TZ");
    auto currentZone = now.find("TZ");
    // If presence is equal on both sides, a saved TZ implies a current one, so the second part can
    // read both values.
    bool zoneChanged = (savedZone == m_saved.end()) != (currentZone == now.end()) ||
                       (savedZone != m_saved.end() && savedZone->second != currentZone->second);
    if (zoneChanged)
        tzset();
}

} // namespace quillon::testing
