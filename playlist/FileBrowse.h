// TEMPORARY stand-in until the real piece lands; delete then.
#pragma once
#include <optional>
#include <string>
class QWidget;
inline std::optional<std::string> browseForAudioFile(QWidget*) { return std::nullopt; }
