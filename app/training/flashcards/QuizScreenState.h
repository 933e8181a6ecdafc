#pragma once
#include "Question.h"
#include "training/bookmarks/BookmarkNote.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A run of Q/R flash cards: reveal, known or not yet, the score of first answers, and the card
// on show's bookmark and note.
class QuizScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // {category, question, answer} per card, in run order.
    Q_PROPERTY(QVariantList cards READ cardValues WRITE setCardValues NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int score READ score NOTIFY changed)
    Q_PROPERTY(bool showAnswer READ showAnswer NOTIFY changed)
    Q_PROPERTY(bool sliding READ sliding NOTIFY slidingChanged)
    Q_PROPERTY(QString category READ category NOTIFY changed)
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(QString answerText READ answerText NOTIFY changed)
    Q_PROPERTY(QStringList answerImages READ answerImages NOTIFY changed)
    Q_PROPERTY(double knownShare READ knownShare NOTIFY changed)
    Q_PROPERTY(double notYetShare READ notYetShare NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(bool bookmarked READ bookmarked NOTIFY changed)
    Q_PROPERTY(QString currentNote READ currentNote NOTIFY changed)
public:
    explicit QuizScreenState(QObject* parent = nullptr);

    QVariantList cardValues() const;
    void setCardValues(const QVariantList& values);
    void setCards(const QuestionList& cards);

    int currentIndex() const { return m_index; }
    int total() const { return int(m_cards.size()); }
    int score() const { return m_score; }
    bool showAnswer() const { return m_showAnswer; }
    bool sliding() const { return m_slide.isActive(); }
    QString category() const;
    QString question() const;
    QString answerText() const;
    QStringList answerImages() const;
    double knownShare() const;
    double notYetShare() const;
    QString percentText() const;
    bool bookmarked() const { return m_bookmark.bookmarked(); }
    QString currentNote() const { return m_bookmark.note(); }

    // The text before the first image marker, trimmed, and the markers' asset addresses.
    static QString answerTextOf(const QString& answer);
    static QStringList answerImagesOf(const QString& answer);

    Q_INVOKABLE void reveal();
    Q_INVOKABLE void next(bool knew);
    Q_INVOKABLE void previous();
    // Space, Left and Right (Qt::Key values); other keys are not handled.
    Q_INVOKABLE bool key(int key);
    Q_INVOKABLE void toggleBookmark();
    Q_INVOKABLE void editNote();

    static void setSlideDurationMs(int ms);

signals:
    void changed();
    void slidingChanged();
    // The last card is answered: the final score is to be shown.
    void finished(int score, int total);

private:
    void slideThen(int step);
    void landSlide();
    void refreshBookmarkState();

    QuestionList m_cards;
    QList<std::optional<bool>> m_answers;
    int m_index = 0;
    int m_score = 0;
    bool m_showAnswer = false;
    int m_pendingStep = 0;
    QTimer m_slide;
    BookmarkNote m_bookmark{this, QStringLiteral("QrNoteDialog"), false, [this] { emit changed(); }};
};
