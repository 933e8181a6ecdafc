#pragma once
// The image-file chooser of tests: answers with a set path (or nothing), at once or when
// released, and counts how often it was opened.
#include "platform/ImagePicker.h"

#include <QCoroSignal>
#include <QObject>

class FakeImagePicker : public QObject, public ImagePicker {
    Q_OBJECT
public:
    std::optional<QString> answer;  // nothing: the user cancels
    bool hold = false;              // true: the chooser stays open until release()
    int calls = 0;
    bool open = false;

    FakeImagePicker() { ImagePicker::setInstance(this); }
    ~FakeImagePicker() override { ImagePicker::setInstance(nullptr); }

    QCoro::Task<std::optional<QString>> pickImage(QQmlEngine*) override
    {
        ++calls;
        if (hold) {
            open = true;
            co_await qCoro(this, &FakeImagePicker::released);
            open = false;
        }
        std::optional<QString> result = answer;  // a copy: the answer stays for the next call
        co_return result;
    }

    void release() { emit released(); }

signals:
    void released();
};
