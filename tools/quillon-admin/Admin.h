#pragma once
// quillon-admin: set-up of a machine root for the suite, one command per call.

#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Types.h"

namespace quillon::admin {

// Runs one command line (without the program name); 0 on success, 1 when the machine root
// could not be read or written, 2 for bad input. Nothing is written on bad input.
int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Bad input: a usage mistake or a value out of range. Reported as one line, exit code 2.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A store or registry that failed. Exit code 1.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One command's arguments: positionals in order and --options.
class Arguments {
public:
    // valueOptions take a value (--name VALUE or --name=VALUE); flags take none.
    Arguments(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
              const std::set<std::string>& flags);

    size_t Count() const { return m_positionals.size(); }
    const std::string& At(size_t index) const { return m_positionals.at(index); }
    // Exactly n positionals, else an InputError naming the usage.
    void Expect(size_t n, const char* usage) const;
    void ExpectAtLeast(size_t n, const char* usage) const;

    bool Has(const std::string& option) const { return m_values.count(option) != 0; }
    bool Flag(const std::string& flag) const { return m_flags.count(flag) != 0; }
    std::optional<std::string> Value(const std::string& option) const;
    std::string Required(const std::string& option) const;

private:
    std::vector<std::string> m_positionals;
    std::map<std::string, std::string> m_values;
    std::set<std::string> m_flags;
};

// Readable input and output: the terminal speaks UTF-8, the suite Shift-JIS.
std::string ToCp932(const std::string& utf8, size_t maxBytes, const std::string& what);
std::string ToUtf8(const std::string& cp932);
// Decimal or 0x hexadecimal, within [min, max].
DWORD ParseNumber(const std::string& text, DWORD min, DWORD max, const std::string& what);

struct Context {
    std::ostream& out;
    std::ostream& err;
};

using CommandFunction = int (*)(const std::string& verb, const std::vector<std::string>& words,
                                Context& context);

// Command groups, one per noun. words are the arguments after the verb.
int ModelCommand(const std::string& verb, const std::vector<std::string>& words, Context& context);
int PrinterCommand(const std::string& verb, const std::vector<std::string>& words,
                   Context& context);
int StatusCommand(const std::string& verb, const std::vector<std::string>& words, Context& context);
int DocumentCommand(const std::string& verb, const std::vector<std::string>& words,
                    Context& context);
int JobCommand(const std::string& verb, const std::vector<std::string>& words, Context& context);
int ConfigCommand(const std::string& verb, const std::vector<std::string>& words, Context& context);
int RequestCommand(const std::string& verb, const std::vector<std::string>& words,
                   Context& context);
int WindowsCommand(const std::string& verb, const std::vector<std::string>& words,
                   Context& context);
int DemoCommand(const std::string& verb, const std::vector<std::string>& words, Context& context);

} // namespace quillon::admin
