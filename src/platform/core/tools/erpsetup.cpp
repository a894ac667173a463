// Set-up helper of the installation scripts.
//   erpsetup hash                         reads a password on stdin, prints its stored form
//   erpsetup regset ROOT KEY NAME VALUE   writes a registry string value
//   erpsetup regget ROOT KEY NAME         prints a registry string value
#include "coreerror.h"
#include "passwordhash.h"
#include "registry.h"

#include <QString>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    try {
        const std::string verb = argc > 1 ? argv[1] : "";
        if (verb == "hash" && argc == 2) {
            std::string password((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
            std::cout << core::hashPassword(QString::fromStdString(password)).toStdString() << '\n';
            return 0;
        }
        if ((verb == "regset" && argc == 6) || (verb == "regget" && argc == 5)) {
            const auto root = core::registryRootFromName(QString::fromLocal8Bit(argv[2]));
            if (!root) {
                std::fprintf(stderr, "erpsetup: unknown registry root %s\n", argv[2]);
                return 2;
            }
            core::Registry registry(*root);
            if (verb == "regset")
                registry.writeString(QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]), QString::fromUtf8(argv[5]));
            else
                std::cout << registry.readString(QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4])).toStdString() << '\n';
            return 0;
        }
        std::fprintf(stderr, "usage: erpsetup hash | regset ROOT KEY NAME VALUE | regget ROOT KEY NAME\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erpsetup: %s\n", e.what());
        return 1;
    }
}
