#pragma once
#include "AerodromeCategoryList.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The charts of one aerodrome by category; a chart opens in the PDF viewer.
class AerodromeChartsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The aerodrome, as Aerodrome::toJson gives it.
    Q_PROPERTY(QVariant aerodrome READ aerodromeValue WRITE setAerodromeValue NOTIFY aerodromeChanged)
    Q_PROPERTY(QString name READ name NOTIFY aerodromeChanged)
    Q_PROPERTY(AerodromeCategoryList* categories READ categories CONSTANT)
    // The key of the chart button under the pointer; -1 for none.
    Q_PROPERTY(int hoveredKey READ hoveredKey NOTIFY hoveredChanged)
public:
    explicit AerodromeChartsScreenState(QObject* parent = nullptr) : QObject(parent), m_categories(this) {}

    const Aerodrome& aerodrome() const { return m_aerodrome; }
    void setAerodrome(const Aerodrome& aerodrome);
    QVariant aerodromeValue() const { return m_aerodrome.toJson().toVariantMap(); }
    void setAerodromeValue(const QVariant& value);
    QString name() const { return m_aerodrome.name; }
    AerodromeCategoryList* categories() { return &m_categories; }
    int hoveredKey() const { return _hoveredKey; }

    Q_INVOKABLE void enter(int key);
    // A button left after the pointer already entered the next one keeps the new highlight.
    Q_INVOKABLE void leave(int key);
    // Pushes the PDF viewer on the chart with this key.
    Q_INVOKABLE void open(int key);

signals:
    void aerodromeChanged();
    void hoveredChanged();

private:
    Aerodrome m_aerodrome;
    AerodromeCategoryList m_categories;
    int _hoveredKey = -1;
};
