// The resource compiler run as the build runs it, on manifests written by each case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/testing/TempRoot.h"

namespace {

// One input of a case: a name relative to the temporary root and the exact bytes to put there.
struct File {
    const char* name;
    std::string content;
};

class CompilerTest : public ::testing::Test {
protected:
    void Write(const File& file) {
        // Binary mode writes the bytes as the case spells them, so CRLF line ends and unfinished
        // lines reach the compiler unchanged.
        std::ofstream out(m_root.Path() + "/" + file.name, std::ios::binary);
        out << file.content;
    }
    // Runs the compiler on manifest.txt; gives the exit status and what it printed.
    int Run(std::string& printed) {
        std::string dir = m_root.Path();
        // The quotes keep a root path with blanks in one piece for the shell. Standard error alone
        // goes to errors.txt, so the text handed back is the compiler's messages and not its
        // normal output.
        std::string command = std::string("'") + QUILLON_RC + "' '" + dir + "/manifest.txt' '" +
                              dir + "/out.cpp' 2>'" + dir + "/errors.txt'";
        int status = std::system(command.c_str());
        std::ifstream in(dir + "/errors.txt");
        std::stringstream text;
        text << in.rdbuf();
        printed = text.str();
        // std::system gives a wait status, not an exit code. A command that did not exit normally
        // gives -1, which still counts as a failure to callers that compare with 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Gives an empty string when there is no out.cpp.
    std::string Output() {
        std::ifstream in(m_root.Path() + "/out.cpp");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // GoogleTest builds a new fixture for each test, so tests do not share a root, but the cases
    // looped over inside one test do.
    quillon::testing::TempRoot m_root;
};

TEST_F(CompilerTest, RejectsBadInputWithOneLineNamingFileAndLine) {
    struct Case {
        const char* what;
        std::vector<File> files;
        std::string expected; // the message after the root folder
    } cases[] = {
        {"unknown type",
         {{"manifest.txt", "HTML 1 a.html\nPICTURE 2 a.html\n"}, {"a.html", "x"}},
         "/manifest.txt:2: unknown resource type PICTURE"},
        {"missing file",
         {{"manifest.txt", "# pages\nHTML 1 nothere.html\n"}},
         "/manifest.txt:2: cannot read"},
        {"duplicate number",
         {{"manifest.txt", "HTML 5 a.html\nRCDATA 5 a.html\nHTML 5 a.html\n"}, {"a.html", "x"}},
         "/manifest.txt:3: duplicate resource HTML 5"},
        {"duplicate string",
         {{"manifest.txt", "STRINGTABLE s.txt\n"}, {"s.txt", "1 \"a\"\n2 \"b\"\n1 \"c\"\n"}},
         "/s.txt:3: duplicate string 1"},
        {"duplicate string across tables",
         {{"manifest.txt", "STRINGTABLE s.txt\nSTRINGTABLE t.txt\n"},
          {"s.txt", "1 \"a\"\n"},
          {"t.txt", "1 \"b\"\n"}},
         "/manifest.txt:2: duplicate string 1"},
        {"unterminated string",
         {{"manifest.txt", "STRINGTABLE s.txt\n"}, {"s.txt", "1 \"ok\"\n2 \"open\n"}},
         "/s.txt:2: unterminated string"},
        {"escape at the end",
         {{"manifest.txt", "STRINGTABLE s.txt\n"}, {"s.txt", "1 \"ab\\"}},
         "/s.txt:1: unterminated string"},
        {"no CP932 form in a page",
         {{"manifest.txt", "HTML 1 a.html\n"}, {"a.html", "line one\nline two \xF0\x9F\x98\x80\n"}},
         "/a.html:2: text that has no CP932 form"},
        {"no CP932 form in a string",
         {{"manifest.txt", "STRINGTABLE s.txt\n"}, {"s.txt", "\n\n3 \"\xE2\x82\xAC\"\n"}},
         "/s.txt:3: text that has no CP932 form"},
        {"unknown style",
         {{"manifest.txt", "DIALOG 1 d.dlg\n"},
          {"d.dlg", "DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_NOPE\n"}},
         "/d.dlg:2: unknown style WS_NOPE"},
        {"control without class",
         {{"manifest.txt", "DIALOG 1 d.dlg\n"},
          {"d.dlg", "DIALOG 0, 0, 10, 10\nCONTROL \"a\", 1, \"\", 0, 0, 0, 1, 1\n"}},
         "/d.dlg:2: control without a class"},
        {"popup without end",
         {{"manifest.txt", "MENU 1 m.mnu\n"}, {"m.mnu", "POPUP \"a\"\nMENUITEM \"b\", 1\n"}},
         "/m.mnu:2: POPUP without END"},
        {"bad version block name",
         {{"manifest.txt", "VERSION 1 v.ver\n"}, {"v.ver", "BLOCK \"0411\"\nEND\n"}},
         "/v.ver:1: a BLOCK is named by 8 hex digits, language then code page"},
        {"number out of range",
         {{"manifest.txt", "HTML 70000 a.html\n"}, {"a.html", "x"}},
         "/manifest.txt:1: resource number out of range: 70000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const File& f : c.files)
            Write(f);
        std::string printed;
        EXPECT_NE(Run(printed), 0);
        std::string expectedStart = m_root.Path() + c.expected;
        // Only the start is compared, so a message may go on after the expected part, such as with
        // more detail after "cannot read".
        EXPECT_EQ(printed.substr(0, expectedStart.size()), expectedStart) << printed;
        // The first newline must also be the last character, which rules out a second message.
        // Empty output would pass here, as npos equals 0 - 1, but it fails the comparison above.
        EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line: " << printed;
        // The root is shared by the cases, so the output and inputs go before the next one starts;
        // a leftover a.html or s.txt could otherwise stand in for a file the next case lacks.
        std::remove((m_root.Path() + "/out.cpp").c_str());
        for (const File& f : c.files)
            std::remove((m_root.Path() + "/" + f.name).c_str());
    }
}

TEST_F(CompilerTest, FailedRunLeavesThePreviousOutputWhole) {
    Write({"manifest.txt", "HTML 1 a.html\n"});
    Write({"a.html", "first"});
    std::string printed;
    ASSERT_EQ(Run(printed), 0) << printed;
    std::string good = Output();
    EXPECT_NE(good.find("0x66,0x69,0x72,0x73,0x74,"), std::string::npos); // "first"
    Write({"manifest.txt", "HTML 1 a.html\nHTML 1 a.html\n"});
    EXPECT_NE(Run(printed), 0);
    EXPECT_EQ(Output(), good);
}

TEST_F(CompilerTest, AcceptsCommentsBlankLinesAndCrLf) {
    Write({"manifest.txt", "# comment\r\n\r\n// another\r\nSTRINGTABLE s.txt\r\n"});
    Write({"s.txt", "1 \"a\"\r\n"});
    std::string printed;
    // Success also shows that the carriage return is dropped from the manifest line: kept, it
    // would make the file name "s.txt\r", which does not exist.
    EXPECT_EQ(Run(printed), 0) << printed;
    // Block 1 holds string 1 in its second slot: 0, then length 1 and 'a'.
    EXPECT_NE(Output().find("0x00,0x00,0x01,0x00,0x61,"), std::string::npos);
}

} // namespace
