/*
 * Passes the arguments without the program name to RunAdmin and returns its result as the exit
 * code.
 */
#include <iostream>

#include "tools/quillon-admin/Admin.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return quillon::admin::RunAdmin(args, std::cout, std::cerr);
}
