// quillon-web: the HTTP host of the suite's web extensions.

#include <csignal>
#include <cstdlib>
#include <iostream>

#include <sys/resource.h>

#include "platform/base/MachineRoot.h"
#include "tools/quillon-web/ExtensionSet.h"
#include "tools/quillon-web/HttpServer.h"
#include "tools/quillon-web/Options.h"

int main(int argc, char** argv) {
    using namespace quillon::web;
    // A reader that went away (a closed pipe on standard output, a client gone mid-answer) is
    // an error to handle where it happens, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    std::string error;
    std::optional<Options> options =
        ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "quillon-web: " << error << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << UsageText();
        return 0;
    }
    if (!options->root.empty())
        setenv("QUILLON_ROOT", options->root.c_str(), 1);

    ExtensionSet extensions;
    extensions.LoadAll(std::cerr);
    if (extensions.Count() == 0) {
        std::cerr << "quillon-web: no extension could be loaded\n";
        return 1;
    }
    // Each thread of a call keeps a store connection of its own besides the client's socket:
    // take every descriptor the hard limit allows, as servers do.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    HttpServer server(extensions, options->server, std::cerr);
    if (!server.Start())
        return 1;
    std::string host = options->server.address;
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    server.RunUntilSignalled([&] {
        std::cout << "quillon-web: serving http://" << host << ":" << server.Port()
                  << "/quillon/ (machine root " << quillon::MachineRoot() << ")" << std::endl;
    });
    std::cout << "quillon-web: stopped" << std::endl;
    return 0;
}
