// Set-up helper of the installation scripts.
//   erpsetup hash [--upper]                reads a password on stdin, prints its stored form
//                                          (--upper: of the text in capitals, as the
//                                          administrator check compares it)
//   erpsetup passwords [--admin] [--missing] DATABASE [USER...]
//                                          stores password hashes in a database (--help)
//   erpsetup rolepassword DATABASE ROLE    sets a login's password (a SCRAM verifier), read on
//                                          stdin or asked twice on a terminal
//   erpsetup checkpassword                 checks passwords read one per line on stdin by the
//                                          same rules, storing nothing
//   erpsetup regset ROOT KEY NAME VALUE    writes a registry string value
//   erpsetup regget ROOT KEY NAME          prints a registry string value
#include "coreerror.h"
#include "passwordhash.h"
#include "passwordsetup.h"
#include "registry.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const kUsage = "usage: erpsetup hash [--upper]\n"
                           "       erpsetup passwords [--admin] [--missing] DATABASE [USER...]   (--help)\n"
                           "       erpsetup rolepassword DATABASE ROLE\n"
                           "       erpsetup checkpassword\n"
                           "       erpsetup regset ROOT KEY NAME VALUE\n"
                           "       erpsetup regget ROOT KEY NAME\n";

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string verb = argc > 1 ? argv[1] : "";
        const std::vector<std::string> rest(argv + std::min(argc, 2), argv + argc);
        if (verb == "hash" && (rest.empty() || (rest.size() == 1 && rest[0] == "--upper"))) {
            std::string password((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
            QString plain = QString::fromStdString(password);
            if (!rest.empty())
                plain = plain.toUpper();
            std::cout << core::hashPassword(plain).toStdString() << '\n';
            return 0;
        }
        if (verb == "passwords")
            return setPasswords(rest);
        if (verb == "rolepassword")
            return setRolePassword(rest);
        if (verb == "checkpassword" && rest.empty())
            return checkPasswords();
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
        if (verb == "--help" || verb == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erpsetup: %s\n", e.what());
        return 1;
    }
}
