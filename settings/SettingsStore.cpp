// TEMPORARY: replaced by the settings work.
#include "settings/SettingsStore.h"
void SettingsStore::save(const std::string&) const {}
void SettingsStore::load(const std::string&) {}
