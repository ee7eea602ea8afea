#pragma once

#include <QGenericPlugin>

// Makes the WindowProbe for the key "quillmereprobe"; the text after
// the colon is the log file.
class WindowProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "probe.json")

public:
    QObject* create(const QString& key, const QString& logFile) override;
};
