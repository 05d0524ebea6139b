#pragma once

#include <string>

// $ORVANO_CONFIG_DIR, else $XDG_CONFIG_HOME/orvano, else ~/.config/orvano;
// created when missing. No trailing slash.
std::string SettingsFolder();
// The same folder's path, not created.
std::string SettingsFolderPath();
// $XDG_RUNTIME_DIR/orvano, else /tmp/orvano-<uid>; created (mode 0700).
std::string RuntimeFolder();
