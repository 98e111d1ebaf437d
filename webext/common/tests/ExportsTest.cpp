// Each built extension shows the host its two entry points and nothing else.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// In the posix format nm starts each line with the symbol's name and a space, so the text before
// the first space is the name. If popen fails or nm cannot read the library, the set stays empty
// and the comparison with the two expected names fails.
std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
    std::set<std::string> symbols;
    std::string command = "nm -D --defined-only --format=posix '" + library + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return symbols;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text = line;
        symbols.insert(text.substr(0, text.find(' ')));
    }
    pclose(pipe);
    return symbols;
}

TEST(Exports, OnlyTheTwoEntryPoints) {
    const std::set<std::string> expected = {"GetExtensionVersion", "HttpExtensionProc"};
    for (const char* name : {"lantern.so", "lanternx.so", "lanternguide.so", "lanternpix.so"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DefinedDynamicSymbols(std::string(QUILLON_EXTENSION_DIR) + "/" + name), expected);
    }
}

} // namespace
