#pragma once

#include <string>
#include <vector>

// "erpsetup passwords ARGS...": reads passwords and stores their hashes in the system's
// database (usage with --help). Returns the exit status.
int setPasswords(const std::vector<std::string>& args);

// "erpsetup checkpassword": reads passwords one per line and checks them by the rules of
// setPasswords, storing nothing. Returns 0 when every one would be taken, else 1.
int checkPasswords();

// "erpsetup rolepassword DATABASE ROLE": sets the password of a login of the server (the
// replication login of a standby) by the rules of setPasswords, asked twice on a terminal or read
// from one line of the standard input; only its SCRAM verifier reaches the server.
int setRolePassword(const std::vector<std::string>& args);
