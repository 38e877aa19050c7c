// "Browse": one existing file chosen in the file-open dialog.
#pragma once

#include <optional>
#include <string>

class QWidget;

// The chosen file's full path, or nothing when the dialog was cancelled.
std::optional<std::string> browseForAudioFile(QWidget* parent);

