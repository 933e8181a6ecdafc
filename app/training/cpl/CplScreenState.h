#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The CPL hub: its two entries and the width of their tiles.
class CplScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    Q_INVOKABLE void openQcm();
    Q_INVOKABLE void openQr();
    // 360 from an available width of 1100, else 300.
    Q_INVOKABLE static int tileWidth(double availableWidth);
};
