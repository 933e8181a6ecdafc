#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The title bar's window operations, for QML.
class WindowFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE void startDragging();
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void toggleMaximize();
    Q_INVOKABLE void close();
};
