#pragma once

#include <QStylePlugin>

// The style plug-in that Qt's style factory loads for the key "pelto".
class PeltoStylePlugin : public QStylePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QStyleFactoryInterface" FILE "peltostyle.json")

public:
    QStyle *create(const QString &key) override;
};
