/*
 * Compares a page with a stored file byte for byte, or rewrites that file when the environment
 * asks for it. Only when the bytes differ are both texts split into lines, to find the first
 * difference and show it in readable form.
 */
#include "webext/common/tests/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/text/Cp932.h"

namespace quillon::webext::testing {

namespace {

// Text with n line feeds gives n + 1 lines, so "a\n" becomes "a" and "". A missing final line feed
// therefore shows up as a difference in the list.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Readable(const std::string& cp932) {
    ConversionResult r = Cp932ToUtf8(cp932);
    // Bytes that do not convert are shown as they are, so a broken page still gets a report.
    std::string text = r.ok ? r.text : cp932;
    std::string out;
    for (char c : text) {
        // Carriage returns and tabs are spelled out, because lines that differ only in these would
        // look the same in the report.
        if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string ReadGolden(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void ExpectMatchesGolden(const std::string& actual, const std::string& path) {
    // QUILLON_UPDATE_GOLDEN=1 writes the pages as they come out, for review in the diff.
    if (const char* update = std::getenv("QUILLON_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << actual;
        EXPECT_TRUE(out.good()) << "cannot write " << path;
        return;
    }
    std::string expected = ReadGolden(path);
    if (actual == expected)
        return;
    std::vector<std::string> a = Lines(actual);
    std::vector<std::string> e = Lines(expected);
    // Stops at the first unequal line or at the end of the shorter text, which is reported as
    // <end>. Since the texts differ, they cannot both run out here.
    std::size_t i = 0;
    while (i < a.size() && i < e.size() && a[i] == e[i])
        ++i;
    ADD_FAILURE() << "page differs from " << path << " at line " << i + 1
                  << "\n  expected: " << (i < e.size() ? Readable(e[i]) : "<end>")
                  << "\n  actual:   " << (i < a.size() ? Readable(a[i]) : "<end>") << "\n  ("
                  << expected.size() << " bytes expected, " << actual.size() << " written)";
}

} // namespace quillon::webext::testing
