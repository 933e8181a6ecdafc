/*
 * Holds the state of a screen that reads an exam back, together with the list model of its cards.
 * The state owns the record, the filter and the model, and the model points back to the state for
 * its content. Apart from the constant model pointer, the properties share one change signal,
 * because a new record or a flipped filter can alter several of them, and their texts are computed
 * on each read.
 */
#pragma once
#include "ExamRecord.h"

#include <QAbstractListModel>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ExamReviewScreenState;

// The review's question cards, for the shown indices.
class ExamReviewModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by ExamReviewScreenState")
public:
    // Numbered from past Qt::UserRole to stay clear of Qt's own roles; roleNames gives the names
    // QML uses.
    enum Role { HeaderRole = Qt::UserRole + 1, CorrectRole, OptionsRole, YourAnswerRole, RightAnswerRole, ReviewRole };
    explicit ExamReviewModel(ExamReviewScreenState* owner);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void refresh();

private:
    // Not owned: the state contains this model as a member and so outlives it.
    ExamReviewScreenState* m_owner;
};

// "Révision de l'examen": one record question by question, the mistakes alone on demand.
class ExamReviewScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant record READ recordValue WRITE setRecordValue NOTIFY changed)
    Q_PROPERTY(bool onlyMistakes READ onlyMistakes WRITE setOnlyMistakes NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QString categoriesText READ categoriesText NOTIFY changed)
    Q_PROPERTY(QString errorsText READ errorsText NOTIFY changed)
    Q_PROPERTY(bool canRetest READ canRetest NOTIFY changed)
    Q_PROPERTY(ExamReviewModel* cards READ cards CONSTANT)
public:
    explicit ExamReviewScreenState(QObject* parent = nullptr);

    // Takes the record without checking it; values set through the property are checked by
    // fromVariant first.
    void setRecord(ExamRecord record);
    Q_INVOKABLE void retestMistakes();
    Q_INVOKABLE static bool toolbarStacked(double width) { return width < 480; }
    Q_INVOKABLE static bool cardStacked(double width) { return width < 420; }
    // 65 is the code of A, so index 0 gives A and 3 gives D; the result is a letter for 0 to 25.
    static QChar letter(int index) { return QChar(65 + index); }

    bool onlyMistakes() const { return m_onlyMistakes; }
    void setOnlyMistakes(bool on);
    // The questions read are the record's own, whatever its total says.
    int questionCount() const { return int(m_record.questions.size()); }
    int correctCount() const;
    QList<int> missedIndices() const;
    // Indices into the record's questions, in exam order; a model row is a position in this list.
    QList<int> shownIndices() const;
    QString dateText() const;
    QString badgeText() const;
    QString durationText() const { return QString::number(m_record.durationMinutes) + QStringLiteral(" min"); }
    QString categoriesText() const { return m_record.categories.join(QStringLiteral(", ")); }
    QString errorsText() const { return QString::number(missedIndices().size()) + QStringLiteral(" erreurs"); }
    bool canRetest() const { return !missedIndices().isEmpty(); }
    // The address stays the same for the life of the state, which lets the property be CONSTANT.
    ExamReviewModel* cards() { return &m_model; }
    const ExamRecord& record() const { return m_record; }

signals:
    void changed();

private:
    QVariant recordValue() const { return m_record.toVariant(); }
    void setRecordValue(const QVariant& value);

    ExamRecord m_record;
    bool m_onlyMistakes = false;
    // Declared last, so it is destroyed before the record and the filter it reads.
    ExamReviewModel m_model;
};
