/*
 * Holds the text handling under the resource compiler: reading a file, cutting it into lines,
 * cutting a line into tokens and converting UTF-8 to CP932. Errors leave through Fail, which
 * throws, so the functions here return only complete results. Tokenize keeps strings as the
 * source's own bytes; conversion is a separate call to ToCp932.
 */
#include "platform/resources/compiler/Lexer.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/text/Cp932.h"

namespace quillon::rc {

void Fail(const Where& where, const std::string& message) {
    // The message comes out as file:line: text, for example "main.txt:7: expected ','".
    throw CompileError(where.Prefix() + message);
}

std::vector<Token> Tokenize(const std::string& line, const Where& where) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    auto skipSpace = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
    };
    skipSpace();
    // Comment marks count only at the start of a line; after a token, '#' or '/' is an unexpected
    // character.
    if (i < line.size() && (line[i] == '#' || line.compare(i, 2, "//") == 0))
        return tokens;
    while (true) {
        skipSpace();
        if (i >= line.size())
            break;
        char c = line[i];
        if (c == ',' || c == '|') {
            tokens.push_back(Token{c == ',' ? Token::Comma : Token::Bar, std::string(1, c)});
            ++i;
        } else if (c == '"') {
            std::string text;
            ++i;
            // The loop can also stop at the end of the line or at a backslash with nothing after
            // it; closed tells those cases from a real closing quote.
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    text += d;
                    continue;
                }
                if (i >= line.size())
                    break;
                char e = line[i++];
                switch (e) {
                case 'n':
                    text += '\n';
                    break;
                case 'r':
                    text += '\r';
                    break;
                case 't':
                    text += '\t';
                    break;
                case '"':
                    text += '"';
                    break;
                case '\\':
                    text += '\\';
                    break;
                default:
                    Fail(where, std::string("unknown escape \\") + e);
                }
            }
            if (!closed)
                Fail(where, "unterminated string");
            tokens.push_back(Token{Token::String, text});
        } else if ((c >= '0' && c <= '9') || c == '-') {
            std::size_t start = i++;
            // Letters are taken in with the digits so that "12ab" is rejected as one bad number
            // instead of being split into 12 and a name.
            while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i]))))
                ++i;
            std::string word = line.substr(start, i - start);
            // strtoll sets errno on overflow but does not clear it on success, so an old value
            // would make a good number fail.
            errno = 0;
            char* end = nullptr;
            long long value = std::strtoll(word.c_str(), &end, 0);
            if (errno || !end || *end || word == "-")
                Fail(where, "bad number " + word);
            tokens.push_back(Token{Token::Number, word, value});
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t start = i;
            // After the first character, digits, dots and slashes belong to the name too, so
            // "menu/main.txt" is one token.
            while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) ||
                                       line[i] == '_' || line[i] == '.' || line[i] == '/'))
                ++i;
            tokens.push_back(Token{Token::Name, line.substr(start, i - start)});
        } else {
            Fail(where, std::string("unexpected character '") + c + "'");
        }
    }
    return tokens;
}

std::string ReadFile(const std::string& path, const Where& where) {
    // Binary mode leaves line ends as they are; SplitLines takes off the '\r' of a CRLF pair.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(where, "cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        Fail(where, "cannot read " + path);
    return text.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Blank lines are kept, so an index into the result still matches the line number. A final
    // newline adds no extra line: "a\n\nb\n" gives "a", "" and "b".
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string ToCp932(const std::string& utf8, const Where& where) {
    ConversionResult result = Utf8ToCp932(utf8);
    if (result.ok)
        return result.text;
    Where at = where;
    for (std::size_t i = 0; i < result.errorOffset && i < utf8.size(); ++i)
        if (utf8[i] == '\n')
            ++at.line;
    Fail(at, "text that has no CP932 form");
}

} // namespace quillon::rc
