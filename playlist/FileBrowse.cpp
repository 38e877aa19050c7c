#include "playlist/FileBrowse.h"

#include "shell/FileOpenDialog.h"

#include <filesystem>

namespace {

const char* const audioFilter =
    "All Files (*.*)|*.*| MPEG layer 3 (*.mp3)|*.mp3| WAV (*.wav.)|*.wav| Ogg vorbis (*.ogg)|*.ogg|"
    " Ogg FLAC (*.flac)|*.flac| Windows Media Audio (*.wma)|*.wma| MIDI (*.midi)| *.midi|"
    " ScreamTracker 3 (*.s3m)|*.s3m||";

// The pipe form (text and pattern alternating, a closing "||") as the dialog's filters, each text
// exactly as written. Patterns are split at blanks, so " *.midi" matches names ending in ".midi";
// "*.*" means every file in the pipe form, names without a dot included.
std::vector<FileOpenDialog::NameFilter> nameFiltersOf(const char* pipeFilter)
{
    QStringList parts = QString::fromLatin1(pipeFilter).split(QLatin1Char('|'));
    while (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast();
    std::vector<FileOpenDialog::NameFilter> filters;
    for (qsizetype at = 0; at + 1 < parts.size(); at += 2) {
        FileOpenDialog::NameFilter filter{parts[at], {}};
        for (const QString& pattern : parts[at + 1].split(QLatin1Char(' '), Qt::SkipEmptyParts))
            filter.patterns.push_back(pattern == QLatin1String("*.*") ? "*" : pattern.toStdString());
        filters.push_back(std::move(filter));
    }
    return filters;
}

} // namespace

std::optional<std::string> browseForAudioFile(QWidget* parent)
{
    FileOpenDialog fileDlg(parent, nameFiltersOf(audioFilter));
    std::error_code error;
    fileDlg.setFolder(std::filesystem::current_path(error).string());
    if (fileDlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return fileDlg.chosenPath();
}
