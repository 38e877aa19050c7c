#include "app/CQ58_2App.h"

#include "app/CQ58_2Dlg.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

bool CQ58_2App::InitInstance(AudioEngine& engine, const std::function<void(PlayerControl&)>& ready)
{
    // The settings file is fixed now, in the folder the program started in, for the whole run.
    CQ58_2Dlg dlg(engine, QFile::encodeName(QDir::current().absoluteFilePath(QStringLiteral("settings.xml"))).toStdString());
    dlg.OnInitDialog();
    if (ready)
        ready(dlg);
    dlg.exec();
    return false;
}

void endProcess()
{
    std::fflush(nullptr);
    std::_Exit(0);
}
