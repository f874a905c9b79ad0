// Vexa: a calculator for binary relations over fact bases of software systems.
#include <csignal>
#include <iostream>

#include "interpreter/commandloop.h"

int main(int argc, char** argv) {
    // A reader that closes its pipe early makes writes fail (and be reported), not kill the session.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    static char buffer[1 << 16];
    std::cout.rdbuf()->pubsetbuf(buffer, sizeof buffer);
    std::cin.tie(nullptr);
    Session vx(std::cout, std::cin);
    return runMain(vx, argc, argv);
}
