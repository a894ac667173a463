#pragma once

#include <string>
#include <vector>

// "erpsetup passwords ARGS...": reads passwords and stores their hashes in the system's
// database (usage with --help). Returns the exit status.
int setPasswords(const std::vector<std::string>& args);
