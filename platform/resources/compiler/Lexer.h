#pragma once
// Splits one source line into tokens: quoted strings (with \n \r \t \" \\ escapes), numbers
// (decimal or 0x hex, an optional leading '-'), names, and the marks ',' and '|'.

#include <stdexcept>
#include <string>
#include <vector>

namespace quillon::rc {

// A build error: one line naming the file and line, printed by main.
struct CompileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Token {
    enum Kind { String, Number, Name, Comma, Bar } kind;
    std::string text; // the string's bytes after escapes, or the name
    long long number = 0;
};

struct Where {
    std::string file;
    int line = 0;
    std::string Prefix() const { return file + ":" + std::to_string(line) + ": "; }
};

[[noreturn]] void Fail(const Where& where, const std::string& message);

// Blank lines and comment lines (first mark '#' or "//") give no tokens.
std::vector<Token> Tokenize(const std::string& line, const Where& where);

// Reads a whole file; fails with "cannot read" naming it.
std::string ReadFile(const std::string& path, const Where& where);

// The file's lines, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);

// UTF-8 to CP932; a character that has no CP932 form fails, naming the line it is on (where
// is the line the text starts on).
std::string ToCp932(const std::string& utf8, const Where& where);

} // namespace quillon::rc
