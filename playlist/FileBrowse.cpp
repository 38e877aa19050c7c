#include "playlist/FileBrowse.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>

namespace {

const char* const audioFilter =
    "All Files (*.*)|*.*| MPEG layer 3 (*.mp3)|*.mp3| WAV (*.wav.)|*.wav| Ogg vorbis (*.ogg)|*.ogg|"
    " Ogg FLAC (*.flac)|*.flac| Windows Media Audio (*.wma)|*.wma| MIDI (*.midi)| *.midi|"
    " ScreamTracker 3 (*.s3m)|*.s3m||";

// Text and pattern alternate; the closing "||" leaves empty parts at the end.
QStringList filterParts(const char* pipeFilter)
{
    QStringList parts = QString::fromLatin1(pipeFilter).split(QLatin1Char('|'));
    while (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast();
    return parts;
}

// The pipe form as name filters of a file dialog, which reads the patterns from the last parentheses.
QStringList nameFiltersOf(const char* pipeFilter)
{
    const QStringList parts = filterParts(pipeFilter);
    QStringList filters;
    for (qsizetype at = 0; at + 1 < parts.size(); at += 2) {
        // "*.*" means every file in the pipe form, but only names with a dot to Qt. Qt splits
        // patterns at blanks, so " *.midi" matches names ending in ".midi".
        const QString pattern = parts[at + 1] == QLatin1String("*.*") ? QStringLiteral("*") : parts[at + 1];
        filters << parts[at] + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return filters;
}

// The display texts of the pipe form, exactly as written.
QStringList filterTextsOf(const char* pipeFilter)
{
    const QStringList parts = filterParts(pipeFilter);
    QStringList texts;
    for (qsizetype at = 0; at + 1 < parts.size(); at += 2)
        texts << parts[at];
    return texts;
}

} // namespace

std::optional<std::string> browseForAudioFile(QWidget* parent)
{
    QFileDialog fileDlg(parent);
    fileDlg.setOption(QFileDialog::DontUseNativeDialog);
    fileDlg.setAcceptMode(QFileDialog::AcceptOpen);
    fileDlg.setFileMode(QFileDialog::ExistingFile);
    fileDlg.setNameFilters(nameFiltersOf(audioFilter));
    // The dialog trims and extends the texts it shows; show each exactly as written instead.
    if (auto* fileTypes = fileDlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        const QStringList texts = filterTextsOf(audioFilter);
        for (int at = 0; at < fileTypes->count() && at < texts.size(); ++at)
            fileTypes->setItemText(at, texts[at]);
    }
    if (fileDlg.exec() != QDialog::Accepted || fileDlg.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(fileDlg.selectedFiles().constFirst()).toStdString();
}
