/*
 * Makes a WindowProbe logging to logFile only for the key quillmereprobe, in any letter case.
 */
#include "WindowProbePlugin.h"

#include "WindowProbe.h"

QObject* WindowProbePlugin::create(const QString& key, const QString& logFile) {
    if (key.compare(QLatin1String("quillmereprobe"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new WindowProbe(logFile);
}
