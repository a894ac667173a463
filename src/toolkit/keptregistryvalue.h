#pragma once

#include "registry.h"

#include <QString>

#include <optional>

// A registry value that windows read at every opening (the language of the captions), read once
// and kept until this program writes the registry or the store's file changes on disk (another
// program's write). Reading a value of a missing key creates the key, as the plain read does;
// nullopt when the value is missing.
std::optional<QString> KeptRegistryValue(core::RegistryRoot root, const QString& key, const QString& name);
